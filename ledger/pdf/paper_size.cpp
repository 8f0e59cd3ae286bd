/*
 * Chooses a paper size from a setting, then from the first name in a file, then A4. Both texts go
 * through the same trimmed, case-blind match. A name that matches no known size counts as no
 * answer, so the next source is tried.
 */
#include "ledger/pdf/paper_size.h"

#include <cstdlib>
#include <fstream>

#include "dos/letter_case.h"

namespace ledger::pdf {
namespace {

std::string_view Trimmed(std::string_view text) {
    // The cast matters for bytes above 127: isspace is undefined for the negative values a signed
    // char would pass.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) {
        text.remove_suffix(1);
    }
    return text;
}

// The first line of the file that is neither blank nor a comment.
std::string FirstNameIn(const std::string& file) {
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) {
        std::string_view name = Trimmed(line);
        if (!name.empty() && name.front() != '#') {
            return std::string(name);
        }
    }
    return {};
}

}  // namespace

std::optional<PaperSize> PaperSizeNamed(std::string_view name) {
    name = Trimmed(name);
    if (dos::EqualIgnoringCase(name, "a4")) {
        return PaperSize::kA4;
    }
    if (dos::EqualIgnoringCase(name, "letter")) {
        return PaperSize::kLetter;
    }
    return std::nullopt;
}

PaperSize PaperSizeFrom(const char* setting, const std::string& papersizeFile) {
    if (setting) {
        // An empty or unknown setting does not end the search: "legal" with a file naming letter
        // gives letter.
        if (std::optional<PaperSize> named = PaperSizeNamed(setting)) {
            return *named;
        }
    }
    return PaperSizeNamed(FirstNameIn(papersizeFile)).value_or(PaperSize::kA4);
}

PaperSize DefaultPaperSize() {
    return PaperSizeFrom(std::getenv("PAPERSIZE"), "/etc/papersize");
}

}  // namespace ledger::pdf
