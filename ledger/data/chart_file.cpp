#include "ledger/data/chart_file.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"

namespace ledger {
namespace {

constexpr size_t kMaxTextLength = 255;
// Files from DOS editors often end with this byte; it ends the data.
constexpr char kEndOfFileByte = 0x1A;
// The largest balance whose every cent a double holds exactly: 2^53.
constexpr int64_t kMaxBalance = int64_t{1} << 53;

// A number item as decimal digits with an optional sign; no digits at all read as 0. A
// magnitude past every limit of the items is held at that cap.
bool ReadWholeNumber(std::string_view text, int64_t& value) {
    constexpr int64_t kCap = int64_t{1} << 60;
    bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) {
        text.remove_prefix(1);
    }
    int64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
        // Checked before the step, so that no digit string overflows on its way to the cap.
        magnitude = magnitude >= kCap / 10 ? kCap : magnitude * 10 + (c - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

class ChartReader {
  public:
    ChartReader(std::string_view bytes, const std::string& fileName)
        : bytes_(bytes.substr(0, bytes.find(kEndOfFileByte))), fileName_(fileName) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    // Where the next account begins; returns its line.
    int StartAccount() {
        SkipBlanksAndLineFeeds();
        accountStart_ = pos_;
        return LineAt(pos_);
    }

    int16_t Integer(const char* item) {
        return static_cast<int16_t>(WholeNumber(item, -32768, 32767));
    }

    // Where the item just read begins.
    size_t ItemStart() const { return itemStart_; }
    // The item that begins at `at`, refused with `what` unless `kept`.
    void Require(bool kept, size_t at, const std::string& what) const {
        if (!kept) {
            Fail(error::kIllegalArgument, at, what);
        }
    }

    double Balance() {
        return static_cast<double>(WholeNumber("balance", -kMaxBalance, kMaxBalance));
    }

    std::string Text() {
        SkipLeading();
        itemStart_ = pos_;
        size_t end = bytes_.find_first_of(",\r", pos_);
        std::string text(bytes_.substr(pos_, end == std::string_view::npos ? end : end - pos_));
        pos_ = end == std::string_view::npos ? bytes_.size() : end;
        if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
            ++pos_;
        } else {
            ConsumeLineEnd();
        }
        if (text.size() > kMaxTextLength) {
            text.resize(kMaxTextLength);
        }
        return text;
    }

    // The line (from 1) of a byte: CR LF, a lone CR and a lone LF each end a line.
    int LineAt(size_t at) const {
        int line = 1;
        for (size_t i = 0; i < at && i < bytes_.size(); ++i) {
            bool crBeforeLf = bytes_[i] == '\r' && i + 1 < bytes_.size() && bytes_[i + 1] == '\n';
            if ((bytes_[i] == '\r' && !crBeforeLf) || bytes_[i] == '\n') {
                ++line;
            }
        }
        return line;
    }

    [[noreturn]] void FailOnLine(int number, int line, const std::string& what) const {
        throw LedgerError(number, step::kReadChartFile,
                          fileName_ + ": line " + std::to_string(line) + ": " + what);
    }

  private:
    int64_t WholeNumber(const char* item, int64_t low, int64_t high) {
        std::string text = NumberItem();
        int64_t value = 0;
        if (!ReadWholeNumber(text, value)) {
            Fail(error::kIllegalArgument, itemStart_,
                 std::string("the ") + item + " \"" + text + "\" is not a whole number");
        }
        if (value < low || value > high) {
            Fail(error::kOverflow, itemStart_,
                 std::string("the ") + item + " " + text + " is out of range");
        }
        return value;
    }

    std::string NumberItem() {
        SkipLeading();
        itemStart_ = pos_;
        size_t end = bytes_.find_first_of(" ,\r\n", pos_);
        std::string text(bytes_.substr(pos_, end == std::string_view::npos ? end : end - pos_));
        pos_ = end == std::string_view::npos ? bytes_.size() : end;
        while (pos_ < bytes_.size() && bytes_[pos_] == ' ') {
            ++pos_;
        }
        if (pos_ < bytes_.size() && bytes_[pos_] == ',') {
            ++pos_;
        } else {
            ConsumeLineEnd();
        }
        return text;
    }

    void SkipBlanksAndLineFeeds() {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\n')) {
            ++pos_;
        }
    }

    void SkipLeading() {
        SkipBlanksAndLineFeeds();
        if (AtEnd()) {
            Fail(error::kReadPastEnd, accountStart_, "the file ends in the middle of the account");
        }
    }

    void ConsumeLineEnd() {
        if (pos_ < bytes_.size() && bytes_[pos_] == '\r') {
            ++pos_;
        }
        if (pos_ < bytes_.size() && bytes_[pos_] == '\n') {
            ++pos_;
        }
    }

    [[noreturn]] void Fail(int number, size_t at, const std::string& what) const {
        FailOnLine(number, LineAt(at), what);
    }

    std::string_view bytes_;
    const std::string& fileName_;
    size_t pos_ = 0;
    size_t accountStart_ = 0;
    size_t itemStart_ = 0;
};

// The lookup and every report rely on ascending account numbers, each once.
void CheckOrder(const ChartReader& reader, const ChartOfAccounts& chart,
                const std::vector<int>& lines) {
    for (size_t i = 1; i < chart.accounts.size(); ++i) {
        int previous = chart.accounts[i - 1].AccountNumber;
        int number = chart.accounts[i].AccountNumber;
        if (number == previous) {
            reader.FailOnLine(error::kIllegalArgument, lines[i],
                              "account " + std::to_string(number) + " is already on line " +
                                  std::to_string(lines[i - 1]));
        }
        if (number < previous) {
            reader.FailOnLine(error::kIllegalArgument, lines[i],
                              "account " + std::to_string(number) + " comes after account " +
                                  std::to_string(previous));
        }
    }
}

}  // namespace

namespace {

// The first byte of the name that the chart file cannot hold or the screen cannot show.
std::optional<unsigned char> ControlCharacterIn(std::string_view name) {
    for (char c : name) {
        unsigned char byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127) {
            return byte;
        }
    }
    return std::nullopt;
}

// The five items first, so that a file ending inside the account is named as such; then the
// rules, each naming the item that breaks it.
Account ReadAccount(ChartReader& reader) {
    Account account;
    size_t at[4];
    account.AccountNumber = reader.Integer("account number");
    at[0] = reader.ItemStart();
    account.PositionCode = reader.Integer("position code");
    at[1] = reader.ItemStart();
    account.AccountType = reader.Integer("account type");
    at[2] = reader.ItemStart();
    account.AccountName = reader.Text();
    at[3] = reader.ItemStart();
    account.Balance = reader.Balance();

    reader.Require(IsValidAccountNumber(account.AccountNumber), at[0],
                   "the account number " + std::to_string(account.AccountNumber) +
                       " is out of range (1 to 9999)");
    reader.Require(
        IsValidPositionCode(account.PositionCode), at[1],
        "the position code " + std::to_string(account.PositionCode) + " is out of range (0 to 99)");
    reader.Require(IsValidAccountType(account.AccountType), at[2],
                   "the account type " + std::to_string(account.AccountType) +
                       " is not one of 0 to 5 and 10 to 15");
    const std::string& name = account.AccountName;
    reader.Require(name.size() <= kMaxAccountNameLength, at[3],
                   "the account name is longer than 24 characters");
    reader.Require(name.empty() || name.front() != '"', at[3],
                   "the account name begins with a double quote");
    std::optional<unsigned char> control = ControlCharacterIn(name);
    reader.Require(
        !control, at[3],
        "the account name holds the control character " + std::to_string(control.value_or(0)));
    return account;
}

}  // namespace

ChartOfAccounts ParseChart(std::string_view bytes, const std::string& fileName) {
    ChartOfAccounts chart;
    std::vector<int> lines;
    ChartReader reader(bytes, fileName);
    while (!reader.AtEnd()) {
        int line = reader.StartAccount();
        if (reader.AtEnd()) {
            break;
        }
        if (chart.AccountCount() == MaxAccounts) {
            reader.FailOnLine(error::kIndexOutOfRange, line,
                              "more than 200 accounts; the 201st begins on this line");
        }
        lines.push_back(line);
        chart.accounts.push_back(ReadAccount(reader));
    }
    CheckOrder(reader, chart, lines);
    return chart;
}

std::string FormatChart(const ChartOfAccounts& chart) {
    std::string bytes;
    for (const Account& a : chart.accounts) {
        bytes += NumberForm(a.AccountNumber) + "," + NumberForm(a.PositionCode) + "," +
                 NumberForm(a.AccountType) + "," + a.AccountName + "," + NumberForm(a.Balance) +
                 "\r\n";
    }
    return bytes;
}

}  // namespace ledger
