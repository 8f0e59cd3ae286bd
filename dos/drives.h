#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Drive X stands for the directory that the setting DRIVE_X names. The setting is looked at
// each time a name is used, and the drive is valid only while that directory exists: a drive
// whose directory has gone (an unmounted disk) is as invalid as one never mapped, and one
// mapped later is found. What an invalid drive means is each program's own message.
std::optional<std::string> DriveDirectory(char letter);

// True for a name without a drive letter, and for one whose drive is valid.
bool IsValidDriveOf(std::string_view name);

// The path a name stands for on this system: the drive's directory in place of the drive
// letter, "/" for every separator; nothing when its drive is not valid.
std::optional<std::string> HostPath(std::string_view name);

// The existing entry that a path names, found in any letter case of its last component when
// it does not exist as written; the path as written when there is no such entry.
std::string FindInAnyCase(const std::string& path);

}  // namespace dos
