#include "nattern/menu.h"

#include <string>

#include "nattern/description_screen.h"
#include "nattern/error_report.h"
#include "nattern/function_keys.h"
#include "nattern/key_text.h"
#include "nattern/nattern_error.h"
#include "nattern/parameter_editor.h"
#include "nattern/terminal_session.h"
#include "nattern/timing.h"
#include "nattern/transfer_setup.h"

namespace nattern {
namespace {

constexpr int kMargin = 20;
const std::string kSixtySpaces(60, ' ');

void DrawMenu(Nattern& n) {
    n.con.Locate(2, kMargin + 10);
    n.con.SetColour(0, 7);
    n.con.WriteLine("COMMUNICATIONS MENU");
    n.con.SetColour(7, 0);
    n.con.Locate(6, 1);
    n.con.TabTo(kMargin + 3);
    n.con.WriteLine("Choose one of the following:");
    n.con.Locate(9, 1);
    for (const char* item : {"1 Description of program", "2 Send a file", "3 Receive a file",
                             "4 Connect terminal", "5 View/Modify parameters", "6 End program"}) {
        n.con.TabTo(kMargin + 10);
        n.con.WriteLine(item);
    }
    n.con.Locate(25, 1);
    n.con.SetColour(0, 7);
    n.con.Write(kKeyLegend);
}

void Prompt(Nattern& n) {
    n.con.SetColour(7, 0);
    n.con.Locate(18, 1);
    n.con.WriteLine(kSixtySpaces);
    n.con.Locate(18, kMargin + 3);
    n.con.ShowCursor(true);
    n.con.Write("Choice ");
    n.con.SetColour(31, 0);
    n.con.Write("==>");
    n.con.SetColour(7, 0);
}

void InvalidChoice(Nattern& n) {
    n.con.Tone(50, 5);
    n.con.SetColour(0, 7);
    n.con.screen().NewLine();
    n.con.TabTo(kMargin + 3);
    n.con.WriteLine("*** INVALID CHOICE; try again ***");
    DelayMs(n, 2000);
    n.con.Locate(19, 1);
    n.con.WriteLine(kSixtySpaces);
    n.con.Locate(19, 1);
    n.con.SetColour(7, 0);
}

// The choice of the next key that is not a function key.
int NextChoice(Nattern& n) {
    for (;;) {
        Prompt(n);
        n.con.Tone(1000, 2);
        console::Key key = n.con.WaitKey();
        if (key.IsExtended()) {
            HandleFunctionKey(n, key);
            continue;
        }
        int choice = key.code >= '0' && key.code <= '9' ? key.code - '0' : 0;
        if (choice >= 1 && choice <= 6) {
            return choice;
        }
        InvalidChoice(n);
    }
}

// The menu from its drawing to one choice carried out; how the menu is entered next.
MenuStart RunMenu(Nattern& n, MenuStart start) {
    if (start == MenuStart::kClearScreen) {
        n.con.Clear();
    }
    DrawMenu(n);
    switch (NextChoice(n)) {
        case 1:
            DescriptionScreen(n);
            return MenuStart::kClearScreen;
        case 2:
            SendSetup(n);
            return MenuStart::kClearScreen;
        case 3:
            CaptureSetup(n);
            return MenuStart::kClearScreen;
        case 4:
            TerminalSession(n);
        case 5:
            EditLineSettings(n);
            return MenuStart::kScreenCleared;
        default:
            CloseAllFiles(n, step::kCloseFilesAtEnd);
            n.con.Clear();
            n.con.Locate(12, 1);
            n.con.TabTo(30);
            n.con.WriteLine("--- COMMUNICATION ENDED ---");
            throw EndRequested{0};
    }
}

}  // namespace

void MenuScreen(Nattern& n, MenuStart start) {
    for (;;) {
        try {
            start = RunMenu(n, start);
        } catch (const MenuRequested&) {
            start = MenuStart::kClearScreen;
        }
    }
}

}  // namespace nattern
