#include "mover/file_copy.h"

#include <fcntl.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace mover {

namespace {

constexpr std::uint64_t kKernelChunk = std::uint64_t{8} << 20;
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

constexpr std::uint64_t kWriteBackStep = std::uint64_t{8} << 20;

// Hands a long copy to the disk as it grows, so that the disk writes while the copy goes on
// instead of all at the sync that makes it durable, which also reports what failed. A short copy
// is left to that sync.
class WriteBack {
  public:
    explicit WriteBack(int fd) : fd_(fd) {}
    void CopiedUpTo(std::uint64_t position) {
        if (position < started_) {
            started_ = position;
        } else if (position - started_ >= kWriteBackStep) {
            sync_file_range(fd_, static_cast<off_t>(started_),
                            static_cast<off_t>(position - started_), SYNC_FILE_RANGE_WRITE);
            started_ = position;
        }
    }

  private:
    int fd_;
    std::uint64_t started_ = 0;
};

bool IsUnsupported(int err) {
    return err == EXDEV || err == EINVAL || err == ENOSYS || err == EOPNOTSUPP;
}

// Copies pieces at the same offset in both files, by the best way the two file systems share:
// copy_file_range, else sendfile, else a read and a write.
class PieceCopier {
  public:
    PieceCopier(int in, int out, const CopiedUpTo& progress)
        : in_(in), out_(out), writeBack_(out), progress_(progress) {}

    // Copies up to length bytes from offset; fewer only at the end of the source. The bytes
    // copied, or none on failure.
    std::optional<std::uint64_t> Range(std::uint64_t offset, std::uint64_t length) {
        std::uint64_t copied = 0;
        while (copied < length) {
            const ssize_t got = Piece(offset + copied, std::min(length - copied, kKernelChunk));
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got < 0 && way_ != Way::kReadWrite && IsUnsupported(errno)) {
                way_ = way_ == Way::kCopyFileRange ? Way::kSendfile : Way::kReadWrite;
                continue;
            }
            if (got < 0) {
                return std::nullopt;
            }
            if (got == 0) {
                break;
            }
            copied += static_cast<std::uint64_t>(got);
            writeBack_.CopiedUpTo(offset + copied);
            if (progress_) {
                progress_(offset + copied);
            }
        }
        return copied;
    }

    // Copies from offset to the end of the source: the end, or none on failure. Only a plain
    // read of nothing proves the source exhausted, whatever a kernel transfer said.
    std::optional<std::uint64_t> Rest(std::uint64_t offset) {
        for (;;) {
            const std::optional<std::uint64_t> got = Range(offset, kKernelChunk);
            if (!got) {
                return std::nullopt;
            }
            if (*got == 0) {
                if (way_ == Way::kReadWrite) {
                    return offset;
                }
                way_ = Way::kReadWrite;
            }
            offset += *got;
        }
    }

  private:
    enum class Way { kCopyFileRange, kSendfile, kReadWrite };

    ssize_t Piece(std::uint64_t offset, std::uint64_t length) {
        loff_t inOffset = static_cast<loff_t>(offset);
        switch (way_) {
            case Way::kCopyFileRange: {
                loff_t outOffset = inOffset;
                return copy_file_range(in_, &inOffset, out_, &outOffset, length, 0);
            }
            case Way::kSendfile:
                if (lseek(out_, inOffset, SEEK_SET) < 0) {
                    return -1;
                }
                return sendfile(out_, in_, &inOffset, length);
            case Way::kReadWrite:
                break;
        }
        return ReadAndWrite(inOffset, std::min<std::uint64_t>(length, kBufferSize));
    }

    ssize_t ReadAndWrite(off_t offset, std::size_t length) {
        if (!buffer_) {
            buffer_ = std::make_unique_for_overwrite<char[]>(kBufferSize);
        }
        const ssize_t got = pread(in_, buffer_.get(), length, offset);
        if (got <= 0) {
            return got;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t written = pwrite(out_, buffer_.get() + done,
                                           static_cast<std::size_t>(got - done), offset + done);
            if (written < 0 && errno == EINTR) {
                continue;
            }
            if (written <= 0) {
                return -1;  // a write of nothing is a full disk that gave no errno
            }
            done += written;
        }
        return got;
    }

    int in_;
    int out_;
    Way way_ = Way::kCopyFileRange;
    WriteBack writeBack_;
    const CopiedUpTo& progress_;
    std::unique_ptr<char[]> buffer_;
};

// Where the next extent that holds data begins and ends, at or after offset; none when only a
// hole is left. A file system that cannot tell holes shows the rest as data.
struct Extent {
    std::uint64_t start;
    std::uint64_t end;
};

std::optional<Extent> NextData(int fd, std::uint64_t offset, std::uint64_t size) {
    const off_t data = lseek(fd, static_cast<off_t>(offset), SEEK_DATA);
    if (data < 0) {
        if (errno == ENXIO) {
            return std::nullopt;
        }
        return Extent{offset, size};
    }
    const off_t hole = lseek(fd, data, SEEK_HOLE);
    const std::uint64_t end = hole < 0 ? size : static_cast<std::uint64_t>(hole);
    return Extent{static_cast<std::uint64_t>(data), std::max<std::uint64_t>(end, data)};
}

}  // namespace

std::optional<std::uint64_t> CopyFileData(int in, int out, const CopiedUpTo& progress) {
    struct stat info {};
    if (fstat(in, &info) != 0) {
        return std::nullopt;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    PieceCopier copier(in, out, progress);
    std::uint64_t offset = 0;
    while (offset < size) {
        const std::optional<Extent> extent = NextData(in, offset, size);
        if (!extent) {
            offset = size;
            break;
        }
        const std::optional<std::uint64_t> copied =
            copier.Range(extent->start, extent->end - extent->start);
        if (!copied) {
            return std::nullopt;
        }
        offset = extent->start + *copied;
        if (*copied < extent->end - extent->start) {
            break;  // the source ended early: Rest proves where
        }
    }
    const std::optional<std::uint64_t> end = copier.Rest(offset);
    // A hole at the end has no data to copy: the length is set instead.
    if (!end || ftruncate(out, static_cast<off_t>(*end)) != 0) {
        return std::nullopt;
    }
    return end;
}

}  // namespace mover
