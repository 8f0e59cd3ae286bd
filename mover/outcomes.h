#pragma once

#include <string_view>

namespace mover {

// The texts and numbers are the ones users and their batch files already test for: keep them
// byte for byte.
namespace message {
inline constexpr std::string_view kInvalidDrive = "Invalid drive specifier";
inline constexpr std::string_view kNoParameters = "no parameters";
inline constexpr std::string_view kTooManyParameters = "Too many parameters";
inline constexpr std::string_view kFileNotFound = "File not found";
inline constexpr std::string_view kParsingError = "Parsing error";
inline constexpr std::string_view kFileExists = "File already exists";
inline constexpr std::string_view kInvalidPath = "Invalid path";
inline constexpr std::string_view kCanNotMove = "Can not move the file";
inline constexpr std::string_view kInsufficientSpace = "Insufficient disk space";
inline constexpr std::string_view kOpenError = "Open error.";
inline constexpr std::string_view kCreateError = "Create error";
inline constexpr std::string_view kAccessDenied = "Access denied";
inline constexpr std::string_view kDateTimeError = "Date time error";
inline constexpr std::string_view kCloseError = "Close error";
inline constexpr std::string_view kDeleteError = "Delete error";
}  // namespace message

namespace status {
inline constexpr int kInvalidDrive = 0;
inline constexpr int kFileNotFound = 1;
inline constexpr int kCanNotMove = 2;
inline constexpr int kCrossDriveFailed = 3;
inline constexpr int kParsingError = 4;
inline constexpr int kTooManyParameters = 4;
inline constexpr int kInvalidPath = 6;
inline constexpr int kNoParameters = 7;
// The system's code for "no more files": every file has been dealt with.
inline constexpr int kAllDone = 18;
}  // namespace status

}  // namespace mover
