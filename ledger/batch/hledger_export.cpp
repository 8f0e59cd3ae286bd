#include "ledger/batch/hledger_export.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <compare>
#include <optional>
#include <set>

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
    TransactionRecord record;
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
                           const std::set<int>& unknown) {
    std::string text = "commodity $\n\n";
    ChartPlace place;
    for (const Account& account : chart.accounts) {
        text += AccountDirective(names.at(account.AccountNumber), NameOf(place.Of(account)).type);
    }
    for (int number : unknown) {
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

// A record with an account as the journal books it; nothing for one without.
std::optional<Line> BookedLine(TransactionRecord record, const std::string& periodDay) {
    if (record.AccountNumber() == 0) {
        return std::nullopt;
    }
    std::optional<std::string> date = IsoDate(record.DateField);
    std::string note = Plain(ExportText(record.Detail));
    if (!date) {
        note += (note.empty() ? "" : ", ") + std::string("stored date ") +
                Plain(ExportText(record.DateField));
    }
    long long cents = std::llround(record.Amount());
    return Line{std::move(record), date.value_or(periodDay), cents, std::move(note)};
}

// What the header of the journal needs from a pass over the records: the accounts not in the
// chart, and the earliest day booked.
struct RecordSurvey {
    std::set<int> unknown;
    std::string earliest;
};

RecordSurvey Survey(const std::map<int, std::string>& names, const PeriodRecords& records,
                    const std::string& periodDay) {
    RecordSurvey survey{{}, periodDay};
    for (int k = 1; k <= records.Count(); ++k) {
        if (std::optional<Line> line = BookedLine(records.Record(k), periodDay)) {
            if (!names.contains(line->record.AccountNumber())) {
                survey.unknown.insert(line->record.AccountNumber());
            }
            survey.earliest = std::min(survey.earliest, line->date);
        }
    }
    return survey;
}

std::string OpeningTransaction(const ChartOfAccounts& chart,
                               const std::map<int, std::string>& names,
                               const std::string& earliest) {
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
    const TransactionRecord& record = first.record;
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
        text += Posting(NameFor(names, line.record.AccountNumber()), line.cents, line.note);
        sum += line.cents;
    }
    if (!balanced) {
        text += Posting(kUnbalancedAccount, -sum, "");
    }
    return text;
}

// A record's journal, date and cross reference as they are stored, and its Key#.
struct GroupedRecord {
    std::array<char, 14> key;
    int record;
    auto operator<=>(const GroupedRecord&) const = default;
};

// The records of one group, by Key#, and the Key# of its first.
struct Group {
    size_t begin;
    size_t end;
    int first;
};

// The records with an account by journal, date and cross reference, each group's records in
// Key# order, the groups in the order each first appears: only a key and a number are held per
// record, so that a period of any size is grouped in little room.
std::vector<GroupedRecord> GroupedRecords(const PeriodRecords& records) {
    std::vector<GroupedRecord> grouped;
    for (int k = 1; k <= records.Count(); ++k) {
        TransactionRecord record = records.Record(k);
        if (record.AccountNumber() == 0) {
            continue;
        }
        GroupedRecord entry{{}, k};
        std::string key = record.JournalCode + record.DateField + record.CrossReference;
        key.resize(entry.key.size(), ' ');
        std::copy(key.begin(), key.end(), entry.key.begin());
        grouped.push_back(entry);
    }
    std::sort(grouped.begin(), grouped.end());
    return grouped;
}

std::vector<Group> Groups(const std::vector<GroupedRecord>& grouped) {
    std::vector<Group> groups;
    for (size_t i = 0; i < grouped.size(); ++i) {
        if (i == 0 || grouped[i].key != grouped[i - 1].key) {
            groups.push_back({i, i, grouped[i].record});
        }
        groups.back().end = i + 1;
    }
    std::sort(groups.begin(), groups.end(),
              [](const Group& a, const Group& b) { return a.first < b.first; });
    return groups;
}

void WritePeriodTransactions(std::ostream& out, const std::map<int, std::string>& names,
                             const PeriodRecords& records, const std::string& periodDay) {
    std::vector<GroupedRecord> grouped = GroupedRecords(records);
    for (const Group& where : Groups(grouped)) {
        std::vector<Line> group;
        long long sum = 0;
        for (size_t i = where.begin; i < where.end; ++i) {
            group.push_back(*BookedLine(records.Record(grouped[i].record), periodDay));
            sum += group.back().cents;
        }
        if (sum == 0) {
            out << Transaction(names, group, true);
            continue;
        }
        for (const Line& line : group) {
            out << Transaction(names, {line}, false);
        }
    }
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

void WriteHledgerExport(std::ostream& out, const ChartOfAccounts& chart,
                        const PeriodRecords& records, const std::string& periodDigits) {
    std::map<int, std::string> names = JournalAccountNames(chart);
    std::string periodDay = PeriodDay(periodDigits);
    RecordSurvey survey = Survey(names, records, periodDay);
    out << DirectiveLines(chart, names, survey.unknown) << "\n"
        << OpeningTransaction(chart, names, survey.earliest);
    WritePeriodTransactions(out, names, records, periodDay);
}

}  // namespace ledger::batch
