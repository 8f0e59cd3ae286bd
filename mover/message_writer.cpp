/*
 * Writes messages straight to file descriptors with no buffer kept between calls, so nothing waits
 * to be flushed.
 */
#include "mover/message_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace mover {

namespace {

void WriteAll(int fd, const std::string& text) {
    const char* data = text.data();
    std::size_t left = text.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // an unwritable output leaves nowhere to report it
        }
        // A write may take only part of the text: after 4 of 10 bytes, the next one starts at the
        // fifth with 6 left.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace

void MessageWriter::Line(std::string_view text) {
    // Text and LF are joined first so that they go out in one write where the output takes it
    // whole.
    std::string line;
    line.reserve(text.size() + 1);
    line.append(text).append("\n");
    WriteAll(fd_, line);
}

void MessageWriter::Reason(std::string_view name, int err) {
    if (err != 0) {
        Reason(name, std::strerror(err));
    }
}

void MessageWriter::Reason(std::string_view name, std::string_view why) {
    std::string line = "mover: ";
    line.append(name).append(": ").append(why).append("\n");
    WriteAll(errorFd_, line);
}

}  // namespace mover
