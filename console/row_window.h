#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace console {

// Rows of 80 cells that scroll by moving where they start instead of what they hold: they slide
// down a strip of memory a few screens long and are moved back to its start only when they reach
// its end. A screen that scrolls a line at a time moves a few hundred times less memory.
class RowWindow {
  public:
    static constexpr int kRowBytes = 160;

    // At most `most` rows.
    explicit RowWindow(int most) : most_(most) {}

    // The rows, one after another from the top; valid until the next ScrollUp.
    uint8_t* Rows() { return strip_.data() + static_cast<size_t>(top_) * kRowBytes; }
    const uint8_t* Rows() const { return strip_.data() + static_cast<size_t>(top_) * kRowBytes; }

    // The window holds `count` rows from now on.
    void Load(const uint8_t* rows, int count) {
        if (strip_.empty()) {
            strip_.resize(Bytes(most_ + kSpareRows));
        }
        rows_ = count;
        top_ = 0;
        std::memcpy(strip_.data(), rows, Bytes(rows_));
    }
    void Store(uint8_t* rows) const { std::memcpy(rows, Rows(), Bytes(rows_)); }

    // The top `count` rows (fewer than all) leave; as many come in at the bottom holding
    // anything, for the caller to fill.
    void ScrollUp(int count) {
        if (top_ + rows_ + count > most_ + kSpareRows) {
            std::memmove(strip_.data(), Rows() + Bytes(count), Bytes(rows_ - count));
            top_ = 0;
            return;
        }
        top_ += count;
    }

  private:
    // How far the rows slide before they are moved back: a strip that stays in the first-level
    // cache.
    static constexpr int kSpareRows = 64;

    static size_t Bytes(int rows) { return static_cast<size_t>(rows) * kRowBytes; }

    int most_;
    int rows_ = 0;
    int top_ = 0;
    std::vector<uint8_t> strip_;
};

}  // namespace console
