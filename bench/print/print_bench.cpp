// Times `ledger --print general-ledger` on a company of 200 accounts with 9,999 records against
// `hledger reg` of the same company exported with `ledger --export hledger`, both as programs
// started afresh, in one run, and prints the times and the ratio. Target: ours at most one
// twentieth of hledger's.
//
// Usage: print_bench LEDGER HLEDGER [ROUNDS]   (each side keeps its best of ROUNDS, default 3)

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/reports/bench_company.h"
#include "ledger/data/chart_file.h"
#include "ledger/reports/crosscheck/hledger.h"
#include "ledger/reports/crosscheck/random_period.h"

namespace {

constexpr int kRecords = 9999;
constexpr double kTargetRatio = 1.0 / 20;
// The PDF run has two limits. When the text report takes 0.05 of hledger's time, this one is the
// tighter and allows the PDF only twice the text time; below 0.02 the factor of 5 takes over.
constexpr double kPdfTargetRatio = 0.1;
constexpr double kPdfToTextTarget = 5;

void WriteFile(const std::string& name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // program started afterwards opens it.
    std::ofstream(name, std::ios::binary) << bytes;
}

// Puts the company BENCH in the current directory, so main must have changed to the work directory
// first. Records and chart file come from the same chart object and have to stay in step.
void WriteCompany() {
    ledger::ChartOfAccounts chart = bench::BenchChart();
    std::string records;
    for (const ledger::TransactionRecord& record :
         ledger::crosscheck::Records(ledger::crosscheck::RandomPeriod(chart, kRecords, 20261231))) {
        records += record.ToBytes();
    }
    WriteFile("BENCH.GL1", "Benchmark Trading Co.\r\n");
    WriteFile("BENCH.GL2", ledger::FormatChart(chart));
    WriteFile("BENCH.GL3", records);
}

struct Timed {
    double best = 0;  // milliseconds
    // Size of the last round's output, which need not be the fastest round's.
    size_t bytes = 0;
};

// The best wall-clock time of `rounds` runs of the program, with what it wrote.
Timed BestOf(int rounds, const std::string& program, const std::vector<std::string>& arguments) {
    Timed timed;
    for (int round = 0; round < rounds; ++round) {
        // The clock covers starting the program and collecting its whole output, so start-up cost
        // counts for both sides.
        auto start = std::chrono::steady_clock::now();
        std::string out = ledger::crosscheck::RunCapturing(program, arguments);
        std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
        // Round 0 is taken unconditionally because no time could beat the initial 0. Rounds of 12,
        // 9 and 11 ms leave 12, then 9, then 9.
        if (round == 0 || took.count() < timed.best) {
            timed.best = took.count();
        }
        timed.bytes = out.size();
    }
    return timed;
}

// The order matters: the export reads the company files, and hledger reads the exported journal.
// Both are prepared outside the timed rounds. A program or file error that throws ends the run and
// is reported by main.
int Run(const std::string& ledgerBinary, const std::string& hledger, int rounds) {
    WriteCompany();
    WriteFile("bench.journal", ledger::crosscheck::RunCapturing(
                                   ledgerBinary, {"--export", "hledger", "BENCH", "123126"}));
    // The report goes to standard output, so its bytes are captured and counted just as hledger's
    // are.
    Timed ours = BestOf(rounds, ledgerBinary,
                        {"--print", "general-ledger", "BENCH", "123126", "--output", "-"});
    Timed theirs = BestOf(rounds, hledger, {"-f", "bench.journal", "reg"});
    std::printf("200 accounts, %d records, best of %d rounds\n", kRecords, rounds);
    std::printf("ledger --print general-ledger: %8.2f ms (%zu bytes)\n", ours.best, ours.bytes);
    std::printf("hledger reg of the export:     %8.2f ms (%zu bytes)\n", theirs.best, theirs.bytes);
    // Below 1 means ours is faster: 20 ms against 500 ms gives 0.04, which meets the target of
    // 0.05.
    double ratio = ours.best / theirs.best;
    std::printf("ratio ours/hledger: %.4f (target at most %.4f): %s\n", ratio, kTargetRatio,
                ratio <= kTargetRatio ? "met" : "MISSED");
    // Here the report goes to a file, so the size printed below is taken from the file and not
    // from the captured output.
    Timed pdf = BestOf(rounds, ledgerBinary,
                       {"--print", "general-ledger", "BENCH", "123126", "--pdf", "bench.pdf"});
    std::printf("ledger --print general-ledger --pdf: %8.2f ms (%ju bytes of PDF)\n", pdf.best,
                static_cast<uintmax_t>(std::filesystem::file_size("bench.pdf")));
    // Both PDF ratios reuse the text and hledger times measured above, so the three figures come
    // from one run on one machine.
    double pdfToPeer = pdf.best / theirs.best;
    double pdfToText = pdf.best / ours.best;
    std::printf("ratio --pdf/hledger: %.4f (target at most %.4f): %s\n", pdfToPeer,
                kPdfTargetRatio, pdfToPeer <= kPdfTargetRatio ? "met" : "MISSED");
    std::printf("ratio --pdf/the text report: %.2f (target at most %.1f): %s\n", pdfToText,
                kPdfToTextTarget, pdfToText <= kPdfToTextTarget ? "met" : "MISSED");
    // A missed target shows only in the printed text; the exit status does not change.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: %s LEDGER HLEDGER [ROUNDS]\n", argv[0]);
        return 2;
    }
    // Text that is not a number becomes 0 and is raised to 1, so there is at least one round and
    // the ratios have real times to divide.
    int rounds = argc == 4 ? std::max(1, std::atoi(argv[3])) : 3;
    // Resolved before the directory changes, since a relative path would afterwards point into the
    // work directory.
    std::string ledgerBinary = std::filesystem::absolute(argv[1]).string();
    std::string pattern = (std::filesystem::temp_directory_path() / "bench-print-XXXXXX").string();
    // Replaces the X's in place, so the string then holds the name of the directory made.
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::path work(pattern);
    std::filesystem::current_path(work);
    // Stays 1 when Run throws, and the cleanup below still happens.
    int status = 1;
    try {
        status = Run(ledgerBinary, argv[2], rounds);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "print_bench: %s\n", e.what());
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return status;
}
