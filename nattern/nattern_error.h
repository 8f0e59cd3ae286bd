#pragma once

#include <string>

#include "dos/error_numbers.h"

namespace nattern {

// The error numbers that the general error report tests and shows.
namespace error {
// The printer, or the line's modem signals, did not answer in time: the time-out screen.
inline constexpr int kDeviceTimeout = dos::error::kDeviceTimeout;
inline constexpr int kDeviceFault = dos::error::kDeviceFault;
inline constexpr int kOutOfPaper = dos::error::kOutOfPaper;
// The file slot used while no file is open in it.
inline constexpr int kBadFileNumber = dos::error::kBadFileNumber;
// Also: no file matches a directory mask.
inline constexpr int kFileNotFound = dos::error::kFileNotFound;
// A file used against the way it was opened.
inline constexpr int kBadFileMode = dos::error::kBadFileMode;
// A line error, a disk found full while a record is written, another device failure:
// "<< WARNING: I/O error >>;".
inline constexpr int kDeviceIoError = dos::error::kDeviceIoError;
inline constexpr int kDiskFull = dos::error::kDiskFull;
// Also: line settings that the serial layer refuses.
inline constexpr int kBadFileName = dos::error::kBadFileName;
// No room in the directory for a new file.
inline constexpr int kTooManyFiles = dos::error::kTooManyFiles;
// No serial adapter: the adapter message, and the program ends.
inline constexpr int kDeviceUnavailable = dos::error::kDeviceUnavailable;
// "<< WARNING: 'COM1:' buffer overflow >>".
inline constexpr int kBufferOverflow = dos::error::kBufferOverflow;
inline constexpr int kWriteProtected = dos::error::kWriteProtected;
inline constexpr int kDiskNotReady = dos::error::kDiskNotReady;
}  // namespace error

// Where a failure happened: the number shown after "  FROM LINE # ".
namespace step {
inline constexpr int kSetLineWidth = 1400;
inline constexpr int kCloseFilesAtStart = 1580;
inline constexpr int kCloseBeforeCapture = 3400;
inline constexpr int kCreateCaptureFile = 3420;
inline constexpr int kOpenLine = 3630;
inline constexpr int kCountWaitingForStatus = 3690;
inline constexpr int kCountWaitingForStatusWord = 3710;
inline constexpr int kSendBreak = 3860;
// F7 and F11: DTR and RTS switched over.
inline constexpr int kSwitchDtr = 3870;
inline constexpr int kSwitchRts = 3875;
// F4 and the automatic receive: a transfer relayed between the line and its helper program.
inline constexpr int kRunTransfer = 3880;
inline constexpr int kSendByte = 3890;
inline constexpr int kTestSendEnd = 3930;
inline constexpr int kCloseSendFile = 3940;
inline constexpr int kReadSendByte = 4040;
inline constexpr int kTestWaiting = 4080;
inline constexpr int kCountWaiting = 4090;
inline constexpr int kTakeWaiting = 4110;
inline constexpr int kWriteCapture = 4140;
inline constexpr int kPrintMask = 4401;
inline constexpr int kPrintDebugForm = 4441;
inline constexpr int kPrintDebugLineEnd = 4452;
inline constexpr int kPrintChar = 4472;
inline constexpr int kCloseFilesAtEnd = 6210;
inline constexpr int kOpenHelpFile = 6880;
inline constexpr int kTestHelpEnd = 6910;
inline constexpr int kReadHelpByte = 6920;
inline constexpr int kPrintErasedColumn = 7561;
inline constexpr int kPrintTyped = 7601;
inline constexpr int kCloseFilesAtRestart = 7680;
inline constexpr int kListDirectory = 8510;
}  // namespace step

// An operation that failed, with the error number for it. The step that met it reports it with
// its own step number; `reason` is the platform's word for it, kept for standard error.
struct Failure {
    int code;
    std::string reason;
};

// The error number for an errno value.
int ErrorCodeOf(int errnoValue);

}  // namespace nattern
