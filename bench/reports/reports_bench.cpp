// Times the balance sheet, income statement and general ledger of a company of 200 accounts
// with 9,999 records against hledger's balance and register on the same data, in one run, and
// prints the times and the ratio. Target: ours at most one twentieth of hledger's.
//
// Usage: reports_bench HLEDGER [ROUNDS]   (each side keeps its best of ROUNDS, default 3)

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "bench/best_time.h"
#include "bench_company.h"
#include "console/console.h"
#include "console/headless_device.h"
#include "console/printer.h"
#include "ledger/data/chart_file.h"
#include "ledger/frame/ledger_state.h"
#include "ledger/reports/crosscheck/hledger.h"
#include "ledger/reports/crosscheck/random_period.h"
#include "ledger/reports/report_frame.h"

namespace {

constexpr int kRecords = 9999;
constexpr double kTargetRatio = 1.0 / 20;

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

void WriteCompany(const ledger::ChartOfAccounts& chart,
                  const std::vector<ledger::crosscheck::Entry>& entries) {
    WriteFile("BENCH.GL1", "Benchmark Trading Co.\r\n");
    WriteFile("BENCH.GL2", ledger::FormatChart(chart));
    std::string records;
    for (const ledger::TransactionRecord& record : ledger::crosscheck::Records(entries)) {
        records += record.ToBytes();
    }
    WriteFile("BENCH.GL3", records);
    WriteFile("bench.journal", ledger::crosscheck::HledgerJournal(chart, entries));
}

struct ReportTimes {
    double sheet = 0;
    double statement = 0;
    double general = 0;
    double Total() const { return sheet + statement + general; }
};

double Milliseconds(const std::function<void()>& run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Choices 6, 7 and 8 one after another once the period has been entered, as the program runs
// them: the first builds the index, the others find it built. The best of the rounds.
ReportTimes TimeReports(ledger::Ledger& ledger, std::string& printed, int rounds) {
    auto report = [&](ledger::ReportKind kind) {
        return Milliseconds([&] {
            printed.clear();
            ledger::RunFinancialReport(ledger, kind);
        });
    };
    ReportTimes best;
    for (int round = 0; round < rounds; ++round) {
        ledger.books.IndexBuilt = false;
        ReportTimes times;
        times.sheet = report(ledger::ReportKind::kBalanceSheet);
        times.statement = report(ledger::ReportKind::kIncomeStatement);
        times.general = report(ledger::ReportKind::kGeneralLedger);
        if (round == 0 || times.Total() < best.Total()) {
            best = times;
        }
    }
    return best;
}

double TimeHledger(const std::string& hledger, const std::vector<std::string>& arguments,
                   int rounds) {
    return bench::BestMilliseconds(rounds,
                                   [&] { ledger::crosscheck::RunCapturing(hledger, arguments); });
}

int Run(const std::string& hledger, int rounds) {
    ledger::ChartOfAccounts chart = bench::BenchChart();
    WriteCompany(chart, ledger::crosscheck::RandomPeriod(chart, kRecords, 20261231));

    console::HeadlessDevice device;
    console::Console con(device);
    std::string printed;
    console::Printer printer(std::make_unique<console::CapturePrinterSink>(printed));
    ledger::Ledger ledger(con, printer);
    ledger::LoadCompany(ledger.books, "BENCH");
    ledger.PeriodLine = "Period Ended Thu, Dec 31, 2026";
    ledger.BalanceSheetDateLine = "As At Thu, Dec 31, 2026";
    ledger.IncomeStatementDateLine = "For The Period Ended Thu, Dec 31, 2026";

    ReportTimes ours = TimeReports(ledger, printed, rounds);
    size_t ledgerBytes = printed.size();
    double balance = TimeHledger(hledger, {"-f", "bench.journal", "balance", "--flat"}, rounds);
    double reg = TimeHledger(hledger, {"-f", "bench.journal", "register"}, rounds);

    double theirs = balance + reg;
    std::printf("%zu accounts, %d records, best of %d rounds\n", chart.accounts.size(), kRecords,
                rounds);
    std::printf(
        "ours:    balance sheet %8.2f ms (with the index build), income statement %8.2f ms, "
        "general ledger %8.2f ms (%zu bytes); total %8.2f ms\n",
        ours.sheet, ours.statement, ours.general, ledgerBytes, ours.Total());
    std::printf("hledger: balance %8.2f ms, register %8.2f ms; total %8.2f ms\n", balance, reg,
                theirs);
    double ratio = ours.Total() / theirs;
    std::printf("ratio ours/hledger: %.4f (target at most %.4f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s HLEDGER [ROUNDS]\n", argv[0]);
        return 2;
    }
    int rounds = argc == 3 ? std::max(1, std::atoi(argv[2])) : 3;
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench-reports-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::path work(pattern);
    std::filesystem::current_path(work);
    int status = 1;
    try {
        status = Run(argv[1], rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reports_bench: %s\n", e.what());
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return status;
}
