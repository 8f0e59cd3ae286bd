#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "console/print_command.h"
#include "console/printer.h"

namespace console {
namespace {

int ErrorNumberOf(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
            return 27;
        case EAGAIN:
            return 24;
        default:
            return 25;
    }
}

void WriteAll(int fd, std::string_view bytes, const std::string& where) {
    while (!bytes.empty()) {
        pollfd p{fd, POLLOUT, 0};
        switch (WaitOnPrinter(std::span<pollfd>(&p, 1), kPrinterWriteTimeoutMs)) {
            case PrinterWait::kTimedOut:
                FailPrinter(EAGAIN, where);
            case PrinterWait::kStopped:
                throw PrintingStopped{};
            case PrinterWait::kReady:
                break;
        }
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            FailPrinter(errno, where);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

class FilePrinterSink : public PrinterSink {
  public:
    FilePrinterSink(std::string path, bool followLink)
        : path_(std::move(path)), followLink_(followLink) {}
    ~FilePrinterSink() override {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    void Send(std::string_view bytes) override {
        if (fd_ < 0) {
            int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | (followLink_ ? 0 : O_NOFOLLOW);
            // A FIFO holds the open until it has a reader; a signal that ends the program ends
            // that wait too (the waiter acts on it), any other is waited through.
            WaitOnPrinter({}, 0);  // what the report shows is on the screen while it waits
            while ((fd_ = open(path_.c_str(), flags, 0644)) < 0 && errno == EINTR) {
                WaitOnPrinter({}, 0);
            }
            if (fd_ < 0 && errno == ELOOP && !followLink_) {
                throw PrinterError(ErrorNumberOf(ELOOP),
                                   "printer " + path_ +
                                       " is a symbolic link: the printer file is not written "
                                       "through a link (name a path in LPT1 to print there)");
            }
            if (fd_ < 0) {
                FailPrinter(errno, path_);
            }
        }
        WriteAll(fd_, bytes, path_);
    }

  private:
    std::string path_;
    // A path that the user gave is followed as given; the default name is not.
    bool followLink_;
    int fd_ = -1;
};

class PipePrinterSink : public PrinterSink {
  public:
    explicit PipePrinterSink(std::string command) : command_(std::move(command)) {}
    // Bytes sent outside a report still reach the command before the program ends.
    ~PipePrinterSink() override {
        try {
            EndJob();
        } catch (const PrinterError&) {
        }
    }

    void BeginJob() override {
        if (!job_) {
            job_ = std::make_unique<PrintCommand>(command_);
        }
    }

    // Bytes outside a report start a job of their own, which ends with the next report's end.
    void Send(std::string_view bytes) override {
        BeginJob();
        try {
            job_->Write(bytes);
        } catch (const PrinterError&) {
            job_.reset();
            throw;
        }
    }

    void EndJob() override {
        if (job_) {
            std::unique_ptr<PrintCommand> job = std::move(job_);
            job->Finish();
        }
    }

    void AbandonJob() override {
        if (job_) {
            job_->Abandon();
            job_.reset();
        }
    }

  private:
    std::string command_;
    std::unique_ptr<PrintCommand> job_;
};

// The file lpt1.txt, each report also handed to the viewer once it is complete.
class PagerPrinterSink : public PrinterSink {
  public:
    PagerPrinterSink(std::string path, ReportViewer viewer)
        : file_(path, false), path_(std::move(path)), viewer_(std::move(viewer)) {}

    void BeginJob() override { job_.clear(); }
    void Send(std::string_view bytes) override {
        file_.Send(bytes);
        job_.append(bytes);
    }
    void EndJob() override {
        if (job_.empty()) {
            return;
        }
        std::string verdict = viewer_(job_);
        job_.clear();
        if (!verdict.empty()) {
            notice_ = verdict + " - the report is in " + path_;
        }
    }
    std::string TakeNotice() override { return std::exchange(notice_, ""); }
    // A stopped report is not shown.
    void AbandonJob() override { job_.clear(); }

  private:
    FilePrinterSink file_;
    std::string path_;
    ReportViewer viewer_;
    std::string job_;
    std::string notice_;
};

}  // namespace

namespace {

PrinterWaiter& Waiter() {
    static PrinterWaiter waiter;
    return waiter;
}

PrinterWait PlainWait(std::span<pollfd> descriptors, int timeoutMs) {
    int ready;
    while ((ready = poll(descriptors.data(), descriptors.size(), timeoutMs)) < 0 &&
           errno == EINTR) {
    }
    return ready > 0 ? PrinterWait::kReady : PrinterWait::kTimedOut;
}

}  // namespace

void SetPrinterWaiter(PrinterWaiter waiter) {
    Waiter() = std::move(waiter);
}

PrinterWait WaitOnPrinter(std::span<pollfd> descriptors, int timeoutMs) {
    return Waiter() ? Waiter()(descriptors, timeoutMs) : PlainWait(descriptors, timeoutMs);
}

void FailPrinter(int error, const std::string& where) {
    throw PrinterError(ErrorNumberOf(error), "printer " + where + ": " + std::strerror(error));
}

namespace {

constexpr const char* kDefaultPrinterFile = "lpt1.txt";

}  // namespace

std::string ConfiguredPrinterName() {
    const char* setting = std::getenv("LPT1");
    return setting && *setting ? setting : kDefaultPrinterFile;
}

std::unique_ptr<PrinterSink> OpenConfiguredPrinter(const ReportViewer& viewer) {
    return OpenPrinter(ConfiguredPrinterName(), viewer);
}

std::unique_ptr<PrinterSink> OpenPrinter(const std::string& target, const ReportViewer& viewer) {
    if (!target.empty() && target[0] == '|') {
        return std::make_unique<PipePrinterSink>(target.substr(1));
    }
    if (target == "pager") {
        if (viewer) {
            return std::make_unique<PagerPrinterSink>(kDefaultPrinterFile, viewer);
        }
        return std::make_unique<FilePrinterSink>(kDefaultPrinterFile, false);
    }
    // The default name is made in a directory that others may write to as well.
    return std::make_unique<FilePrinterSink>(target, target != kDefaultPrinterFile);
}

}  // namespace console
