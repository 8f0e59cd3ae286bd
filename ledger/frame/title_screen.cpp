/*
 * Paints a fixed page of text on a cleared screen and then waits for one key, so control comes
 * back only after a key press. Text is placed by absolute row. The prompt at the end is written
 * without a position and runs on from where the cursor was left.
 */
#include "ledger/frame/title_screen.h"

#include <string>

#include "ledger/frame/messages.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {
namespace {

void Centred(console::Console& con, int row, std::string_view text) {
    PrintAt(con, row, 1, CentreText(text));
}

}  // namespace

void TitleScreen(console::Console& con) {
    con.SetColour(7, 0);
    con.Clear();
    // The top line is three pieces that meet exactly: 11 blanks, 16 rule characters and an end
    // piece fill columns 1 to 28, the 23-character title fills 29 to 51, and the right half starts
    // at 52. A title of another length needs new columns.
    std::string rule(16, '\xCD');
    PrintAt(con, 1, 1, std::string(11, ' ') + rule + "\xB5");
    PrintAt(con, 1, 29, " QUILLMOR SYSTEMS INC. ", 0, 7);
    PrintAt(con, 1, 52, "\xC6" + rule);
    Centred(con, 3, "G E N E R A L     L E D G E R");
    Centred(con, 4, std::string(29, '\xCD'));
    Centred(con, 5, "If you use this program in your business, a contribution of");
    Centred(con, 6, "any amount is welcome and keeps its development going.");
    Centred(con, 8, "Quillmor Systems Inc.");
    Centred(con, 9, "1200 Harbour Road, Suite 4");
    Centred(con, 10, "Port Alder, ON  K0A 1B0");
    Centred(con, 12, "You are encouraged to copy this program and to give");
    Centred(con, 13, "copies to friends and colleagues.");
    PrintAt(con, 15, 6, "Copies may be made and shared freely, in their original form, as long");
    PrintAt(con, 16, 6, "as this notice travels with every copy and the three conditions below");
    PrintAt(con, 17, 6, "are kept:");
    PrintAt(con, 18, 8, "a) no fee is charged for the program itself;");
    PrintAt(con, 19, 8, "b) the program and its files are not changed;");
    PrintAt(con, 20, 8, "c) it is not sold as part of another product.");
    PrintAt(con, 21, 6, "The program is provided as it is, without warranty of any kind.");
    PrintAt(con, 22, 6, "Keep a backup of your company files.");
    PrintAt(con, 24, 8, "Thank you for keeping your books with us.");
    con.Write("  Press ");
    // Only the key name has this colour; 7 on 0 is set again before the rest is written.
    con.SetColour(31, 0);
    con.Write(" ANY KEY ");
    con.SetColour(7, 0);
    con.Write(" ... ");
    con.WaitKey();
}

}  // namespace ledger
