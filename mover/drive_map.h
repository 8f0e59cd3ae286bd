#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace mover {

// Drive letters stand for directories: drive X is valid when the setting DRIVE_X names a
// directory when the program starts.
class DriveMap {
  public:
    static DriveMap FromEnvironment();
    explicit DriveMap(std::map<char, std::string> directories = {});

    // True for a name without a drive letter, and for one whose drive is mapped.
    bool IsValidDriveOf(std::string_view name) const;
    // The path a name stands for on this system; none when its drive is not mapped.
    std::optional<std::string> HostPath(std::string_view name) const;

  private:
    std::map<char, std::string> directories_;
};

}  // namespace mover
