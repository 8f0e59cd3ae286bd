#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ledger/pdf/pdf_report.h"

namespace ledger::batch {

enum class BatchReport { kListing, kBalanceSheet, kIncomeStatement, kGeneralLedger };
enum class ExportFormat { kHledger, kCsv };
using Paper = pdf::PaperSize;

// One run without the screen, as its command line asks for it.
struct BatchRequest {
    bool print = false;    // --print, otherwise --export (or --history)
    bool history = false;  // --history: the closed periods listed
    BatchReport report = BatchReport::kListing;
    ExportFormat format = ExportFormat::kHledger;
    std::string company;                // as the company prompt takes it: upper-cased
    std::string periodDigits;           // MMDDYY
    std::optional<std::string> output;  // --output: a printer named as LPT1 names one, or "-"
    std::optional<std::string> pdf;     // --pdf FILE
    std::optional<Paper> paper;         // --paper; the default when not given
    std::optional<std::string> closed;  // --closed: the period kept in the history, YYYYMMDD[-N]
};

// A command line that asks for nothing this program does.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// True when the arguments (without the program name) ask for a run without the screen.
bool IsBatchCommand(const std::vector<std::string>& arguments);

// The request of a --print or --export command line; UsageError for a bad one.
BatchRequest ParseBatchRequest(const std::vector<std::string>& arguments);

}  // namespace ledger::batch
