/*
 * Draws the menu and carries out choices until something other than the menu is wanted. MenuScreen
 * loops over RunMenu, which draws the screen, takes a choice through NextChoice and calls the
 * function behind it. The Flow that comes back steers the loop: one that goes on, or one that asks
 * for the menu, draws it again, and any other is returned to the caller. The start value passed by
 * reference tells the next round whether the screen still needs clearing.
 */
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

void DrawMenu(console::Console& con) {
    con.Locate(2, kMargin + 10);
    con.SetColour(0, 7);
    con.WriteLine("COMMUNICATIONS MENU");
    con.SetColour(7, 0);
    con.Locate(6, 1);
    con.TabTo(kMargin + 3);
    con.WriteLine("Choose one of the following:");
    con.Locate(9, 1);
    for (const char* item : {"1 Description of program", "2 Send a file", "3 Receive a file",
                             "4 Connect terminal", "5 View/Modify parameters", "6 End program"}) {
        con.TabTo(kMargin + 10);
        con.WriteLine(item);
    }
    con.Locate(25, 1);
    con.SetColour(0, 7);
    con.Write(kKeyLegend);
}

void Prompt(console::Console& con) {
    con.SetColour(7, 0);
    con.Locate(18, 1);
    con.WriteLine(kSixtySpaces);
    con.Locate(18, kMargin + 3);
    con.ShowCursor(true);
    con.Write("Choice ");
    con.SetColour(31, 0);
    con.Write("==>");
    con.SetColour(7, 0);
}

void InvalidChoice(console::Console& con) {
    con.Tone(50, 5);
    con.SetColour(0, 7);
    // The prompt stands on row 18, so the message goes to row 19, which is blanked after the
    // delay.
    con.screen().NewLine();
    con.TabTo(kMargin + 3);
    con.WriteLine("*** INVALID CHOICE; try again ***");
    DelayMs(con, 2000);
    con.Locate(19, 1);
    con.WriteLine(kSixtySpaces);
    con.Locate(19, 1);
    con.SetColour(7, 0);
}

// The choice of the next key that is not a function key.
Flow NextChoice(Nattern& n, int& choice) {
    for (;;) {
        Prompt(n.con);
        n.con.Tone(1000, 2);
        console::Key key = n.con.WaitKey();
        if (key.IsExtended()) {
            if (Flow flow = HandleFunctionKey(n, key); !flow.GoesOn()) {
                return flow;
            }
            // A handled function key is no choice: the prompt is drawn and sounded again.
            continue;
        }
        // Anything but a digit becomes 0, and 0, 7, 8 and 9 are refused below.
        choice = key.code >= '0' && key.code <= '9' ? key.code - '0' : 0;
        if (choice >= 1 && choice <= 6) {
            return Flow::GoOn();
        }
        InvalidChoice(n.con);
    }
}

Flow EndProgram(Nattern& n) {
    // Closing comes first, so a failure that does not go on returns before the ending message and
    // exit status 0.
    if (Flow flow = CloseAllFiles(n, step::kCloseFilesAtEnd); !flow.GoesOn()) {
        return flow;
    }
    n.con.Clear();
    n.con.Locate(12, 1);
    n.con.TabTo(30);
    n.con.WriteLine("--- COMMUNICATION ENDED ---");
    return Flow::End(0);
}

// The menu from its drawing to one choice carried out; `start` says how the menu is entered
// next when the program goes on with it.
Flow RunMenu(Nattern& n, MenuStart& start) {
    if (start == MenuStart::kClearScreen) {
        n.con.Clear();
    }
    DrawMenu(n.con);
    int choice = 0;
    if (Flow flow = NextChoice(n, choice); !flow.GoesOn()) {
        return flow;
    }
    start = MenuStart::kClearScreen;
    switch (choice) {
        case 1:
            return DescriptionScreen(n);
        case 2:
            return SendSetup(n);
        case 3:
            return CaptureSetup(n);
        case 4:
            return TerminalSession(n);
        case 5:
            // The editor clears the screen itself before it goes on, so the next round need not.
            start = MenuStart::kScreenCleared;
            return EditLineSettings(n);
        default:
            return EndProgram(n);
    }
}

}  // namespace

Flow MenuScreen(Nattern& n, MenuStart start) {
    for (;;) {
        Flow flow = RunMenu(n, start);
        if (flow == Flow::Menu()) {
            // Needed when the editor is left for the menu: choice 5 has already set
            // kScreenCleared, but the editor's closing clear is skipped on that way out.
            start = MenuStart::kClearScreen;
        } else if (!flow.GoesOn()) {
            return flow;
        }
    }
}

}  // namespace nattern
