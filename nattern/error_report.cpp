/*
 * Answers a failure by its code with a message on the console and a Flow that tells the caller how
 * to proceed. Warnings sound a tone and let the program go on, a missing adapter ends it, and a
 * device timeout leaves the choice to the user.
 */
#include "nattern/error_report.h"

#include "nattern/key_text.h"
#include "nattern/nattern_error.h"
#include "nattern/number_text.h"

namespace nattern {
namespace {

// Without endLine the cursor stays right behind the warning, and whatever is written next
// continues on that row.
void Warn(console::Console& con, const char* text, bool endLine) {
    con.Tone(500, 3);
    con.Write(text);
    if (endLine) {
        con.screen().NewLine();
    }
}

Flow AdapterMissing(Nattern& n) {
    n.con.Tone(500, 3);
    n.con.Clear();
    n.con.Locate(12, 1);
    n.con.ShowCursor(true);
    n.con.TabTo(10);
    n.con.WriteLine("This program requires the asynchronous communications");
    n.con.TabTo(10);
    n.con.WriteLine("adapter which has not been installed in this computer.");
    // Comes before the return, as Flow::End gives this code no further turn.
    CloseAllFilesQuietly(n);
    return Flow::End(1);
}

Flow DeviceTimeout(console::Console& con) {
    con.Clear();
    con.Locate(12, 1);
    con.ShowCursor(true);
    con.WriteLine("A device timeout error has occurred.  Make sure the hardware");
    con.WriteLine("is correctly set up (and turned on!), then press:");
    con.WriteLine("");
    con.WriteLine("        <CR>            to continue, or");
    con.WriteLine("        any other key   to return to the main menu");
    console::Key key = con.WaitKey();
    con.Clear();
    // Enter does not repeat the failed step: under Attempt, GoOn leads to whatever the caller does
    // next.
    return key == console::Key::Char(console::kEnter) ? Flow::GoOn() : Flow::Menu();
}

}  // namespace

Flow GeneralErrorReport(Nattern& n, int code, int step) {
    switch (code) {
        case error::kDeviceIoError:
            Warn(n.con, "<< WARNING: I/O error >>;", true);
            return Flow::GoOn();
        case error::kDeviceUnavailable:
            return AdapterMissing(n);
        case error::kBufferOverflow:
            Warn(n.con, "<< WARNING: 'COM1:' buffer overflow >>", false);
            return Flow::GoOn();
        case error::kDeviceTimeout:
            return DeviceTimeout(n.con);
        // Codes without a case of their own, such as kFileNotFound, are shown by number with the
        // step that met them, and the program continues.
        default:
            n.con.WriteLine("*** ERROR # " + NumberItem(code) + "  FROM LINE # " +
                            NumberItem(step) + " ***");
            return Flow::GoOn();
    }
}

}  // namespace nattern
