#pragma once

namespace dos {

// The system's error numbers, the ones the full-screen programs report.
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
inline constexpr int kBufferOverflow = 69;
inline constexpr int kWriteProtected = 70;
inline constexpr int kDiskNotReady = 71;
inline constexpr int kDiskMediaError = 72;
}  // namespace error

// The codes of the system's file services (find, rename, open, delete), the ones the file mover
// tells apart.
enum class ServiceCode {
    kNone = 0,
    kFileNotFound = 2,
    kPathNotFound = 3,
    kAccessDenied = 5,
    kNotSameDevice = 17,
    kWriteProtected = 19,
    kGeneralFailure = 31,
};

// The one place where this system's errno values become the system's numbers.
int ErrorNumberOf(int err);
ServiceCode ServiceCodeOf(int err);

}  // namespace dos
