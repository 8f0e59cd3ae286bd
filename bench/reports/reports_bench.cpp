// The reports as a user waits for them: the real program on a pseudo-terminal, from the menu key
// to the printer file complete, against hledger and ledger-cli on the same data; the journal's
// opening and a keystroke in one of its fields; the memory a report takes.
//
// Usage: reports_bench LEDGER HLEDGER LEDGER_CLI [ROUNDS [RECORDS...]]
//   LEDGER is our program, LEDGER_CLI the other ledger (its --version checked by the caller).
//   Each figure is the median of ROUNDS (default 5) rounds; each round runs ours from the menu
//   key, ours --print, the peers and the floor in another order. The peers are timed from their
//   start and once more on an empty journal, so that their start-up can be set aside when they
//   are compared with ours from the menu key.

#include <stdlib.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/reports/bench_company.h"
#include "bench/reports/pty_program.h"
#include "console/console.h"
#include "console/headless_device.h"
#include "console/printer.h"
#include "ledger/data/chart_file.h"
#include "ledger/frame/ledger_state.h"
#include "ledger/journal/transaction_listing.h"
#include "ledger/reports/crosscheck/random_period.h"
#include "ledger/reports/report_frame.h"

namespace {

using namespace std::chrono_literals;
using bench::Clock;
using bench::PtyProgram;

constexpr double kHledgerTarget = 0.05;
constexpr double kLedgerCliTarget = 0.5;
constexpr double kBytesPerRecordTarget = 100;
// The journal's opening is judged up to 100,000 records; it reads them all, so it grows with them.
constexpr double kOpeningTargetMs = 5;
constexpr int kOpeningTargetRecords = 100000;
constexpr double kKeystrokeTargetMs = 1;
constexpr double kKeystrokeToEchoTarget = 1.3;
constexpr int kKeystrokes = 400;
const std::string kPrinterFile = "lpt1.txt";

const std::string kJournal = "bench.journal";
const std::string kEmptyJournal = "empty.journal";

struct Report {
    const char* name;
    char key;                      // the main-menu choice
    ledger::ReportKind kind;       // kTransactionListing for the listing
    const char* batchName;         // the report's name for --print
    const char* hledgerCommand;    // what hledger is asked for
    const char* ledgerCliCommand;  // what ledger-cli is asked for
    bool ledgerCliQuery;           // ledger-cli has no income statement: a balance of its accounts
    double msAtAMillion;           // ours from the menu key at 1,000,000 records
};

const Report kReports[] = {
    {"balance sheet", '6', ledger::ReportKind::kBalanceSheet, "balance-sheet", "bs", "bal", false,
     120},
    {"income statement", '7', ledger::ReportKind::kIncomeStatement, "income-statement", "is", "bal",
     true, 120},
    {"general ledger", '8', ledger::ReportKind::kGeneralLedger, "general-ledger", "reg", "reg",
     false, 600},
    {"transaction listing", '3', ledger::ReportKind::kTransactionListing, "listing", "print",
     "print", false, 600},
};

struct Programs {
    std::string ours;
    std::string hledger;
    std::string ledgerCli;
};

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

double Percentile(std::vector<double> values, double p) {
    std::sort(values.begin(), values.end());
    size_t rank = static_cast<size_t>(std::max(1.0, std::ceil(p * values.size())));
    return values[rank - 1];
}

void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(name, std::ios::binary) << bytes;
}

std::string ReadFrom(const std::string& name, long long offset) {
    std::ifstream in(name, std::ios::binary);
    in.seekg(offset);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The company BENCH for our program and the same books as a journal for both peers.
void WriteData(int records) {
    ledger::ChartOfAccounts chart = bench::BenchChart();
    std::vector<ledger::crosscheck::Entry> entries =
        ledger::crosscheck::RandomPeriod(chart, records, 20261231);
    WriteFile("BENCH.GL1", "Benchmark Trading Co.\r\n");
    WriteFile("BENCH.GL2", ledger::FormatChart(chart));
    std::string bytes;
    for (const ledger::TransactionRecord& record : ledger::crosscheck::Records(entries)) {
        bytes += record.ToBytes();
    }
    WriteFile("BENCH.GL3", bytes);
}

// What each report must print, from the program's own functions on the headless console; the
// real program's printer file is checked against it.
std::map<char, std::string> ExpectedPrints() {
    console::HeadlessDevice device;
    console::Console con(device);
    std::string printed;
    console::Printer printer(std::make_unique<console::CapturePrinterSink>(printed));
    ledger::Ledger ledger(con, printer);
    ledger::LoadCompany(ledger.books, "BENCH");
    ledger.period = ledger::PeriodTexts::Of("Thu, Dec 31, 2026");
    std::map<char, std::string> expected;
    for (const Report& report : kReports) {
        printed.clear();
        ledger.menuChoice = report.key - '0';
        if (report.kind == ledger::ReportKind::kTransactionListing) {
            ledger::ListTransactions(ledger);
        } else {
            ledger::RunFinancialReport(ledger, report.kind);
        }
        expected[report.key] = printed;
    }
    return expected;  // the company's lock goes with the ledger
}

// Our program started on a terminal of its own and brought to the main menu.
std::unique_ptr<PtyProgram> AtMainMenu(const std::string& ours, const std::string& dir) {
    auto program = std::make_unique<PtyProgram>(
        std::vector<std::string>{ours}, dir,
        std::vector<std::string>{"TERM=xterm-256color", "LANG=C.UTF-8", "LPT1=" + kPrinterFile});
    for (const std::string& keys :
         {std::string(), std::string("x"), std::string("BENCH\r"), std::string("123126\r")}) {
        if (!keys.empty()) {
            program->Send(keys);
        }
        if (!program->ReadUntilQuiet(150ms, 10s)) {
            throw std::runtime_error("the program drew nothing after \"" + keys + "\"");
        }
    }
    if (program->output().find("M A I N") == std::string::npos) {
        throw std::runtime_error("the main menu did not come");
    }
    return program;
}

void Leave(PtyProgram& program) {
    program.ReadUntilQuiet(50ms, 10s);
    program.Send("0");
    program.Wait();
}

struct OurRun {
    double ms = 0;
    double bytesPerRecord = 0;
};

// From the menu key to the last byte of the report in the printer file, in a fresh run of the
// program, so that every financial report builds its index as the first one of a day does.
OurRun TimeOurs(const Programs& programs, const Report& report, const std::string& expected,
                int records) {
    std::string dir = std::filesystem::current_path().string();
    std::filesystem::remove(kPrinterFile);
    WriteFile(kPrinterFile, "");
    std::unique_ptr<PtyProgram> program = AtMainMenu(programs.ours, dir);
    int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    inotify_add_watch(watch, kPrinterFile.c_str(), IN_MODIFY);
    long long before = bench::FileSize(kPrinterFile);
    long long base = bench::MemoryOf(program->pid(), "VmRSS");
    long long complete = before + static_cast<long long>(expected.size());
    Clock::time_point start = program->Send(std::string(1, report.key));
    Clock::time_point deadline = start + 600s;
    while (bench::FileSize(kPrinterFile) < complete) {
        if (Clock::now() > deadline) {
            throw std::runtime_error(std::string("the ") + report.name + " never completed");
        }
        program->ReadSome(100ms, watch);
        char events[4096];
        while (read(watch, events, sizeof events) > 0) {
        }
    }
    OurRun run;
    run.ms = Ms(Clock::now() - start);
    long long peak = bench::MemoryOf(program->pid(), "VmHWM");
    run.bytesPerRecord = static_cast<double>(peak - base) / records;
    close(watch);
    if (ReadFrom(kPrinterFile, before) != expected) {
        throw std::runtime_error(std::string("the ") + report.name + " printed other bytes");
    }
    Leave(*program);
    return run;
}

// A program's run from its start to its end, its standard output going to OUT (a peer's goes to
// a file as ours goes to the printer file).
double TimeProgram(const std::string& path, const std::vector<std::string>& arguments,
                   const std::string& out = "peer.out") {
    Clock::time_point start = Clock::now();
    pid_t pid = fork();
    if (pid == 0) {
        FILE* o = std::freopen(out.c_str(), "w", stdout);
        FILE* err = std::freopen("peer.err", "w", stderr);
        if (!o || !err) {
            _exit(126);
        }
        std::vector<char*> argv{const_cast<char*>(path.c_str())};
        for (const std::string& a : arguments) {
            argv.push_back(const_cast<char*>(a.c_str()));
        }
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    double ms = Ms(Clock::now() - start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(path + " failed: " + ReadFrom("peer.err", 0));
    }
    return ms;
}

double TimePeer(const std::string& path, const std::vector<std::string>& arguments) {
    double ms = TimeProgram(path, arguments);
    if (bench::FileSize("peer.out") == 0) {
        throw std::runtime_error(path + " printed nothing: " + ReadFrom("peer.err", 0));
    }
    return ms;
}

std::vector<std::string> HledgerArguments(const Report& report, const std::string& journal) {
    std::vector<std::string> arguments{"-f", journal, report.hledgerCommand};
    return arguments;
}

std::vector<std::string> LedgerCliArguments(const Report& report, const std::string& journal) {
    std::vector<std::string> arguments{"--args-only", "-f", journal, report.ledgerCliCommand};
    if (report.ledgerCliQuery) {
        arguments.push_back("^revenue");
        arguments.push_back("^expenses");
    }
    return arguments;
}

// Our --print run of the same report, from its start to its end.
double TimeOursFromStart(const Programs& programs, const Report& report,
                         const std::string& expected) {
    double ms = TimeProgram(
        programs.ours, {"--print", report.batchName, "BENCH", "123126", "--output", "print.out"},
        "/dev/null");
    if (ReadFrom("print.out", 0) != expected) {
        throw std::runtime_error(std::string("--print ") + report.batchName +
                                 " printed other bytes");
    }
    std::filesystem::remove("print.out");
    return ms;
}

// What the machine needs at least: read the records and write as many bytes as the report, by
// dd, less dd's own start-up (dd copying nothing).
double TimeFloor(size_t reportBytes) {
    std::string megabytes = std::to_string(reportBytes / (1 << 20) + 1);
    double startUp = TimeProgram("/bin/dd", {"if=/dev/null", "of=/dev/null", "status=none"});
    double read = TimeProgram("/bin/dd", {"if=BENCH.GL3", "of=/dev/null", "bs=1M", "status=none"});
    double write = TimeProgram(
        "/bin/dd", {"if=/dev/zero", "of=floor.out", "bs=1M", "count=" + megabytes, "status=none"});
    return std::max(read - startUp, 0.0) + std::max(write - startUp, 0.0);
}

const char* Verdict(bool met) {
    return met ? "met" : "MISSED";
}

// Every way of timing a report, one round each, in the order the round gives: over the rounds
// each one goes first as often as the others, so that no one profits from a warm cache.
struct ReportTimes {
    std::vector<double> oursMenu, oursStart, hledger, hledgerStartUp, ledgerCli, ledgerCliStartUp,
        floor;
    double worstBytes = 0;
};

void TimeRound(const Programs& programs, const Report& report, const std::string& expected,
               int records, int round, ReportTimes& t) {
    std::vector<std::function<void()>> runs = {
        [&] {
            OurRun run = TimeOurs(programs, report, expected, records);
            t.oursMenu.push_back(run.ms);
            t.worstBytes = std::max(t.worstBytes, run.bytesPerRecord);
        },
        [&] { t.oursStart.push_back(TimeOursFromStart(programs, report, expected)); },
        [&] {
            t.hledger.push_back(TimePeer(programs.hledger, HledgerArguments(report, kJournal)));
            t.hledgerStartUp.push_back(
                TimeProgram(programs.hledger, HledgerArguments(report, kEmptyJournal)));
        },
        [&] {
            t.ledgerCli.push_back(
                TimePeer(programs.ledgerCli, LedgerCliArguments(report, kJournal)));
            t.ledgerCliStartUp.push_back(
                TimeProgram(programs.ledgerCli, LedgerCliArguments(report, kEmptyJournal)));
        },
        [&] { t.floor.push_back(TimeFloor(expected.size())); },
    };
    for (size_t i = 0; i < runs.size(); ++i) {
        runs[(i + static_cast<size_t>(round)) % runs.size()]();
    }
}

void PrintPeer(const char* peer, const char* command, double oursMenu, double oursStart,
               double peerMs, double peerStartUp, double target) {
    double fromStart = oursStart / peerMs;
    double fromKey = oursMenu / std::max(peerMs - peerStartUp, 0.001);
    std::printf(
        "    %-10s %-20s %9.2f ms from its start (start-up %.2f ms) | ours --print / it: %.4f"
        " | ours from the key / it less its start-up: %.4f (target <= %.2f): %s\n",
        peer, command, peerMs, peerStartUp, fromStart, fromKey, target,
        Verdict(std::max(fromStart, fromKey) <= target));
}

void TimeReports(const Programs& programs, int rounds, int records) {
    std::map<char, std::string> expected = ExpectedPrints();
    for (const Report& report : kReports) {
        ReportTimes t;
        for (int round = 0; round < rounds; ++round) {
            TimeRound(programs, report, expected[report.key], records, round, t);
        }
        double menu = Median(t.oursMenu);
        double start = Median(t.oursStart);
        std::string verdict = records >= 1000000 ? Verdict(menu <= report.msAtAMillion) : "-";
        std::printf(
            "  %-19s ours from the menu key %9.2f ms (target at 1,000,000 records <= %.0f ms): "
            "%s | ours --print from its start %9.2f ms\n",
            report.name, menu, report.msAtAMillion, verdict.c_str(), start);
        PrintPeer("hledger", report.hledgerCommand, menu, start, Median(t.hledger),
                  Median(t.hledgerStartUp), kHledgerTarget);
        std::string ledgerCliCommand = std::string(report.ledgerCliCommand) +
                                       (report.ledgerCliQuery ? " revenue expenses" : "");
        PrintPeer("ledger-cli", ledgerCliCommand.c_str(), menu, start, Median(t.ledgerCli),
                  Median(t.ledgerCliStartUp), kLedgerCliTarget);
        double floor = Median(t.floor);
        std::printf(
            "    %-10s %-20s %9.2f ms (dd reading the records, dd writing the report's size, "
            "less dd's start-up) | ours from the key / it: %.2f\n",
            "floor", "", floor, menu / floor);
        std::printf(
            "    memory while it runs: %.1f bytes per record above the base (target <= %.0f): "
            "%s\n",
            t.worstBytes, kBytesPerRecordTarget, Verdict(t.worstBytes <= kBytesPerRecordTarget));
        std::fflush(stdout);
    }
}

struct KeyTimes {
    double ms = 0;     // from the key to the last byte drawn for it
    double cpuMs = 0;  // the program's own time on a processor meanwhile
};

KeyTimes TimeKey(PtyProgram& program, const std::string& key,
                 std::chrono::milliseconds quiet = 50ms) {
    long long cpuBefore = bench::CpuNanoseconds(program.pid());
    Clock::time_point start = program.Send(key);
    std::optional<Clock::time_point> drawn = program.ReadUntilQuiet(quiet, 10s);
    if (!drawn) {
        throw std::runtime_error("nothing was drawn for a key");
    }
    return {Ms(*drawn - start), (bench::CpuNanoseconds(program.pid()) - cpuBefore) / 1e6};
}

double KeyToScreen(PtyProgram& program, const std::string& key) {
    return TimeKey(program, key).ms;
}

// The same keystrokes to a program that only echoes them, on the same kind of terminal: how
// long the machine itself takes to hand a key over and back.
std::vector<double> EchoBaseline(int keystrokes) {
    PtyProgram echo({"/bin/sh", "-c", "stty raw -echo; exec cat"}, "/", {});
    echo.Send("\r");
    echo.ReadUntilQuiet(100ms, 10s);
    std::vector<double> times;
    for (int i = 0; i < keystrokes; ++i) {
        times.push_back(TimeKey(echo, "1", 10ms).ms);
    }
    return times;
}

void TimeJournal(const Programs& programs, int rounds, int records) {
    std::string dir = std::filesystem::current_path().string();
    std::unique_ptr<PtyProgram> program = AtMainMenu(programs.ours, dir);
    std::vector<double> entry, edit, keys, keysCpu;
    for (int round = 0; round < rounds; ++round) {
        entry.push_back(KeyToScreen(*program, "1"));
        if (program->output().find("Key#") == std::string::npos &&
            program->output().find("GLNo") == std::string::npos) {
            throw std::runtime_error("the journal did not open");
        }
        for (int i = 0; i < kKeystrokes / rounds; ++i) {
            KeyTimes key = TimeKey(*program, i % 2 ? "\x7f" : "1", 10ms);
            keys.push_back(key.ms);
            keysCpu.push_back(key.cpuMs);
        }
        program->Send("\x1b");
        program->ReadUntilQuiet(200ms, 10s);
        edit.push_back(KeyToScreen(*program, "2"));
        program->Send("\x1b");
        program->ReadUntilQuiet(200ms, 10s);
    }
    Leave(*program);
    for (auto& [what, times] : {std::pair{"entry (choice 1)", entry}, {"edit (choice 2)", edit}}) {
        double median = Median(times);
        double worst = *std::max_element(times.begin(), times.end());
        std::printf(
            "  journal opening, %s: median %.3f ms, worst %.3f ms (target up to 100,000 records "
            "< %.0f ms): %s\n",
            what, median, worst, kOpeningTargetMs,
            records <= kOpeningTargetRecords ? Verdict(worst < kOpeningTargetMs) : "-");
    }
    double p99 = Percentile(keys, 0.99);
    std::printf(
        "  keystroke in a field, key to screen: p99 %.3f ms of %zu, median %.3f ms "
        "(target < %.0f ms): %s\n",
        p99, keys.size(), Median(keys), kKeystrokeTargetMs, Verdict(p99 < kKeystrokeTargetMs));
    double cpu99 = Percentile(keysCpu, 0.99);
    std::printf(
        "  keystroke in a field, the program's processor time: p99 %.3f ms, median "
        "%.3f ms (target < %.0f ms): %s\n",
        cpu99, Median(keysCpu), kKeystrokeTargetMs, Verdict(cpu99 < kKeystrokeTargetMs));
    std::vector<double> echo = EchoBaseline(static_cast<int>(keys.size()));
    double ratio = Median(keys) / Median(echo);
    std::printf(
        "  the same keystrokes echoed by cat on such a terminal: p99 %.3f ms, median %.3f ms; "
        "ours / cat at the median %.2f (target <= %.1f): %s\n",
        Percentile(echo, 0.99), Median(echo), ratio, kKeystrokeToEchoTarget,
        Verdict(ratio <= kKeystrokeToEchoTarget));
}

void ExportJournal(const Programs& programs) {
    TimeProgram(programs.ours, {"--export", "hledger", "BENCH", "123126"}, kJournal);
    WriteFile(kEmptyJournal, "");
}

void RunSize(const Programs& programs, int rounds, int records) {
    WriteData(records);
    ExportJournal(programs);
    std::printf(
        "%zu accounts, %d records, median of %d rounds, each round in another order; every "
        "program also timed from its start, the peers' start-up on an empty journal:\n",
        bench::BenchChart().accounts.size(), records, rounds);
    std::fflush(stdout);
    TimeReports(programs, rounds, records);
    TimeJournal(programs, rounds, records);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s LEDGER HLEDGER LEDGER_CLI [ROUNDS [RECORDS...]]\n",
                     argv[0]);
        return 2;
    }
    Programs programs{std::filesystem::absolute(argv[1]).string(), argv[2], argv[3]};
    int rounds = argc > 4 ? std::max(1, std::atoi(argv[4])) : 5;
    std::vector<int> sizes;
    for (int i = 5; i < argc; ++i) {
        sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty()) {
        sizes = {9999, 100000};
    }
    std::string pattern =
        (std::filesystem::temp_directory_path() / "bench-reports-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    std::filesystem::path work(pattern);
    std::filesystem::current_path(work);
    int status = 0;
    try {
        for (int records : sizes) {
            RunSize(programs, rounds, records);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "reports_bench: %s\n", e.what());
        status = 1;
    }
    std::filesystem::current_path("/");
    std::filesystem::remove_all(work);
    return status;
}
