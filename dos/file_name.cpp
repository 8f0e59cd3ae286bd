/*
 * Takes names apart by their characters alone, without looking at the disk. The views returned
 * point into the caller's text and last only as long as it does.
 */
#include "dos/file_name.h"

#include "dos/letter_case.h"

namespace dos {

std::optional<char> DriveLetter(std::string_view name) {
    if (name.size() < 2 || name[1] != ':' || !IsLetter(name[0])) {
        return std::nullopt;
    }
    return ToUpper(name[0]);
}

std::string_view DirectoryPrefix(std::string_view name) {
    const std::size_t last = name.find_last_of("\\/");
    if (last != std::string_view::npos) {
        return name.substr(0, last + 1);
    }
    if (DriveLetter(name)) {
        return name.substr(0, 2);
    }
    return {};
}

bool HasWildcards(std::string_view name) {
    return name.find_first_of("*?") != std::string_view::npos;
}

std::string WithSlashes(std::string_view name) {
    std::string shown(name);
    for (char& c : shown) {
        if (IsSeparator(c)) {
            c = '/';
        }
    }
    return shown;
}

NameFields SplitExtension(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos) {
        return {name, {}};
    }
    return {name.substr(0, dot), name.substr(dot + 1)};
}

bool IsEightThree(std::string_view name) {
    const NameFields fields = SplitExtension(name);
    // The split is at the last dot, so an earlier one, as in a.tar.gz, stays in the name part and
    // rules it out.
    return !fields.name.empty() && fields.name.size() <= 8 && fields.extension.size() <= 3 &&
           fields.name.find('.') == std::string_view::npos;
}

}  // namespace dos
