#include "console/printer.h"

#include <algorithm>

namespace console {

void Printer::Print(std::string_view text) {
    // Most text ends well before the right margin: its printing characters are only counted.
    size_t printing = static_cast<size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return static_cast<uint8_t>(c) >= 32; }));
    if (column_ + static_cast<int>(printing) < width_) {
        pending_.append(text);
        column_ += static_cast<int>(printing);
        return;
    }
    while (!text.empty()) {
        size_t taken = 0;
        bool full = false;
        while (taken < text.size() && !full) {
            full = static_cast<uint8_t>(text[taken++]) >= 32 && ++column_ == width_;
        }
        pending_.append(text.substr(0, taken));
        text.remove_prefix(taken);
        if (full) {
            EndLine();
        }
    }
}

void Printer::EndLine() {
    pending_ += "\r\n";
    column_ = 0;
    if (pending_.size() >= 64 * 1024) {
        Flush();
    }
}

void Printer::EjectPage() {
    pending_ += '\f';
    EndLine();
}

void Printer::Flush() {
    if (pending_.empty()) {
        return;
    }
    // The buffer keeps its room for the next block; what was handed over goes, delivered or not.
    struct Emptied {
        std::string& bytes;
        ~Emptied() { bytes.clear(); }
    } emptied{pending_};
    sink_->Send(pending_);
}

}  // namespace console
