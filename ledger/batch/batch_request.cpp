/*
 * Parses the command line of a run without the screen into a BatchRequest, or throws UsageError
 * with a message for the user. ParseBatchRequest expects arguments that IsBatchCommand accepts,
 * and treats a command that is neither --print nor --history as --export. SplitWords first
 * separates options from positional words, so options may stand anywhere after the command. The
 * positional words are then checked before SetOption sees the options.
 */
#include "ledger/batch/batch_request.h"

#include <array>
#include <utility>

#include "dos/letter_case.h"
#include "ledger/data/period_history.h"
#include "ledger/frame/text_helpers.h"

namespace ledger::batch {
namespace {

constexpr size_t kMaxCompanyName = 8;

// Finds the choice by an exact, case-sensitive match. The names passed over are collected on the
// way, so when nothing matches the message lists them all, as in "one of: a4, letter".
template <typename Choice, size_t N>
Choice Named(const std::array<std::pair<const char*, Choice>, N>& names, const std::string& text,
             const std::string& what) {
    std::string known;
    for (const auto& [name, choice] : names) {
        if (text == name) {
            return choice;
        }
        known += (known.empty() ? "" : ", ") + std::string(name);
    }
    throw UsageError("unknown " + what + " '" + text + "' (one of: " + known + ")");
}

constexpr std::array<std::pair<const char*, BatchReport>, 4> kReports{{
    {"listing", BatchReport::kListing},
    {"balance-sheet", BatchReport::kBalanceSheet},
    {"income-statement", BatchReport::kIncomeStatement},
    {"general-ledger", BatchReport::kGeneralLedger},
}};
constexpr std::array<std::pair<const char*, ExportFormat>, 2> kFormats{{
    {"hledger", ExportFormat::kHledger},
    {"csv", ExportFormat::kCsv},
}};
constexpr std::array<std::pair<const char*, Paper>, 2> kPapers{{
    {"a4", Paper::kA4},
    {"letter", Paper::kLetter},
}};

// The company name as the prompt leaves it: letters upper-cased, at most eight characters.
std::string CompanyName(const std::string& typed) {
    if (TrimAtDoubleBlank(typed).empty() || typed.front() == ' ') {
        throw UsageError("no company name given");
    }
    // This counts the text as typed, so trailing blanks use up part of the eight.
    if (typed.size() > kMaxCompanyName) {
        throw UsageError("company name '" + typed + "' is longer than 8 characters");
    }
    return dos::ToUpper(typed);
}

std::string PeriodDigits(const std::string& typed) {
    if (!IsValidDate(typed)) {
        throw UsageError("period date '" + typed + "' is not MMDDYY (month 01-12, day 01-31)");
    }
    return typed;
}

// The options and the words between them, in order.
struct Words {
    std::vector<std::string> positional;
    // Repeats are kept here; SetOption is what refuses them.
    std::vector<std::pair<std::string, std::string>> options;
};

// Each known option takes a value, so SplitWords also uses this to refuse unknown ones. A new
// option has to be added here as well as in SetOption.
bool TakesValue(const std::string& option) {
    return option == "--output" || option == "--pdf" || option == "--paper" || option == "--closed";
}

Words SplitWords(const std::vector<std::string>& arguments) {
    Words words;
    for (size_t i = 1; i < arguments.size(); ++i) {
        const std::string& word = arguments[i];
        // A single dash does not make an option: -x is a positional word.
        if (!word.starts_with("--")) {
            words.positional.push_back(word);
            continue;
        }
        size_t equals = word.find('=');
        // Without an = sign, equals is npos and substr gives the whole word.
        std::string option = word.substr(0, equals);
        if (!TakesValue(option)) {
            throw UsageError("unknown option '" + word + "'");
        }
        if (equals != std::string::npos) {
            // The split is at the first =, so --output=a=b gives the value a=b. An empty value
            // passes here and is refused in SetOption.
            words.options.emplace_back(option, word.substr(equals + 1));
        } else if (i + 1 < arguments.size()) {
            // Advancing i keeps the value out of the positional words. The next word is taken even
            // when it starts with --.
            words.options.emplace_back(option, arguments[++i]);
        } else {
            throw UsageError(option + " needs a value");
        }
    }
    return words;
}

void SetOption(BatchRequest& request, const std::string& option, const std::string& value) {
    // --history takes no options, --export takes --closed alone, and --print takes all four.
    if (request.history || (!request.print && option != "--closed")) {
        throw UsageError(option + (option == "--closed" ? " goes with --print and --export only"
                                                        : " goes with --print only"));
    }
    bool repeated = (option == "--output" && request.output) ||
                    (option == "--pdf" && request.pdf) || (option == "--paper" && request.paper) ||
                    (option == "--closed" && request.closed);
    if (repeated || value.empty()) {
        throw UsageError(option + (repeated ? " is given twice" : " needs a value"));
    }
    if (option == "--closed") {
        if (!IsHistoryEntryName(value)) {
            throw UsageError("closed period '" + value + "' is not YYYYMMDD (or YYYYMMDD-N)");
        }
        request.closed = value;
    } else if (option == "--output") {
        request.output = value;
    } else if (option == "--pdf") {
        request.pdf = value;
    } else {
        // Only --paper can get here, since TakesValue lets no other name through.
        request.paper = Named(kPapers, value, "paper size");
    }
}

// Runs once all options are set, so --paper may come before --pdf.
void CheckCombination(const BatchRequest& request) {
    if (request.pdf && request.output) {
        throw UsageError("--pdf and --output exclude each other");
    }
    if (request.paper && !request.pdf) {
        throw UsageError("--paper goes with --pdf");
    }
}

}  // namespace

bool IsBatchCommand(const std::vector<std::string>& arguments) {
    return !arguments.empty() &&
           (arguments[0] == "--print" || arguments[0] == "--export" || arguments[0] == "--history");
}

BatchRequest ParseBatchRequest(const std::vector<std::string>& arguments) {
    BatchRequest request;
    request.print = arguments.at(0) == "--print";
    request.history = arguments.at(0) == "--history";
    Words words = SplitWords(arguments);
    if (request.history) {
        if (words.positional.size() != 1) {
            throw UsageError("--history COMPANY: " + std::to_string(words.positional.size()) +
                             " of the 1 given");
        }
        request.company = CompanyName(words.positional[0]);
        // SetOption refuses every option of a --history request, so the first one ends the parse
        // with its message.
        for (const auto& [option, value] : words.options) {
            SetOption(request, option, value);
        }
        return request;
    }
    // For example, --print listing ACME gives "--print REPORT COMPANY MMDDYY: 2 of the 3 given".
    if (words.positional.size() != 3) {
        throw UsageError(arguments[0] + (request.print ? " REPORT" : " FORMAT") +
                         " COMPANY MMDDYY: " + std::to_string(words.positional.size()) +
                         " of the 3 given");
    }
    if (request.print) {
        request.report = Named(kReports, words.positional[0], "report");
    } else {
        request.format = Named(kFormats, words.positional[0], "export format");
    }
    request.company = CompanyName(words.positional[1]);
    request.periodDigits = PeriodDigits(words.positional[2]);
    // SetOption reads request.print and request.history, so both have to be set by now.
    for (const auto& [option, value] : words.options) {
        SetOption(request, option, value);
    }
    CheckCombination(request);
    return request;
}

}  // namespace ledger::batch
