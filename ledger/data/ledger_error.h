#pragma once

#include <stdexcept>
#include <string>

namespace ledger {

// The error numbers of the ledger's error handler.
namespace error {
inline constexpr int kIllegalArgument = 5;
inline constexpr int kOverflow = 6;
inline constexpr int kOutOfMemory = 7;
inline constexpr int kIndexOutOfRange = 9;
inline constexpr int kDivisionByZero = 11;
inline constexpr int kDeviceTimeout = 24;
inline constexpr int kDeviceFault = 25;
inline constexpr int kOutOfPaper = 27;
inline constexpr int kBadFileNumber = 52;
inline constexpr int kFileNotFound = 53;
inline constexpr int kBadFileMode = 54;
inline constexpr int kDeviceIoError = 57;
inline constexpr int kFileAlreadyExists = 58;
inline constexpr int kDiskFull = 61;
inline constexpr int kReadPastEnd = 62;
inline constexpr int kBadRecordNumber = 63;
inline constexpr int kBadFileName = 64;
inline constexpr int kTooManyFiles = 67;
inline constexpr int kDeviceUnavailable = 68;
inline constexpr int kWriteProtected = 70;
}  // namespace error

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
