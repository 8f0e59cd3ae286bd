/*
 * Hands out a descriptor's bytes singly or in runs from one buffer. AtEnd does all the reading, so
 * Next and Ahead call it first; a refill overwrites what earlier views from Ahead point to.
 */
#include "nattern/byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "nattern/nattern_error.h"

namespace nattern {

bool ByteReader::AtEnd() {
    while (position_ == length_ && !physicalEnd_) {
        ssize_t n = read(fd_, buffer_.data(), buffer_.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            throw Failure{ErrorCodeOf(errno), std::strerror(errno)};
        }
        position_ = 0;
        length_ = static_cast<size_t>(n);
        physicalEnd_ = n == 0;
    }
    // The 1Ah is not consumed, so later calls stop at it again.
    return position_ == length_ || buffer_[position_] == 0x1A;
}

std::string_view ByteReader::Ahead(size_t most) {
    if (AtEnd()) {
        return {};
    }
    auto begin = reinterpret_cast<const char*>(buffer_.data() + position_);
    std::string_view ahead(begin, std::min(most, length_ - position_));
    // Without a 1Ah, find gives npos and substr keeps everything.
    return ahead.substr(0, ahead.find('\x1a'));
}

uint8_t ByteReader::Next() {
    if (AtEnd()) {
        throw Failure{62, "read past the end of the file"};
    }
    return buffer_[position_++];
}

}  // namespace nattern
