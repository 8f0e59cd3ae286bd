#pragma once

#include <string>
#include <vector>

#include "ledger/data/chart_file.h"
#include "ledger/data/transaction_record.h"
#include "ledger/reports/report_frame.h"
#include "ledger/testing/ledger_harness.h"

namespace ledger::testing {

// One journal line as the journal writes it: the account's digits and the amount in cents.
inline TransactionRecord Line(int account, long long cents, std::string date = "121526",
                              std::string detail = "Entry", std::string journal = "JE",
                              std::string xref = "X-1") {
    return TransactionRecord{std::to_string(account), journal, date, xref, detail,
                             std::to_string(cents)};
}

inline std::string RecordsFile(const std::vector<TransactionRecord>& records) {
    std::string bytes;
    for (const TransactionRecord& record : records) {
        bytes += record.ToBytes();
    }
    return bytes;
}

inline std::string Blanks(size_t n) {
    return std::string(n, ' ');
}

// The text padded with blanks, or cut, to the width.
inline std::string Padded(const std::string& text, size_t width) {
    return (text + Blanks(width)).substr(0, width);
}

// The printed lines without their CR LF.
inline std::vector<std::string> PrintedLines(const std::string& bytes) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(bytes.substr(start, end - start));
    }
    return lines;
}

// A small company SMALL, written into the harness's scratch directory and opened.
class SmallCompanyTest : public ::testing::Test {
  protected:
    // No records: no TransactionsFile at all.
    void Company(const std::vector<Account>& accounts,
                 const std::vector<TransactionRecord>& records = {},
                 const std::string& title = "Small Co") {
        h.WriteFile("SMALL.GL1", title + "\r\n");
        h.WriteFile("SMALL.GL2", FormatChart(ChartOfAccounts{accounts}));
        if (!records.empty()) {
            h.WriteFile("SMALL.GL3", RecordsFile(records));
        }
        h.OpenCompany("SMALL");
    }

    std::string Print(ReportKind kind) {
        h.printed.clear();
        h.Run([kind](Ledger& l) { RunFinancialReport(l, kind); });
        return h.printed;
    }

    std::vector<std::string> PrintLines(ReportKind kind) { return PrintedLines(Print(kind)); }

    // The line of the report that starts with the text after its leading blanks.
    static std::string LineOf(const std::vector<std::string>& lines, const std::string& text) {
        for (const std::string& line : lines) {
            size_t first = line.find_first_not_of(' ');
            if (first != std::string::npos && line.compare(first, text.size(), text) == 0) {
                return line;
            }
        }
        return "(no line " + text + ")";
    }

    LedgerHarness h;
};

}  // namespace ledger::testing
