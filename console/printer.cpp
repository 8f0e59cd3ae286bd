#include "console/printer.h"

namespace console {

void Printer::Print(std::string_view text) {
    for (char c : text) {
        pending_ += c;
        if (static_cast<uint8_t>(c) >= 32 && ++column_ == width_) {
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
    std::string bytes;
    bytes.swap(pending_);
    sink_->Send(bytes);
}

}  // namespace console
