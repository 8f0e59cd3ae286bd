/*
 * Checks the progress display in two layers: ProgressText, which turns byte counts, elapsed time
 * and a width into a line, and ProgressLine, which decides when such a line goes to a descriptor.
 * The second layer writes into a pipe and takes its time from now_, which the tests advance by
 * hand, so nothing here sleeps. Written() drains the pipe, so an expectation covers just the
 * output since the call before it.
 */
#include "mover/progress_line.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

namespace mover {
namespace {

using namespace std::chrono_literals;

constexpr std::uint64_t kMiB = 1024 * 1024;

TEST(ProgressText, ShowsTheBytesTheShareTheRateAndTheTimeLeft) {
    struct Case {
        std::string name;
        std::uint64_t done;
        std::uint64_t size;
        std::chrono::milliseconds elapsed;
        std::size_t width;
        std::string text;
    };
    // The time left is the remaining bytes over the average rate: 50 MiB in 2 s is 25 MiB/s, and
    // the other 150 MiB take 6 s. For HUGE, 40957 MiB at 2 MiB/s give 20478.5 s, shown as 5:41:19.
    // With nothing copied there is no rate to divide by, hence the dashes.
    const Case cases[] = {
        {"BIG.DAT", 50 * kMiB, 200 * kMiB, 2000ms, 80,
         "BIG.DAT  50.0 MiB of 200.0 MiB  25%  25.0 MiB/s  0:06 left"},
        {"A.DAT", 512, 2048, 1000ms, 80, "A.DAT  512 B of 2.0 KiB  25%  512 B/s  0:03 left"},
        {"HUGE", 3 * kMiB, 40ull * 1024 * kMiB, 1500ms, 80,
         "HUGE  3.0 MiB of 40.0 GiB  0%  2.0 MiB/s  5:41:19 left"},
        {"NOTHING.DAT", 0, 4 * kMiB, 1200ms, 80,
         "NOTHING.DAT  0 B of 4.0 MiB  0%  0 B/s  --:-- left"},
        // A long name is cut at its start, so that the line never reaches the last column.
        {"SUB/DIRECTORY/A-VERY-LONG-NAME.DAT", kMiB, 2 * kMiB, 1000ms, 60,
         "...-NAME.DAT  1.0 MiB of 2.0 MiB  50%  1.0 MiB/s  0:01 left"},
        // ... and never inside a character of several bytes.
        {"SUB/\u00c4\u00d6NAME.DAT", kMiB, 2 * kMiB, 1000ms, 60,
         "...NAME.DAT  1.0 MiB of 2.0 MiB  50%  1.0 MiB/s  0:01 left"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string text = ProgressText(c.name, c.done, c.size, c.elapsed, c.width);
        EXPECT_EQ(text, c.text);
        EXPECT_LT(text.size(), c.width);
    }
}

// The line as the terminal gets it, on a clock the test moves.
class ProgressLineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Written() relies on O_NONBLOCK: the write end stays open, so a read of the empty pipe
        // would otherwise wait forever instead of failing and ending its loop.
        ASSERT_EQ(pipe2(fds_, O_CLOEXEC | O_NONBLOCK), 0);
        line_ = std::make_unique<ProgressLine>(
            fds_[1], [this] { return now_; }, 80);
    }
    void TearDown() override {
        close(fds_[0]);
        close(fds_[1]);
    }
    std::string Written() {
        std::string text;
        char buffer[4096];
        for (ssize_t got; (got = read(fds_[0], buffer, sizeof buffer)) > 0;) {
            text.append(buffer, static_cast<std::size_t>(got));
        }
        return text;
    }

    int fds_[2] = {-1, -1};
    std::chrono::steady_clock::time_point now_{};
    std::unique_ptr<ProgressLine> line_;
};

TEST_F(ProgressLineTest, AppearsAfterASecondAtMostTenTimesASecondAndIsClearedAtTheEnd) {
    line_->Begin("A.DAT", 100 * kMiB);
    now_ += 900ms;
    line_->CopiedUpTo(9 * kMiB);
    EXPECT_EQ(Written(), "");
    // Now 1.1 s have passed: 11 MiB make 10 MiB/s, and the remaining 89 MiB take 8.9 s, shown as
    // 0:09.
    now_ += 200ms;
    line_->CopiedUpTo(11 * kMiB);
    EXPECT_EQ(Written(), "\rA.DAT  11.0 MiB of 100.0 MiB  11%  10.0 MiB/s  0:09 left\033[K");
    now_ += 50ms;
    line_->CopiedUpTo(12 * kMiB);
    EXPECT_EQ(Written(), "");
    // This makes 100 ms since the last line was written, so the count held back 50 ms ago may
    // appear.
    now_ += 50ms;
    line_->CopiedUpTo(12 * kMiB);
    EXPECT_EQ(Written(), "\rA.DAT  12.0 MiB of 100.0 MiB  12%  10.0 MiB/s  0:09 left\033[K");
    line_->End();
    EXPECT_EQ(Written(), "\r\033[K");
}

TEST_F(ProgressLineTest, LeavesNothingOfAShortCopy) {
    line_->Begin("A.DAT", kMiB);
    now_ += 300ms;
    line_->CopiedUpTo(kMiB);
    // No line was drawn within 300 ms, so End must not send the clearing sequence either.
    line_->End();
    EXPECT_EQ(Written(), "");
}

}  // namespace
}  // namespace mover
