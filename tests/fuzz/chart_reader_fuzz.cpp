// The chart reader on arbitrary bytes: it either refuses them with a LedgerError naming the file
// and line, or returns a chart that keeps every rule and that writes and reads back unchanged.
// Built with clang's -fsanitize=fuzzer it is a libFuzzer target; otherwise the driver below runs
// the files it is given and, with --seconds N, mutations of them for that long.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ledger/data/chart_file.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"

namespace {

void Check(bool kept, const char* rule) {
    if (!kept) {
        std::fprintf(stderr, "chart reader: a chart it accepted breaks the rule: %s\n", rule);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace ledger;
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    ChartOfAccounts chart;
    try {
        chart = ParseChart(bytes, "FUZZ.GL2");
    } catch (const LedgerError& refused) {
        Check(std::string_view(refused.what()).starts_with("FUZZ.GL2: line "), "names its line");
        return 0;
    }
    Check(chart.AccountCount() <= MaxAccounts, "at most 200 accounts");
    for (int slot = 1; slot <= chart.AccountCount(); ++slot) {
        const Account& a = chart.Slot(slot);
        Check(IsValidAccountNumber(a.AccountNumber), "account 1 to 9999");
        Check(slot == 1 || chart.Slot(slot - 1).AccountNumber < a.AccountNumber, "ascending");
        Check(IsValidPositionCode(a.PositionCode), "position code");
        Check(IsValidAccountType(a.AccountType), "account type");
        Check(a.AccountName.size() <= kMaxAccountNameLength, "name length");
        Check(a.Balance == static_cast<double>(static_cast<int64_t>(a.Balance)), "whole cents");
    }
    std::string written = FormatChart(chart);
    Check(ParseChart(written, "FUZZ.GL2").accounts == chart.accounts, "reads back the same");
    return 0;
}

#ifndef CHART_FUZZ_WITH_LIBFUZZER

#include <chrono>
#include <filesystem>
#include <random>
#include <vector>

namespace {

std::string Slurp(const std::filesystem::path& path) {
    std::string bytes;
    ledger::ReadWholeFile(path.string(), bytes);
    return bytes;
}

int Run(const std::string& input) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// One small change of the kinds that reach the reader's corners: a byte replaced by one of
// the chart's own characters or any byte, inserted, removed, or a run of digits.
void Mutate(std::string& input, std::mt19937& random) {
    static const std::string kAlphabet = " ,\r\n-+0123456789\"\x1A\t\0N";
    size_t at = input.empty() ? 0 : random() % (input.size() + 1);
    char c = random() % 2 ? kAlphabet[random() % kAlphabet.size()] : static_cast<char>(random());
    switch (random() % 4) {
        case 0:
            if (at < input.size()) {
                input[at] = c;
            }
            break;
        case 1:
            input.insert(at, 1, c);
            break;
        case 2:
            if (at < input.size()) {
                input.erase(at, 1 + random() % 8);
            }
            break;
        default:
            input.insert(at,
                         std::string(1 + random() % 24, static_cast<char>('0' + random() % 10)));
    }
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 0;
    std::vector<std::string> corpus;
    for (int i = 1; i < argc; ++i) {
        std::string argument = argv[i];
        if (argument == "--seconds" && i + 1 < argc) {
            seconds = std::atof(argv[++i]);
            continue;
        }
        std::filesystem::path path(argument);
        if (std::filesystem::is_directory(path)) {
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                corpus.push_back(Slurp(entry.path()));
            }
        } else {
            corpus.push_back(Slurp(path));
        }
    }
    for (const std::string& input : corpus) {
        Run(input);
    }
    std::printf("chart reader: %zu corpus inputs\n", corpus.size());
    if (seconds <= 0 || corpus.empty()) {
        return 0;
    }
    std::mt19937 random(std::random_device{}());
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    long long runs = 0;
    while (std::chrono::steady_clock::now() < end) {
        std::string input = corpus[random() % corpus.size()];
        for (int n = 1 + random() % 8; n > 0; --n) {
            Mutate(input, random);
        }
        Run(input);
        ++runs;
    }
    std::printf("chart reader: %lld mutated inputs in %.0f s\n", runs, seconds);
    return 0;
}

#endif
