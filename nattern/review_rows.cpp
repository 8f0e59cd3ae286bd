#include "nattern/review_rows.h"

#include <algorithm>

namespace nattern {

void ReviewRows::Add(const uint8_t* cells) {
    if (rows_.size() == kMostRows) {
        rows_.pop_front();
    }
    Row& row = rows_.emplace_back();
    std::copy(cells, cells + row.size(), row.begin());
}

}  // namespace nattern
