/*
 * Plays whole runs of the ledger program against a scripted terminal and checks what is left:
 * screen cells, the outcome and the company's files. A test first writes files and queues keys or
 * screen callbacks on the harness, and then runs the program, which works through the keys in
 * order. scriptRanOut tells a run still waiting for a key from one that ended by itself, so it is
 * checked wherever that difference matters. Messages that vanish before the end are caught by a
 * callback as the screen is presented. Tests with several cases give each case its own harness, so
 * that no file or screen carries over.
 */
#include "ledger/frame/ledger_run.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <stdexcept>

#include "console/terminal_device.h"
#include "ledger/data/chart_rescue.h"
#include "ledger/data/company_lock.h"
#include "ledger/frame/screen_header.h"
#include "ledger/testing/ledger_harness.h"

namespace ledger {
namespace {

using testing::ExpectGolden;
using testing::LedgerHarness;

// The balances are whole hundredths and add up to zero (10000 - 10000), so this chart passes the
// opening-balance check. Accounts stand in ascending order, which the loader also insists on.
const std::string kChart =
    " 1000 , 1 , 0 ,Cash in Bank, 10000 \r\n 2000 , 1 , 0 ,Capital,-10000 \r\n";

// Every test starts with a valid company ACME on disk; a test that needs a faulty chart overwrites
// ACME.GL2 before it runs.
class StartUp : public ::testing::Test {
  protected:
    void SetUp() override {
        h.WriteFile("ACME.GL1", "Acme Trading\r\n");
        h.WriteFile("ACME.GL2", kChart);
    }
    // Title screen, company name, period date.
    void ToMainMenu(const std::string& company = "acme") {
        // The single blank is the key that leaves the title screen. The name may be typed in lower
        // case although the files are in capitals.
        h.device.Type(" ").Type(company + "\r").Type("123126\r");
    }
    // Keeps the last error message shown on row 24 in errorLine.
    void WatchErrorLine() {
        // ErrorMessage blanks row 24 again after its pause, so the text has to be copied while it
        // is on the screen. Looking at h.Row(24) after the run would be too late.
        h.device.onPresent = [this](const console::TextScreen& s) {
            if (s.RowText(24).find("ERROR!") != std::string::npos) {
                errorLine = s.RowText(24);
            }
        };
    }
    LedgerHarness h;
    std::string errorLine;
};

TEST_F(StartUp, TitleScreenLayout) {
    // No key is queued, so the run stops at the title screen's wait and the screen can be examined
    // there.
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_TRUE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 0);
    // The three pieces of row 1 join without a gap: 11 + 16 + 1 characters fill columns 1 to 28,
    // the name takes 29 to 51, and the right-hand piece starts at 52.
    EXPECT_EQ(h.Text(1, 1, 28), std::string(11, ' ') + std::string(16, '\xCD') + "\xB5");
    EXPECT_EQ(h.Text(1, 29, 23), " QUILLMOR SYSTEMS INC. ");
    EXPECT_EQ(h.Attribute(1, 29), 0x70);
    EXPECT_EQ(h.Text(1, 52, 17), "\xC6" + std::string(16, '\xCD'));
    EXPECT_EQ(h.Text(3, 26, 29), "G E N E R A L     L E D G E R");
    EXPECT_EQ(h.Text(4, 26, 29), std::string(29, '\xCD'));
    std::string row24 = h.Row(24);
    size_t press = row24.find("  Press  ANY KEY  ... ");
    ASSERT_NE(press, std::string::npos);
    // press counts from 0 and columns count from 1, so press + 9 is the blank in front of ANY. The
    // nine blinking cells end at press + 17, and press + 18 must be back in the normal colour.
    EXPECT_EQ(h.Attribute(24, static_cast<int>(press) + 9), 0x8F);  // blinking " ANY KEY "
    EXPECT_EQ(h.Attribute(24, static_cast<int>(press) + 18), 0x07);
    EXPECT_NE(h.Row(5).find_first_not_of(' '), std::string::npos);
    EXPECT_EQ(h.Row(15).substr(0, 5), "     ");
    // Indexing the row's string counts from 0, so [5] is column 6, the first cell after the five
    // blanks.
    EXPECT_NE(h.Row(15)[5], ' ');
    EXPECT_NE(h.Row(18)[7], ' ');
}

TEST_F(StartUp, EscAtTheCompanyPromptEndsAndLeavesTheHeader) {
    // The blank leaves the title screen and Esc answers the company prompt. That way out never
    // reaches ProgramExit, which clears the screen, so header and prompt must still be there.
    h.device.Type(" \x1b");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(h.Text(1, 29, 24), "\x11 QUILLMOR SYSTEMS INC \x10");
    EXPECT_EQ(h.Text(11, 32, 10), "Company:  ");
}

TEST_F(StartUp, CompanyPromptScreen) {
    h.device.Type(" ");
    h.RunProgram();
    // The golden file is compared with the screen's text; colours are checked cell by cell below.
    ExpectGolden("frame/company_prompt.txt", h.Screen());
    EXPECT_EQ(h.Text(24, 20, 40), "Enter A Valid Filename or [Esc] to Exit.");
    EXPECT_EQ(h.Attribute(1, 1), 0x70);
    EXPECT_EQ(h.Attribute(1, 80), 0x07);
    EXPECT_EQ(h.Attribute(2, 80), 0x70);
    EXPECT_EQ(h.Text(2, 28, 26), "General Ledger System V1.2");
    EXPECT_EQ(h.Text(1, 1, 18), " Tue, Dec 22, 2026");
    EXPECT_EQ(h.Text(2, 2, 7), "9:05am ");
}

TEST_F(StartUp, EmptyNameIsAskedAgainWithoutAMessage) {
    // Neither answer may be looked up as a company: a missing control file would go through
    // ErrorMessage and ring the bell once.
    h.device.Type(" ").Type("\r").Type("  x\r");
    h.RunProgram();
    EXPECT_TRUE(h.scriptRanOut);
    EXPECT_EQ(h.device.bells(), 0);
    EXPECT_EQ(h.Text(11, 32, 10), "Company:  ");
}

TEST_F(StartUp, MissingControlFileShowsTheMessageAndAsksAgain) {
    std::string seen;
    h.device.onPresent = [&](const console::TextScreen& s) {
        if (s.RowText(24).find("ERROR!") != std::string::npos) {
            seen = s.RowText(24);
        }
    };
    h.device.Type(" ").Type("nosuch\r").Type("acme\r").Type("123126\r");
    h.RunProgram();
    // One bell means one ErrorMessage, so the second name was accepted without complaint.
    EXPECT_NE(seen.find("ERROR! - Control File Missing - Try Again!"), std::string::npos);
    EXPECT_EQ(h.device.bells(), 1);
    EXPECT_EQ(h.Text(23, 48, 22), "P/E: Thu, Dec 31, 2026");  // the second name opened
}

TEST_F(StartUp, MissingChartEndsTheProgram) {
    h.WriteFile("NOCHART.GL1", "No chart\r\n");
    h.device.Type(" ").Type("nochart\r");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 1);
    // The reason travels in the outcome's diagnostic, taken from the company selection's problem
    // text, and not through an exception.
    EXPECT_EQ(outcome.diagnostic, "NOCHART.GL2: No such file or directory");
    // Screen() ends each row with a line feed and drops the blanks, so 25 line feeds are an empty
    // screen. Row() keeps all 80 columns instead.
    EXPECT_EQ(h.Screen(), std::string(25, '\n'));
}

TEST_F(StartUp, UnbalancedChartShowsTheAmountAndEnds) {
    // 100 - 200 leaves -100 hundredths, which is shown as 1.00 with the minus sign behind it.
    h.WriteFile("ACME.GL2", " 1000 , 1 , 0 ,Cash, 100 \r\n 2000 , 1 , 0 ,Capital,-200 \r\n");
    h.device.Type(" acme\r");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.diagnostic, "ACME.GL2: the balances add up to $ 1.00-, not zero");
    std::string text = "Opening Balances are Out of Balance by $ 1.00-";
    // The text is 46 characters long, and centring puts it at column 40 - 23 = 17.
    EXPECT_EQ(h.Text(24, 17, static_cast<int>(text.size())), text);
    EXPECT_EQ(h.ReadFile("ACME.GL2"),
              " 1000 , 1 , 0 ,Cash, 100 \r\n 2000 , 1 , 0 ,Capital,-200 \r\n");
}

TEST_F(StartUp, ADebitOutOfBalanceIsNamedOnStandardErrorToo) {
    // A single debit of 123456 hundredths gives 1234.56 without a trailing sign.
    h.WriteFile("ACME.GL2", " 1000 , 1 , 0 ,Cash, 123456 \r\n");
    h.device.Type(" acme\r");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.diagnostic, "ACME.GL2: the balances add up to $ 1234.56, not zero");
}

// The account numbers must rise from line to line, without repeats, and a balance must be written
// as plain digits. Neither a decimal point nor an exponent is taken, even where the two balances
// would cancel out.
TEST_F(StartUp, AChartTheProgramCannotRelyOnIsRefusedWithItsLine) {
    struct Case {
        std::string chart;
        std::string diagnostic;
    };
    const Case cases[] = {
        {kChart + " 100 , 1 , 0 ,Petty Cash, 0 \r\n",
         "ACME.GL2: line 3: account 100 comes after account 2000"},
        {kChart + " 2000 , 1 , 0 ,Capital again, 0 \r\n",
         "ACME.GL2: line 3: account 2000 is already on line 2"},
        {" 1000 , 1 , 0 ,Cash in Bank, 10.00 \r\n 2000 , 1 , 0 ,Capital,-10.00 \r\n",
         "ACME.GL2: line 1: the balance \"10.00\" is not a whole number"},
        {" 1000 , 1 , 0 ,Cash in Bank, 1e308 \r\n 2000 , 1 , 0 ,Capital,-1e308 \r\n",
         "ACME.GL2: line 1: the balance \"1e308\" is not a whole number"},
    };
    for (const Case& c : cases) {
        LedgerHarness run;
        run.WriteFile("ACME.GL1", "Acme\r\n");
        run.WriteFile("ACME.GL2", c.chart);
        // The period date is queued although the run should end before asking for it. If a bad
        // chart were accepted, the run would go on to the menu and run out of keys there.
        run.device.Type(" acme\r123126\r");
        LedgerOutcome outcome = run.RunProgram();
        EXPECT_FALSE(run.scriptRanOut) << c.diagnostic;
        EXPECT_EQ(outcome.status, 1) << c.diagnostic;
        EXPECT_EQ(outcome.diagnostic, c.diagnostic);
        std::string text = "Unrecoverable Error 5 In Line 120. Program Terminated.";
        // Unrecoverable shows this line only when armed is set, so it also proves that
        // SelectCompany had set it before the chart was refused. The 54 characters start at column
        // 40 - 27 = 13.
        EXPECT_EQ(run.Text(24, 13, static_cast<int>(text.size())), text) << c.diagnostic;
        // A refused chart must stay byte for byte as it was, since the user has to repair it by
        // hand.
        EXPECT_EQ(run.ReadFile("ACME.GL2"), c.chart);
    }
}

// A chart without accounts adds up to zero, so it is no reason to stop.
TEST_F(StartUp, EmptyChartPassesTheBalanceCheck) {
    h.WriteFile("ACME.GL2", "");
    ToMainMenu();
    h.RunProgram();
    EXPECT_EQ(h.Text(5, 32, 18), "M A I N    M E N U");
}

TEST_F(StartUp, PeriodDateChecks) {
    struct Case {
        const char* typed;
        bool accepted;
        bool message;
    };
    // Five digits and month 13 bring a message, while an empty answer is asked again silently.
    // 023185 is expected to pass although February has no day 31, so a stricter day check would
    // fail here.
    const Case cases[] = {
        {"123181", true, false}, {"123180", true, false}, {"023185", true, false},
        {"010126", true, false}, {"12318", false, true},  {"131285", false, true},
        {"", false, false},
    };
    for (const Case& c : cases) {
        LedgerHarness run;
        run.WriteFile("ACME.GL1", "Acme\r\n");
        run.WriteFile("ACME.GL2", kChart);
        run.device.Type(" acme\r").Type(c.typed).Type("\r");
        run.RunProgram();
        bool atMenu = run.Text(5, 32, 18) == "M A I N    M E N U";
        EXPECT_EQ(atMenu, c.accepted) << c.typed;
        // ErrorMessage rings once for each message, so the bell count tells a refusal with a
        // message from a silent one.
        EXPECT_EQ(run.device.bells(), c.message ? 1 : 0) << c.typed;
        if (!c.accepted) {
            EXPECT_EQ(run.Text(13, 26, 16), "Period Ending:  ") << c.typed;
            // 59 characters centre at 40 - 29.5 = 10.5, which rounds up to column 11.
            EXPECT_EQ(run.Text(24, 11, 59),
                      "Enter a Date in the Format 'MMDDYY' or press [Esc] to Exit.");
        }
    }
}

TEST_F(StartUp, PeriodDateOfThisCentury) {
    ToMainMenu();
    h.RunProgram();
    // The two typed digits 26 become 2026, and the weekday is worked out from the date. The three
    // report headings must carry the same date text as the menu.
    EXPECT_EQ(h.Text(23, 48, 22), "P/E: Thu, Dec 31, 2026");
    EXPECT_EQ(h.ledger.period.balanceSheetDateLine, "As At Thu, Dec 31, 2026");
    EXPECT_EQ(h.ledger.period.incomeStatementDateLine, "For The Period Ended Thu, Dec 31, 2026");
    EXPECT_EQ(h.ledger.period.periodLine, "Period Ended Thu, Dec 31, 2026");
}

TEST_F(StartUp, TheMonochromeCheckChoosesTheVideoSegment) {
    for (bool monochrome : {false, true}) {
        LedgerHarness run;
        run.WriteFile("ACME.GL1", "Acme\r\n");
        run.WriteFile("ACME.GL2", kChart);
        // This must come before the run, because the segment is chosen once, at the start of it.
        run.device.SetMonochrome(monochrome);
        run.device.Type(" acme\r123126\r");
        run.RunProgram();
        EXPECT_EQ(run.Text(5, 32, 18), "M A I N    M E N U") << monochrome;
        // VideoSegment starts out as the colour segment, so the monochrome pass is the one that
        // shows a choice was made.
        EXPECT_EQ(run.ledger.VideoSegment, monochrome ? 0xB000 : 0xB800) << monochrome;
    }
}

TEST_F(StartUp, MainMenuScreen) {
    ToMainMenu();
    h.RunProgram();
    ExpectGolden("frame/main_menu.txt", h.Screen());
    EXPECT_EQ(h.Attribute(5, 32), 0x0F);
    EXPECT_EQ(h.Attribute(7, 6), 0x0F);
    EXPECT_EQ(h.Attribute(11, 11), 0x0F);
    EXPECT_EQ(h.Attribute(11, 12), 0x07);
    EXPECT_EQ(h.Attribute(11, 75), 0x0F);
    EXPECT_EQ(h.Attribute(23, 10), 0x0F);
    EXPECT_EQ(h.Attribute(23, 23), 0x70);  // the blank default of the choice prompt
    // MainMenu hides the cursor after drawing the header, and waiting for a choice must not bring
    // it back.
    EXPECT_FALSE(h.con.screen().cursorVisible());
}

TEST_F(StartUp, MenuTakesOnlyDigitsAndTheClockKeepsTime) {
    ToMainMenu();
    // Enter, a letter and a function key are outside the digits that ChoiceKey accepts, so the
    // menu stays up. The 120 seconds that pass then move the clock from 9:05 to 9:07, which shows
    // it is redrawn during the wait.
    h.device.Type("\rx").PressExtended(console::scan::kF1).Pass(120);
    h.RunProgram();
    EXPECT_EQ(h.Text(5, 32, 18), "M A I N    M E N U");
    EXPECT_EQ(h.Text(2, 2, 7), "9:07am ");
}

TEST_F(StartUp, FunctionsStartFromTheHeaderWithTheirTitle) {
    // The screen is drawn directly, without a run. The title is padded on the left to 17
    // characters and so ends at column 79; row 5, where the menu has its heading, must be blank.
    FunctionScreen(h.ledger, 4);
    EXPECT_EQ(h.Text(2, 63, 17), "   Add an Account");
    EXPECT_EQ(h.Row(5), std::string(80, ' '));
    EXPECT_EQ(h.Attribute(2, 63), 0x70);
}

TEST_F(StartUp, ExitWithoutChangesTouchesNoFile) {
    ToMainMenu();
    h.device.Type("0");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(h.Screen(), std::string(25, '\n'));
    // Without changes ProgramExit returns before SaveChart, so not even a backup may appear.
    EXPECT_FALSE(h.Exists("~ACME.GL2"));
    EXPECT_FALSE(h.Exists("ACME.GL3"));
    EXPECT_EQ(h.ReadFile("ACME.GL2"), kChart);
}

TEST_F(StartUp, ExitAfterAChangeWritesTheChartAndItsBackup) {
    ToMainMenu();
    h.device.Type("0");
    // The first pass has no backup yet and the second has an older one, which the save must
    // replace.
    for (int run = 1; run <= 2; ++run) {
        LedgerHarness again;
        again.WriteFile("ACME.GL1", "Acme\r\n");
        again.WriteFile("ACME.GL2", kChart);
        if (run == 2) {
            again.WriteFile("~ACME.GL2", "an older backup\r\n");
        }
        again.device.Type(" acme\r123126\r0");
        // A changed chart, as account maintenance leaves it.
        again.device.onPresent = [&](const console::TextScreen& s) {
            // The heading on row 5 shows that the chart is loaded, so slot 1 holds the first
            // account. The callback may run several times before the 0 is read; setting the same
            // values again does no harm.
            if (s.RowText(5).find("M A I N") != std::string::npos) {
                again.ledger.books.ChartChanged = true;
                again.ledger.books.chart.Slot(1).AccountName = "Bank";
            }
        };
        again.RunProgram();
        // The backup holds the chart as it stood before this session, not the changed one.
        EXPECT_EQ(again.ReadFile("~ACME.GL2"), kChart) << run;
        EXPECT_EQ(again.ReadFile("ACME.GL2"),
                  " 1000 , 1 , 0 ,Bank, 10000 \r\n 2000 , 1 , 0 ,Capital,-10000 \r\n")
            << run;
    }
}

TEST_F(StartUp, DamagedChartIsAnUnrecoverableErrorWithItsPlace) {
    h.WriteFile("ACME.GL2", kChart + " 3000 , 1 , 99999 ,Bad, 0 \r\n");
    h.device.Type(" acme\r");
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_FALSE(h.scriptRanOut);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.diagnostic, "ACME.GL2: line 3: the account type 99999 is out of range");
    // A number too large for the account type gives error 6, where the charts refused for their
    // order or balance format give 5.
    std::string text = "Unrecoverable Error 6 In Line 120. Program Terminated.";
    EXPECT_EQ(h.Text(24, 13, static_cast<int>(text.size())), text);
    // Unrecoverable uses MessageLine, which is silent, and not ErrorMessage.
    EXPECT_EQ(h.device.bells(), 0);
}

TEST_F(StartUp, ChartThatCannotBeSavedIsUnrecoverableAndKeepsTheOldChart) {
    // A directory in the way of the backup name makes the save fail.
    std::filesystem::create_directories(h.directory() / "~ACME.GL2" / "in-the-way");
    ToMainMenu();
    h.device.Type("0");
    h.device.onPresent = [&](const console::TextScreen& s) {
        if (s.RowText(5).find("M A I N") != std::string::npos) {
            h.ledger.books.ChartChanged = true;
        }
    };
    LedgerOutcome outcome = h.RunProgram();
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.diagnostic.find("~ACME.GL2"), std::string::npos) << outcome.diagnostic;
    EXPECT_NE(h.Row(24).find("Unrecoverable Error "), std::string::npos);
    // The error number is left open here; the step printed as the line is what the test fixes.
    EXPECT_NE(h.Row(24).find(" In Line 135. Program Terminated."), std::string::npos);
    // The exception from SaveChart skips the Clear that follows it in ProgramExit, so this text is
    // still on the screen.
    EXPECT_EQ(h.Text(12, 31, 18), "Updating files ...");
    EXPECT_EQ(h.ReadFile("ACME.GL2"), kChart);
    int files = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(h.directory())) {
        ++files;
    }
    // Control, chart, lock, the directory and the changed chart kept beside: no partial copy.
    EXPECT_EQ(files, 5);
    // The changes must survive the failed save, so they go to a separate file beside the chart,
    // whose name ends in the user's name.
    EXPECT_TRUE(h.Exists("ACME.GL2.saved-" + UserName()));
}

// A hang-up keeps what choice 0 keeps, and writes nothing without changes.
TEST_F(StartUp, ASignalSavesAChangedChartAsProgramExitDoes) {
    struct Case {
        int signal;
        bool changed;
    };
    // Three signals with a changed chart must save it; two without changes must write nothing.
    for (const Case& c : {Case{SIGHUP, true}, Case{SIGTERM, true}, Case{SIGINT, true},
                          Case{SIGHUP, false}, Case{SIGTERM, false}}) {
        LedgerHarness run;
        run.WriteFile("ACME.GL1", "Acme\r\n");
        run.WriteFile("ACME.GL2", kChart);
        run.device.Type(" acme\r123126\r");
        run.device.onPresent = [&](const console::TextScreen& s) {
            if (s.RowText(5).find("M A I N") != std::string::npos) {
                if (c.changed) {
                    run.ledger.books.ChartChanged = true;
                    run.ledger.books.chart.Slot(1).AccountName = "Bank";
                }
                // Throwing while the menu is presented stands for a signal that arrives there. The
                // exception passes through MainMenu to the handler in RunLedger.
                throw console::Interrupted{c.signal};
            }
        };
        LedgerOutcome outcome = run.RunProgram();
        // The menu is still on the screen, so another present would throw again, this time outside
        // RunLedger's handlers.
        run.device.onPresent = nullptr;
        // SIGHUP is 1 and gives 129; SIGTERM is 15 and gives 143.
        EXPECT_EQ(outcome.status, 128 + c.signal) << c.signal;
        EXPECT_EQ(outcome.diagnostic, "");
        if (c.changed) {
            // Unlike after a failed save, the changed chart goes to ACME.GL2 itself, with the
            // usual backup.
            EXPECT_EQ(run.ReadFile("ACME.GL2"),
                      " 1000 , 1 , 0 ,Bank, 10000 \r\n 2000 , 1 , 0 ,Capital,-10000 \r\n");
            EXPECT_EQ(run.ReadFile("~ACME.GL2"), kChart);
        } else {
            EXPECT_EQ(run.ReadFile("ACME.GL2"), kChart);
            EXPECT_FALSE(run.Exists("~ACME.GL2"));
        }
        EXPECT_NE(run.Text(5, 32, 18), std::string(18, ' ')) << "the screen stays as it was";
    }
}

TEST_F(StartUp, ACompanyInUseIsNamedAndAskedForAgain) {
    h.WriteFile("OTHER.GL1", "Other Ltd\r\n");
    h.WriteFile("OTHER.GL2", kChart);
    CompanyLock otherSession;
    // otherSession lives until the test ends, so the lock is held throughout the run. Both holders
    // are in one process, so the lock has to exclude a second holder there too.
    ASSERT_EQ(otherSession.Take("ACME.LCK", "ACME.LCK", CompanyLock::Mode::kSession, FileAccess{}),
              CompanyLock::Outcome::kHeld);
    WatchErrorLine();
    h.device.Type(" acme\rother\r123126\r");
    h.RunProgram();
    EXPECT_NE(errorLine.find("ERROR! - ACME is in use by another session"), std::string::npos)
        << errorLine;
    EXPECT_EQ(h.device.bells(), 1);
    // The title comes from OTHER.GL1, which shows that the second name was opened and not the
    // locked one.
    EXPECT_EQ(h.ledger.books.CompanyTitle, "Other Ltd");
    EXPECT_EQ(h.Text(23, 48, 22), "P/E: Thu, Dec 31, 2026");
}

TEST_F(StartUp, AControlFileThatIsNotARegularFileIsRefusedAndNamed) {
    std::filesystem::create_directory(h.directory() / "DIR.GL1");
    WatchErrorLine();
    h.device.Type(" dir\racme\r123126\r");
    h.RunProgram();
    EXPECT_NE(errorLine.find("ERROR! - Control File Missing - Try Again!"), std::string::npos);
    // The screen gives the same message as for an absent file; the exact reason goes to the notes,
    // which are told once the screen is closed.
    EXPECT_EQ(h.ledger.notes,
              (std::vector<std::string>{"DIR.GL1: not a regular file (a directory)"}));
    EXPECT_EQ(h.Text(23, 48, 22), "P/E: Thu, Dec 31, 2026");
}

TEST_F(StartUp, AnyOtherFailureEndsAsAnUnrecoverableError) {
    MenuActions actions;
    // length_error matches none of RunLedger's more specific handlers, so it reaches the one for
    // std::exception, which reports error 5 and step 0. The other slots stay empty, and the menu
    // skips an empty function.
    actions[3] = [](Ledger&) { throw std::length_error("vector::reserve"); };
    ToMainMenu();
    h.device.Type("3");
    // RunLedger is called directly so that the test can pass its own actions.
    LedgerOutcome outcome = RunLedger(h.ledger, actions);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.diagnostic, "vector::reserve");
    EXPECT_NE(h.Row(24).find("Unrecoverable Error 5 In Line 0. Program Terminated."),
              std::string::npos)
        << h.Row(24);
}

}  // namespace
}  // namespace ledger
