// Times BuildTransactionIndex on transactions files of 2,401 and 9,999 records.
// Target: 9,999 records well under 50 ms.

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "ledger/data/transactions.h"
#include "tests/support/temp_directory.h"

namespace {

// The generator is seeded with the record count, so a given size yields the same records in each
// run and timings stay comparable. The stream closes on return, before the build reads the file.
void WriteFile(int records) {
    std::mt19937 random(records);
    std::ofstream out("BENCH.GL3", std::ios::binary);
    for (int k = 1; k <= records; ++k) {
        // Six digits and the terminating zero fill the buffer exactly; the moduli keep each part
        // to two digits, for example 03, 28 and 07 as 032807.
        char date[7];
        std::snprintf(date, sizeof date, "%02d%02d%02d", 1 + static_cast<int>(random() % 12),
                      1 + static_cast<int>(random() % 28), static_cast<int>(random() % 100));
        ledger::TransactionRecord record{
            std::to_string(100 + random() % 9000), "CR", date, "X", "Detail",
            std::to_string(random() % 100000)};
        out << record.ToBytes();
    }
}

double MillisecondsToBuild(int records) {
    WriteFile(records);
    // Starts above any plausible time, so the first run replaces it.
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        // Fresh books for each run, made before the clock starts, so nothing an earlier build left
        // in them shortens the next one.
        ledger::CompanyBooks books;
        books.files = ledger::CompanyFiles::For("BENCH");
        auto start = std::chrono::steady_clock::now();
        ledger::BuildTransactionIndex(books);
        auto end = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

}  // namespace

int main() {
    const std::filesystem::path dir = testing_support::MakeTempDirectory("index-bench");
    std::filesystem::current_path(dir);
    for (int records : {2401, 9999}) {
        std::printf("index of %5d records: %7.2f ms (best of 5)\n", records,
                    MillisecondsToBuild(records));
    }
    // Leave the directory before it is removed.
    std::filesystem::current_path("/");
    std::filesystem::remove_all(dir);
}
