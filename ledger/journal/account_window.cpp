/*
 * Holds the screen side of account maintenance: it asks for an account number, draws the empty
 * account window and fills that window from an account. The prompt looks the number up in the
 * chart but changes nothing there, and leaves it to the caller to decide whether a found slot is
 * good or bad news.
 */
#include "ledger/journal/account_window.h"

#include "ledger/data/number_text.h"
#include "ledger/frame/field_editor.h"
#include "ledger/frame/messages.h"
#include "ledger/frame/picture.h"

namespace ledger {
namespace {

constexpr int kWindowColumn = 14;
// With its two corners the edge is 53 wide, columns 14 to 66, the same as the middle row.
const std::string kWindowEdge(51, '\xC4');

}  // namespace

AccountPrompt PromptAccountNumber(Ledger& ledger) {
    for (;;) {
        PrintAt(ledger.con, 7, 31, "Account Number:  ");
        FieldEdit typed = FieldEditor(ledger, "____", kDigitsOnly);
        if (typed.Escaped()) {
            return AccountPrompt{true, 0, 0};
        }
        int number = static_cast<int>(NumberAtStart(typed.text));
        // Empty input and 0 both read as 0 and are asked again silently.
        if (number != 0) {
            return AccountPrompt{false, number, FindAccount(ledger.books.chart, number)};
        }
    }
}

void DrawAccountWindow(console::Console& con) {
    PrintAt(con, 10, kWindowColumn, "\xDA" + kWindowEdge + "\xBF");
    PrintAt(con, 11, kWindowColumn,
            "\xB3  Posn __  Type __  Name " + std::string(24, '_') + "  \xB3");
    PrintAt(con, 12, kWindowColumn, "\xC0" + kWindowEdge + "\xD9");
}

void ShowAccountInWindow(console::Console& con, const Account& account) {
    PrintAt(con, 11, 22, FormatPicture("##", {static_cast<double>(account.PositionCode)}), 15, 0);
    PrintAt(con, 11, 31, FormatPicture("##", {static_cast<double>(account.AccountType)}), 15, 0);
    // The two backslashes count as places, so the picture is 24 wide and covers the whole name
    // field, columns 40 to 63.
    PrintAt(con, 11, 40, FormatPicture("\\" + std::string(22, ' ') + "\\", {account.AccountName}),
            15, 0);
}

}  // namespace ledger
