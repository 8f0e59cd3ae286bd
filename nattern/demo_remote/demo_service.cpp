/*
 * Turns the terminal's byte stream into lines and returns the text to send back. Between calls
 * Take keeps the unfinished line and whether the last byte was a carriage return, so a line or a
 * CR LF pair may be split over two calls. A finished line goes to the log, if one is set, then to
 * AnswerTo, which chooses the help, the long text or an echo.
 */
#include "nattern/demo_remote/demo_service.h"

#include <array>
#include <cstdio>

#include "dos/letter_case.h"

namespace nattern::demo {
namespace {

// A line longer than this is kept only up to here: a file without line ends cannot fill memory.
constexpr size_t kLongestLine = 1024;
constexpr int kTextLines = 100;

// Strips blanks at both ends, but not tabs, and raises the case: "  help " becomes "HELP". A line
// of blanks alone gives an empty word.
std::string Command(const std::string& line) {
    size_t first = line.find_first_not_of(' ');
    size_t last = line.find_last_not_of(' ');
    std::string word = first == std::string::npos ? "" : line.substr(first, last - first + 1);
    return dos::ToUpper(word);
}

std::string AnswerTo(const std::string& line) {
    std::string command = Command(line);
    if (command == "HELP") {
        return HelpText();
    }
    if (command == "TEXT") {
        return LongText();
    }
    // Echoes the untouched line, not the trimmed word, so its blanks come back too. An empty line
    // gets no text.
    return line.empty() ? "" : line + "\r\n";
}
}  // namespace

std::string Greeting() {
    return "Welcome to the demo service of nattern.\r\n"
           "Type a line and press Enter: it comes back to you. HELP lists the commands.\r\n";
}

std::string HelpText() {
    return "Commands of the demo service:\r\n"
           "  HELP   this list\r\n"
           "  TEXT   a long text, to try capturing it (menu choice 3, then [F5])\r\n"
           "Any other line is sent back as it came. Each carriage return is answered\r\n"
           "with XON, so a file sent with [F6] goes out line after line.\r\n";
}

std::string LongText() {
    static constexpr std::array<const char*, 8> kSentences = {
        "A capture file holds every byte exactly as it came in.",
        "Press [F5] again to pause the capture, and once more to go on.",
        "When the capture file is closed, one byte 1Ah is added.",
        "Choice 6 at the menu closes the file and ends the program.",
        "With Debug Y the bottom row counts the bytes captured.",
        "Line feeds are not shown; a carriage return starts a line.",
        "The demo service answers each carriage return with XON.",
        "A real line runs at the speed that both sides agree on.",
    };
    std::string text = "Here comes the demo text.\r\n";
    for (int i = 1; i <= kTextLines; ++i) {
        char number[32];
        std::snprintf(number, sizeof number, "Line %03d of %d: ", i, kTextLines);
        text += number;
        text += kSentences[static_cast<size_t>(i - 1) % kSentences.size()];
        text += "\r\n";
    }
    return text + "End of the demo text.\r\n";
}

std::string DemoService::Take(std::string_view bytes) {
    std::string answer;
    for (char c : bytes) {
        // Worked out before afterReturn_ is overwritten. CR LF thus ends one line, while a line
        // feed on its own ends a line too.
        bool lineFeedOfReturn = c == '\n' && afterReturn_;
        afterReturn_ = c == '\r';
        if (lineFeedOfReturn) {
            continue;
        }
        if (c == '\r' || c == '\n') {
            if (log_) {
                log_(line_);
            }
            answer += AnswerTo(line_);
            line_.clear();
            // XON follows the answer text, and a bare line feed brings none.
            if (c == '\r') {
                answer += kXon;
            }
        } else if (c == '\b' || c == '\x7f') {
            // pop_back needs a character to remove, so a backspace at the start of a line does
            // nothing.
            if (!line_.empty()) {
                line_.pop_back();
            }
        } else if (line_.size() < kLongestLine) {
            line_ += c;
        }
    }
    return answer;
}

}  // namespace nattern::demo
