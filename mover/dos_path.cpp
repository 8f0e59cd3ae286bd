/*
 * Takes typed names apart by their text alone, without asking the file system. DirectoryPrefix
 * returns a view into the caller's text, which must outlive it.
 */
#include "mover/dos_path.h"

namespace mover {

std::optional<char> DriveLetter(std::string_view name) {
    if (name.size() < 2 || name[1] != ':') {
        return std::nullopt;
    }
    const char letter = name[0];
    if (letter >= 'a' && letter <= 'z') {
        return static_cast<char>(letter - 'a' + 'A');
    }
    if (letter >= 'A' && letter <= 'Z') {
        return letter;
    }
    return std::nullopt;
}

std::string_view DirectoryPrefix(std::string_view name) {
    const std::size_t last = name.find_last_of("\\/");
    if (last != std::string_view::npos) {
        return name.substr(0, last + 1);
    }
    // Reached only when there is no separator: "c:a.txt" gives "c:", while "c:\a.txt" has already
    // given "c:\" above.
    if (DriveLetter(name)) {
        return name.substr(0, 2);
    }
    return {};
}

bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string DisplayName(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        if (IsSeparator(c)) {
            c = '/';
        }
    }
    return shown;
}

}  // namespace mover
