#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "console/printer.h"
#include "ledger/batch/batch_request.h"

namespace ledger::batch {

// Where a report printed without the screen goes: the printer it is printed on, and what is
// done with it once it has printed in full.
class ReportOutput {
  public:
    virtual ~ReportOutput() = default;
    virtual console::Printer& printer() = 0;
    // Called once the report has printed in full; throws when its bytes cannot be delivered.
    virtual void Finish() {}
};

// The printer byte stream itself, into a printer sink.
class PrinterStreamOutput : public ReportOutput {
  public:
    explicit PrinterStreamOutput(std::unique_ptr<console::PrinterSink> sink)
        : printer_(std::move(sink)) {}
    console::Printer& printer() override { return printer_; }

  private:
    console::Printer printer_;
};

// Writes a report's printer bytes (CR LF line ends, form feeds, up to 132 columns) as a file.
using ReportFileWriter = std::function<void(std::string_view printerBytes)>;

// The bytes kept aside while the report prints, and written by `write` once it is complete, so
// that a report that fails half-way writes nothing.
class CapturedOutput : public ReportOutput {
  public:
    explicit CapturedOutput(ReportFileWriter write);
    console::Printer& printer() override { return printer_; }
    void Finish() override { write_(bytes_); }

  private:
    std::string bytes_;
    console::Printer printer_;
    ReportFileWriter write_;
};

// A printer sink onto a stream (standard output for "-"); a stream that fails is a printer
// fault.
class StreamPrinterSink : public console::PrinterSink {
  public:
    StreamPrinterSink(std::ostream& stream, std::string name)
        : stream_(stream), name_(std::move(name)) {}
    void Send(std::string_view bytes) override;
    void EndJob() override;

  private:
    std::ostream& stream_;
    std::string name_;
};

// The output a --print request asks for: the PDF file, the --output printer, or the printer
// of the LPT1 setting; "-" for either of the last two is `standardOutput`.
std::unique_ptr<ReportOutput> OutputFor(const BatchRequest& request, std::ostream& standardOutput);

}  // namespace ledger::batch
