// Files of every kind moved onto another file system, by the built program and by coreutils mv
// from identical inputs in the same run: what each leaves at the destination and at the source
// must be the same, bytes, holes, owner, mode, times, extended attributes, ACLs and links alike.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "mover/tests/mover_process.h"
#include "mover/tests/test_tree.h"

namespace mover::testing {
namespace {

// What a tool printed on its standard output, run by the shell in a directory.
std::string ToolOutput(const fs::path& directory, const std::string& command) {
    const std::string line = "cd '" + directory.string() + "' && " + command + " 2>/dev/null";
    FILE* pipe = popen(line.c_str(), "r");
    if (pipe == nullptr) {
        return "(popen failed)";
    }
    std::string out;
    char buffer[4096];
    for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        out.append(buffer, got);
    }
    pclose(pipe);
    return out;
}

bool HaveTools() {
    return ToolOutput(
               ".", "for t in getfattr getfacl setfattr setfacl; do command -v $t; done | wc -l") ==
           "4\n";
}

void RunInShell(const fs::path& directory, const std::string& command) {
    ASSERT_EQ(std::system(("cd '" + directory.string() + "' && " + command).c_str()), 0) << command;
}

void WriteAt(const fs::path& path, off_t offset, std::string_view data) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(fd, 0) << path;
    EXPECT_EQ(pwrite(fd, data.data(), data.size(), offset), static_cast<ssize_t>(data.size()));
    close(fd);
}

void SetSize(const fs::path& path, off_t size) {
    ASSERT_EQ(truncate(path.c_str(), size), 0) << path;
}

// The same times on both inputs, so that what a move keeps of them can be compared.
void SetTimes(const fs::path& path) {
    const timespec times[2] = {{1'100'000'000, 111}, {1'200'000'000, 222'333'444}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << path;
}

// A file's bytes in short, read in large pieces so that a file of a gigabyte takes little time.
std::size_t ContentHash(const fs::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    std::string piece(std::size_t{1} << 20, '\0');
    std::size_t hash = 0;
    for (ssize_t got; fd >= 0 && (got = read(fd, piece.data(), piece.size())) > 0;) {
        hash = hash * 31 + std::hash<std::string_view>{}(std::string_view(piece.data(), got));
    }
    if (fd >= 0) {
        close(fd);
    }
    return hash;
}

// One line per entry of a directory: its kind and everything a move must keep of it, and the
// other names of the same file. The time of last access only where a move sets it: a source
// left behind has been read at a moment of its own.
enum class Access { kCompared, kIgnored };
std::string Portrait(const fs::path& directory, Access access = Access::kCompared) {
    std::map<std::string, struct stat> entries;
    std::map<ino_t, std::vector<std::string>> namesOf;
    for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
        struct stat info {};
        lstat(entry.path().c_str(), &info);
        const std::string name = entry.path().filename().string();
        entries[name] = info;
        namesOf[info.st_ino].push_back(name);
    }
    std::ostringstream out;
    for (auto& [name, info] : entries) {
        if (S_ISDIR(info.st_mode)) {
            out << name << "/ mode=" << std::oct << info.st_mode << std::dec << "\n";
            continue;
        }
        std::sort(namesOf[info.st_ino].begin(), namesOf[info.st_ino].end());
        out << name << " mode=" << std::oct << info.st_mode << std::dec << " owner=" << info.st_uid
            << ":" << info.st_gid << " size=" << info.st_size << " blocks=" << info.st_blocks
            << " links=" << info.st_nlink << " mtime=" << info.st_mtim.tv_sec << "."
            << info.st_mtim.tv_nsec;
        if (access == Access::kCompared) {
            out << " atime=" << info.st_atim.tv_sec << "." << info.st_atim.tv_nsec;
        }
        out << " names=";
        for (const std::string& other : namesOf[info.st_ino]) {
            out << other << ",";
        }
        if (S_ISLNK(info.st_mode)) {
            out << " target=" << fs::read_symlink(directory / name).string();
        } else if (S_ISREG(info.st_mode)) {
            out << " bytes=" << ContentHash(directory / name);
        }
        out << "\n";
    }
    out << ToolOutput(directory, "getfattr -h -d -m - -- * 2>/dev/null")
        << ToolOutput(directory, "getfacl -p -- * 2>/dev/null");
    return out.str();
}

// The extended attributes of the named files, without the names, as getfattr dumps them.
std::string AttributesOf(const fs::path& directory, const std::vector<std::string>& names) {
    std::string dump;
    for (const std::string& name : names) {
        std::istringstream lines(ToolOutput(directory, "getfattr -h -d -m - -- '" + name + "'"));
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("# file: ")) {
                dump += line + "\n";
            }
        }
    }
    return dump;
}

// A kind of file: how it is made in a directory, the names given to mv, and the pattern given
// to mover for the same files.
struct Kind {
    const char* name;
    std::function<void(const fs::path&)> make;
    std::vector<std::string> names;
    std::string pattern;
};

void MakePlain(const fs::path& dir) {
    WriteFile(dir / "A.DAT", RandomBytes(100'000, 1));
    ASSERT_EQ(chmod((dir / "A.DAT").c_str(), 04751), 0);
    ASSERT_EQ(chown((dir / "A.DAT").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((dir / "A.DAT").c_str(), 04751), 0);
    SetTimes(dir / "A.DAT");
}

void MakeEmpty(const fs::path& dir) {
    WriteFile(dir / "E.DAT", "");
    SetTimes(dir / "E.DAT");
}

// Data pieces at offsets of a file of the given size, holes between them.
std::function<void(const fs::path&)> MakeSparse(off_t size, std::vector<off_t> dataAt) {
    return [=](const fs::path& dir) {
        const fs::path path = dir / "S.DAT";
        WriteFile(path, "");
        for (const off_t offset : dataAt) {
            WriteAt(path, offset, RandomBytes(64 * 1024, static_cast<unsigned>(offset)));
        }
        SetSize(path, size);
        SetTimes(path);
    };
}

void MakeAttributes(const fs::path& dir) {
    WriteFile(dir / "X.DAT", "attributes");
    RunInShell(dir,
               "setfattr -n user.tag -v hello X.DAT && setfattr -n user.empty X.DAT && "
               "setfattr -n security.note -v kept X.DAT && setfattr -n trusted.note -v root X.DAT");
    SetTimes(dir / "X.DAT");
}

// A program that may bind low ports: the capability that a write or a change of owner takes off.
void MakeCapability(const fs::path& dir) {
    WriteFile(dir / "C.DAT", "a program");
    ASSERT_EQ(chown((dir / "C.DAT").c_str(), 65534, 65534), 0);
    RunInShell(dir,
               "setfattr -n security.capability -v "
               "0x0100000200040000000000000000000000000000 C.DAT");
    SetTimes(dir / "C.DAT");
}

void MakeAccessAcl(const fs::path& dir) {
    WriteFile(dir / "P.DAT", "private");
    RunInShell(dir, "setfacl -m u:65534:r,g:65534:rw,m::rw P.DAT");
    SetTimes(dir / "P.DAT");
}

// The files of a directory with a default ACL inherit it as their access ACL.
void MakeInheritedAcl(const fs::path& dir) {
    fs::create_directory(dir / "INHERIT");
    RunInShell(dir, "setfacl -d -m u:65534:rw INHERIT");
    WriteFile(dir / "INHERIT/I.DAT", "inherited");
    SetTimes(dir / "INHERIT/I.DAT");
}

std::function<void(const fs::path&)> MakeLinks(int count) {
    return [=](const fs::path& dir) {
        WriteFile(dir / "L1.DAT", RandomBytes(5000, 3));
        SetTimes(dir / "L1.DAT");
        for (int i = 2; i <= count; ++i) {
            const std::string name = "L" + std::to_string(i) + ".DAT";
            ASSERT_EQ(link((dir / "L1.DAT").c_str(), (dir / name).c_str()), 0);
        }
    };
}

void MakeSymlink(const fs::path& dir) {
    fs::create_symlink("../ELSEWHERE/TARGET.DAT", dir / "LINK");
    SetTimes(dir / "LINK");
}

constexpr off_t kMiB = 1024 * 1024;

const Kind kKinds[] = {
    {"plain", MakePlain, {"A.DAT"}, "A.DAT"},
    {"empty", MakeEmpty, {"E.DAT"}, "E.DAT"},
    {"hole at the start", MakeSparse(8 * kMiB, {7 * kMiB}), {"S.DAT"}, "S.DAT"},
    {"hole in the middle", MakeSparse(8 * kMiB, {0, 7 * kMiB}), {"S.DAT"}, "S.DAT"},
    {"hole at the end", MakeSparse(8 * kMiB, {0}), {"S.DAT"}, "S.DAT"},
    {"1 GiB with holes", MakeSparse(1024 * kMiB, {0, 300 * kMiB, 1000 * kMiB}), {"S.DAT"}, "S.DAT"},
    {"user, security and trusted attributes", MakeAttributes, {"X.DAT"}, "X.DAT"},
    {"file capability", MakeCapability, {"C.DAT"}, "C.DAT"},
    {"access ACL", MakeAccessAcl, {"P.DAT"}, "P.DAT"},
    {"ACL from a directory's default", MakeInheritedAcl, {"INHERIT/I.DAT"}, "INHERIT/I.DAT"},
    {"two names, both moved", MakeLinks(2), {"L1.DAT", "L2.DAT"}, "*.DAT"},
    {"two names, one moved", MakeLinks(2), {"L2.DAT"}, "L2.DAT"},
    {"three names, all moved", MakeLinks(3), {"L1.DAT", "L2.DAT", "L3.DAT"}, "*.DAT"},
    {"three names, one moved", MakeLinks(3), {"L1.DAT"}, "L1.DAT"},
    {"symbolic link", MakeSymlink, {"LINK"}, "LINK"},
};

void PrintTo(const Kind& kind, std::ostream* out) {
    *out << kind.name;
}

// Where the files come from and go to: the disk and a tmpfs that the test mounts.
enum class Direction { kDiskToTmpfs, kTmpfsToDisk };

class KeepsLikeMvTest : public ::testing::TestWithParam<std::tuple<Kind, Direction>> {
  protected:
    void SetUp() override {
        if (!HaveTools()) {
            GTEST_SKIP() << "getfattr, setfattr, getfacl and setfacl are not installed";
        }
        mount_ = TmpfsMount::Create(std::size_t{256} << 20);
        if (!mount_) {
            GTEST_SKIP() << "mounting a tmpfs needs root";
        }
        disk_ = std::make_unique<TempDir>(fs::current_path());
        ASSERT_FALSE(OnSameDevice(disk_->path(), mount_->path()));
    }

    std::unique_ptr<TmpfsMount> mount_;
    std::unique_ptr<TempDir> disk_;
};

TEST_P(KeepsLikeMvTest, LeavesWhatMvLeaves) {
    const auto& [kind, direction] = GetParam();
    const bool toTmpfs = direction == Direction::kDiskToTmpfs;
    const fs::path from = toTmpfs ? disk_->path() : mount_->path();
    const fs::path to = toTmpfs ? mount_->path() : disk_->path();
    for (const char* side : {"mover", "mv"}) {
        fs::create_directories(from / side);
        fs::create_directories(to / side);
        kind.make(from / side);
    }

    std::string mvNames;
    std::vector<std::string> movedNames;
    for (const std::string& name : kind.names) {
        mvNames += " '" + name + "'";
        movedNames.push_back(fs::path(name).filename().string());
    }
    const std::string attributes = AttributesOf(from / "mover", kind.names);
    RunInShell(from / "mv", "mv --" + mvNames + " '" + (to / "mv").string() + "'");
    const MoverResult result =
        RunMover({kind.pattern, "B:"}, from / "mover", {"DRIVE_B=" + (to / "mover").string()});

    EXPECT_EQ(result.exitStatus, 18) << result.out << result.err;
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(Portrait(to / "mover"), Portrait(to / "mv"));
    EXPECT_EQ(AttributesOf(to / "mover", movedNames), attributes);
    EXPECT_EQ(Portrait(from / "mover", Access::kIgnored), Portrait(from / "mv", Access::kIgnored));
}

INSTANTIATE_TEST_SUITE_P(Kinds, KeepsLikeMvTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds),
                                            ::testing::Values(Direction::kDiskToTmpfs,
                                                              Direction::kTmpfsToDisk)),
                         [](const ::testing::TestParamInfo<std::tuple<Kind, Direction>>& info) {
                             std::string name = std::get<0>(info.param).name;
                             for (char& c : name) {
                                 if (!std::isalnum(static_cast<unsigned char>(c))) {
                                     c = '_';
                                 }
                             }
                             const bool toTmpfs =
                                 std::get<1>(info.param) == Direction::kDiskToTmpfs;
                             return name + (toTmpfs ? "_DiskToTmpfs" : "_TmpfsToDisk");
                         });

// A file system that this test mounts which holds no extended attributes at all.
class RamfsMount {
  public:
    RamfsMount() : dir_(fs::current_path()) {
        mounted_ = mount("ramfs", dir_.path().c_str(), "ramfs", MS_NOSUID | MS_NODEV, "") == 0;
    }
    ~RamfsMount() {
        if (mounted_) {
            umount2(dir_.path().c_str(), MNT_DETACH);
        }
    }
    RamfsMount(const RamfsMount&) = delete;
    RamfsMount& operator=(const RamfsMount&) = delete;
    bool mounted() const { return mounted_; }
    const fs::path& path() const { return dir_.path(); }

  private:
    TempDir dir_;
    bool mounted_ = false;
};

// Attributes that the destination refuses. One that mv loses without a word is lost by the move
// too; one that mv only warns about (an ACL, a value too large to hold) keeps the file where it
// is, reported with the reason.
TEST(RefusedAttributes, LoseWhatMvLosesSilentlyAndKeepTheFileOtherwise) {
    if (!HaveTools()) {
        GTEST_SKIP() << "getfattr, setfattr, getfacl and setfacl are not installed";
    }
    const RamfsMount ramfs;
    const std::unique_ptr<TmpfsMount> tmpfs = TmpfsMount::Create(std::size_t{16} << 20);
    if (!ramfs.mounted() || !tmpfs) {
        GTEST_SKIP() << "mounting a ramfs and a tmpfs needs root";
    }
    const TempDir disk(fs::current_path());
    struct Case {
        const char* name;
        fs::path from;
        fs::path to;
        std::string set;  // the setfattr or setfacl command on A.DAT
        std::string out;
        int status;
        std::string err;
    };
    const std::string big(60'000, 'v');
    const std::string setBig = "setfattr -n user.big -v " + big + " A.DAT";
    WriteFile(disk / "PROBE", "");
    const int diskRefusal =
        setxattr((disk / "PROBE").c_str(), "user.big", big.data(), big.size(), 0) == 0 ? 0 : errno;
    const Case cases[] = {
        {"user attribute onto ramfs", disk.path(), ramfs.path(),
         "setfattr -n user.tag -v hello A.DAT", "B:A.DAT\n", 18, ""},
        {"ACL onto ramfs", disk.path(), ramfs.path(), "setfacl -m u:65534:r A.DAT",
         "B:A.DAT\nAccess denied\n", 3,
         "mover: B:A.DAT: cannot keep the attribute system.posix_acl_access: Operation not "
         "supported\n"},
        // Most disks refuse a value this large; one that holds it gets it.
        diskRefusal == 0 ? Case{"large value onto the disk", tmpfs->path(), disk.path(), setBig,
                                "B:A.DAT\n", 18, ""}
                         : Case{"large value onto the disk", tmpfs->path(), disk.path(), setBig,
                                "B:A.DAT\nAccess denied\n", 3,
                                "mover: B:A.DAT: cannot keep the attribute user.big: " +
                                    std::string(std::strerror(diskRefusal)) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const TempDir source(c.from);
        const TempDir target(c.to);
        WriteFile(source / "A.DAT", "data");
        RunInShell(source.path(), c.set);

        const MoverResult result =
            RunMover({"A.DAT", "B:"}, source.path(), {"DRIVE_B=" + target.path().string()});

        EXPECT_EQ(result.out, c.out);
        EXPECT_EQ(result.err, c.err);
        EXPECT_EQ(result.exitStatus, c.status);
        const bool kept = c.status != 18;
        EXPECT_EQ(fs::exists(source / "A.DAT"), kept);
        EXPECT_EQ(TreeListing(target.path()),
                  kept ? std::vector<std::string>{} : std::vector<std::string>{"A.DAT=data"});
    }
}

}  // namespace
}  // namespace mover::testing
