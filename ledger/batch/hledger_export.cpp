#include "ledger/batch/hledger_export.h"

#include <algorithm>
#include <cmath>
#include <tuple>

#include "ledger/batch/export_text.h"

namespace ledger::batch {
namespace {

enum class Side { kAssets, kLiabilities, kEquity, kRevenue, kExpenses };

struct SideName {
    const char* top;
    const char* type;
};

SideName NameOf(Side side) {
    switch (side) {
        case Side::kAssets:
            return {"assets", "A"};
        case Side::kLiabilities:
            return {"liabilities", "L"};
        case Side::kEquity:
            return {"equity", "E"};
        case Side::kRevenue:
            return {"revenue", "R"};
        case Side::kExpenses:
            return {"expenses", "X"};
    }
    return {"equity", "E"};
}

// The statements' own rows move from one side to the next: the code 4 row closes the assets,
// the code 5 row after it the liabilities; on the income statement the first subtotal row (12,
// 13 or 14) closes the revenue.
struct ChartPlace {
    Side sheet = Side::kAssets;
    Side income = Side::kRevenue;

    Side Of(const Account& account) {
        int type = account.AccountType;
        if (type == 4 && sheet == Side::kAssets) {
            sheet = Side::kLiabilities;
        } else if (type == 5 && sheet == Side::kLiabilities) {
            sheet = Side::kEquity;
        } else if (type >= 12 && type <= 14) {
            income = Side::kExpenses;
        }
        return type >= 10 ? income : sheet;
    }
};

// Text that neither tool reads as a tag, a date, a code or a comment of its own.
std::string Plain(std::string text) {
    for (char& c : text) {
        switch (c) {
            case ':':
                c = '.';
                break;
            case ';':
                c = ',';
                break;
            case '[':
                c = '(';
                break;
            case ']':
                c = ')';
                break;
            case '|':
                c = '/';
                break;
            case '\t':
                c = ' ';
                break;
            default:
                break;
        }
    }
    return text;
}

// One blank between words: two end an account name in both tools.
std::string SingleBlanks(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c != ' ' || (!out.empty() && out.back() != ' ')) {
            out += c;
        }
    }
    while (!out.empty() && out.back() == ' ') {
        out.pop_back();
    }
    return out;
}

std::string Amount(long long cents) {
    return "$" + Decimal(cents);
}

std::string Posting(const std::string& account, long long cents, const std::string& note) {
    std::string line = "    " + account + "  " + Amount(cents);
    return line + (note.empty() ? "" : "  ; " + note) + "\n";
}

struct Line {
    const TransactionRecord* record;
    std::string date;  // the day it is booked on
    long long cents;
    std::string note;
};

// The type as a tag on a line of its own: ledger-cli takes the rest of the directive's line
// for the name.
std::string AccountDirective(const std::string& name, const char* type) {
    return "account " + name + "\n    ; type: " + type + "\n";
}

std::string DirectiveLines(const ChartOfAccounts& chart, const std::map<int, std::string>& names,
                           const std::vector<Line>& lines) {
    std::string text = "commodity $\n\n";
    ChartPlace place;
    for (const Account& account : chart.accounts) {
        text += AccountDirective(names.at(account.AccountNumber), NameOf(place.Of(account)).type);
    }
    std::map<int, bool> unknown;
    for (const Line& line : lines) {
        if (!names.contains(line.record->AccountNumber())) {
            unknown[line.record->AccountNumber()] = true;
        }
    }
    for (const auto& [number, used] : unknown) {
        text += AccountDirective(UnknownAccountName(number), "E");
    }
    return text + AccountDirective(kUnbalancedAccount, "E");
}

std::string PeriodDay(const std::string& periodDigits) {
    if (std::optional<std::string> day = IsoDate(periodDigits)) {
        return *day;
    }
    // A period end the prompt takes but the calendar lacks (02-31): that month's first day.
    std::string first = periodDigits.substr(0, 2) + "01" + periodDigits.substr(4, 2);
    return IsoDate(first).value_or("2000-01-01");
}

std::vector<Line> BookedLines(const std::vector<TransactionRecord>& records,
                              const std::string& periodDay) {
    std::vector<Line> lines;
    for (const TransactionRecord& record : records) {
        if (record.AccountNumber() == 0) {
            continue;
        }
        std::optional<std::string> date = IsoDate(record.DateField);
        std::string note = Plain(ExportText(record.Detail));
        if (!date) {
            note += (note.empty() ? "" : ", ") + std::string("stored date ") +
                    Plain(ExportText(record.DateField));
        }
        lines.push_back(
            {&record, date.value_or(periodDay), std::llround(record.Amount()), std::move(note)});
    }
    return lines;
}

std::string OpeningTransaction(const ChartOfAccounts& chart,
                               const std::map<int, std::string>& names,
                               const std::vector<Line>& lines, const std::string& periodDay) {
    std::string earliest = periodDay;
    for (const Line& line : lines) {
        earliest = std::min(earliest, line.date);
    }
    std::string text = DayBefore(earliest) + " opening balances\n";
    for (const Account& account : chart.accounts) {
        long long cents = std::llround(account.Balance);
        if (cents != 0) {
            text += Posting(names.at(account.AccountNumber), cents, "");
        }
    }
    return text;
}

std::string Header(const Line& first) {
    const TransactionRecord& record = *first.record;
    std::string reference = SingleBlanks(Plain(ExportText(record.CrossReference)));
    bool code = !reference.empty() && reference.find_first_of("()") == std::string::npos;
    std::string description = ExportText(record.JournalCode) +
                              (code || reference.empty() ? "" : " " + reference) + " " +
                              SingleBlanks(Plain(ExportText(record.Detail)));
    return first.date + (code ? " (" + reference + ")" : "") + " " + SingleBlanks(description) +
           "\n";
}

std::string NameFor(const std::map<int, std::string>& names, int number) {
    auto found = names.find(number);
    return found == names.end() ? UnknownAccountName(number) : found->second;
}

std::string Transaction(const std::map<int, std::string>& names, const std::vector<Line>& group,
                        bool balanced) {
    std::string text = "\n" + Header(group.front());
    long long sum = 0;
    for (const Line& line : group) {
        text += Posting(NameFor(names, line.record->AccountNumber()), line.cents, line.note);
        sum += line.cents;
    }
    if (!balanced) {
        text += Posting(kUnbalancedAccount, -sum, "");
    }
    return text;
}

using GroupKey = std::tuple<std::string, std::string, std::string>;

// The lines by journal, date and cross reference, in the order each group first appears.
std::vector<std::vector<Line>> Groups(const std::vector<Line>& lines) {
    std::map<GroupKey, size_t> where;
    std::vector<std::vector<Line>> groups;
    for (const Line& line : lines) {
        const TransactionRecord& record = *line.record;
        GroupKey key{record.JournalCode, record.DateField, record.CrossReference};
        auto [found, fresh] = where.emplace(key, groups.size());
        if (fresh) {
            groups.emplace_back();
        }
        groups[found->second].push_back(line);
    }
    return groups;
}

std::string PeriodTransactions(const std::map<int, std::string>& names,
                               const std::vector<Line>& lines) {
    std::string text;
    for (const std::vector<Line>& group : Groups(lines)) {
        long long sum = 0;
        for (const Line& line : group) {
            sum += line.cents;
        }
        if (sum == 0) {
            text += Transaction(names, group, true);
            continue;
        }
        for (const Line& line : group) {
            text += Transaction(names, {line}, false);
        }
    }
    return text;
}

}  // namespace

std::map<int, std::string> JournalAccountNames(const ChartOfAccounts& chart) {
    std::map<int, std::string> names;
    ChartPlace place;
    for (const Account& account : chart.accounts) {
        std::string name = SingleBlanks(Plain(ExportText(account.AccountName)));
        names[account.AccountNumber] = std::string(NameOf(place.Of(account)).top) + ":" +
                                       std::to_string(account.AccountNumber) +
                                       (name.empty() ? "" : " " + name);
    }
    return names;
}

std::string UnknownAccountName(int number) {
    return "equity:not in the chart:" + std::to_string(number);
}

std::string HledgerExport(const ChartOfAccounts& chart,
                          const std::vector<TransactionRecord>& records,
                          const std::string& periodDigits) {
    std::map<int, std::string> names = JournalAccountNames(chart);
    std::string periodDay = PeriodDay(periodDigits);
    std::vector<Line> lines = BookedLines(records, periodDay);
    return DirectiveLines(chart, names, lines) + "\n" +
           OpeningTransaction(chart, names, lines, periodDay) + PeriodTransactions(names, lines);
}

}  // namespace ledger::batch
