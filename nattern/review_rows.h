#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

namespace nattern {

// The rows that scrolled off the terminal's screen, the last kMostRows of them, each as its 80
// cells of character and attribute bytes.
class ReviewRows {
  public:
    static constexpr size_t kMostRows = 5000;
    using Row = std::array<uint8_t, 160>;

    void Add(const uint8_t* cells);
    size_t size() const { return rows_.size(); }
    const Row& operator[](size_t i) const { return rows_[i]; }

  private:
    std::deque<Row> rows_;
};

}  // namespace nattern
