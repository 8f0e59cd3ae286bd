/*
 * Asks for a file name and opens that file for the terminal to send from or capture into. Both
 * set-ups use the one slot n.TransferFile, so each closes what the other left open and sets
 * TransferCount to 0 before it opens its own file. What comes back is a Flow, which the caller
 * must obey: go on, or leave as the prompt, a failed step or a restart demands.
 */
#include "nattern/transfer_setup.h"

#include <optional>
#include <string>

#include "nattern/error_report.h"
#include "nattern/file_names.h"
#include "nattern/nattern_error.h"
#include "nattern/number_text.h"
#include "nattern/read_line.h"
#include "nattern/timing.h"

namespace nattern {
namespace {

LineEntry AskFileName(Nattern& n) {
    // Blanks 60 cells first, so that nothing already on the line shows behind the prompt.
    // WriteLine moves the cursor on, hence the second Locate.
    n.con.Locate(20, 19);
    n.con.WriteLine(std::string(60, ' '));
    n.con.Locate(20, 23);
    n.con.Write("[dev:]Filename[.ext]? -->");
    return ReadLine(n);
}

// The send set-up's own answer to a file it cannot open: ask again for a missing file, start
// the program over for anything else.
Flow SendFileFailed(console::Console& con, const std::string& name, int code) {
    con.Clear();
    con.Tone(100, 3);
    con.Locate(22, 20);
    con.SetColour(0, 7);
    // The message stays on the screen while the prompt comes back, so this path needs no pause;
    // the restart below does. Both paths put the colours back to 7, 0 before they return.
    if (code == error::kFileNotFound) {
        con.WriteLine("*** FILE '" + name + "' NOT FOUND --- re-enter ***");
        con.Tone(20000, 1);
        con.SetColour(7, 0);
        return Flow::GoOn();
    }
    con.WriteLine("*** UNKNOWN ERROR {ERR=" + NumberItem(code) + "} ... starting over ***");
    DelayMs(con, 1000);
    con.Tone(10000, 1);
    con.SetColour(7, 0);
    return Flow::Restart();
}

// Opens the send file in the slot, closing what it held; the error number when that fails.
std::optional<int> OpenSendFile(Nattern& n) {
    try {
        // Closing stands inside the try as well, so a Failure from it is answered like one from
        // opening. After a failed open the slot is closed and the count is 0.
        n.TransferFile.Close();
        n.terminal.TransferCount = 0;
        n.TransferFile.OpenForReading(PathOfName(n.terminal.SendFileName, true));
        return std::nullopt;
    } catch (const Failure& failure) {
        return failure.code;
    }
}

}  // namespace

Flow SendSetup(Nattern& n) {
    for (;;) {
        LineEntry name = AskFileName(n);
        if (!name.flow.GoesOn()) {
            return name.flow;
        }
        // Stored before the attempt, since OpenSendFile and the messages read the name from there.
        n.terminal.SendFileName = name.text;
        std::optional<int> failed = OpenSendFile(n);
        if (!failed) {
            break;
        }
        // Going on here means another turn of the loop with a new prompt; another flow ends the
        // set-up.
        if (Flow flow = SendFileFailed(n.con, n.terminal.SendFileName, *failed); !flow.GoesOn()) {
            return flow;
        }
    }
    n.con.Clear();
    n.con.Locate(12, 1);
    n.con.Tone(5000, 1);
    n.con.Tone(5000, 1);
    n.con.Tone(1000, 3);
    n.con.WriteLine("    File /" + n.terminal.SendFileName +
                    "/ has been opened for transmission ...");
    n.con.WriteLine("=== Use the 'Send' toggle [F6] to initiate/control file transfer ===");
    DelayMs(n.con, 1000);
    return Flow::GoOn();
}

Flow CaptureSetup(Nattern& n) {
    LineEntry name = AskFileName(n);
    if (!name.flow.GoesOn()) {
        return name.flow;
    }
    n.terminal.CaptureFileName = name.text;
    Flow closed = Attempt(n, step::kCloseBeforeCapture, [&] { n.TransferFile.Close(); });
    if (!closed.GoesOn()) {
        return closed;
    }
    n.terminal.TransferCount = 0;
    // Attempt can tell the caller to go on although the step failed, so its flow does not show
    // whether the file exists. The flag is set only once OpenForWriting has returned.
    bool created = false;
    Flow opened = Attempt(n, step::kCreateCaptureFile, [&] {
        try {
            n.TransferFile.OpenForWriting(PathOfName(n.terminal.CaptureFileName, false));
        } catch (const Failure& failure) {
            // Adds the file's name to the diagnostic while the failure is at hand, then passes the
            // same failure on to Attempt.
            n.diagnostic = "the capture file " + n.terminal.CaptureFileName + ": " + failure.reason;
            throw;
        }
        created = true;
    });
    if (!opened.GoesOn()) {
        return opened;
    }
    if (!created) {
        // The screen is cleared next: the report must stand long enough to be read.
        DelayMs(n.con, 2000);
    }
    n.con.Clear();
    n.con.Locate(12, 1);
    n.con.Tone(5000, 1);
    n.con.WriteLine("File /" + n.terminal.CaptureFileName +
                    "/ has been opened for data capture ...");
    n.con.WriteLine("=== Use 'capture' toggle [F5] to initiate/control data capture ===");
    n.con.Tone(3000, 3);
    DelayMs(n.con, 1000);
    n.con.Tone(1000, 3);
    return Flow::GoOn();
}

}  // namespace nattern
