/*
 * Feeds printer bytes to PrintedPages and compares the resulting pages, flattened to one string by
 * Layout, with the string expected. Each case is a pair of input bytes and layout, so a new rule
 * of the printer needs only a new entry in the list. Lines builds long inputs and Repeated the
 * long layouts that match them.
 */
#include "ledger/pdf/printed_pages.h"

#include <gtest/gtest.h>

#include <string>

namespace ledger::pdf {
namespace {

// The pages as one text: pages ended by "|", lines by "/", strokes struck over by "^".
std::string Layout(const std::vector<PrintedPage>& pages) {
    std::string text;
    for (const PrintedPage& page : pages) {
        for (const PrintedLine& line : page) {
            for (size_t i = 0; i < line.strokes.size(); ++i) {
                text += (i ? "^" : "") + line.strokes[i];
            }
            text += "/";
        }
        // A page without lines adds nothing but this mark, so a blank page between two others
        // shows as "||".
        text += "|";
    }
    return text;
}

std::string Lines(int count, const std::string& text) {
    std::string lines;
    for (int i = 0; i < count; ++i) {
        lines += text + "\r\n";
    }
    return lines;
}

struct Case {
    const char* name;
    std::string bytes;
    std::string layout;
};
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

class PrintedPagesTest : public testing::TestWithParam<Case> {};

TEST_P(PrintedPagesTest, PutsTheBytesOnPages) {
    EXPECT_EQ(Layout(PrintedPages(GetParam().bytes)), GetParam().layout);
}

std::string Repeated(int count, const std::string& text) {
    std::string repeated;
    for (int i = 0; i < count; ++i) {
        repeated += text;
    }
    return repeated;
}

INSTANTIATE_TEST_SUITE_P(
    Streams, PrintedPagesTest,
    testing::Values(
        Case{"EmptyStreamIsOneBlankPage", "", "|"}, Case{"NoFormFeed", "AB\r\n  C\r\n", "AB/  C/|"},
        Case{"FinalFormFeedAddsNoPage", "AB\r\n\f\r\n", "AB/|"},
        Case{"FormFeedWithoutLineEnd", "AB\r\n\f", "AB/|"},
        Case{"EachPageBeginsOnItsTopLine", "A\r\n\f\r\nB\r\n\f\r\n", "A/|B/|"},
        Case{"BlankPageBetweenFormFeedsKept", "A\r\n\f\r\n\f\r\n", "A/||"},
        Case{"BlankLinesAfterFinalFormFeedAddNoPage", "A\r\n\f\r\n\r\n   \r\n", "A/|"},
        Case{"TextAfterFinalFormFeedIsAPage", "A\r\n\f\r\nB", "A/|B/|"},
        Case{"LastLineWithoutLineEnd", "A\r\nB", "A/B/|"},
        Case{"FullPageThenFormFeedIsOnePage", Lines(66, "x") + "\f\r\n", Repeated(66, "x/") + "|"},
        Case{"LineSixtySevenGoesOnTheNextSheet", Lines(67, "x"), Repeated(66, "x/") + "|x/|"},
        Case{"LinePastTheLastColumnContinues", std::string(133, 'w') + "\r\n",
             std::string(132, 'w') + "/w/|"},
        Case{"CarriageReturnStrikesOver", "AB\r__\r\n", "AB^__/|"},
        Case{"OtherControlCodesDoNotPrint",
             "A\x1b"
             "B\x07\x7f\r\n",
             "AB/|"},
        Case{"CodePage437BytesKept", "\xc9\xcd\xbb\r\n", "\xc9\xcd\xbb/|"}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ledger::pdf
