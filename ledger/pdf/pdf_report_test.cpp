/*
 * Writes PDFs into a scratch directory and reads them back with pdfinfo and pdftotext, so page
 * counts, sheet sizes and text are judged by what other programs find. Report text and PDF text
 * both pass through PagesOfWords before they are compared, which ignores column spacing but keeps
 * lines and pages apart. Other tests pick the paper from a setting or a file, or make the write
 * fail and look at what is left on disk. Helper objects that change the environment or the file
 * size limit put it back when they leave scope.
 */
#include "ledger/pdf/pdf_report.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/cp437.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/scratch_directory_test_support.h"
#include "ledger/pdf/paper_size.h"
#include "ledger/reports/crosscheck/hledger.h"

namespace ledger::pdf {
namespace {

using ledger::crosscheck::RunCapturing;
using ledger::testing::ScratchDirectory;
using ledger::testing::SmallFileSystem;
using Lines = std::vector<std::string>;

// A report that cannot be opened comes back as empty text, with no error raised here.
std::string Golden(const std::string& name) {
    std::ifstream in(std::string(GOLDEN_REPORTS_DIR) + "/" + name, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A line as words, since the text reader spaces columns by its own measure.
std::string Words(const std::string& line) {
    std::istringstream in(line);
    std::string words;
    for (std::string word; in >> word;) {
        words += (words.empty() ? "" : " ") + word;
    }
    return words;
}

// The piece after the last separator is kept even when empty: "a\n" split at "\n" gives "a" and
// "", and empty text gives one empty piece. PagesOfWords relies on this and drops the surplus
// itself.
Lines Split(const std::string& text, const std::string& separator) {
    Lines pieces;
    for (size_t start = 0;;) {
        size_t end = text.find(separator, start);
        pieces.push_back(text.substr(start, end - start));
        if (end == std::string::npos) {
            return pieces;
        }
        start = end + separator.size();
    }
}

// The words of each line of each page, the blank lines at the top and foot of a page left out;
// pages are separated by form feeds, and nothing but blanks after the last one is no page.
std::vector<Lines> PagesOfWords(const std::string& text, const std::string& lineEnd) {
    std::vector<Lines> pages;
    for (const std::string& page : Split(text, "\f")) {
        Lines lines;
        for (const std::string& line : Split(page, lineEnd)) {
            lines.push_back(Words(line));
        }
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        // The CR LF that follows a form feed in the printer bytes shows up here as an empty first
        // line of the next page.
        while (!lines.empty() && lines.front().empty()) {
            lines.erase(lines.begin());
        }
        pages.push_back(lines);
    }
    // Only trailing blank pages go; one in the middle stays as an empty entry, so that later pages
    // still line up. The first page is kept even when blank, since an empty stream still prints
    // one page.
    while (pages.size() > 1 && pages.back().empty()) {
        pages.pop_back();
    }
    return pages;
}

class PdfReportTest : public ::testing::Test {
  protected:
    // The file name is fixed, so a second call within one test replaces the first PDF.
    std::string Write(const std::string& bytes, PaperSize paper = PaperSize::kA4) {
        std::string path = (dir_.path() / "report.pdf").string();
        WritePdfReport(bytes, path, paper);
        return path;
    }
    static std::string Info(const std::string& path, const std::string& field) {
        for (const std::string& line : Split(RunCapturing(PDFINFO, {path}), "\n")) {
            // Matching the colon too keeps "Pages" from being taken for a longer field name that
            // starts the same way. A field that is not found gives an empty string, which fails
            // the comparisons made here.
            if (line.rfind(field + ":", 0) == 0) {
                return Words(line.substr(field.size() + 1));
            }
        }
        return "";
    }
    static std::string Text(const std::string& path) {
        // With -layout the columns of one report line stay on one line of text, which the
        // line-by-line comparison needs. The final "-" sends the text to standard output.
        return RunCapturing(PDFTOTEXT, {"-layout", "-enc", "UTF-8", path, "-"});
    }

    ScratchDirectory dir_;
};

struct PageCountCase {
    const char* name;
    std::string bytes;
    int pages;
};
// GoogleTest finds this overload by the argument's type and prints the short name in its messages
// in place of the raw report bytes.
void PrintTo(const PageCountCase& c, std::ostream* out) {
    *out << c.name;
}

class PageCountTest : public PdfReportTest, public ::testing::WithParamInterface<PageCountCase> {};

TEST_P(PageCountTest, EachFormFeedEndsAPageAndTheFinalOneAddsNone) {
    EXPECT_EQ(Info(Write(GetParam().bytes), "Pages"), std::to_string(GetParam().pages));
}

// Text after the last form feed makes a page of its own: in TwoFormFeedsTextAfter the two form
// feeds end the pages of "one" and "two", and "three" is left on a third. With only CR LF there,
// as in TwoFormFeedsTheLastFinal, the count stays at 2.
INSTANTIATE_TEST_SUITE_P(
    Streams, PageCountTest,
    ::testing::Values(PageCountCase{"Empty", "", 1},
                      PageCountCase{"NoFormFeed", "one\r\ntwo\r\n", 1},
                      PageCountCase{"OneFinalFormFeed", "one\r\ntwo\r\n\f\r\n", 1},
                      PageCountCase{"TwoFormFeedsTheLastFinal", "one\r\n\f\r\ntwo\r\n\f\r\n", 2},
                      PageCountCase{"TwoFormFeedsTextAfter", "one\r\n\f\r\ntwo\r\n\f\r\nthree", 3},
                      PageCountCase{"BalanceSheet", Golden("demo_balance_sheet.prn"), 2},
                      PageCountCase{"GeneralLedger", Golden("demo_general_ledger.prn"), 3}),
    [](const ::testing::TestParamInfo<PageCountCase>& info) { return info.param.name; });

struct TextCase {
    const char* report;
    PaperSize paper;
};
const char* PaperName(PaperSize paper) {
    return paper == PaperSize::kA4 ? "A4" : "Letter";
}
void PrintTo(const TextCase& c, std::ostream* out) {
    *out << c.report << " on " << PaperName(c.paper);
}

class TextTest : public PdfReportTest, public ::testing::WithParamInterface<TextCase> {};

// The report bytes are compared without conversion from code page 437, so this works only for
// reports in plain ASCII; other characters would come back from the PDF as UTF-8.
TEST_P(TextTest, TextReadBackGivesTheReportsLinesPageByPage) {
    std::string bytes = Golden(GetParam().report);
    std::vector<Lines> printed = PagesOfWords(bytes, "\r\n");
    // Stops an empty or single-page report from passing as a match, since the page breaks are part
    // of what is tested.
    ASSERT_GT(printed.size(), 1u);
    EXPECT_EQ(PagesOfWords(Text(Write(bytes, GetParam().paper)), "\n"), printed);
}

INSTANTIATE_TEST_SUITE_P(Reports, TextTest,
                         ::testing::Values(TextCase{"demo_general_ledger.prn", PaperSize::kA4},
                                           TextCase{"demo_general_ledger.prn", PaperSize::kLetter},
                                           TextCase{"demo_balance_sheet.prn", PaperSize::kA4},
                                           TextCase{"demo_balance_sheet.prn", PaperSize::kLetter}));

TEST_F(PdfReportTest, CodePage437TextReadsBackAsItsGlyphs) {
    // The literal is split after \x9c because a hex escape takes in every hex digit that follows,
    // so "\x9c12" would be read as one value too large for a char.
    std::string line =
        "Caf\x82 \xc9\xcd\xbb \x9c"
        "12.50 \xb1\xe1";
    // Words also treats the form feed that ends the page as a blank, so only the one line of text
    // is left to compare.
    EXPECT_EQ(Words(Text(Write(line + "\r\n\f\r\n"))), Words(console::Cp437ToUtf8(line)));
}

TEST_F(PdfReportTest, AFullWidthPageKeepsAllItsColumnsAndLines) {
    std::string page;
    for (int line = 1; line <= 66; ++line) {
        std::string number = std::to_string(line);
        page += number + std::string(132 - 2 * number.size(), '.') + number + "\r\n";
    }
    std::string path = Write(page + "\f\r\n");
    EXPECT_EQ(Info(path, "Pages"), "1");
    EXPECT_EQ(PagesOfWords(Text(path), "\n"), PagesOfWords(page, "\r\n"));
}

struct PaperCase {
    PaperSize paper;
    const char* size;
};
void PrintTo(const PaperCase& c, std::ostream* out) {
    *out << PaperName(c.paper);
}

class PaperTest : public PdfReportTest, public ::testing::WithParamInterface<PaperCase> {};

TEST_P(PaperTest, EveryPageIsTheLandscapeSheet) {
    std::string path = Write(Golden("demo_general_ledger.prn"), GetParam().paper);
    // Given a page range, pdfinfo reports a size for each page. Words squeezes its padding and
    // joins the lines, so one search string fits every page number.
    std::string info = Words(RunCapturing(PDFINFO, {"-f", "1", "-l", "3", path}));
    for (const char* page : {"Page 1 size: ", "Page 2 size: ", "Page 3 size: "}) {
        EXPECT_NE(info.find(page + std::string(GetParam().size)), std::string::npos) << info;
    }
}

// The sizes are written as pdfinfo prints them, to six significant digits: 297 mm / 25.4 * 72
// gives 841.89 points and 210 mm gives 595.276. Letter is 11 by 8.5 inches, exactly 792 by 612.
INSTANTIATE_TEST_SUITE_P(Sheets, PaperTest,
                         ::testing::Values(PaperCase{PaperSize::kA4, "841.89 x 595.276 pts"},
                                           PaperCase{PaperSize::kLetter, "792 x 612 pts"}));

TEST(PaperSizeNamed, KnowsA4AndLetterInAnyLetterCase) {
    EXPECT_EQ(PaperSizeNamed("a4"), PaperSize::kA4);
    EXPECT_EQ(PaperSizeNamed("A4"), PaperSize::kA4);
    EXPECT_EQ(PaperSizeNamed("letter"), PaperSize::kLetter);
    EXPECT_EQ(PaperSizeNamed("Letter\n"), PaperSize::kLetter);
    // The whole trimmed text has to be the name, so "letters" and "a4 letter" name nothing.
    for (const char* other : {"", "a5", "legal", "letters", "a4 letter"}) {
        EXPECT_EQ(PaperSizeNamed(other), std::nullopt) << other;
    }
}

// Sets PAPERSIZE for the life of the object and puts back what was there.
class PaperSetting {
  public:
    explicit PaperSetting(const char* value) {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer hold it afterwards.
        if (const char* old = getenv("PAPERSIZE")) {
            old_ = old;
        }
        setenv("PAPERSIZE", value, 1);
    }
    ~PaperSetting() {
        // An empty old_ means the variable was not set at all, which is not the same as set to an
        // empty string, so it is removed again.
        if (old_) {
            setenv("PAPERSIZE", old_->c_str(), 1);
        } else {
            unsetenv("PAPERSIZE");
        }
    }

  private:
    std::optional<std::string> old_;
};

// Both settings name a known size, so the answer never depends on the /etc/papersize of the
// machine running the test.
TEST(DefaultPaperSize, FollowsThePapersizeSetting) {
    {
        PaperSetting letter("letter");
        EXPECT_EQ(DefaultPaperSize(), PaperSize::kLetter);
    }
    PaperSetting a4("A4");
    EXPECT_EQ(DefaultPaperSize(), PaperSize::kA4);
}

struct SourceCase {
    const char* setting;
    const char* file;
    PaperSize paper;
};
void PrintTo(const SourceCase& c, std::ostream* out) {
    *out << "PAPERSIZE " << (c.setting ? "\"" + std::string(c.setting) + "\"" : "unset")
         << ", file " << (c.file ? Words(c.file) : "missing");
}

class PaperSourceTest : public ::testing::TestWithParam<SourceCase> {};

TEST_P(PaperSourceTest, TheSettingComesBeforeTheFileAndA4Last) {
    ScratchDirectory dir;
    // With a null file nothing is created, and the path passed below names a file that does not
    // exist.
    if (GetParam().file) {
        dir.Write("papersize", GetParam().file);
    }
    EXPECT_EQ(PaperSizeFrom(GetParam().setting, (dir.path() / "papersize").string()),
              GetParam().paper);
}

// The setting and the file disagree wherever both name a known size, so the result shows which one
// was used. "executive" is in the file but not known, which leads to A4 just as a missing file
// does.
INSTANTIATE_TEST_SUITE_P(Sources, PaperSourceTest,
                         ::testing::Values(SourceCase{"letter", "a4\n", PaperSize::kLetter},
                                           SourceCase{"a4", "letter\n", PaperSize::kA4},
                                           SourceCase{nullptr, "letter\n", PaperSize::kLetter},
                                           SourceCase{"", "letter\n", PaperSize::kLetter},
                                           SourceCase{nullptr, "# the paper\n\n  letter\n",
                                                      PaperSize::kLetter},
                                           SourceCase{"legal", "letter\n", PaperSize::kLetter},
                                           SourceCase{nullptr, "executive\n", PaperSize::kA4},
                                           SourceCase{nullptr, nullptr, PaperSize::kA4}));

// A directory nobody may write in: read-only for a user, a read-only file system for root.
class UnwritableDirectory {
  public:
    explicit UnwritableDirectory(const ScratchDirectory& dir) : tiny_(dir, "ro", "64k") {
        path_ = dir.path() / "ro";
        // Root may write whatever the permission bits say, so chmod proves nothing there and a
        // read-only mount is needed. When either way fails, ready_ stays false and the test is
        // skipped.
        ready_ = geteuid() == 0 ? tiny_.mounted() && tiny_.MakeReadOnly()
                                : chmod(path_.c_str(), 0555) == 0;
    }
    bool ready() const { return ready_; }
    const std::filesystem::path& path() const { return path_; }

  private:
    SmallFileSystem tiny_;
    std::filesystem::path path_;
    bool ready_ = false;
};

TEST_F(PdfReportTest, ADirectoryThatCannotBeWrittenGetsNoFileAndNoTemporary) {
    UnwritableDirectory readOnly(dir_);
    if (!readOnly.ready()) {
        GTEST_SKIP() << "root needs to mount a read-only file system";
    }
    std::string path = (readOnly.path() / "report.pdf").string();
    // Caught by hand instead of with EXPECT_THROW, because the message must also name the path the
    // user gave.
    try {
        WritePdfReport(Golden("demo_general_ledger.prn"), path, PaperSize::kA4);
        ADD_FAILURE() << "the PDF was written";
    } catch (const LedgerError& failure) {
        EXPECT_NE(std::string(failure.what()).find(path), std::string::npos) << failure.what();
    }
    EXPECT_EQ(ledger::testing::CountFiles(readOnly.path()), 0);
}

// Limits the size of the files this process writes for the life of the object.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so an unprivileged
        // process can raise the soft one again in the destructor.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
        // By default SIGXFSZ ends the process. Once it is ignored, a write beyond the limit fails
        // with EFBIG, an error the code under test can report.
        oldHandler_ = signal(SIGXFSZ, SIG_IGN);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &old_);
        signal(SIGXFSZ, oldHandler_);
    }

  private:
    rlimit old_{};
    sighandler_t oldHandler_;
};

TEST_F(PdfReportTest, AWriteThatFailsHalfWayLeavesTheOldFileAndNoTemporary) {
    dir_.Write("report.pdf", "the PDF of last month");
    std::string path = (dir_.path() / "report.pdf").string();
    {
        // The limit holds for every file the process writes, test output included, so the scope
        // covers just this call. The PDF has to be larger than 4096 bytes for the write to fail.
        FileSizeLimit limit(4096);
        EXPECT_THROW(WritePdfReport(Golden("demo_general_ledger.prn"), path, PaperSize::kA4),
                     LedgerError);
    }
    EXPECT_EQ(dir_.Read("report.pdf"), "the PDF of last month");
    EXPECT_EQ(dir_.FileCount(), 1);
}

// The PDF is written under a temporary name and renamed over the old file, so the old mode
// survives only because it is passed on to the new file.
TEST_F(PdfReportTest, ANewPdfReplacesTheOldOneAndKeepsItsPermissions) {
    dir_.Write("report.pdf", "the PDF of last month");
    std::filesystem::permissions(dir_.path() / "report.pdf", std::filesystem::perms(0640));
    std::string path = Write(Golden("demo_balance_sheet.prn"));
    EXPECT_EQ(dir_.Read("report.pdf").rfind("%PDF-", 0), 0u);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
    EXPECT_EQ(dir_.FileCount(), 1);
}

struct TargetCase {
    const char* name;
    // Puts the target in place before the write; a plain function pointer is enough because the
    // lambdas below capture nothing.
    void (*make)(const std::filesystem::path& path);
    std::filesystem::file_type type;
};
void PrintTo(const TargetCase& c, std::ostream* out) {
    *out << c.name;
}

class TargetTest : public PdfReportTest, public ::testing::WithParamInterface<TargetCase> {};

TEST_P(TargetTest, OnlyAPlainFileIsReplaced) {
    std::filesystem::path path = dir_.path() / "report.pdf";
    GetParam().make(path);
    EXPECT_THROW(WritePdfReport("one\r\n", path.string(), PaperSize::kA4), LedgerError);
    // status follows links, so the link case reports the type of the device behind it. A PDF put
    // in place of any of these targets would show up as a regular file.
    EXPECT_EQ(std::filesystem::status(path).type(), GetParam().type);
    // The one file counted is the target itself, so a temporary left beside it would raise the
    // count.
    EXPECT_EQ(dir_.FileCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, TargetTest,
    ::testing::Values(
        TargetCase{
            "Directory",
            [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
            std::filesystem::file_type::directory},
        TargetCase{"Fifo", [](const std::filesystem::path& path) { mkfifo(path.c_str(), 0600); },
                   std::filesystem::file_type::fifo},
        TargetCase{"LinkToADevice",
                   [](const std::filesystem::path& path) {
                       std::filesystem::create_symlink("/dev/null", path);
                   },
                   std::filesystem::file_type::character}),
    [](const ::testing::TestParamInfo<TargetCase>& info) { return info.param.name; });

TEST(WritePdfReport, NoFileNameIsRefused) {
    EXPECT_THROW(WritePdfReport("one\r\n", "", PaperSize::kA4), LedgerError);
}

}  // namespace
}  // namespace ledger::pdf
