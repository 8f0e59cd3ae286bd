/*
 * Reads the shipped help text as raw bytes and holds it to the form a paged text screen needs: CR
 * LF line ends, lines of at most 79 characters, no backslashes or stray control codes, and enough
 * lines to fill three pages. The tests on line ends and characters walk the bytes themselves, the
 * other two cut the text with Lines first. No state is shared, since each test reads the file
 * anew.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr size_t kPageLines = 22;
constexpr size_t kWidestLine = 79;

std::string ShippedHelpFile() {
    // Binary mode keeps every CR as it stands. A file that cannot be opened gives an empty text,
    // which the width and character tests would pass without looking at anything.
    std::ifstream in(NATTERN_HELP_FILE, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The lines of the file without their line ends, cut at each line feed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    // A last line without a line feed still counts: "a\nb" gives two lines, "a\n" only one.
    if (start < text.size()) {
        lines.push_back(text.substr(start));
    }
    return lines;
}

TEST(HelpFile, EveryLineEndsInCarriageReturnAndLineFeed) {
    std::string text = ShippedHelpFile();
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            EXPECT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "a bare CR at byte " << i;
        } else if (text[i] == '\n') {
            EXPECT_TRUE(i > 0 && text[i - 1] == '\r') << "a bare LF at byte " << i;
        }
    }
}

TEST(HelpFile, EveryLineFitsTheScreen) {
    std::vector<std::string> lines = Lines(ShippedHelpFile());
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string shown = lines[i].substr(0, lines[i].find('\r'));
        EXPECT_LE(shown.size(), kWidestLine) << "line " << i + 1 << ": " << shown;
    }
}

// A backslash is never shown, 1Ah ends the file early, and other control codes move the cursor
// or clear the screen.
TEST(HelpFile, HoldsOnlyCharactersThatAreShown) {
    std::string text = ShippedHelpFile();
    for (size_t i = 0; i < text.size(); ++i) {
        // Unsigned, since a byte from 128 up would be negative in a signed char and fail the
        // comparison with 32.
        unsigned char c = static_cast<unsigned char>(text[i]);
        bool shown = (c >= 32 && c != '\\' && c != 127) || c == '\r' || c == '\n';
        EXPECT_TRUE(shown) << "byte " << static_cast<int>(c) << " at " << i;
    }
}

TEST(HelpFile, FillsAtLeastThreePages) {
    EXPECT_GE(Lines(ShippedHelpFile()).size(), 3 * kPageLines);
}

}  // namespace
