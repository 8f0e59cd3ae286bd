#include "ledger/frame/ledger_run.h"

#include <new>

#include "ledger/data/ledger_error.h"
#include "ledger/frame/main_menu.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/startup.h"
#include "ledger/frame/title_screen.h"

namespace ledger {
namespace {

constexpr int kFailureStatus = 1;

void StartUp(Ledger& ledger) {
    ledger.printer.SetWidth(132);
    ledger.con.SetColour(7, 0);
    ledger.con.ShowCursor(false);
    ledger.VideoSegment = ledger.con.Monochrome() ? 0xB000 : 0xB800;
    ledger.books.ChartChanged = false;
    ledger.books.IndexBuilt = false;
}

// The run from the title screen on.
LedgerOutcome Run(Ledger& ledger, const MenuActions& actions, bool& armed) {
    StartUp(ledger);
    TitleScreen(ledger);
    CompanySelection company = SelectCompany(ledger, armed);
    switch (company.choice) {
        case CompanyChoice::kEscaped:
            return {0, ""};
        case CompanyChoice::kChartMissing:
            return {kFailureStatus, company.problem};
        case CompanyChoice::kLoaded:
            break;
    }
    ledger.headerOnly = false;
    if (company.openingTotal != 0) {
        MessageLine(ledger, "Opening Balances are Out of Balance by " +
                                OutOfBalanceText(company.openingTotal));
        Pause(ledger);
        return {kFailureStatus,
                OutOfBalanceProblem(ledger.books.files.ChartFile, company.openingTotal)};
    }
    if (!EnterPeriodEnd(ledger)) {
        return {0, ""};
    }
    MainMenu(ledger, actions);
    return {0, ""};
}

LedgerOutcome Unrecoverable(Ledger& ledger, bool armed, int number, int step,
                            const std::string& detail) {
    ledger.books.CloseAllFiles();
    if (!armed) {
        return {kFailureStatus, detail};
    }
    MessageLine(ledger, "Unrecoverable Error " + std::to_string(number) + " In Line " +
                            std::to_string(step) + ". Program Terminated.");
    return {kFailureStatus, detail};
}

}  // namespace

LedgerOutcome RunLedger(Ledger& ledger, const MenuActions& actions) {
    bool armed = false;
    try {
        LedgerOutcome outcome = Run(ledger, actions, armed);
        ledger.books.CloseAllFiles();
        return outcome;
    } catch (const LedgerError& e) {
        return Unrecoverable(ledger, armed, e.number(), e.step(), e.what());
    } catch (const console::PrinterError& e) {
        return Unrecoverable(ledger, armed, e.number(), step::kPrintReport, e.what());
    } catch (const std::bad_alloc&) {
        return Unrecoverable(ledger, armed, error::kOutOfMemory, 0, "out of memory");
    }
}

}  // namespace ledger
