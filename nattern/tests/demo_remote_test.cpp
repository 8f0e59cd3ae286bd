/*
 * Runs the demo service as a real child process and talks to it as a terminal would, through the
 * pseudo-terminal whose path it prints on standard output. StartService reads that path from a
 * pipe, the fixture opens it, and the tests of answers send a line and read until the closing XON.
 * The greeting has to be read first, or its bytes would stand in front of the next answer. Other
 * tests check how the process ends, by a signal or with its parent.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>

#include "nattern/demo_remote/demo_service.h"

namespace {

using nattern::demo::kXon;
using Clock = std::chrono::steady_clock;

// How long a test waits for the service at most, before it gives up instead of hanging.
constexpr auto kPatience = std::chrono::seconds(10);

// Reads from fd until `done` holds for what was read, the other side ends, or patience runs out.
std::string ReadUntil(int fd, const std::function<bool(const std::string&)>& done) {
    std::string got;
    // The deadline is fixed once, so a service that keeps trickling bytes cannot extend it.
    Clock::time_point giveUp = Clock::now() + kPatience;
    while (!done(got)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(giveUp - Clock::now());
        pollfd ready{fd, POLLIN, 0};
        if (left.count() <= 0 || poll(&ready, 1, static_cast<int>(left.count())) <= 0) {
            break;
        }
        char bytes[4096];
        ssize_t n = read(fd, bytes, sizeof bytes);
        if (n <= 0) {
            break;
        }
        got.append(bytes, static_cast<size_t>(n));
    }
    return got;
}

std::string ReadAnswer(int fd) {
    // ReadUntil asks before its first read, so the test for emptiness must come before back(),
    // which is undefined on an empty string.
    return ReadUntil(fd, [](const std::string& s) { return !s.empty() && s.back() == kXon; });
}

void WriteAll(int fd, const std::string& bytes) {
    // A short write fails too. The assertion leaves only this helper; the calling test runs on to
    // its read, which the deadline bounds.
    ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
}

// The demo service started as a child, with the pipe of its standard output.
struct Service {
    pid_t pid = -1;
    int output = -1;
    std::string slavePath;
};

// Returns once the service runs and has printed its path.
Service StartService(const std::string& logPath) {
    Service service;
    int pipeFds[2];
    // Both ends close at exec, while the copy that dup2 makes stays open. The service thus holds
    // the pipe only as its standard output, and closing that gives the reader its end of file.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return service;
    }
    service.pid = fork();
    if (service.pid == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        if (logPath.empty()) {
            execl(NATTERN_DEMO_REMOTE, NATTERN_DEMO_REMOTE, static_cast<char*>(nullptr));
        } else {
            execl(NATTERN_DEMO_REMOTE, NATTERN_DEMO_REMOTE, "--log", logPath.c_str(),
                  static_cast<char*>(nullptr));
        }
        // Reached only when exec fails. _exit skips the exit handlers and the buffered output
        // copied from the test process.
        _exit(127);
    }
    // With this copy left open, a child that dies early would give no end of file, and the read
    // below would wait out its whole patience.
    close(pipeFds[1]);
    service.output = pipeFds[0];
    std::string line =
        ReadUntil(service.output, [](const std::string& s) { return s.find('\n') != s.npos; });
    // The path stays empty when the child ended without printing, which callers take as a failed
    // start.
    service.slavePath = line.substr(0, line.find('\n'));
    return service;
}

// The exit status of a child, or -1 when it has not ended within patience.
int EndOf(pid_t pid) {
    for (Clock::time_point giveUp = Clock::now() + kPatience; Clock::now() < giveUp;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            // A death by signal is kept apart from an exit as shells do it: SIGTERM, 15, gives
            // 143.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return -1;
}

std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Gives each test its own service, log and open terminal. The process id in the directory name
// keeps test processes running side by side apart. TearDown also runs after a failed SetUp, so it
// checks what was really started.
class DemoRemote : public testing::Test {
  protected:
    void SetUp() override {
        directory_ = std::filesystem::temp_directory_path() /
                     ("nattern-demo-remote-" + std::to_string(getpid()));
        std::filesystem::create_directories(directory_);
        service_ = StartService(LogPath());
        ASSERT_GT(service_.pid, 0);
        ASSERT_EQ(service_.slavePath.rfind("/dev/pts/", 0), 0u) << service_.slavePath;
        terminal_ = OpenTerminal();
        ASSERT_GE(terminal_, 0);
    }

    void TearDown() override {
        if (terminal_ >= 0) {
            close(terminal_);
        }
        // A pid of -1 would make kill signal every process it may reach, and after Stop has reaped
        // the child its number may belong to another process.
        if (service_.pid > 0 && !ended_) {
            kill(service_.pid, SIGKILL);
            waitpid(service_.pid, nullptr, 0);
        }
        close(service_.output);
        std::filesystem::remove_all(directory_);
    }

    // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
    // process.
    int OpenTerminal() const { return open(service_.slavePath.c_str(), O_RDWR | O_NOCTTY); }
    std::string LogPath() const { return (directory_ / "remote.log").string(); }

    std::string ReadGreeting() const {
        size_t size = nattern::demo::Greeting().size();
        return ReadUntil(terminal_, [&](const std::string& s) { return s.size() >= size; });
    }

    int Stop(int signal) {
        kill(service_.pid, signal);
        ended_ = true;
        return EndOf(service_.pid);
    }

    std::filesystem::path directory_;
    Service service_;
    int terminal_ = -1;
    bool ended_ = false;
};

TEST_F(DemoRemote, GreetsAndPrintsNothingButThePath) {
    EXPECT_EQ(ReadGreeting(), nattern::demo::Greeting());
    // Standard output ends after the path.
    pollfd ready{service_.output, POLLIN, 0};
    // A closed pipe also wakes poll, so the result is 1 for data and for the end; the read of 0
    // bytes below tells them apart.
    ASSERT_EQ(poll(&ready, 1, static_cast<int>(kPatience / std::chrono::milliseconds(1))), 1);
    char byte = 0;
    EXPECT_EQ(read(service_.output, &byte, 1), 0);
}

TEST_F(DemoRemote, AnswersHelpWithItsCommands) {
    ReadGreeting();
    WriteAll(terminal_, "HELP\r");
    std::string answer = ReadAnswer(terminal_);
    EXPECT_EQ(answer, nattern::demo::HelpText() + kXon);
    // The expected text comes from the same HelpText the service is built on, so this checks that
    // it really names a command.
    EXPECT_NE(answer.find("TEXT"), std::string::npos);
}

TEST_F(DemoRemote, EchoesALineAndAnswersItsReturnWithXon) {
    ReadGreeting();
    WriteAll(terminal_, "hello there\r");
    EXPECT_EQ(ReadAnswer(terminal_), std::string("hello there\r\n") + kXon);
}

TEST_F(DemoRemote, SendsTheLongTextOnRequest) {
    ReadGreeting();
    WriteAll(terminal_, "text\r");
    std::string answer = ReadAnswer(terminal_);
    EXPECT_GT(answer.size(), 4096u);
    EXPECT_EQ(answer, nattern::demo::LongText() + kXon);
}

TEST_F(DemoRemote, ServesOnWhenTheTerminalOpensTheLineAgain) {
    ReadGreeting();
    close(terminal_);
    // The expected answer below is the echo alone, so a second greeting after reopening would fail
    // the test.
    terminal_ = OpenTerminal();
    ASSERT_GE(terminal_, 0);
    WriteAll(terminal_, "again\r");
    EXPECT_EQ(ReadAnswer(terminal_), std::string("again\r\n") + kXon);
}

class DemoRemoteStop : public DemoRemote, public testing::WithParamInterface<int> {};

TEST_P(DemoRemoteStop, EndsOnTheSignal) {
    ReadGreeting();
    // Status 0 shows that the service handled the signal and ended by itself; killed by SIGTERM it
    // would give 143. The log is read only after that end.
    EXPECT_EQ(Stop(GetParam()), 0);
    std::string log = FileText(LogPath());
    EXPECT_NE(log.find("serving on " + service_.slavePath), std::string::npos) << log;
    EXPECT_NE(log.find("ended: signal"), std::string::npos) << log;
}

INSTANTIATE_TEST_SUITE_P(Signals, DemoRemoteStop, testing::Values(SIGTERM, SIGHUP, SIGINT),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(sigabbrev_np(info.param));
                         });

// Started by a program that then ends, the service ends too instead of staying behind.
TEST(DemoRemoteParent, EndsWithTheProgramThatStartedIt) {
    // The orphaned service comes to this process, which can then see it end.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    int pidPipe[2];
    ASSERT_EQ(pipe2(pidPipe, O_CLOEXEC), 0);
    pid_t starter = fork();
    if (starter == 0) {
        Service service = StartService("");
        bool running = !service.slavePath.empty();
        ssize_t written = write(pidPipe[1], &service.pid, sizeof service.pid);
        _exit(running && written == sizeof service.pid ? 0 : 1);
    }
    // Leaves the starter's side as the only writer, so the read below ends if the starter dies
    // before it writes.
    close(pidPipe[1]);
    pid_t service = -1;
    ASSERT_EQ(read(pidPipe[0], &service, sizeof service), static_cast<ssize_t>(sizeof service));
    close(pidPipe[0]);
    // The starter exits with 0 only if its service printed a path, so a pid of -1 from a failed
    // fork never reaches the kill below.
    ASSERT_EQ(EndOf(starter), 0);
    // Waiting for a grandchild works only because the orphan was handed to this process as
    // subreaper.
    int status = EndOf(service);
    if (status == -1) {
        kill(service, SIGKILL);
        waitpid(service, nullptr, 0);
    }
    EXPECT_EQ(status, 0);
}

}  // namespace
