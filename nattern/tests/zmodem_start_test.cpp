/*
 * Checks that ZmodemStart finds its six-byte header in received text, however the text is cut into
 * blocks. The first test feeds hand-made blocks and compares block number and offsets; the second
 * compares random streams with a plain search. Both keep one ZmodemStart for a whole stream,
 * because a header begun in one block can only be completed by the object that saw its start.
 */
#include "nattern/zmodem_start.h"

#include <gtest/gtest.h>

#include <random>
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
    // The literal is split because a hex escape takes every hex digit after it: unsplit, B00 would
    // become part of \x18.
    const std::string header =
        "**\x18"
        "B00";
    for (const Case& c : std::vector<Case>{
             {{"rz\r" + header + "000000000000\r\n"}, 0, 3, 9},
             {{header}, 0, 0, 6},
             {{"a ***" + std::string("\x18") + "B00"}, 0, 3, 9},
             {{"ab**", std::string("\x18") + "B00x"}, 1, 0, 4},
             {{"ab*", "*", std::string("\x18") + "B", "00"}, 3, 0, 2},
             {{"** B00",
               "*\x18"
               "B01",
               "plain text"},
              -1,
              0,
              0},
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
        // Offsets count from the block that completes the header. For "ab**" followed by CAN and
        // "B00x" that is block 1, begin 0 and end 4, the two stars before it being left out.
        EXPECT_EQ(foundIn, c.block) << c.blocks[0];
        if (found) {
            EXPECT_EQ(found->begin, c.begin) << c.blocks[0];
            EXPECT_EQ(found->end, c.end) << c.blocks[0];
        }
    }
}

// Streams of the header's own bytes, cut into blocks anywhere: each header is found where a
// search of the whole stream finds it, and none elsewhere.
TEST(ZmodemStart, FindsWhatASearchOfTheWholeStreamFinds) {
    const std::string header(ZmodemStart::kHeader);
    const std::string alphabet = header + "x";
    // The fixed seed makes each run draw the same streams, so that a failure can be repeated.
    std::mt19937 random(19);
    for (int round = 0; round < 500; ++round) {
        std::string stream;
        for (size_t size = random() % 300; stream.size() < size;) {
            if (random() % 40 == 0) {
                stream += header;
            } else {
                stream += alphabet[random() % alphabet.size()];
            }
        }
        std::vector<size_t> expected;
        for (size_t at = stream.find(header); at != std::string::npos;
             at = stream.find(header, at + header.size())) {
            expected.push_back(at);
        }
        ZmodemStart start;
        std::vector<size_t> found;
        for (size_t from = 0; from < stream.size();) {
            size_t size = std::min<size_t>(1 + random() % 40, stream.size() - from);
            // After a header the rest of the block is looked at again, as text.
            for (size_t base = from; base < from + size;) {
                std::optional<ZmodemStart::Found> f =
                    start.Find(std::string_view(stream).substr(base, from + size - base));
                if (!f) {
                    break;
                }
                // The header's true start, which may lie in an earlier block. With the header at
                // 10 and base 12, end is 4 and begin is 12 + 4 - 6 = 10; f->begin must then be 0.
                size_t begin = base + f->end - header.size();
                EXPECT_EQ(f->begin, begin > base ? begin - base : 0) << stream;
                found.push_back(begin);
                base += f->end;
            }
            from += size;
        }
        EXPECT_EQ(found, expected) << stream;
    }
}

}  // namespace
}  // namespace nattern
