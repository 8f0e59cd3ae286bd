#include "message_writer.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace mover {

void MessageWriter::Line(std::string_view text) {
    std::string line;
    line.reserve(text.size() + 2);
    line.append(text).append("\r\n");
    const char* data = line.data();
    std::size_t left = line.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;  // an unwritable standard output leaves nowhere to report it
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

}  // namespace mover
