#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace nattern {

// Reads a file byte after byte through a buffer; the end is the physical end or the first 1Ah.
class ByteReader {
  public:
    explicit ByteReader(int fd) : fd_(fd) {}
    // Throws Failure when the file cannot be read.
    bool AtEnd();
    uint8_t Next();
    // The bytes read ahead, up to the end or `most`; at least one unless at the end.
    std::string_view Ahead(size_t most);
    void Skip(size_t count) { position_ += count; }

  private:
    int fd_;
    std::vector<uint8_t> buffer_ = std::vector<uint8_t>(64 * 1024);
    size_t position_ = 0;
    size_t length_ = 0;
    bool physicalEnd_ = false;
};

}  // namespace nattern
