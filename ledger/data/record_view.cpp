/*
 * A transactions file is mapped into memory so that its records can be read in place, and stored
 * fields are turned into padded text. The constructor opens, measures and maps the file, and the
 * destructor releases what was mapped. Views over memory supplied by the caller share the same
 * reading code but own nothing.
 */
#include "ledger/data/record_view.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "dos/error_numbers.h"
#include "ledger/data/file_services.h"
#include "ledger/data/ledger_error.h"
#include "ledger/data/number_text.h"

namespace ledger {
namespace {

[[noreturn]] void Fail(const std::string& path) {
    int saved = errno;
    throw LedgerError(dos::ErrorNumberOf(saved), step::kReadTransaction,
                      path + ": cannot read the records: " + std::strerror(saved));
}

}  // namespace

RecordView::RecordView(const TransactionsFile& file) {
    int fd = open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        Fail(file.path());
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        close(fd);
        Fail(file.path());
    }
    length_ = static_cast<size_t>(st.st_size);
    // mmap refuses a length of zero, so an empty file stays unmapped and every field reads as
    // empty.
    if (length_ > 0) {
        void* mapped = mmap(nullptr, length_, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (mapped == MAP_FAILED) {
            close(fd);
            Fail(file.path());
        }
        bytes_ = static_cast<const char*>(mapped);
        mapped_ = true;
    }
    // The mapping outlives the descriptor.
    close(fd);
}

RecordView::~RecordView() {
    if (mapped_) {
        munmap(const_cast<char*>(bytes_), length_);
    }
}

TransactionRecord RecordView::Record(int k) const {
    return TransactionRecord::FromBytes(Field(k, kWholeRecord));
}

void AppendField(std::string& out, std::string_view field, FieldPlace place) {
    out.append(field);
    // The field must not be longer than its place, or the unsigned subtraction wraps round.
    out.append(place.width - field.size(), ' ');
}

void AppendDateText(std::string& out, std::string_view storedDate) {
    std::string date;
    // Padding first gives all three parts their characters: a stored "1215" becomes "12-15-" and
    // two blanks.
    AppendField(date, storedDate, kDatePlace);
    out.append(date, 0, 2).append("-").append(date, 2, 2).append("-").append(date, 4, 2);
}

}  // namespace ledger
