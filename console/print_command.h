#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace console {

// A printer that takes no byte for this long has timed out.
inline constexpr int kPrinterWriteTimeoutMs = 10000;

// One print job through a command: started by the shell at the job's start, fed on its
// standard input, waited for at the job's end. Its standard output is thrown away and its
// standard error kept aside, so that neither reaches the screen; the last line of it goes into
// the message of a failure.
class PrintCommand {
  public:
    // Starts the command; throws PrinterError when it cannot be started.
    explicit PrintCommand(std::string command);
    // A job left unfinished: the command's input is closed and it is not waited for.
    ~PrintCommand();
    PrintCommand(const PrintCommand&) = delete;
    PrintCommand& operator=(const PrintCommand&) = delete;

    // Throws PrinterError 24 when the command takes nothing for the printer time-out, 25 when
    // it ends before it has taken everything; PrintingStopped (the job given up) when the stop
    // key is pressed while it waits.
    void Write(std::string_view bytes);
    // Ends the input and waits for the command, no longer than the printer time-out (then it is
    // ended, and the error is 24). Throws PrinterError 25 when it exited with a status other
    // than 0, was ended by a signal, or left some of the job unread; PrintingStopped when the
    // stop key is pressed meanwhile.
    void Finish();
    // Gives the job up: the command (with whatever it started) is ended and reaped.
    void Abandon();

  private:
    int WaitForExit();
    [[noreturn]] void FailWithVerdict(int status);
    std::string LastErrorLine() const;
    void CloseInput();
    void Release();

    std::string command_;
    pid_t pid_ = -1;
    int pidFd_ = -1;
    int input_ = -1;   // our end of the pipe
    int unread_ = -1;  // the command's end, held to count what it left unread
    int errors_ = -1;  // the command's standard error
    bool reaped_ = false;
};

}  // namespace console
