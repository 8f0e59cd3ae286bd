#pragma once

#include <cstdint>
#include <string>

#include "console/text_screen.h"
#include "tests/support/golden.h"

namespace testing_support {

// What the program harnesses read back from their headless screen.
class ScreenReading {
  public:
    // A screen row as text (code page 437 bytes), whole or from a column for a length.
    std::string Row(int row) const { return screen().RowText(row); }
    std::string Text(int row, int column, int length) const {
        return Row(row).substr(static_cast<size_t>(column - 1), static_cast<size_t>(length));
    }
    uint8_t Attribute(int row, int column) const { return screen().AttributeAt(row, column); }
    // The 25 rows as UTF-8, joined by line ends, trailing blanks removed.
    std::string Screen() const { return ScreenText(screen()); }

  protected:
    ~ScreenReading() = default;
    virtual const console::TextScreen& screen() const = 0;
};

}  // namespace testing_support
