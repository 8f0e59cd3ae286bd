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

std::string TodaysDateText(Ledger& ledger) {
    console::LocalTime now = ledger.con.LocalNow();
    char date[16];
    std::snprintf(date, sizeof date, "%02d-%02d-%04d", now.month, now.day, now.year);
    return DateText(date);
}

void DrawHeaderRows(Ledger& ledger) {
    PrintAt(ledger, 1, 1, std::string(79, ' '), 0, 7);
    PrintAt(ledger, 1, 1, " " + TodaysDateText(ledger), 0, 7);
    PrintAt(ledger, 1, 29, "\x11 QUILLMOR SYSTEMS INC \x10", 0, 7);
    PrintAt(ledger, 1, 80 - static_cast<int>(kContactText.size()), kContactText, 0, 7);
    PrintAt(ledger, 1, 80, " ");
    PrintAt(ledger, 2, 1, std::string(80, ' '), 0, 7);
    ledger.clockMinute = -1;
    ClockText(ledger);
    std::string title = std::string(kProgramTitle) + " System " + std::string(kProgramVersion);
    int column = static_cast<int>(RoundHalfAway(41 - static_cast<double>(title.size()) / 2));
    PrintAt(ledger, 2, column, title, 0, 7);
    PrintAt(ledger, 3, 1, std::string(80, '\xCD'));
}

void DrawMenuItem(Ledger& ledger, int row, char leftDigit, std::string_view leftText,
                  char rightDigit, std::string_view rightText) {
    PrintAt(ledger, row, 11, std::string(1, leftDigit), 15, 0);
    PrintAt(ledger, row, 12, leftText);
    PrintAt(ledger, row, 46, std::string(1, rightDigit), 15, 0);
    PrintAt(ledger, row, 47, rightText);
}

void DrawMenuBox(Ledger& ledger) {
    PrintAt(ledger, 5, 32, "M A I N    M E N U", 15, 0);
    std::string inner(68, ' ');
    PrintAt(ledger, 7, 6, "\xC9" + std::string(68, '\xCD') + "\xBB", 15, 0);
    for (int row = 8; row <= 19; ++row) {
        PrintAt(ledger, row, 6, "\xBA", 15, 0);
        PrintAt(ledger, row, 75, "\xBA", 15, 0);
    }
    PrintAt(ledger, 20, 6, "\xC8" + std::string(68, '\xCD') + "\xBC", 15, 0);
    PrintAt(ledger, 9, 11, "TRANSACTION RELATED", 15, 0);
    PrintAt(ledger, 9, 46, "REPORT RELATED", 15, 0);
    PrintAt(ledger, 15, 11, "ACCOUNT RELATED", 15, 0);
    PrintAt(ledger, 15, 46, "HOUSEKEEPING", 15, 0);
    DrawMenuItem(ledger, 11, '1', "  ...  Enter Transactions", '6', "  ...  Balance Sheet");
    DrawMenuItem(ledger, 12, '2', "  ...  Edit Transactions", '7', "  ...  Income Statement");
    DrawMenuItem(ledger, 13, '3', "  ...  List Transactions", '8', "  ...  General Ledger");
    DrawMenuItem(ledger, 17, '4', "  ...  Add an Account", '9', "  ...  End of Period");
    DrawMenuItem(ledger, 18, '5', "  ...  Delete an Account", '0', "  ...  Program Exit");
}

}  // namespace

void ScreenHeader(Ledger& ledger, HeaderContent content) {
    ledger.con.SetColour(7, 0);
    ledger.con.Clear();
    DrawHeaderRows(ledger);
    if (content == HeaderContent::kWithMenu) {
        DrawMenuBox(ledger);
    }
}

void FunctionScreen(Ledger& ledger, int choice) {
    ScreenHeader(ledger, HeaderContent::kHeaderOnly);
    PrintAt(ledger, 2, 63, MenuTitles[static_cast<size_t>(choice)], 0, 7);
}

}  // namespace ledger
