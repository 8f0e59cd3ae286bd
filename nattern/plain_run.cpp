#include "nattern/plain_run.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace nattern {
namespace {

using console::TextScreen;

constexpr size_t kRowBytes = TextScreen::kColumns * 2;
// Rows scrolled away are handed on whenever this many wait on the strip, so that a run of
// carriage returns needs no more memory than a few screens.
constexpr size_t kMostWaiting = 256;

bool IsShownGlyph(uint8_t code) {
    return code > 30 && code != 127;
}

// The rows that the run touches: first the screen's scrolling rows, then the ones it adds.
class Strip {
  public:
    Strip(TextScreen& screen, int rows, uint8_t attribute)
        : screen_(screen), rows_(static_cast<size_t>(rows)), attribute_(attribute) {
        const uint8_t* memory = screen.Memory();
        cells_.reserve((rows_ + kMostWaiting + 1) * kRowBytes);
        cells_.assign(memory, memory + rows_ * kRowBytes);
        row_ = static_cast<size_t>(screen.row() - 1);
        column_ = static_cast<size_t>(screen.column() - 1);
        for (size_t i = 0; i < kRowBytes; i += 2) {
            blank_[i] = ' ';
            blank_[i + 1] = attribute;
        }
    }

    // Writes the glyphs at the start of `from` up to the row's end; how many it wrote.
    size_t Glyphs(std::string_view from) {
        size_t most = std::min(from.size(), TextScreen::kColumns - column_);
        uint8_t* cell = &cells_[row_ * kRowBytes + column_ * 2];
        uint8_t attribute = attribute_;
        size_t count = 0;
        for (; count < most; ++count) {
            auto code = static_cast<uint8_t>(from[count]);
            if (!IsShownGlyph(code)) {
                break;
            }
            cell[2 * count] = code;
            cell[2 * count + 1] = attribute;
        }
        column_ += count;
        if (column_ == TextScreen::kColumns) {
            EndRow();
        }
        return count;
    }
    void Erase() {
        if (column_ == 0) {
            return;
        }
        --column_;
        uint8_t* cell = &cells_[row_ * kRowBytes + column_ * 2];
        cell[0] = ' ';
        cell[1] = console::MakeAttribute(7, 0);
    }
    // A new row scrolls in blank, in the colours of the run.
    void EndRow() {
        column_ = 0;
        if (++row_ < top_ + rows_) {
            return;
        }
        ++top_;
        cells_.insert(cells_.end(), blank_.begin(), blank_.end());
        if (top_ == kMostWaiting) {
            HandOn();
        }
    }
    // The rows that scrolled away go on; the screen shows the rest, the cursor where it ended.
    void Finish() {
        HandOn();
        std::copy(cells_.begin(), cells_.end(), screen_.Memory());
        screen_.Locate(static_cast<int>(row_ + 1), static_cast<int>(column_ + 1));
    }

  private:
    void HandOn() {
        if (screen_.onScrolledOff) {
            for (size_t r = 0; r < top_; ++r) {
                screen_.onScrolledOff(&cells_[r * kRowBytes]);
            }
        }
        cells_.erase(cells_.begin(),
                     cells_.begin() + static_cast<std::ptrdiff_t>(top_ * kRowBytes));
        row_ -= top_;
        top_ = 0;
    }

    TextScreen& screen_;
    size_t rows_;
    uint8_t attribute_;
    std::array<uint8_t, kRowBytes> blank_;
    std::vector<uint8_t> cells_;
    size_t top_ = 0;  // the strip's row shown at the top of the screen
    size_t row_ = 0;
    size_t column_ = 0;
};

bool Erases(uint8_t code) {
    return code == 8 || code == 127;
}

bool Shows(uint8_t code) {
    return code == 13 || Erases(code) || code > 30;
}

// On the fixed bottom row nothing scrolls: the run is written there byte after byte.
void DrawOnTheBottomRow(TextScreen& screen, std::string_view bytes) {
    uint8_t attribute = screen.attribute();
    for (char c : bytes) {
        auto code = static_cast<uint8_t>(c);
        if (Erases(code)) {
            if (screen.column() > 1) {
                screen.SetColour(7, 0);
                screen.Put(29);
                screen.Put(' ');
                screen.Put(29);
                screen.SetAttribute(attribute);
            }
        } else if (code == 13 || code > 30) {
            screen.Put(code);
        }
    }
}

}  // namespace

void DrawPlainRun(TextScreen& screen, std::string_view bytes) {
    int rows = screen.fixedBottomRow() ? TextScreen::kRows - 1 : TextScreen::kRows;
    if (screen.row() > rows) {
        DrawOnTheBottomRow(screen, bytes);
        return;
    }
    size_t end = bytes.size();
    while (end > 0 && !Shows(static_cast<uint8_t>(bytes[end - 1]))) {
        --end;
    }
    // A carriage return that is the last thing shown is written as itself, so that the screen
    // remembers it: a line feed written after it adds nothing. Erasing after it changes
    // nothing, since it leaves the cursor at the start of a row.
    size_t last = end;
    while (last > 0 && (!Shows(static_cast<uint8_t>(bytes[last - 1])) ||
                        Erases(static_cast<uint8_t>(bytes[last - 1])))) {
        --last;
    }
    bool endsInReturn = last > 0 && bytes[last - 1] == '\r';
    std::string_view body = bytes.substr(0, endsInReturn ? last - 1 : end);
    if (!body.empty()) {
        Strip strip(screen, rows, screen.attribute());
        for (size_t i = 0; i < body.size();) {
            auto code = static_cast<uint8_t>(body[i]);
            if (IsShownGlyph(code)) {
                i += strip.Glyphs(body.substr(i));
                continue;
            }
            if (code == 13) {
                strip.EndRow();
            } else if (Erases(code)) {
                strip.Erase();
            }
            ++i;
        }
        strip.Finish();
    }
    if (endsInReturn) {
        screen.Put(13);
    }
}

}  // namespace nattern
