/*
 * Chooses a report's destination, with a PDF request taking precedence over a named printer, and
 * turns stream failures into printer errors.
 */
#include "ledger/batch/report_output.h"

#include "ledger/batch/pdf_output.h"

namespace ledger::batch {
namespace {

constexpr int kDeviceFault = 25;

}  // namespace

// The sink fills bytes_, so bytes_ must stay declared before printer_, which is built on it.
CapturedOutput::CapturedOutput(ReportFileWriter write)
    : printer_(std::make_unique<console::CapturePrinterSink>(bytes_)), write_(std::move(write)) {}

void StreamPrinterSink::Send(std::string_view bytes) {
    stream_.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!stream_) {
        throw console::PrinterError(kDeviceFault, "printer " + name_ + ": cannot write");
    }
}

void StreamPrinterSink::EndJob() {
    // A buffered stream can accept the bytes in Send and fail only when flushed here.
    if (!stream_.flush()) {
        throw console::PrinterError(kDeviceFault, "printer " + name_ + ": cannot write");
    }
}

std::unique_ptr<ReportOutput> OutputFor(const BatchRequest& request, std::ostream& standardOutput) {
    if (request.pdf) {
        return PdfOutput(*request.pdf, request.paper);
    }
    // The configured name is looked up even when the request names an output, since value_or's
    // argument is evaluated first.
    std::string target = request.output.value_or(console::ConfiguredPrinterName());
    if (target == "-") {
        return std::make_unique<PrinterStreamOutput>(
            std::make_unique<StreamPrinterSink>(standardOutput, "standard output"));
    }
    return std::make_unique<PrinterStreamOutput>(console::OpenPrinter(target));
}

}  // namespace ledger::batch
