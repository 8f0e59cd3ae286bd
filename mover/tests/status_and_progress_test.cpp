// The run's exit status for scripts, and its progress line on a terminal.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <thread>

#include "mover/tests/access_gate.h"
#include "mover/tests/mover_process.h"
#include "mover/tests/test_tree.h"

namespace mover::testing {
namespace {

TEST(PosixStatus, EndsWithZeroOneOrTwo) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> environment;
        int status;
    };
    const Case cases[] = {
        {"all moved", {"--status=posix", "*.TXT", "SUB"}, {}, 0},
        {"all moved, by the setting", {"*.TXT", "SUB"}, {"MOVER_STATUS=posix"}, 0},
        {"the option wins over the setting",
         {"--status=classic", "*.TXT", "SUB"},
         {"MOVER_STATUS=posix"},
         18},
        {"classic without either", {"*.TXT", "SUB"}, {}, 18},
        {"one kept", {"*.TXT", "OLD"}, {"MOVER_STATUS=posix"}, 1},
        {"nothing found", {"*.DOC", "SUB", "--status=posix"}, {}, 1},
        {"an unmapped drive", {"X:*.TXT", "SUB", "--status=posix"}, {}, 1},
        {"no parameters", {"--status=posix"}, {}, 2},
        {"too many parameters", {"--status=posix", "A.TXT", "B.TXT", "SUB"}, {}, 2},
        {"a pattern that cannot be built", {"--status=posix", "A.TXT", "AB:X"}, {}, 2},
        {"an unknown style", {"--status=dos", "*.TXT", "SUB"}, {}, 2},
        {"an unknown setting", {"*.TXT", "SUB"}, {"MOVER_STATUS=yes"}, 2},
        {"help whatever the setting", {"--help"}, {"MOVER_STATUS=yes"}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir root;
        CreateTree(root.path(), {"SUB/", "A.TXT=a", "B.TXT=b", "OLD=old"});
        const MoverResult result = RunMover(c.args, root.path(), c.environment);
        EXPECT_EQ(result.exitStatus, c.status) << result.out << result.err;
    }
}

// The copy is held at its first read for a little over a second, as a slow disk would hold it;
// on a terminal the line then shows how far it has come, and is cleared when it ends. The names
// on standard output are the same either way, and a pipe gets no progress at all.
TEST(Progress, ShowsALongCopyOnATerminalOnly) {
    const std::unique_ptr<TmpfsMount> mount = TmpfsMount::Create(std::size_t{128} << 20);
    if (!mount) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    for (const ErrorOutput output : {ErrorOutput::kTerminal, ErrorOutput::kPipe}) {
        const bool terminal = output == ErrorOutput::kTerminal;
        SCOPED_TRACE(terminal ? "terminal" : "pipe");
        const TempDir source(fs::current_path());
        WriteFile(source / "BIG.DAT", RandomBytes(64 << 20, 13));
        const std::unique_ptr<AccessGate> gate =
            AccessGate::Create(source / "BIG.DAT", AccessGate::At::kRead);
        if (!gate) {
            GTEST_SKIP() << "file-access permission events need root";
        }

        MoverProcess run({"BIG.DAT", "B:"}, source.path(), {"DRIVE_B=" + mount->path().string()},
                         output);
        ASSERT_TRUE(gate->WaitForAccess());
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        gate->Release();
        const MoverResult result = run.Finish();

        EXPECT_EQ(result.out, "B:BIG.DAT\n");
        EXPECT_EQ(result.exitStatus, 18);
        if (terminal) {
            EXPECT_TRUE(result.err.starts_with("\rBIG.DAT  ")) << result.err;
            EXPECT_NE(result.err.find(" of 64.0 MiB  "), std::string::npos) << result.err;
            EXPECT_NE(result.err.find("/s  "), std::string::npos) << result.err;
            EXPECT_NE(result.err.find(" left\033[K"), std::string::npos) << result.err;
            EXPECT_TRUE(result.err.ends_with("\r\033[K")) << result.err;
        } else {
            EXPECT_EQ(result.err, "");
        }
        EXPECT_EQ(fs::file_size(mount->path() / "BIG.DAT"), std::uintmax_t{64} << 20);
        fs::remove(mount->path() / "BIG.DAT");
    }
}

// A signal that ends the run while the line is shown clears it, so that the shell's prompt
// starts on a clean line. The second gate holds the copy once the line is there.
TEST(Progress, IsClearedWhenASignalEndsTheCopy) {
    const std::unique_ptr<TmpfsMount> mount = TmpfsMount::Create(std::size_t{128} << 20);
    if (!mount) {
        GTEST_SKIP() << "mounting a tmpfs needs root";
    }
    const TempDir source(fs::current_path());
    const std::string content = RandomBytes(64 << 20, 14);
    WriteFile(source / "BIG.DAT", content);
    const std::unique_ptr<AccessGate> first =
        AccessGate::Create(source / "BIG.DAT", AccessGate::At::kRead);
    if (!first) {
        GTEST_SKIP() << "file-access permission events need root";
    }

    MoverProcess run({"BIG.DAT", "B:"}, source.path(), {"DRIVE_B=" + mount->path().string()},
                     ErrorOutput::kTerminal);
    ASSERT_TRUE(first->WaitForAccess());
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    const std::unique_ptr<AccessGate> next =
        AccessGate::Create(source / "BIG.DAT", AccessGate::At::kRead);
    ASSERT_TRUE(next);
    first->Release();
    // A read waits at the second gate only once the piece before it is copied and shown.
    for (int reads = 0;; ++reads) {
        ASSERT_TRUE(next->WaitForAccess());
        if (run.WaitForError(" left\033[K", 0)) {
            break;
        }
        ASSERT_LT(reads, 8) << "no progress line after a second of copying";
        next->AllowHeld();
    }
    ASSERT_EQ(kill(run.pid(), SIGTERM), 0);
    next->Release();
    const MoverResult result = run.Finish();

    EXPECT_EQ(result.signal, SIGTERM);
    EXPECT_TRUE(result.err.ends_with(" left\033[K\r\033[K")) << result.err;
    EXPECT_EQ(TreeListing(mount->path()), std::vector<std::string>{});
    EXPECT_EQ(ReadFile(source / "BIG.DAT"), content);
}

}  // namespace
}  // namespace mover::testing
