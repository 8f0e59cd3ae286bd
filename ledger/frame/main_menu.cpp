#include "ledger/frame/main_menu.h"

#include "ledger/frame/field_editor.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/screen_header.h"

namespace ledger {

namespace {

// Esc pressed while the printer was waited for stops the report there: what it had not yet
// delivered is dropped, and the menu returns as after a report stopped between its lines.
void RunChoice(Ledger& ledger, const std::function<void(Ledger&)>& action) {
    try {
        action(ledger);
    } catch (const console::PrintingStopped&) {
        ledger.books.CloseAllFiles();
        ledger.printer.AbandonReport();
    }
}

}  // namespace

void MainMenu(Ledger& ledger, const MenuActions& actions) {
    for (;;) {
        ScreenHeader(ledger, HeaderContent::kWithMenu);
        ledger.con.ShowCursor(false);
        PrintAt(ledger.con, 23, 48, "P/E: " + ledger.period.PeriodEndDate, 15, 0);
        PrintAt(ledger.con, 23, 10, "SELECT  ...  ", 15, 0);
        ledger.con.Locate(23, 23);
        int choice = ChoiceKey(ledger, "0123456789", ' ', false) - '0';
        if (choice == 0) {
            ProgramExit(ledger);
            return;
        }
        FunctionScreen(ledger, choice);
        ledger.menuChoice = choice;
        if (actions[static_cast<size_t>(choice)]) {
            RunChoice(ledger, actions[static_cast<size_t>(choice)]);
        }
        ledger.menuChoice = 0;
    }
}

void ProgramExit(Ledger& ledger) {
    ledger.books.CloseAllFiles();
    ledger.con.Clear();
    if (!ledger.books.ChartChanged) {
        return;
    }
    ScreenHeader(ledger, HeaderContent::kHeaderOnly);
    PrintAt(ledger.con, 12, 31, "Updating files ...");
    ledger.con.Present();
    SaveChart(ledger.books);
    ledger.con.Clear();
}

}  // namespace ledger
