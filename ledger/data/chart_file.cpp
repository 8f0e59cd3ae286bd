#include "ledger/data/chart_file.h"

#include <cmath>
#include <cstdlib>

#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"

namespace ledger {
namespace {

constexpr size_t kMaxTextLength = 255;
// Files from DOS editors often end with this byte; it ends the data.
constexpr char kEndOfFileByte = 0x1A;

class ChartReader {
  public:
    ChartReader(std::string_view bytes, const std::string& fileName)
        : bytes_(bytes.substr(0, bytes.find(kEndOfFileByte))), fileName_(fileName) {}

    bool AtEnd() const { return pos_ >= bytes_.size(); }

    int16_t Integer(int account) {
        double value = std::round(Number(account));
        if (value < -32768 || value > 32767) {
            Fail(error::kOverflow, account, "number out of range");
        }
        return static_cast<int16_t>(value);
    }

    double Number(int account) {
        SkipLeading(account);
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
        return ParseNumber(text);
    }

    std::string Text(int account) {
        SkipLeading(account);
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

  private:
    void SkipLeading(int account) {
        while (pos_ < bytes_.size() && (bytes_[pos_] == ' ' || bytes_[pos_] == '\n')) {
            ++pos_;
        }
        if (AtEnd()) {
            Fail(error::kReadPastEnd, account, "the file ends in the middle of the account");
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

    static double ParseNumber(const std::string& text) {
        if (text.find_first_of("0123456789") == std::string::npos) {
            return 0;
        }
        return std::strtod(text.c_str(), nullptr);
    }

    [[noreturn]] void Fail(int number, int account, const std::string& what) const {
        throw LedgerError(number, step::kReadChartFile,
                          fileName_ + ": account " + std::to_string(account) + ": " + what);
    }

    std::string_view bytes_;
    const std::string& fileName_;
    size_t pos_ = 0;
};

}  // namespace

ChartOfAccounts ParseChart(std::string_view bytes, const std::string& fileName) {
    ChartOfAccounts chart;
    ChartReader reader(bytes, fileName);
    while (!reader.AtEnd() && chart.AccountCount() < MaxAccounts) {
        int n = chart.AccountCount() + 1;
        Account account;
        account.AccountNumber = reader.Integer(n);
        account.PositionCode = reader.Integer(n);
        account.AccountType = reader.Integer(n);
        account.AccountName = reader.Text(n);
        account.Balance = reader.Number(n);
        chart.accounts.push_back(std::move(account));
    }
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
