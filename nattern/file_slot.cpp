#include "nattern/file_slot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "nattern/nattern_error.h"

namespace nattern {
namespace {

constexpr size_t kRecord = 128;

[[noreturn]] void FailWith(int error) {
    throw Failure{ErrorCodeOf(error), std::strerror(error)};
}

// Opens without waiting (a FIFO would block), then insists on a regular file.
int OpenRegular(const std::string& path, int flags, int notRegularCode) {
    int fd = open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0 && errno == ELOOP && (flags & O_NOFOLLOW)) {
        throw Failure{error::kBadFileName,
                      path + " is a symbolic link: a capture is not written through a link"};
    }
    if (fd < 0) {
        FailWith(errno);
    }
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        throw Failure{notRegularCode, path + " is not a regular file"};
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

// A disk found full while a record is written is a device error here.
Failure WriteFailure(int cause) {
    return Failure{cause == ENOSPC || cause == EDQUOT ? error::kDeviceIoError : ErrorCodeOf(cause),
                   std::strerror(cause)};
}

// Writes at `offset`, where the file ends, as much of the bytes as the file takes; how many,
// and why it stopped short (0 when it did not).
size_t WriteAll(int fd, off_t offset, std::string_view bytes, int& cause) {
    size_t done = 0;
    cause = 0;
    while (done < bytes.size()) {
        ssize_t n =
            pwrite(fd, bytes.data() + done, bytes.size() - done, offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            cause = n < 0 ? errno : ENOSPC;
            break;
        }
        done += static_cast<size_t>(n);
    }
    return done;
}

}  // namespace

// Writes all of it or nothing: what of a failed write reached the file is taken back out.
void FileSlot::WriteWhole(std::string_view bytes) {
    int cause = 0;
    size_t done = WriteAll(fd_, end_, bytes, cause);
    if (cause == 0) {
        end_ += static_cast<off_t>(done);
        return;
    }
    if (done > 0) {
        ftruncate(fd_, end_);
    }
    throw WriteFailure(cause);
}

// The whole records in one write; where that stops short, the records it did not finish go
// one at a time, so that each one that cannot be written is lost by itself.
void FileSlot::WriteRecords(std::string_view records, std::vector<Failure>& lost) {
    int cause = 0;
    size_t done = WriteAll(fd_, end_, records, cause);
    size_t whole = done / kRecord * kRecord;
    end_ += static_cast<off_t>(whole);
    if (cause == 0) {
        return;
    }
    if (done > whole) {
        ftruncate(fd_, end_);
    }
    for (size_t at = whole; at < records.size(); at += kRecord) {
        try {
            WriteWhole(records.substr(at, kRecord));
        } catch (const Failure& failure) {
            lost.push_back(failure);
        }
    }
}

FileSlot::~FileSlot() {
    try {
        Close();
    } catch (const Failure&) {
        // Nothing is left to tell it to.
    }
}

void FileSlot::OpenForReading(const std::string& path) {
    Close();
    // A directory or a device is no file to send: as if no such file were there.
    fd_ = OpenRegular(path, O_RDONLY, error::kFileNotFound);
    mode_ = Mode::kReading;
    reader_ = std::make_unique<ByteReader>(fd_);
}

void FileSlot::OpenForWriting(const std::string& path) {
    Close();
    // In a shared directory another user's link must not make the capture overwrite the file
    // it points to.
    fd_ = OpenRegular(path, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, error::kBadFileName);
    end_ = 0;
    mode_ = Mode::kWriting;
}

void FileSlot::Close() {
    if (mode_ == Mode::kEmpty) {
        return;
    }
    int fd = fd_;
    bool writing = mode_ == Mode::kWriting;
    // Records still held go as they would have gone, each lost by itself.
    std::vector<Failure> lost;
    if (writing) {
        lost = Write({});
    }
    std::string last = pending_ + '\x1A';
    mode_ = Mode::kEmpty;
    reader_.reset();
    pending_.clear();
    if (!writing) {
        fd_ = -1;
        close(fd);
        return;
    }
    try {
        WriteWhole(last);
    } catch (const Failure&) {
        fd_ = -1;
        close(fd);
        throw;
    }
    fd_ = -1;
    int synced = fdatasync(fd);
    int error = errno;
    if (close(fd) != 0 || synced != 0) {
        FailWith(synced != 0 ? error : errno);
    }
    if (!lost.empty()) {
        throw lost.front();
    }
}

void FileSlot::RequireMode(Mode wanted) const {
    if (mode_ == Mode::kEmpty) {
        throw Failure{error::kBadFileNumber, "no file is open"};
    }
    if (mode_ != wanted) {
        throw Failure{error::kBadFileMode, "the file is open the other way"};
    }
}

bool FileSlot::AtEnd() {
    RequireMode(Mode::kReading);
    return reader_->AtEnd();
}

std::string_view FileSlot::ReadAhead(size_t most) {
    RequireMode(Mode::kReading);
    return reader_->Ahead(most);
}

std::vector<Failure> FileSlot::Write(std::string_view bytes) {
    return Append(bytes, kRecord);
}

std::vector<Failure> FileSlot::Hold(std::string_view bytes) {
    // While the line streams, one write a page of the file rather than one every pass.
    constexpr size_t kGathered = 4096;
    return Append(bytes, kGathered);
}

// Takes the bytes in and writes the whole records once there are `writeFrom` bytes of them.
std::vector<Failure> FileSlot::Append(std::string_view bytes, size_t writeFrom) {
    RequireMode(Mode::kWriting);
    pending_.append(bytes);
    size_t whole = pending_.size() / kRecord * kRecord;
    std::vector<Failure> lost;
    if (whole >= writeFrom) {
        WriteRecords(std::string_view(pending_).substr(0, whole), lost);
        pending_.erase(0, whole);
    }
    return lost;
}

}  // namespace nattern
