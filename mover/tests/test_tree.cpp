/*
 * Builds small file trees for tests and reads them back. CreateTree turns entries such as
 * "A.TXT=a" into files, directories, pipes and links, and TreeListing turns what is on disk into
 * the same notation, so a test can compare a whole tree with a list of strings. The marks in
 * CreateTree and ListingEntry therefore have to change together. Temporary directories and mounts
 * live as long as the objects that hold them.
 */
#include "mover/tests/test_tree.h"

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <stdexcept>

#include "tests/support/temp_directory.h"

namespace mover::testing {

TempDir::TempDir(const fs::path& parent)
    : path_(testing_support::MakeTempDirectory("mover-test", parent)) {}

TempDir::~TempDir() {
    testing_support::RemoveTempDirectory(path_);
}

std::unique_ptr<TmpfsMount> TmpfsMount::Create(std::size_t bytes) {
    // The constructor is private, which rules out std::make_unique. When the mount failed,
    // returning null destroys the object and with it the directory made for the mount point.
    std::unique_ptr<TmpfsMount> mount(new TmpfsMount(bytes));
    return mount->mount_.mounted() ? std::move(mount) : nullptr;
}

bool OnSameDevice(const fs::path& a, const fs::path& b) {
    struct stat first {};
    struct stat second {};
    // False also when either path cannot be examined, not just when the devices differ.
    return stat(a.c_str(), &first) == 0 && stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev;
}

void WriteFile(const fs::path& path, std::string_view content) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string ReadFile(const fs::path& path) {
    return testing_support::ReadFileBytes(path);
}

std::string RandomBytes(std::size_t size, unsigned seed) {
    // The standard fixes this generator's sequence, so the same seed and size give the same bytes
    // on every run.
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& byte : bytes) {
        byte = static_cast<char>(random());
    }
    return bytes;
}

void CreateTree(const fs::path& root, const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
        // The first mark decides, so "A=x@y" is a file A holding "x@y". A final "/" or "|" is
        // tested before it and wins. Entries are made in order and a file's directory is not
        // created for it: "SUB/" has to come before "SUB/A.TXT=a".
        const std::size_t mark = entry.find_first_of("=@");
        if (entry.ends_with('/')) {
            fs::create_directories(root / entry);
        } else if (entry.ends_with('|')) {
            const fs::path path = root / entry.substr(0, entry.size() - 1);
            if (mkfifo(path.c_str(), 0644) != 0) {
                throw std::runtime_error("cannot make pipe " + path.string());
            }
        } else if (mark != std::string::npos && entry[mark] == '@') {
            fs::create_symlink(entry.substr(mark + 1), root / entry.substr(0, mark));
        } else if (mark != std::string::npos) {
            WriteFile(root / entry.substr(0, mark), entry.substr(mark + 1));
        } else {
            throw std::invalid_argument("unknown tree entry " + entry);
        }
    }
}

namespace {

std::string ListingEntry(const fs::directory_entry& entry, const std::string& name) {
    // The status of the entry itself, not of a link's target, so a link is listed as a link even
    // when it leads nowhere.
    const fs::file_status status = entry.symlink_status();
    switch (status.type()) {
        case fs::file_type::directory:
            return name + "/";
        case fs::file_type::symlink:
            return name + "@" + fs::read_symlink(entry.path()).string();
        case fs::file_type::fifo:
            return name + "|";
        case fs::file_type::regular:
            return name + "=" + ReadFile(entry.path());
        default:
            return name + "?";
    }
}

}  // namespace

std::vector<std::string> TreeListing(const fs::path& root) {
    std::vector<std::string> listing;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        listing.push_back(ListingEntry(entry, entry.path().lexically_relative(root).string()));
    }
    // Directory iteration has no defined order. Whole entries are compared, marks and contents
    // included, so "A.TXT.BAK=b" sorts before "A.TXT=a".
    std::sort(listing.begin(), listing.end());
    return listing;
}

}  // namespace mover::testing
