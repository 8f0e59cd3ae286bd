#include "ledger/frame/ledger_run.h"

#include <exception>
#include <new>
#include <system_error>

#include "console/terminal_device.h"
#include "dos/error_numbers.h"
#include "ledger/data/chart_rescue.h"
#include "ledger/data/file_services.h"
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
    ledger.VideoSegment = ChooseVideoSegment(ledger.con);
    ledger.books.ChartChanged = false;
    ledger.books.IndexBuilt = false;
}

// The run from the title screen on.
LedgerOutcome Run(Ledger& ledger, const MenuActions& actions, bool& armed) {
    StartUp(ledger);
    TitleScreen(ledger.con);
    CompanySelection company = SelectCompany(ledger, armed);
    switch (company.choice) {
        case CompanyChoice::kEscaped:
            return {0, "", ""};
        case CompanyChoice::kChartMissing:
            return {kFailureStatus, company.problem, ""};
        case CompanyChoice::kLoaded:
            break;
    }
    if (company.openingTotal != 0) {
        MessageLine(ledger.con, "Opening Balances are Out of Balance by " +
                                    OutOfBalanceText(company.openingTotal));
        Pause(ledger.con);
        return {kFailureStatus,
                OutOfBalanceProblem(ledger.books.files.ChartFile, company.openingTotal), ""};
    }
    if (!EnterPeriodEnd(ledger)) {
        return {0, "", ""};
    }
    MainMenu(ledger, actions);
    return {0, "", ""};
}

// A failure in writing the ChartFile itself: trying it again would fail the same way.
bool InChartWrite(int step) {
    return step == step::kSaveChart || step == step::kBackupChart;
}

// No way out loses the session's chart changes: they are saved before the program ends.
LedgerOutcome Unrecoverable(Ledger& ledger, bool armed, int number, int step,
                            const std::string& detail) {
    ledger.books.CloseAllFiles();
    ledger.printer.AbandonReport();
    if (!armed) {
        return {kFailureStatus, detail, ""};
    }
    MessageLine(ledger.con, "Unrecoverable Error " + std::to_string(number) + " In Line " +
                                std::to_string(step) + ". Program Terminated.");
    ledger.con.Present();
    return {kFailureStatus, detail, RescueChangedChart(ledger.books, InChartWrite(step))};
}

// A hang-up keeps what choice 0 would keep: the changed chart is saved, and nothing is written
// without changes. The screen stays as it was; the terminal may be gone.
LedgerOutcome EndBySignal(Ledger& ledger, bool armed, int signal) {
    ledger.books.CloseAllFiles();
    ledger.printer.AbandonReport();
    LedgerOutcome outcome{128 + signal, "", ""};
    if (!armed || !ledger.books.ChartChanged) {
        return outcome;
    }
    std::string rescue = RescueChangedChart(ledger.books, false);
    if (ledger.books.ChartChanged) {
        outcome.chartRescue = rescue;
    }
    ledger.books.ChartChanged = false;
    return outcome;
}

// While the program runs, the printer's waits are the console's: a signal ends them at once
// and the stop key stops the report.
class PrinterWaitsOnConsole {
  public:
    explicit PrinterWaitsOnConsole(console::Console& con) {
        console::SetPrinterWaiter([&con](std::span<pollfd> descriptors, int timeoutMs) {
            return con.WaitOnPrinter(descriptors, timeoutMs);
        });
    }
    ~PrinterWaitsOnConsole() { console::SetPrinterWaiter(nullptr); }
    PrinterWaitsOnConsole(const PrinterWaitsOnConsole&) = delete;
    PrinterWaitsOnConsole& operator=(const PrinterWaitsOnConsole&) = delete;
};

}  // namespace

LedgerOutcome RunLedger(Ledger& ledger, const MenuActions& actions) {
    PrinterWaitsOnConsole printerWaits(ledger.con);
    bool armed = false;
    try {
        LedgerOutcome outcome = Run(ledger, actions, armed);
        ledger.books.CloseAllFiles();
        return outcome;
    } catch (const console::Interrupted& interrupted) {
        return EndBySignal(ledger, armed, interrupted.signal);
    } catch (const LedgerError& e) {
        return Unrecoverable(ledger, armed, e.number(), e.step(), e.what());
    } catch (const console::PrinterError& e) {
        return Unrecoverable(ledger, armed, e.number(), step::kPrintReport, e.what());
    } catch (const std::bad_alloc&) {
        return Unrecoverable(ledger, armed, error::kOutOfMemory, 0, "out of memory");
    } catch (const std::system_error& e) {
        int number = e.code().category() == std::generic_category() ||
                             e.code().category() == std::system_category()
                         ? dos::ErrorNumberOf(e.code().value())
                         : error::kIllegalArgument;
        return Unrecoverable(ledger, armed, number, 0, e.what());
    } catch (const std::exception& e) {
        return Unrecoverable(ledger, armed, error::kIllegalArgument, 0, e.what());
    }
}

}  // namespace ledger
