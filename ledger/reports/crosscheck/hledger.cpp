/*
 * Turns a chart and its entries into an hledger journal, and reads hledger's balances of such a
 * journal back as whole cents. HledgerJournal builds the text; the caller puts it in a file and
 * hands that file's name to HledgerBalances, which runs the program through RunCapturing and
 * parses its CSV output. Both directions share the opening date convention, which lets a query
 * leave the opening balances out.
 */
#include "ledger/reports/crosscheck/hledger.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "ledger/data/text_rules.h"

namespace ledger::crosscheck {
namespace {

// The opening transaction is dated one day before the period start, so a query beginning at
// kPeriodStart drops it and keeps the later entries.
constexpr const char* kOpeningDate = "1900-01-01";
constexpr const char* kPeriodStart = "1900-01-02";

std::string Decimal(long long cents) {
    // The sign is handled apart from the digits, because -5 / 100 is 0 and would lose it: -5
    // becomes "-0.05".
    long long magnitude = std::llabs(cents);
    std::string fraction = std::to_string(magnitude % 100);
    return (cents < 0 ? "-" : "") + std::to_string(magnitude / 100) + "." +
           (fraction.size() < 2 ? "0" : "") + fraction;
}

std::string Posting(int account, long long cents) {
    return "    " + std::to_string(account) + "  " + Decimal(cents) + "\n";
}

// MMDDYY as YYYY-MM-DD.
std::string IsoDate(const std::string& mmddyy) {
    int year = FullYear(std::atoi(mmddyy.substr(4, 2).c_str()));
    return std::to_string(year) + "-" + mmddyy.substr(0, 2) + "-" + mmddyy.substr(2, 2);
}

// "1234.56", "-0.25", "0" or "1,234.56" in cents.
long long Cents(std::string text) {
    std::erase(text, ',');
    // Rounding is needed because the product can fall just short: 0.29 * 100 is slightly under 29
    // in binary, and truncation would give 28.
    return std::llround(std::strtod(text.c_str(), nullptr) * 100);
}

std::string Unquoted(const std::string& field) {
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"') {
        return field.substr(1, field.size() - 2);
    }
    return field;
}

[[noreturn]] void Fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

}  // namespace

std::string HledgerJournal(const ChartOfAccounts& chart, const std::vector<Entry>& entries) {
    std::string journal = std::string(kOpeningDate) + " opening balances\n";
    for (const Account& account : chart.accounts) {
        // An account with a zero balance and no entry lines is therefore not named in the journal.
        if (account.Balance != 0) {
            journal += Posting(account.AccountNumber, std::llround(account.Balance));
        }
    }
    for (const Entry& entry : entries) {
        journal +=
            "\n" + IsoDate(entry.front().DateField) + " " + entry.front().CrossReference + "\n";
        for (const TransactionRecord& line : entry) {
            journal += Posting(line.AccountNumber(), std::llround(line.Amount()));
        }
    }
    return journal;
}

std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream directories(path ? path : "/usr/bin:/bin");
    for (std::string directory; std::getline(directories, directory, ':');) {
        // An empty PATH element means the current directory.
        std::string candidate = (directory.empty() ? "." : directory) + "/" + name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
    }
    return std::nullopt;
}

std::string RunCapturing(const std::string& path, const std::vector<std::string>& arguments) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) {
        Fail("pipe");
    }
    // execv wants non-const pointers but leaves the strings alone. They point into the caller's
    // arguments, and the list is built before fork so that the child need not allocate memory.
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (const std::string& argument : arguments) {
        argv.push_back(const_cast<char*>(argument.c_str()));
    }
    argv.push_back(nullptr);
    pid_t child = fork();
    if (child < 0) {
        Fail("fork");
    }
    if (child == 0) {
        dup2(pipeEnds[1], STDOUT_FILENO);
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        execv(path.c_str(), argv.data());
        // Reached if execv fails. _exit skips the exit handlers and stdio buffers copied from the
        // parent, and status 127 makes the parent throw.
        _exit(127);
    }
    // While the parent held this write end open, read would not report end of file and the loop
    // below would hang.
    close(pipeEnds[1]);
    std::string output;
    char buffer[65536];
    // The pipe is emptied before waitpid, since a child blocked on a full pipe would not end. A
    // read interrupted by a signal is repeated.
    for (ssize_t n; (n = read(pipeEnds[0], buffer, sizeof buffer)) != 0;) {
        if (n > 0) {
            output.append(buffer, static_cast<size_t>(n));
        } else if (errno != EINTR) {
            Fail("read from " + path);
        }
    }
    close(pipeEnds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(path + " did not end with status 0");
    }
    return output;
}

std::map<int, long long> HledgerBalances(const std::string& hledger, const std::string& journalFile,
                                         bool periodOnly) {
    // --empty keeps accounts whose balance is zero, and --no-total drops the total row, whose
    // label would otherwise be read as account 0.
    std::vector<std::string> arguments = {"-f",      journalFile,  "balance", "--flat",
                                          "--empty", "--no-total", "-O",      "csv"};
    if (periodOnly) {
        arguments.insert(arguments.end(), {"-b", kPeriodStart});
    }
    std::stringstream csv(RunCapturing(hledger, arguments));
    std::map<int, long long> balances;
    for (std::string row; std::getline(csv, row);) {
        // In "100","-5.00" the match is at 4: the first five characters are the quoted account,
        // and the amount starts at 6.
        size_t comma = row.find("\",\"");
        if (comma == std::string::npos || row.rfind("\"account\"", 0) == 0) {
            continue;
        }
        int account = std::atoi(Unquoted(row.substr(0, comma + 1)).c_str());
        std::string amount = row.substr(comma + 2);
        // A trailing carriage return would hide the closing quote from Unquoted.
        amount.erase(amount.find_last_not_of("\r") + 1);
        balances[account] = Cents(Unquoted(amount));
    }
    return balances;
}

}  // namespace ledger::crosscheck
