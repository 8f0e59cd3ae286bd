#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace nattern {

// Looks for the header with which a ZMODEM sender starts ("**", ZDLE, "B00": a ZRQINIT in hex),
// also when it is cut between two blocks of received bytes.
class ZmodemStart {
  public:
    static constexpr std::string_view kHeader =
        "**\x18"
        "B00";

    struct Found {
        // Where the header begins in this block (0 when it began in an earlier one) and the
        // first byte after it.
        size_t begin;
        size_t end;
    };
    std::optional<Found> Find(std::string_view block);
    void Reset() { matched_ = 0; }

  private:
    size_t matched_ = 0;
};

}  // namespace nattern
