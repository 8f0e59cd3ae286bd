#include "tests/support/golden.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/cp437.h"

namespace testing_support {

void ExpectGolden(const std::string& name, const std::string& actual) {
    std::filesystem::path path = std::filesystem::path(GOLDEN_DIR) / name;
    const char* update = std::getenv("UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing; run with UPDATE_GOLDEN=1";
    std::ifstream in(path, std::ios::binary);
    std::stringstream expected;
    expected << in.rdbuf();
    EXPECT_EQ(actual, expected.str()) << "differs from " << path;
}

std::string ScreenText(const console::TextScreen& screen) {
    std::string text;
    for (int r = 1; r <= console::TextScreen::kRows; ++r) {
        std::string row = screen.RowText(r);
        row.erase(row.find_last_not_of(' ') + 1);
        text += console::Cp437ToUtf8(row) + "\n";
    }
    return text;
}

}  // namespace testing_support
