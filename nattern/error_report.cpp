#include "nattern/error_report.h"

#include "nattern/key_text.h"
#include "nattern/nattern_error.h"
#include "nattern/number_text.h"

namespace nattern {
namespace {

void Warn(Nattern& n, const char* text, bool endLine) {
    n.con.Tone(500, 3);
    n.con.Write(text);
    if (endLine) {
        n.con.screen().NewLine();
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
    CloseAllFilesQuietly(n);
    return Flow::End(1);
}

Flow DeviceTimeout(Nattern& n) {
    n.con.Clear();
    n.con.Locate(12, 1);
    n.con.ShowCursor(true);
    n.con.WriteLine("A device timeout error has occurred.  Make sure the hardware");
    n.con.WriteLine("is correctly set up (and turned on!), then press:");
    n.con.WriteLine("");
    n.con.WriteLine("        <CR>            to continue, or");
    n.con.WriteLine("        any other key   to return to the main menu");
    console::Key key = n.con.WaitKey();
    n.con.Clear();
    return key == console::Key::Char(console::kEnter) ? Flow::GoOn() : Flow::Menu();
}

}  // namespace

Flow GeneralErrorReport(Nattern& n, int code, int step) {
    switch (code) {
        case error::kDeviceIoError:
            Warn(n, "<< WARNING: I/O error >>;", true);
            return Flow::GoOn();
        case error::kDeviceUnavailable:
            return AdapterMissing(n);
        case error::kBufferOverflow:
            Warn(n, "<< WARNING: 'COM1:' buffer overflow >>", false);
            return Flow::GoOn();
        case error::kDeviceTimeout:
            return DeviceTimeout(n);
        default:
            n.con.WriteLine("*** ERROR # " + NumberItem(code) + "  FROM LINE # " +
                            NumberItem(step) + " ***");
            return Flow::GoOn();
    }
}

}  // namespace nattern
