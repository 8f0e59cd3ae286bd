/*
 * Paints the top three rows of the screen, the main menu box and the title of a chosen function.
 * ScreenHeader clears the screen before anything is drawn, and FunctionScreen builds on it by
 * writing a title into the finished second row. Within a row the background is filled first and
 * the texts are laid over it, so the order of the PrintAt calls decides what stays visible.
 */
#include "ledger/frame/screen_header.h"

#include <string>

#include "ledger/frame/messages.h"
#include "ledger/frame/tables.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {
namespace {

constexpr std::string_view kProgramTitle = "General Ledger";
constexpr std::string_view kProgramVersion = "V1.2";
constexpr std::string_view kContactText = "Support: 555-0142";

std::string TodaysDateText(console::Console& con) {
    console::LocalTime now = con.LocalNow();
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.month, now.day, now.year);
    return DateText(date);
}

void DrawHeaderRows(Ledger& ledger) {
    PrintAt(ledger.con, 1, 1, std::string(79, ' '), 0, 7);
    PrintAt(ledger.con, 1, 1, " " + TodaysDateText(ledger.con), 0, 7);
    PrintAt(ledger.con, 1, 29, "\x11 QUILLMOR SYSTEMS INC \x10", 0, 7);
    // The start column is worked out from the length so that the text ends at column 79 whatever
    // its wording.
    PrintAt(ledger.con, 1, 80 - static_cast<int>(kContactText.size()), kContactText, 0, 7);
    PrintAt(ledger.con, 1, 80, " ");
    PrintAt(ledger.con, 2, 1, std::string(80, ' '), 0, 7);
    // The clock memory is reset before the clock is drawn, so nothing remembered from the previous
    // screen carries over to this one.
    ledger.clock = ClockMemory{};
    ClockText(ledger.con, ledger.clock);
    std::string title = std::string(kProgramTitle) + " System " + std::string(kProgramVersion);
    // The 26-character title starts at 41 - 13 = column 28 and ends at 53, leaving 27 columns free
    // on either side.
    int column = static_cast<int>(RoundHalfAway(41 - static_cast<double>(title.size()) / 2));
    PrintAt(ledger.con, 2, column, title, 0, 7);
    PrintAt(ledger.con, 3, 1, std::string(80, '\xCD'));
}

void DrawMenuItem(console::Console& con, int row, char leftDigit, std::string_view leftText,
                  char rightDigit, std::string_view rightText) {
    PrintAt(con, row, 11, std::string(1, leftDigit), 15, 0);
    PrintAt(con, row, 12, leftText);
    PrintAt(con, row, 46, std::string(1, rightDigit), 15, 0);
    PrintAt(con, row, 47, rightText);
}

void DrawMenuBox(console::Console& con) {
    PrintAt(con, 5, 32, "M A I N    M E N U", 15, 0);
    std::string inner(68, ' ');
    // The left edge at column 6 and 68 inner characters put the right edge at column 75, where the
    // loop below draws it.
    PrintAt(con, 7, 6, "\xC9" + std::string(68, '\xCD') + "\xBB", 15, 0);
    for (int row = 8; row <= 19; ++row) {
        PrintAt(con, row, 6, "\xBA", 15, 0);
        PrintAt(con, row, 75, "\xBA", 15, 0);
    }
    PrintAt(con, 20, 6, "\xC8" + std::string(68, '\xCD') + "\xBC", 15, 0);
    PrintAt(con, 9, 11, "TRANSACTION RELATED", 15, 0);
    PrintAt(con, 9, 46, "REPORT RELATED", 15, 0);
    PrintAt(con, 15, 11, "ACCOUNT RELATED", 15, 0);
    PrintAt(con, 15, 46, "HOUSEKEEPING", 15, 0);
    // Each digit is also the choice's index in MenuTitles, with 0 for the exit, so the menu and
    // that table must be changed together.
    DrawMenuItem(con, 11, '1', "  ...  Enter Transactions", '6', "  ...  Balance Sheet");
    DrawMenuItem(con, 12, '2', "  ...  Edit Transactions", '7', "  ...  Income Statement");
    DrawMenuItem(con, 13, '3', "  ...  List Transactions", '8', "  ...  General Ledger");
    DrawMenuItem(con, 17, '4', "  ...  Add an Account", '9', "  ...  End of Period");
    DrawMenuItem(con, 18, '5', "  ...  Delete an Account", '0', "  ...  Program Exit");
}

}  // namespace

void ScreenHeader(Ledger& ledger, HeaderContent content) {
    ledger.con.SetColour(7, 0);
    ledger.con.Clear();
    DrawHeaderRows(ledger);
    if (content == HeaderContent::kWithMenu) {
        DrawMenuBox(ledger.con);
    }
}

void FunctionScreen(Ledger& ledger, int choice) {
    ScreenHeader(ledger, HeaderContent::kHeaderOnly);
    // The title must follow ScreenHeader, whose fill of row 2 would wipe it out. The choice must
    // be 0 to 9, as the index is not checked.
    PrintAt(ledger.con, 2, 63, MenuTitles[static_cast<size_t>(choice)], 0, 7);
}

}  // namespace ledger
