#include "nattern/review_rows.h"

#include <cstring>

namespace nattern {

void ReviewRows::Add(const uint8_t* cells) {
    Row* row;
    if (rows_.size() < kMostRows) {
        if (rows_.empty()) {
            rows_.reserve(kMostRows);
        }
        row = &rows_.emplace_back();
    } else {
        row = &rows_[first_];
        first_ = first_ + 1 == kMostRows ? 0 : first_ + 1;
    }
    // A copy of known size, done in place rather than by a call.
    std::memcpy(row->data(), cells, sizeof(Row));
}

}  // namespace nattern
