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

// Writes all of it or nothing: a record that fails is taken back out of the file.
void WriteWhole(int fd, std::string_view bytes) {
    off_t before = lseek(fd, 0, SEEK_CUR);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        ssize_t n = write(fd, rest.data(), rest.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            int cause = n < 0 ? errno : ENOSPC;
            if (before >= 0 && ftruncate(fd, before) == 0) {
                lseek(fd, before, SEEK_SET);
            }
            // A disk found full while a record is written is a device error here.
            throw Failure{
                cause == ENOSPC || cause == EDQUOT ? error::kDeviceIoError : ErrorCodeOf(cause),
                std::strerror(cause)};
        }
        rest.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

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
    mode_ = Mode::kWriting;
}

void FileSlot::Close() {
    if (mode_ == Mode::kEmpty) {
        return;
    }
    int fd = fd_;
    bool writing = mode_ == Mode::kWriting;
    std::string last = pending_ + '\x1A';
    fd_ = -1;
    mode_ = Mode::kEmpty;
    reader_.reset();
    pending_.clear();
    if (!writing) {
        close(fd);
        return;
    }
    try {
        WriteWhole(fd, last);
    } catch (const Failure&) {
        close(fd);
        throw;
    }
    int synced = fdatasync(fd);
    int error = errno;
    if (close(fd) != 0 || synced != 0) {
        FailWith(synced != 0 ? error : errno);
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
    RequireMode(Mode::kWriting);
    pending_.append(bytes);
    size_t whole = pending_.size() / kRecord * kRecord;
    std::vector<Failure> lost;
    for (size_t at = 0; at < whole; at += kRecord) {
        try {
            WriteWhole(fd_, std::string_view(pending_).substr(at, kRecord));
        } catch (const Failure& failure) {
            lost.push_back(failure);
        }
    }
    pending_.erase(0, whole);
    return lost;
}

}  // namespace nattern
