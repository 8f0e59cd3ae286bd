// The screen's own loop over the ground state's bytes against the parser's: the same streams,
// cut at the same random points, must leave the same cells, cursor, modes, answers, bells,
// rows scrolled off and lines done.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "nattern/vt/vt_screen.h"

namespace nattern::vt {
namespace {

// Hands the parser's actions to a screen one at a time, as the parser's own ground loop gives
// them, so that the screen's loop is never used.
class OneByOne final : public Actions {
  public:
    explicit OneByOne(VtScreen& screen) : screen_(screen) {}
    void Print(std::string_view run) override { screen_.Print(run); }
    void Execute(uint8_t code) override { screen_.Execute(code); }
    void EscDispatch(const Sequence& s) override { screen_.EscDispatch(s); }
    void CsiDispatch(const Sequence& s) override { screen_.CsiDispatch(s); }

  private:
    VtScreen& screen_;
};

// A text memory with a screen on it, and what the screen told.
struct Side {
    explicit Side(Flavour flavour) : vt(memory, flavour) {
        memory.SetFixedBottomRow(true);
        vt.onScrolledOff = [this](const uint8_t* cells) {
            scrolled.emplace_back(reinterpret_cast<const char*>(cells), 160);
            PeekNow();
        };
        vt.onLineDone = [this](std::string_view text) {
            lines.emplace_back(text);
            PeekNow();
        };
    }
    // Every so many rows scrolled off or lines done, a look at the text memory in the middle of
    // the screen's work, as a printer error shown meanwhile would look.
    void PeekNow() {
        if (peekEvery > 0 && ++told % peekEvery == 0) {
            static_cast<void>(memory.PeekByte(told % console::TextScreen::kBytes));
        }
    }
    template <typename Feeding>
    void Feed(Feeding feed) {
        vt.AdoptCursor();
        feed();
        vt.PlaceCursor();
        answers += vt.TakeAnswers();
        bells += vt.TakeBells();
    }

    console::TextScreen memory;
    VtScreen vt;
    Parser parser;
    std::vector<std::string> scrolled;
    std::vector<std::string> lines;
    std::string answers;
    int bells = 0;
    int peekEvery = 0;
    int told = 0;
};

void ExpectSame(const Side& fast, const Side& slow, const std::string& where) {
    const uint8_t* a = const_cast<console::TextScreen&>(fast.memory).Memory();
    const uint8_t* b = const_cast<console::TextScreen&>(slow.memory).Memory();
    for (int offset = 0; offset < console::TextScreen::kBytes; ++offset) {
        if (a[offset] != b[offset]) {
            ADD_FAILURE() << where << ": row " << offset / 160 + 1 << " column "
                          << offset % 160 / 2 + 1 << (offset % 2 ? " attribute " : " character ")
                          << int(a[offset]) << " against " << int(b[offset]);
            break;
        }
    }
    EXPECT_EQ(fast.vt.row(), slow.vt.row()) << where;
    EXPECT_EQ(fast.vt.column(), slow.vt.column()) << where;
    EXPECT_EQ(fast.memory.row(), slow.memory.row()) << where;
    EXPECT_EQ(fast.memory.column(), slow.memory.column()) << where;
    EXPECT_EQ(fast.memory.cursorVisible(), slow.memory.cursorVisible()) << where;
    EXPECT_EQ(fast.vt.cursorKeysApplication(), slow.vt.cursorKeysApplication()) << where;
    EXPECT_EQ(fast.vt.newLineMode(), slow.vt.newLineMode()) << where;
    EXPECT_EQ(fast.parser.state(), slow.parser.state()) << where;
    EXPECT_EQ(fast.answers, slow.answers) << where;
    EXPECT_EQ(fast.bells, slow.bells) << where;
    EXPECT_EQ(fast.scrolled, slow.scrolled) << where;
    EXPECT_EQ(fast.lines, slow.lines) << where;
}

// How often the text memory is looked at: after every piece on both sides; or on the screen's
// loop side only now and then (so that its rows stay in its window over many scrolls, the
// window moving back to its start), also in the middle of its work, and with a message of the
// program written between two pieces.
enum class Looks { kEveryPiece, kNowAndThen };

// A message of the program written alike on both sides: on the bottom row, or on the last row
// of the VT's screen, ending the line (so that the text memory scrolls it by itself); a byte at
// a time or as text.
void WriteMessage(Side& side, int column, bool scrolls, bool asText) {
    console::TextScreen& memory = side.memory;
    memory.Locate(scrolls ? console::TextScreen::kRows - 1 : console::TextScreen::kRows, column);
    std::string_view message = scrolls ? "capture on\r" : "capture on";
    if (asText) {
        console::TextScreen::TextActions actions{};
        actions['\r'] = console::TextScreen::TextAction::kReturn;
        memory.PutText(message, actions);
        return;
    }
    for (char c : message) {
        memory.Put(static_cast<uint8_t>(c));
    }
}

// Feeds a stream to both sides in the same random pieces, looking after each one or now and
// then.
void Compare(const std::string& stream, Flavour flavour, std::mt19937& random,
             const std::string& name, Looks looks = Looks::kEveryPiece) {
    Side fast(flavour);
    Side slow(flavour);
    OneByOne oneByOne(slow.vt);
    if (looks == Looks::kNowAndThen) {
        fast.peekEvery = 100 + static_cast<int>(random() % 400);
    }
    size_t from = 0;
    for (int piece = 0; from < stream.size(); ++piece) {
        // Mostly the sizes of the terminal's blocks, sometimes single bytes.
        size_t size = random() % 4 == 0 ? 1 + random() % 3 : 1 + random() % 300;
        std::string_view bytes = std::string_view(stream).substr(from, size);
        bool lines = random() % 2 == 0;
        fast.vt.linesWanted = slow.vt.linesWanted = lines;
        fast.Feed([&] { fast.parser.Feed(bytes, fast.vt); });
        slow.Feed([&] { slow.parser.Feed(bytes, oneByOne); });
        from += bytes.size();
        if (looks == Looks::kNowAndThen) {
            if (random() % 16 == 0) {
                int column = 1 + static_cast<int>(random() % 70);
                bool scrolls = random() % 2 == 0;
                bool asText = random() % 2 == 0;
                WriteMessage(fast, column, scrolls, asText);
                WriteMessage(slow, column, scrolls, asText);
            }
            slow.memory.Settle();
            if (random() % 64 != 0 && from < stream.size()) {
                continue;
            }
        }
        ExpectSame(fast, slow, name + " piece " + std::to_string(piece));
        if (testing::Test::HasFailure()) {
            return;
        }
    }
}

// Pieces of what real programs send, with the cases the ground loop must hand on or take
// itself: modes, character sets, wraps, long rows, UTF-8 whole, cut, broken and malformed,
// wide and combining characters, repeats, strings that a UTF-8 sequence outlives.
const std::vector<std::string>& Fragments() {
    static const std::vector<std::string> fragments = {
        "hello ",
        std::string(80, 'x'),
        std::string(83, 'y'),
        "\r\n",
        "\r",
        "\n",
        "\t",
        "\b",
        "\x07",
        "\x0e",
        "\x0f",
        "\x7f",
        "\x18",
        "\x1a",
        "\x01\x02\x1f",
        "\x0b\x0c",
        "\x1b(0",
        "\x1b(B",
        "\x1b)0",
        "\x1b[4h",
        "\x1b[4l",
        "\x1b[?7l",
        "\x1b[?7h",
        "\x1b[20h",
        "\x1b[20l",
        "\x1b[2J",
        "\x1b[H",
        "\x1b[24;78H",
        "\x1b[1;80H",
        "\x1b[5;20r",
        "\x1b[r",
        "\x1b[3S",
        "\x1b[30S",
        "\x1b[2T",
        "\x1b[3b",
        "\x1b[1;31;44m",
        "\x1b[0m",
        "\x1b[?25l",
        "\x1b[c",
        "\x1b[6n",
        "\x1b"
        "7",
        "\x1b"
        "8",
        "\x1b"
        "c",
        "\x1b]0;title\x07",
        "\x1b]0;\xc3\x07",
        "\x1bPq#0\x1b\\",
        "\x1b[?1049h",
        "\x1b[?1049l",
        "lmqkx",
        "\xc3\xa9",
        "\xc3",
        "\xa9",
        "\xcc\x81",
        "e\xcc\x81",
        "e\n\xcc\x81",
        "E\x0b\xcc\x80",
        "\xd2\x83",
        "\xe2\x94\x80",
        "\xe2\x94",
        "\xe2\x82\xac",
        "\xe4\xb8\xad",
        "\xf0\x9f\x98\x80",
        "\xf0\x9f",
        "\xed\xa0\x80",
        "\xe0\x80\x80",
        "\xf4\x90\x80\x80",
        "\x80\xbf\xc0\xc1\xf5\xff",
    };
    return fragments;
}

std::string FragmentStream(std::mt19937& random, size_t size) {
    const std::vector<std::string>& fragments = Fragments();
    std::string stream;
    while (stream.size() < size) {
        if (random() % 5 == 0) {
            stream += static_cast<char>(random() % 256);
        } else {
            stream += fragments[random() % fragments.size()];
        }
    }
    return stream;
}

std::vector<std::string> Recordings() {
    std::vector<std::string> recordings;
    for (const auto& entry : std::filesystem::directory_iterator(VT_RECORDINGS)) {
        if (entry.path().extension() == ".bytes") {
            std::ifstream in(entry.path(), std::ios::binary);
            recordings.emplace_back(std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>());
        }
    }
    return recordings;
}

TEST(VtGround, TheScreensLoopActsAsPrintAndExecuteOneByOne) {
    std::mt19937 random(20261222);
    std::vector<std::string> recordings = Recordings();
    ASSERT_FALSE(recordings.empty());
    for (Flavour flavour : {Flavour::kVt220, Flavour::kAnsi}) {
        std::string kind = flavour == Flavour::kVt220 ? "vt220" : "ansi";
        for (int round = 0; round < 40; ++round) {
            std::string bytes(20000, '\0');
            for (char& c : bytes) {
                c = static_cast<char>(random() % 256);
            }
            Compare(bytes, flavour, random, kind + " random bytes " + std::to_string(round));
            Compare(FragmentStream(random, 20000), flavour, random,
                    kind + " fragments " + std::to_string(round));
            Compare(bytes, flavour, random,
                    kind + " random bytes, looked at now and then " + std::to_string(round),
                    Looks::kNowAndThen);
            Compare(FragmentStream(random, 20000), flavour, random,
                    kind + " fragments, looked at now and then " + std::to_string(round),
                    Looks::kNowAndThen);
        }
        for (size_t r = 0; r < recordings.size(); ++r) {
            // As recorded, and with some bytes changed, left out or doubled.
            std::string mutated = recordings[r];
            for (int k = 0; k < 30 && !mutated.empty(); ++k) {
                size_t at = random() % mutated.size();
                switch (random() % 3) {
                    case 0:
                        mutated[at] = static_cast<char>(random() % 256);
                        break;
                    case 1:
                        mutated.erase(at, 1);
                        break;
                    default:
                        mutated.insert(at, 1, mutated[at]);
                }
            }
            Compare(recordings[r], flavour, random, kind + " recording " + std::to_string(r));
            Compare(mutated, flavour, random, kind + " mutated recording " + std::to_string(r));
            Compare(mutated, flavour, random,
                    kind + " mutated recording, looked at now and then " + std::to_string(r),
                    Looks::kNowAndThen);
        }
    }
}

// The pacing characters left out of a block, wherever they fall (inside a sequence too), leave
// the screen as the block without them does.
TEST(VtGround, BytesLeftOutAreAsIfTheyHadNeverCome) {
    std::mt19937 random(17);
    for (int round = 0; round < 50; ++round) {
        std::string stream = FragmentStream(random, 3000);
        for (int k = 0; k < 40; ++k) {
            stream.insert(random() % stream.size(), 1, random() % 2 ? '\x11' : '\x13');
        }
        // Without an XON character the XOFF stands for both.
        const char xon = round % 2 == 0 ? '\x11' : '\x13';
        std::string without = stream;
        std::erase_if(without, [&](char c) { return c == xon || c == '\x13'; });
        console::TextScreen left;
        console::TextScreen erased;
        Emulator leaving(left, Flavour::kVt220);
        Emulator feeding(erased, Flavour::kVt220);
        leaving.FeedWithout(stream, '\x13', xon);
        feeding.Feed(without);
        EXPECT_EQ(std::memcmp(left.Memory(), erased.Memory(), console::TextScreen::kBytes), 0)
            << "round " << round;
        EXPECT_EQ(left.row(), erased.row()) << "round " << round;
        EXPECT_EQ(left.column(), erased.column()) << "round " << round;
        EXPECT_EQ(leaving.screen().TakeAnswers(), feeding.screen().TakeAnswers())
            << "round " << round;
    }
}

}  // namespace
}  // namespace nattern::vt
