#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nattern {

// The rows that scrolled off the terminal's screen, the last kMostRows of them, each as its 80
// cells of character and attribute bytes.
class ReviewRows {
  public:
    static constexpr size_t kMostRows = 5000;
    using Row = std::array<uint8_t, 160>;

    void Add(const uint8_t* cells);
    size_t size() const { return rows_.size(); }
    // Counted from the oldest row kept.
    const Row& operator[](size_t i) const {
        size_t at = first_ + i;
        return rows_[at < rows_.size() ? at : at - rows_.size()];
    }

  private:
    // Once full, the oldest row is overwritten in place: a ring from first_.
    std::vector<Row> rows_;
    size_t first_ = 0;
};

}  // namespace nattern
