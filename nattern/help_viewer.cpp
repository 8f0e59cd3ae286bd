/*
 * Reads the help file byte by byte and writes it to the screen in pages, with a prompt after each
 * full one. HelpViewer opens the file through HelpFile, which owns the descriptor and the reader
 * on it, then ShowPages loops until the end, a quit or a flow that leaves. Opening and reading run
 * inside Attempt, which can go on although the step failed, so the results must start out with
 * values that suit a failure.
 */
#include "nattern/help_viewer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>

#include "nattern/byte_reader.h"
#include "nattern/error_report.h"
#include "nattern/file_names.h"
#include "nattern/key_text.h"
#include "nattern/nattern_error.h"

namespace nattern {
namespace {

constexpr int kLinesPerPage = 22;

// An open help file, closed when the viewer ends whichever way it ends.
class HelpFile {
  public:
    explicit HelpFile(const std::string& path) {
        // Opened without blocking, since a named pipe with no writer would otherwise hold up the
        // open. The flag is taken off again once the file is known to be a regular one.
        fd_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        struct stat info {};
        if (fd_ >= 0 && (fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode))) {
            close(fd_);
            fd_ = -1;
            // Set after close, which may change errno itself; a directory or device is thus
            // reported as a missing file.
            errno = ENOENT;
        }
        if (fd_ < 0) {
            throw Failure{ErrorCodeOf(errno), std::strerror(errno)};
        }
        fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) & ~O_NONBLOCK);
        reader_.emplace(fd_);
    }
    ~HelpFile() { close(fd_); }
    HelpFile(const HelpFile&) = delete;
    HelpFile& operator=(const HelpFile&) = delete;

    ByteReader& reader() { return *reader_; }

  private:
    int fd_ = -1;
    std::optional<ByteReader> reader_;
};

// Writes one byte of the help text as it comes; a tab writes blanks up to the next stop.
void WriteHelpByte(console::Console& con, uint8_t c) {
    if (c == '\t') {
        // At least one blank is written, even on a stop: from column 8 one blank leads to column
        // 9, from column 9 eight lead to 17.
        do {
            con.Write(" ");
        } while ((con.Column() - 1) % 8 != 0);
    } else {
        con.Write(std::string(1, static_cast<char>(c)));
    }
}

// The prompt after a full page; false when the user quits.
bool NextPage(console::Console& con) {
    con.screen().NewLine();
    con.Locate(24, 10);
    con.SetColour(15, 0);
    con.Write("[Press <CR> to continue or <Q> to quit details]");
    con.SetColour(7, 0);
    for (;;) {
        console::Key key = con.WaitKey();
        if (key == console::Key::Char(console::kEnter)) {
            con.Locate(24, 10);
            // Sixty blanks cover the 47 characters of the prompt; the text then goes on in row 23,
            // above it.
            con.Write(std::string(60, ' '));
            con.Locate(23, 1);
            return true;
        }
        if (IsLetterKey(key, 'Q')) {
            return false;
        }
    }
}

void EndPrompt(console::Console& con) {
    con.Locate(24, 20);
    con.ShowCursor(true);
    con.Write("[Press ");
    con.SetColour(31, 0);
    con.Write("any key");
    con.SetColour(7, 0);
    con.Write(" to continue]");
    con.WaitKey();
}

// Shows the file page by page; `quit` when the user quit before its end.
Flow ShowPages(Nattern& n, ByteReader& reader, bool& quit) {
    int lines = 0;
    for (;;) {
        // Stays true when the test fails and the flow still goes on, so paging ends there instead
        // of looping.
        bool atEnd = true;
        Flow tested = Attempt(n, step::kTestHelpEnd, [&] { atEnd = reader.AtEnd(); });
        if (!tested.GoesOn() || atEnd) {
            return tested;
        }
        std::optional<uint8_t> c;
        if (Flow read = Attempt(n, step::kReadHelpByte, [&] { c = reader.Next(); });
            !read.GoesOn()) {
            return read;
        }
        // Only a carriage return ends and counts a line, so line feeds are dropped.
        if (!c || c == '\n') {
            continue;
        }
        if (c != '\\') {
            WriteHelpByte(n.con, *c);
            if (c != '\r') {
                continue;
            }
            ++lines;
        }
        // Reached after a carriage return or a backslash, which is not shown. The 22nd return
        // brings the prompt at once, even as the last byte of the file.
        if (lines >= kLinesPerPage) {
            if (!NextPage(n.con)) {
                quit = true;
                return Flow::GoOn();
            }
            lines = 0;
        }
    }
}

}  // namespace

std::string HelpFilePath(const std::string& helpDirectory) {
    std::string here = PathOfName(kHelpFileName, true);
    struct stat info {};
    if (stat(here.c_str(), &info) == 0 || helpDirectory.empty()) {
        return here;
    }
    return helpDirectory + "/" + kHelpFileName;
}

Flow HelpViewer(Nattern& n) {
    std::optional<HelpFile> file;
    Flow opened =
        Attempt(n, step::kOpenHelpFile, [&] { file.emplace(HelpFilePath(n.helpDirectory)); });
    if (!opened.GoesOn()) {
        return opened;
    }
    if (!file) {
        // With no file to read, the report stays until a key is pressed.
        EndPrompt(n.con);
        return Flow::GoOn();
    }
    n.con.Clear();
    bool quit = false;
    if (Flow flow = ShowPages(n, file->reader(), quit); !flow.GoesOn()) {
        return flow;
    }
    if (!quit) {
        EndPrompt(n.con);
    }
    return Flow::GoOn();
}

}  // namespace nattern
