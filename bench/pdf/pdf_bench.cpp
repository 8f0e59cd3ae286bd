// Times writing a printed report as a PDF: the demo company's general ledger as printed, and the
// same stream repeated to about a hundred pages. Each keeps its best of ROUNDS.
//
// Usage: pdf_bench [PRINTER_STREAM [ROUNDS]]   (default: the demo general ledger, 5 rounds)

#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "bench/best_time.h"
#include "ledger/pdf/pdf_report.h"
#include "ledger/pdf/printed_pages.h"

namespace {

constexpr size_t kLargePages = 100;

std::string ReadFile(const std::string& name) {
    std::ifstream in(name, std::ios::binary);
    if (!in) {
        throw std::runtime_error(name + ": cannot be read");
    }
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void Time(const char* what, const std::string& stream, const std::string& pdf, int rounds) {
    double ms = bench::BestMilliseconds(
        rounds, [&] { ledger::pdf::WritePdfReport(stream, pdf, ledger::pdf::PaperSize::kA4); });
    std::printf("%-24s %4zu pages, %7zu bytes printed, %7zu bytes of PDF: %8.2f ms\n", what,
                ledger::pdf::PrintedPages(stream).size(), stream.size(),
                static_cast<size_t>(std::filesystem::file_size(pdf)), ms);
}

}  // namespace

int main(int argc, char** argv) {
    try {
        std::string stream = ReadFile(argc > 1 ? argv[1] : DEMO_GENERAL_LEDGER);
        int rounds = argc > 2 ? std::atoi(argv[2]) : 5;
        std::string large;
        size_t pages = ledger::pdf::PrintedPages(stream).size();
        for (size_t copies = 0; copies * pages < kLargePages; ++copies) {
            large += stream;
        }
        std::string directory =
            (std::filesystem::temp_directory_path() / "pdf-bench-XXXXXX").string();
        if (!mkdtemp(directory.data())) {
            throw std::runtime_error(directory + ": cannot be made");
        }
        Time("general ledger", stream, directory + "/report.pdf", rounds);
        Time("general ledger repeated", large, directory + "/large.pdf", rounds);
        std::filesystem::remove_all(directory);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "pdf_bench: %s\n", failure.what());
        return 1;
    }
    return 0;
}
