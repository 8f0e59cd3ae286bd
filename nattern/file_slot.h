#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "nattern/byte_reader.h"
#include "nattern/nattern_error.h"

namespace nattern {

// The one file slot that send and capture share: the send file opened for reading, or the
// capture file opened for writing, in 128-byte records with a closing 1Ah byte.
class FileSlot {
  public:
    enum class Mode { kEmpty, kReading, kWriting };

    FileSlot() = default;
    ~FileSlot();
    FileSlot(const FileSlot&) = delete;
    FileSlot& operator=(const FileSlot&) = delete;

    // Each throws Failure with the system's error number.
    void OpenForReading(const std::string& path);
    void OpenForWriting(const std::string& path);
    // A capture file gets its last record and the closing byte, and reaches the disk.
    void Close();
    bool AtEnd();
    // The bytes of the send file that are ready, up to `most`; then Skip those taken.
    std::string_view ReadAhead(size_t most);
    void Skip(size_t count) { reader_->Skip(count); }
    // Each 128-byte record that fills is written; one that cannot be is lost, and its failure
    // is given back, one for each such record.
    [[nodiscard]] std::vector<Failure> Write(std::string_view bytes);
    // As Write, for bytes that stream in: the records that fill are written together once a
    // page (4 KiB) of them has filled, and any that filled before with the next Write (of
    // nothing, before the program waits).
    [[nodiscard]] std::vector<Failure> Hold(std::string_view bytes);

    Mode mode() const { return mode_; }

  private:
    void RequireMode(Mode wanted) const;
    void WriteWhole(std::string_view bytes);
    void WriteRecords(std::string_view records, std::vector<Failure>& lost);
    std::vector<Failure> Append(std::string_view bytes, size_t writeFrom);

    int fd_ = -1;
    // Where a capture file ends: kept here rather than asked of the system at every record.
    off_t end_ = 0;
    Mode mode_ = Mode::kEmpty;
    std::unique_ptr<ByteReader> reader_;
    std::string pending_;
};

}  // namespace nattern
