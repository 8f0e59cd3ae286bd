/*
 * Feeds bytes straight into the service object, without a process or a terminal, and compares what
 * Take returns. The table of exchanges covers line ends, corrections and commands; the single
 * tests cover the length limit, the log and the long text.
 */
#include "nattern/demo_remote/demo_service.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace nattern::demo {
namespace {

// A string rather than a char, because adding a char to a literal would move the pointer instead
// of joining text.
const std::string kXonText(1, kXon);

struct Exchange {
    const char* name;
    std::vector<std::string> sent;  // what the terminal sends, piece by piece
    std::string answer;             // everything the service sends back
};

// GoogleTest finds this by argument lookup and shows the name where it would otherwise dump the
// bytes of the struct.
void PrintTo(const Exchange& exchange, std::ostream* os) {
    *os << exchange.name;
}

class DemoServiceAnswers : public testing::TestWithParam<Exchange> {};

TEST_P(DemoServiceAnswers, ToWhatTheTerminalSends) {
    // One service takes all pieces, so an unfinished line or a return just seen must carry over
    // from one Take to the next.
    DemoService service;
    std::string answer;
    for (const std::string& piece : GetParam().sent) {
        answer += service.Take(piece);
    }
    EXPECT_EQ(answer, GetParam().answer);
}

// In the backspace case "hex" loses two characters and becomes "hello" with "ello"; two deletes
// leave "hel", and "lo" completes it again.
INSTANTIATE_TEST_SUITE_P(
    Lines, DemoServiceAnswers,
    testing::Values(
        Exchange{"EchoAfterTheReturn", {"hello", "\r"}, "hello\r\n" + kXonText},
        Exchange{"NothingBeforeTheReturn", {"hel", "lo"}, ""},
        Exchange{"XonForAnEmptyLine", {"\r"}, kXonText},
        Exchange{"LineFeedAfterReturnIsNoLine",
                 {"one\r", "\ntwo\r\n"},
                 "one\r\n" + kXonText + "two\r\n" + kXonText},
        Exchange{"LineFeedAloneEndsALineWithoutXon", {"one\ntwo\n"}, "one\r\ntwo\r\n"},
        Exchange{"BackspaceAndDeleteTakeBack", {"hex\b\bello\x7f\x7flo\r"}, "hello\r\n" + kXonText},
        Exchange{"BackspaceOnAnEmptyLine", {"\b\bok\r"}, "ok\r\n" + kXonText},
        Exchange{
            "ASentFileLineByLine",
            {"first line\rsecond line\rthird\r"},
            "first line\r\n" + kXonText + "second line\r\n" + kXonText + "third\r\n" + kXonText},
        Exchange{"HelpInAnyCase", {" help \r"}, nattern::demo::HelpText() + kXonText},
        Exchange{"Text", {"TEXT\r"}, nattern::demo::LongText() + kXonText}),
    [](const testing::TestParamInfo<Exchange>& info) { return info.param.name; });

TEST(DemoService, KeepsALineWithoutEndOnlyUpToItsLimit) {
    DemoService service;
    // A mebibyte without a return: the answer to the return must stay under 4,096 bytes, so the
    // excess is dropped, yet it still ends in XON.
    EXPECT_EQ(service.Take(std::string(1 << 20, 'x')), "");
    std::string answer = service.Take("\r");
    EXPECT_LT(answer.size(), 4096u);
    EXPECT_EQ(answer.back(), kXon);
}

TEST(DemoService, LogsEachLine) {
    std::vector<std::string> logged;
    DemoService service([&](const std::string& line) { logged.push_back(line); });
    // The return and line feed after "hello" count as one end, so three lines are logged, not
    // four.
    service.Take("HELP\rhello\r\nbye\n");
    EXPECT_EQ(logged, (std::vector<std::string>{"HELP", "hello", "bye"}));
}

TEST(DemoService, LongTextIsSeveralKilobytesOfWholeLines) {
    std::string text = nattern::demo::LongText();
    EXPECT_GT(text.size(), 4096u);
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        ASSERT_EQ(text[at - 1], '\r');
    }
    // The loop checks only the line feeds it finds; this catches a last line left without its end.
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

}  // namespace
}  // namespace nattern::demo
