/*
 * Feeds byte strings to a Parser and compares the actions it calls with expected texts. A Recorder
 * writes each call as a short text, Joined puts those in one line, and Parse does both for a fresh
 * parser, so a table case is just bytes and a line. The remaining tests look up the transition
 * table directly, cut one stream at random points, and end random noise with CAN. The parser
 * carries its state from one Feed to the next, so a stream in pieces must stay with the same
 * parser and recorder.
 */
#include "nattern/vt/vt_parser.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace nattern::vt {
namespace {

// The actions as short texts; adjacent text runs are joined, so that the same bytes fed in
// pieces read the same.
class Recorder : public Actions {
  public:
    std::vector<std::string> actions;

    void Print(std::string_view run) override {
        // The emptiness check comes first, as back() on an empty vector is undefined. The other
        // entries begin with x:, e: or c:, so a run that follows one of them starts an entry of
        // its own: "a\r" and then "b" read p:a | x:0d | p:b.
        if (!actions.empty() && actions.back().starts_with("p:")) {
            actions.back() += run;
        } else {
            actions.push_back("p:" + std::string(run));
        }
    }
    void Execute(uint8_t code) override {
        // The longest text is x: with two hex digits and the terminating zero, five bytes in all.
        char text[8];
        std::snprintf(text, sizeof text, "x:%02x", code);
        actions.push_back(text);
    }
    void EscDispatch(const Sequence& s) override { actions.push_back("e:" + Tail(s)); }
    void CsiDispatch(const Sequence& s) override {
        std::string text = "c:";
        // A marker of zero means the sequence had none, and appending it would put a NUL into the
        // text.
        if (s.marker) {
            text += s.marker;
        }
        for (int i = 0; i < s.count; ++i) {
            if (i > 0) {
                // The separator belongs to the parameter after it, so a colon form such as
                // 38:2::1:2:3 reads back as it was sent and can't pass for the semicolon form.
                text += s.IsSub(i) ? ':' : ';';
            }
            // A parameter left out is kept apart from a 0: CSI ;5H reads c:;5H and not c:0;5H.
            if (s.params[static_cast<size_t>(i)] != Sequence::kEmpty) {
                text += std::to_string(s.params[static_cast<size_t>(i)]);
            }
        }
        actions.push_back(text + Tail(s));
    }

  private:
    // The intermediates' length comes from their count, not from a terminator. A plus sign tells
    // that more came than were kept: three exclamation marks before p read !!p+.
    static std::string Tail(const Sequence& s) {
        std::string text(s.intermediates.data(), static_cast<size_t>(s.intermediateCount));
        text += s.final;
        return s.tooManyIntermediates ? text + "+" : text;
    }
};

std::string Joined(const std::vector<std::string>& actions) {
    std::string text;
    for (const std::string& a : actions) {
        text += (text.empty() ? "" : " | ") + a;
    }
    return text;
}

std::string Parse(std::string_view bytes) {
    Parser parser;
    Recorder recorder;
    parser.Feed(bytes, recorder);
    return Joined(recorder.actions);
}

// Each case starts from a fresh parser, and name only labels a failure. The strings are built from
// literals and so end at the first NUL; bytes with a zero in them would need an explicit length.
struct Case {
    const char* name;
    std::string bytes;
    std::string actions;
};

TEST(VtParserTest, BytesInActionsOut) {
    // Forty numbers, each with a semicolon after it. The sequence must still be dispatched at its
    // m, with the first 32 parameters and without a trailing separator.
    std::string many = "\x1b[";
    for (int i = 1; i <= 40; ++i) {
        many += std::to_string(i) + ";";
    }
    many += "m";
    std::string thirtyTwo = "c:";
    for (int i = 1; i <= 32; ++i) {
        thirtyTwo += std::to_string(i) + (i < 32 ? ";" : "");
    }
    const Case cases[] = {
        {"text", "abc", "p:abc"},
        {"text around a position", "a\x1b[1;2Hb", "p:a | c:1;2H | p:b"},
        {"no parameters", "\x1b[H", "c:H"},
        {"empty parameters", "\x1b[;5H", "c:;5H"},
        {"private mode", "\x1b[?25l", "c:?25l"},
        {"secondary attributes", "\x1b[>c", "c:>c"},
        {"colon sub-parameters", "\x1b[38:2::1:2:3m", "c:38:2::1:2:3m"},
        {"intermediate in CSI", "\x1b[!p", "c:!p"},
        {"cursor style", "\x1b[2 q", "c:2 q"},
        {"too many intermediates", "\x1b[!!!p", "c:!!p+"},
        {"charset", "\x1b(0x\x1b(B", "e:(0 | p:x | e:(B"},
        {"alignment", "\x1b#8", "e:#8"},
        {"save and restore",
         "\x1b"
         "7\x1b"
         "8",
         "e:7 | e:8"},
        {"index and reset",
         "\x1b"
         "D\x1b"
         "c",
         "e:D | e:c"},
        {"controls", "a\r\n\tb\x07", "p:a | x:0d | x:0a | x:09 | p:b | x:07"},
        {"DEL is a control",
         "a\x7f"
         "b",
         "p:a | x:7f | p:b"},
        {"UTF-8 bytes are text", "\xc3\xa9\xe2\x94\x80", "p:\xc3\xa9\xe2\x94\x80"},
        {"OSC ended by BEL", "\x1b]0;title\x07x", "p:x"},
        {"OSC ended by ST", "\x1b]2;title\x1b\\x", "e:\\ | p:x"},
        {"DCS dropped", "\x1bP1$r0m\x1b\\x", "e:\\ | p:x"},
        {"DCS with BEL inside",
         "\x1bPq#0\x07"
         "abc\x1b\\x",
         "e:\\ | p:x"},
        {"APC dropped", "\x1b_apc text\x1b\\x", "e:\\ | p:x"},
        {"PM and SOS dropped", "\x1b^pm\x1b\\\x1bXsos\x1b\\y", "e:\\ | e:\\ | p:y"},
        {"CAN aborts CSI", "\x1b[12\x18x", "x:18 | p:x"},
        {"SUB aborts CSI", "\x1b[12\x1ax", "x:1a | p:x"},
        {"CAN aborts OSC", "\x1b]0;t\x18x", "x:18 | p:x"},
        {"ESC restarts a sequence", "\x1b[12\x1b[3m", "c:3m"},
        {"control inside CSI", "\x1b[1;\n2H", "x:0a | c:1;2H"},
        {"marker after digits ignored", "\x1b[1?2hx", "p:x"},
        {"digit after intermediate ignored", "\x1b[ 1qx", "p:x"},
        {"number clamps", "\x1b[99999999999m", "c:65535m"},
        {"at most 32 parameters", many, thirtyTwo + "m"},
        {"unknown escape consumed",
         "\x1b"
         "zq",
         "e:z | p:q"},
        {"escape intermediate", "\x1b (Bx", "e: (B | p:x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Parse(c.bytes), c.actions) << c.name;
    }
}

TEST(VtParserTest, TheTableHasEveryStateAndByte) {
    // Counting up to kCount relies on the states being numbered from 0 without gaps.
    for (int s = 0; s < static_cast<int>(State::kCount); ++s) {
        auto state = static_cast<State>(s);
        // CAN, SUB and ESC act the same from everywhere.
        EXPECT_EQ(TransitionFor(state, 0x18).next, State::kGround);
        EXPECT_EQ(TransitionFor(state, 0x1A).next, State::kGround);
        EXPECT_EQ(TransitionFor(state, 0x1B).next, State::kEscape);
        EXPECT_EQ(TransitionFor(state, 0x1B).action, Action::kClear);
        for (int b = 0; b < 256; ++b) {
            // The next byte is looked up from this state, so a value of kCount or more would lead
            // outside the table.
            EXPECT_LT(static_cast<int>(TransitionFor(state, static_cast<uint8_t>(b)).next),
                      static_cast<int>(State::kCount));
        }
    }
    EXPECT_EQ(TransitionFor(State::kOscString, 0x07).next, State::kGround);
    EXPECT_EQ(TransitionFor(State::kEscape, '[').next, State::kCsiEntry);
    EXPECT_EQ(TransitionFor(State::kCsiParam, 'm').action, Action::kCsiDispatch);
}

TEST(VtParserTest, PiecesParseAsTheWhole) {
    std::string bytes =
        "ab\x1b[1;31mred\x1b[0m\r\n\x1b]0;title\x07\x1b[?1049h\x1b(0lqk\x1b(B\xe2\x94\x80"
        "\x1bP1$r\x1b\\\x1b[38;5;200mx\x1b#8\x1b[12;24r";
    // The stream fed in one go is the measure; its cuts below may fall inside a CSI, an OSC, a DCS
    // or a UTF-8 character.
    std::string whole = Parse(bytes);
    std::mt19937 random(7);
    for (int trial = 0; trial < 200; ++trial) {
        Parser parser;
        Recorder recorder;
        for (size_t at = 0; at < bytes.size();) {
            // A piece has 1 to 5 bytes, so the loop always moves on, and the minimum keeps the
            // last one within the stream.
            size_t piece = std::min(bytes.size() - at, static_cast<size_t>(random() % 5 + 1));
            parser.Feed(std::string_view(bytes).substr(at, piece), recorder);
            at += piece;
        }
        ASSERT_EQ(Joined(recorder.actions), whole);
    }
}

TEST(VtParserTest, RandomBytesEndInGroundAfterCan) {
    std::mt19937 random(15);
    Parser parser;
    Recorder recorder;
    std::string block(1 << 16, '\0');
    for (int round = 0; round < 160; ++round) {  // 10 MiB in all
        for (char& c : block) {
            c = static_cast<char>(random());
        }
        parser.Feed(block, recorder);
        // Dropped after each block, so that the list doesn't grow over the whole run.
        recorder.actions.clear();
        // The noise may stop in the middle of a sequence or string; one CAN must lead out of
        // whatever state that left.
        parser.Feed("\x18", recorder);
        ASSERT_EQ(parser.state(), State::kGround);
    }
}

}  // namespace
}  // namespace nattern::vt
