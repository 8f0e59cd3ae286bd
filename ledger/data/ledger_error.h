#pragma once

#include <stdexcept>
#include <string>

#include "dos/error_numbers.h"

namespace ledger {

// The error numbers of the ledger's error handler: the system's own.
namespace error = ::dos::error;

// Where a failure happened: the number shown after " In Line".
namespace step {
inline constexpr int kReadControlFile = 110;
inline constexpr int kReadChartFile = 120;
inline constexpr int kSaveChart = 130;
inline constexpr int kBackupChart = 135;
inline constexpr int kFinishPosting = 140;
inline constexpr int kLockCompany = 150;
inline constexpr int kOpenTransactions = 210;
inline constexpr int kReadTransaction = 220;
inline constexpr int kWriteTransaction = 230;
inline constexpr int kDeleteTransactions = 240;
inline constexpr int kArchiveTransactions = 250;
inline constexpr int kKeepHistory = 255;
inline constexpr int kWritePostedChart = 260;
inline constexpr int kInstallPostedChart = 270;
inline constexpr int kPrintReport = 310;
inline constexpr int kPercentOf = 320;
inline constexpr int kPicture = 330;
}  // namespace step

// A failure that the ledger reports as an unrecoverable error: the error number, the step, and
// a plain description for the line written after the screen is closed.
class LedgerError : public std::runtime_error {
  public:
    LedgerError(int number, int step, const std::string& detail)
        : std::runtime_error(detail), number_(number), step_(step) {}
    int number() const { return number_; }
    int step() const { return step_; }

  private:
    int number_;
    int step_;
};

}  // namespace ledger
