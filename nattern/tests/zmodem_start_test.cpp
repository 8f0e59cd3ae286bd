#include "nattern/zmodem_start.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nattern {
namespace {

TEST(ZmodemStart, FindsTheSendersFirstHeaderInTextAndAcrossBlocks) {
    struct Case {
        std::vector<std::string> blocks;
        int block;  // where it is found, -1 for nowhere
        size_t begin;
        size_t end;
    };
    const std::string header = "**\x18" "B00";
    for (const Case& c : std::vector<Case>{
             {{"rz\r" + header + "000000000000\r\n"}, 0, 3, 9},
             {{header}, 0, 0, 6},
             {{"a ***" + std::string("\x18") + "B00"}, 0, 3, 9},
             {{"ab**", std::string("\x18") + "B00x"}, 1, 0, 4},
             {{"ab*", "*", std::string("\x18") + "B", "00"}, 3, 0, 2},
             {{"** B00", "*\x18" "B01", "plain text"}, -1, 0, 0},
             {{"**\x18", "X", "B00"}, -1, 0, 0},
         }) {
        ZmodemStart start;
        int foundIn = -1;
        std::optional<ZmodemStart::Found> found;
        for (size_t i = 0; i < c.blocks.size() && foundIn < 0; ++i) {
            found = start.Find(c.blocks[i]);
            if (found) {
                foundIn = static_cast<int>(i);
            }
        }
        EXPECT_EQ(foundIn, c.block) << c.blocks[0];
        if (found) {
            EXPECT_EQ(found->begin, c.begin) << c.blocks[0];
            EXPECT_EQ(found->end, c.end) << c.blocks[0];
        }
    }
}

}  // namespace
}  // namespace nattern
