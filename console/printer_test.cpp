#include "console/printer.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace console {
namespace {

TEST(Printer, LinesEndWithCrLfAndFoldAfterTheWidth) {
    std::string bytes;
    Printer printer(std::make_unique<CapturePrinterSink>(bytes));
    printer.SetWidth(132);
    printer.PrintLine("abc");
    printer.PrintLine(std::string(132, '-'));
    printer.Print(std::string(133, 'x'));
    printer.EndLine();
    printer.EjectPage();
    printer.Flush();
    std::string expected =
        "abc\r\n" + std::string(132, '-') + "\r\n\r\n" + std::string(132, 'x') + "\r\nx\r\n\f\r\n";
    EXPECT_EQ(bytes, expected);
}

TEST(Printer, NothingReachesTheSinkBeforeFlush) {
    std::string bytes;
    Printer printer(std::make_unique<CapturePrinterSink>(bytes));
    printer.PrintLine("held");
    EXPECT_EQ(bytes, "");
    printer.Flush();
    EXPECT_EQ(bytes, "held\r\n");
}

class Lpt1Setting : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("printer_test_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override {
        unsetenv("LPT1");
        std::filesystem::remove_all(dir_);
    }
    static std::string ReadAll(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    std::filesystem::path dir_;
};

TEST_F(Lpt1Setting, FileIsCreatedAndAppendedTo) {
    auto path = dir_ / "out.prn";
    { std::ofstream(path, std::ios::binary) << "old\r\n"; }
    setenv("LPT1", path.c_str(), 1);
    Printer printer(OpenConfiguredPrinter());
    printer.PrintLine("new");
    printer.Flush();
    EXPECT_EQ(ReadAll(path), "old\r\nnew\r\n");
}

TEST_F(Lpt1Setting, PipeFeedsACommand) {
    auto path = dir_ / "piped.prn";
    std::string setting = "|cat > '" + path.string() + "'";
    setenv("LPT1", setting.c_str(), 1);
    {
        Printer printer(OpenConfiguredPrinter());
        printer.PrintLine("through the pipe");
        printer.Flush();
    }
    EXPECT_EQ(ReadAll(path), "through the pipe\r\n");
}

TEST_F(Lpt1Setting, FailuresRaiseThePrinterErrors) {
    struct Case {
        std::string target;
        int number;
    };
    const Case cases[] = {
        {(dir_ / "missing-dir" / "out.prn").string(), 25},  // cannot be opened: device fault
        {"/dev/full", 27},                                  // no room: out of paper
        {"|exit 0", 25},                                    // a command that takes nothing
    };
    for (const Case& c : cases) {
        setenv("LPT1", c.target.c_str(), 1);
        Printer printer(OpenConfiguredPrinter());
        try {
            // More than the printer holds back: it is sent before the report ends.
            printer.PrintLine(std::string(200000, 'x'));
            printer.Flush();
            ADD_FAILURE() << "no error for " << c.target;
        } catch (const PrinterError& e) {
            EXPECT_EQ(e.number(), c.number) << c.target;
        }
    }
}

}  // namespace
}  // namespace console
