#include "ledger/frame/title_screen.h"

#include <string>

#include "ledger/frame/messages.h"
#include "ledger/frame/text_helpers.h"

namespace ledger {
namespace {

void Centred(Ledger& ledger, int row, std::string_view text) {
    PrintAt(ledger, row, 1, CentreText(text));
}

}  // namespace

void TitleScreen(Ledger& ledger) {
    ledger.con.SetColour(7, 0);
    ledger.con.Clear();
    std::string rule(16, '\xCD');
    PrintAt(ledger, 1, 1, std::string(11, ' ') + rule + "\xB5");
    PrintAt(ledger, 1, 29, " QUILLMOR SYSTEMS INC. ", 0, 7);
    PrintAt(ledger, 1, 52, "\xC6" + rule);
    Centred(ledger, 3, "G E N E R A L     L E D G E R");
    Centred(ledger, 4, std::string(29, '\xCD'));
    Centred(ledger, 5, "If you use this program in your business, a contribution of");
    Centred(ledger, 6, "any amount is welcome and keeps its development going.");
    Centred(ledger, 8, "Quillmor Systems Inc.");
    Centred(ledger, 9, "1200 Harbour Road, Suite 4");
    Centred(ledger, 10, "Port Alder, ON  K0A 1B0");
    Centred(ledger, 12, "You are encouraged to copy this program and to give");
    Centred(ledger, 13, "copies to friends and colleagues.");
    PrintAt(ledger, 15, 6, "Copies may be made and shared freely, in their original form, as long");
    PrintAt(ledger, 16, 6, "as this notice travels with every copy and the three conditions below");
    PrintAt(ledger, 17, 6, "are kept:");
    PrintAt(ledger, 18, 8, "a) no fee is charged for the program itself;");
    PrintAt(ledger, 19, 8, "b) the program and its files are not changed;");
    PrintAt(ledger, 20, 8, "c) it is not sold as part of another product.");
    PrintAt(ledger, 21, 6, "The program is provided as it is, without warranty of any kind.");
    PrintAt(ledger, 22, 6, "Keep a backup of your company files.");
    PrintAt(ledger, 24, 8, "Thank you for keeping your books with us.");
    ledger.con.Write("  Press ");
    ledger.con.SetColour(31, 0);
    ledger.con.Write(" ANY KEY ");
    ledger.con.SetColour(7, 0);
    ledger.con.Write(" ... ");
    ledger.con.WaitKey();
}

}  // namespace ledger
