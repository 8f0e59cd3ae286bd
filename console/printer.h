#pragma once

#include <poll.h>

#include <functional>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace console {

// A printer that failed: 24 time-out, 25 device fault, 27 out of paper.
class PrinterError : public std::runtime_error {
  public:
    PrinterError(int number, const std::string& what) : std::runtime_error(what), number_(number) {}
    int number() const { return number_; }

  private:
    int number_;
};

// The printer error for a system error number (errno) met on the printer named `where`: 27
// for a full disk, 24 when it took nothing in time, 25 for every other fault.
[[noreturn]] void FailPrinter(int error, const std::string& where);

// The stop key was pressed while the printer was waited for: the report is given up.
struct PrintingStopped {};

// What a wait on the printer's descriptors came to.
enum class PrinterWait { kReady, kTimedOut, kStopped };

// How the printer waits on its descriptors (their revents filled in), for at most the time-out.
// The full-screen program's waiter acts on the signals that end it and on the stop key at once;
// without one, a plain poll.
using PrinterWaiter = std::function<PrinterWait(std::span<pollfd>, int timeoutMs)>;
void SetPrinterWaiter(PrinterWaiter waiter);
PrinterWait WaitOnPrinter(std::span<pollfd> descriptors, int timeoutMs);

// Where the printer's bytes go, one job (a report) at a time.
class PrinterSink {
  public:
    virtual ~PrinterSink() = default;
    virtual void BeginJob() {}
    // Throws PrinterError when the bytes cannot be delivered.
    virtual void Send(std::string_view bytes) = 0;
    // Throws PrinterError when the job as a whole was not delivered.
    virtual void EndJob() {}
    // The job is given up: nothing more of it is delivered or waited for.
    virtual void AbandonJob() {}
    // What the printer has to say of the job just ended that is no failure of it (a pager that
    // could not show it); "" for nothing.
    virtual std::string TakeNotice() { return ""; }
};

// The first parallel printer: CR LF line ends and a line end after the last column.
class Printer {
  public:
    explicit Printer(std::unique_ptr<PrinterSink> sink) : sink_(std::move(sink)) {}

    void SetWidth(int width) { width_ = width; }
    // Text without ending the line; a line end is inserted after the last column.
    void Print(std::string_view text);
    void EndLine();
    void PrintLine(std::string_view text) {
        Print(text);
        EndLine();
    }
    // The form-feed byte as a line of its own.
    void EjectPage();
    // Delivers what is buffered.
    void Flush();
    // Each report is one job of the printer: a printer command is started for it and waited
    // for at its end, so that its failure is this report's.
    void BeginReport() { sink_->BeginJob(); }
    void EndReport() {
        Flush();
        sink_->EndJob();
    }
    // A report stopped or cut short: what is buffered is dropped and its job given up.
    void AbandonReport() {
        pending_.clear();
        column_ = 0;
        sink_->AbandonJob();
    }
    // What the printer has to say of the report just ended, once; "" for nothing.
    std::string TakeNotice() { return sink_->TakeNotice(); }

  private:
    std::unique_ptr<PrinterSink> sink_;
    std::string pending_;
    int width_ = 132;
    int column_ = 0;
};

// Keeps every byte, for tests.
class CapturePrinterSink : public PrinterSink {
  public:
    explicit CapturePrinterSink(std::string& bytes) : bytes_(bytes) {}
    void Send(std::string_view bytes) override { bytes_.append(bytes); }

  private:
    std::string& bytes_;
};

// Shows a finished report (the printer's bytes) on the screen: "" when it did, else why not.
using ReportViewer = std::function<std::string(std::string_view printed)>;

// The sink the LPT1 setting names: a file or device opened for appending, or "|command", a
// command started for each report; unset, the file lpt1.txt in the current directory. "pager"
// is lpt1.txt too, each report also shown by the viewer once it is complete (without a viewer,
// lpt1.txt alone).
std::unique_ptr<PrinterSink> OpenConfiguredPrinter(const ReportViewer& viewer = nullptr);
// The sink of a printer named as the LPT1 setting names one.
std::unique_ptr<PrinterSink> OpenPrinter(const std::string& target,
                                         const ReportViewer& viewer = nullptr);
// The printer as the LPT1 setting names it, "lpt1.txt" when unset.
std::string ConfiguredPrinterName();

}  // namespace console
