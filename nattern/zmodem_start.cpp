#include "nattern/zmodem_start.h"

#include <cstring>

namespace nattern {

std::optional<ZmodemStart::Found> ZmodemStart::Find(std::string_view block) {
    for (size_t i = 0; i < block.size(); ++i) {
        if (matched_ == 0) {
            // Nothing matched yet: only a star can begin the header, and text has few.
            const void* star = std::memchr(block.data() + i, '*', block.size() - i);
            if (star == nullptr) {
                return std::nullopt;
            }
            i = static_cast<size_t>(static_cast<const char*>(star) - block.data());
        }
        char c = block[i];
        if (c == kHeader[matched_]) {
            ++matched_;
        } else if (c == '*') {
            // Of a run of stars the last two begin the header.
            matched_ = matched_ == 2 ? 2 : 1;
        } else {
            matched_ = 0;
        }
        if (matched_ == kHeader.size()) {
            matched_ = 0;
            // The header's first bytes may have come in an earlier block.
            return Found{i + 1 >= kHeader.size() ? i + 1 - kHeader.size() : 0, i + 1};
        }
    }
    return std::nullopt;
}

}  // namespace nattern
