/*
 * Checks a typed name and turns it into a host path; the first check that fails throws, in the
 * order control characters, drive, missing name.
 */
#include "nattern/file_names.h"

#include <cstdint>
#include <optional>

#include "dos/drives.h"
#include "dos/file_name.h"
#include "nattern/nattern_error.h"

namespace nattern {

std::string PathOfName(const std::string& name, bool existing) {
    for (char c : name) {
        // Where char is signed, bytes from 128 up would be negative and fail the test below 32;
        // the cast lets them through.
        auto code = static_cast<uint8_t>(c);
        if (code < 32 || code == 127) {
            throw Failure{error::kBadFileName, "a file name cannot hold control characters"};
        }
    }
    std::optional<std::string> path = dos::HostPath(name);
    if (!path) {
        throw Failure{error::kDiskNotReady, "drive " + name.substr(0, 2) +
                                                " is not mapped (DRIVE_" + *dos::DriveLetter(name) +
                                                ")"};
    }
    if (name.size() == dos::DirectoryPrefix(name).size()) {
        throw Failure{error::kBadFileName, "no file name"};
    }
    return existing ? dos::FindInAnyCase(*path) : *path;
}

}  // namespace nattern
