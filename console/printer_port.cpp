#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/printer.h"

namespace console {
namespace {

// A printer that takes no byte for this long has timed out.
constexpr int kWriteTimeoutMs = 10000;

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

[[noreturn]] void Fail(int error, const std::string& where) {
    throw PrinterError(ErrorNumberOf(error), "printer " + where + ": " + std::strerror(error));
}

void WriteAll(int fd, std::string_view bytes, const std::string& where) {
    while (!bytes.empty()) {
        pollfd p{fd, POLLOUT, 0};
        int ready = poll(&p, 1, kWriteTimeoutMs);
        if (ready == 0) {
            Fail(EAGAIN, where);
        }
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        ssize_t n = write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            Fail(errno, where);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

class FilePrinterSink : public PrinterSink {
  public:
    explicit FilePrinterSink(std::string path) : path_(std::move(path)) {}
    ~FilePrinterSink() override {
        if (fd_ >= 0) {
            close(fd_);
        }
    }

    void Send(std::string_view bytes) override {
        if (fd_ < 0) {
            fd_ = open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
            if (fd_ < 0) {
                Fail(errno, path_);
            }
        }
        WriteAll(fd_, bytes, path_);
    }

  private:
    std::string path_;
    int fd_ = -1;
};

class PipePrinterSink : public PrinterSink {
  public:
    explicit PipePrinterSink(std::string command) : command_(std::move(command)) {}
    ~PipePrinterSink() override {
        if (pipe_) {
            pclose(pipe_);
        }
    }

    void Send(std::string_view bytes) override {
        if (!pipe_) {
            // A command that goes away must show as a write error, not end the program.
            signal(SIGPIPE, SIG_IGN);
            pipe_ = popen(command_.c_str(), "w");
            if (!pipe_) {
                Fail(errno, command_);
            }
        }
        WriteAll(fileno(pipe_), bytes, command_);
    }

  private:
    std::string command_;
    FILE* pipe_ = nullptr;
};

}  // namespace

std::unique_ptr<PrinterSink> OpenConfiguredPrinter() {
    const char* setting = std::getenv("LPT1");
    std::string target = setting && *setting ? setting : "lpt1.txt";
    if (target[0] == '|') {
        return std::make_unique<PipePrinterSink>(target.substr(1));
    }
    return std::make_unique<FilePrinterSink>(target);
}

}  // namespace console
