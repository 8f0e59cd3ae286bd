#include "mover/file_copy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace mover {

namespace {

constexpr std::size_t kKernelChunk = std::size_t{8} << 20;
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

enum class Outcome { kDone, kUnsupported, kFailed };

// Hands a long copy to the disk as it grows, so that the disk writes while the copy goes on
// instead of all at the sync that makes it durable, which also reports what failed. A short copy
// is left to that sync.
class WriteBack {
  public:
    explicit WriteBack(int fd) : fd_(fd) {}
    void CopiedUpTo(std::uint64_t total) {
        if (total - started_ >= kWriteBackStep) {
            sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(total - started_),
                            SYNC_FILE_RANGE_WRITE);
            started_ = total;
        }
    }

  private:
    int fd_;
    std::uint64_t started_ = 0;
};

bool IsUnsupported(int err) {
    return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// Runs one kernel transfer until it reports the end, counting what it copied. Both the read
// and the write position move with it, so a fallback goes on from where it stopped.
template <typename Transfer>
Outcome KernelCopy(Transfer transfer, std::uint64_t& total, WriteBack& write_back) {
    for (;;) {
        const ssize_t copied = transfer();
        if (copied > 0) {
            total += static_cast<std::uint64_t>(copied);
            write_back.CopiedUpTo(total);
            continue;
        }
        if (copied == 0) {
            return Outcome::kDone;
        }
        if (errno != EINTR) {
            return IsUnsupported(errno) ? Outcome::kUnsupported : Outcome::kFailed;
        }
    }
}

bool WriteAll(int out, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = write(out, data, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return false;
        }
        data += written;
        size -= static_cast<std::size_t>(written);
    }
    return true;
}

bool BufferedCopy(int in, int out, std::uint64_t& total, WriteBack& write_back) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(kBufferSize);
    for (;;) {
        const ssize_t got = read(in, buffer.get(), kBufferSize);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            return got == 0;
        }
        if (!WriteAll(out, buffer.get(), static_cast<std::size_t>(got))) {
            return false;
        }
        total += static_cast<std::uint64_t>(got);
        write_back.CopiedUpTo(total);
    }
}

}  // namespace

std::optional<std::uint64_t> CopyFileData(int in, int out) {
    std::uint64_t total = 0;
    WriteBack write_back(out);
    Outcome outcome =
        KernelCopy([&] { return copy_file_range(in, nullptr, out, nullptr, kKernelChunk, 0); },
                   total, write_back);
    if (outcome == Outcome::kUnsupported) {
        outcome =
            KernelCopy([&] { return sendfile(out, in, nullptr, kKernelChunk); }, total, write_back);
    }
    // Only a plain read of nothing proves the source exhausted, whatever a kernel transfer said.
    if (outcome == Outcome::kFailed || !BufferedCopy(in, out, total, write_back)) {
        return std::nullopt;
    }
    return total;
}

}  // namespace mover
