// The real program in a tmux pane on a real pseudo-terminal pair: the test holds the master
// side as the remote service, the program opens the slave as its serial line.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "nattern/serial/device_mode.h"
#include "tests/support/temp_directory.h"
#include "tests/support/tmux_server.h"

namespace {

using testing_support::TmuxServer;

// The processor time that a process has used so far.
long long CpuNanoseconds(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = 0;
    stat >> ns;
    return ns;
}

// Whether the process sleeps: done with what it had to do, waiting for what comes.
bool Asleep(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string fields;
    std::getline(stat, fields);
    size_t nameEnd = fields.rfind(')');
    return nameEnd != std::string::npos && nameEnd + 2 < fields.size() &&
           fields[nameEnd + 2] == 'S';
}

// A port on this machine where nobody listens (until someone is started there).
sockaddr_in FreeLoopbackPort() {
    int listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    close(listener);
    return address;
}

using testing_support::ReadFileBytes;

// Whether the condition came true within the time; looked at again every 25 ms, since the
// program works on its own time.
template <typename Condition>
bool Eventually(Condition condition, int milliseconds = 30000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    for (;;) {
        if (condition()) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

// The file once it holds exactly the bytes, or what it holds when the time ran out.
std::string FileOnceItHolds(const std::filesystem::path& path, const std::string& bytes) {
    std::string held;
    Eventually([&] { return (held = ReadFileBytes(path)) == bytes; });
    return held;
}

class NatternOnALine : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!TmuxServer::Available()) {
            GTEST_SKIP() << "tmux is not installed";
        }
        dir_ = testing_support::MakeTempDirectory("nattern-pty");
        ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        // The tmux server must not keep the remote's side open behind the test's back.
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(slave_, F_SETFD, FD_CLOEXEC);
        slavePath_ = ttyname(slave_);
    }
    void TearDown() override {
        // The programs end before the test's side of the line closes: one still running would
        // take the next pseudo-terminal given the freed name (another test's) for its line.
        tmux_.Stop();
        if (master_ >= 0) {
            close(master_);
        }
        if (slave_ >= 0) {
            close(slave_);
        }
        for (int slave : oldSlaves_) {
            close(slave);
        }
        std::filesystem::remove_all(dir_);
    }

    // Starts the program with COM1 set to the line (or `com1`) and the printer a file.
    void Start(const std::string& arguments = "", const std::string& com1 = "") {
        std::string session = "run" + std::to_string(runs_++);
        pane_ = std::make_unique<Pane>(tmux_, session);
        tmux_.Start(session, dir_.string(), NATTERN_BINARY,
                    {"COM1=" + (com1.empty() ? slavePath_ : com1), "LPT1=printer.txt"}, "",
                    arguments + " 2>stderr.txt");
        pane_->WaitFor("DESCRIPTION");
    }

    // One run of the program: its session of the test's tmux server.
    struct Pane {
        TmuxServer& tmux;
        std::string name;
        std::string Screen() { return tmux.Screen(name); }
        void Keys(const std::vector<std::string>& keys) { tmux.Keys(name, keys); }
        std::string WaitFor(const std::string& text) { return tmux.WaitFor(name, text); }
        int ProgramPid() { return tmux.ProgramPid(name); }
    };
    // From the description to a terminal session.
    void Connect() {
        pane_->Keys({"x"});
        pane_->WaitFor("Choice ==>");
        pane_->Keys({"4"});
        pane_->WaitFor("COMMUNICATION BEGINS");
    }

    // From the description: a capture file chosen, a terminal session and capture on.
    void CaptureInto(const std::string& name) {
        pane_->Keys({"x"});
        pane_->WaitFor("Choice ==>");
        ChooseAndConnect("3", name, "has been opened for data capture");
        pane_->Keys({"F5"});
        pane_->WaitFor("<Capture on>");
    }

    // Reads what the program sent until `count` bytes came or the time ran out.
    std::string ReadLine(size_t count, int milliseconds = 30000) {
        std::string bytes;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (bytes.size() < count && std::chrono::steady_clock::now() < end) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 20) > 0) {
                char buffer[65536];
                ssize_t n = read(master_, buffer, std::min(sizeof buffer, count - bytes.size()));
                if (n > 0) {
                    bytes.append(buffer, static_cast<size_t>(n));
                }
            }
        }
        return bytes;
    }
    void Remote(const std::string& bytes) {
        std::string_view rest = bytes;
        while (!rest.empty()) {
            ssize_t n = write(master_, rest.data(), rest.size());
            if (n > 0) {
                rest.remove_prefix(static_cast<size_t>(n));
            } else {
                pollfd ready{master_, POLLOUT, 0};
                poll(&ready, 1, 100);
            }
        }
    }
    // Reads what the program sends until the screen shows the text, looking at the screen
    // whenever the line has been quiet for a moment; what came, or nothing when the time ran
    // out. Once the text shows, all the program had sent before drawing it is read too.
    std::optional<std::string> ReadUntilTheScreenShows(const std::string& text,
                                                       int milliseconds = 30000) {
        std::string bytes;
        auto drain = [&] {
            char buffer[65536];
            for (ssize_t n; (n = read(master_, buffer, sizeof buffer)) > 0;) {
                bytes.append(buffer, static_cast<size_t>(n));
            }
        };
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{master_, POLLIN, 0};
            if (poll(&ready, 1, 20) > 0) {
                drain();
            } else if (pane_->Screen().find(text) != std::string::npos) {
                drain();
                return bytes;
            }
        }
        ADD_FAILURE() << "never showed '" << text << "' after " << bytes.size()
                      << " bytes; the screen was:\n"
                      << pane_->Screen();
        return std::nullopt;
    }
    // From the menu: the parameter list, the keys typed there up to its question, and yes.
    void SetParameters(const std::vector<std::string>& keys) {
        pane_->Keys({"5"});
        pane_->WaitFor("PARAMETER LIST");
        pane_->Keys(keys);
        pane_->WaitFor("These parameters okay?");
        pane_->Keys({"y"});
        pane_->WaitFor("Choice ==>");
    }
    // From the menu: a file chosen with the choice, then a terminal session.
    void ChooseAndConnect(const std::string& choice, const std::string& name,
                          const std::string& opened) {
        pane_->Keys({choice});
        pane_->WaitFor("[dev:]Filename[.ext]? -->");
        pane_->Keys({name, "Enter"});
        pane_->WaitFor(opened);
        pane_->WaitFor("Choice ==>");
        pane_->Keys({"4"});
        pane_->WaitFor("COMMUNICATION ");
    }
    // From the menu: the file chosen for sending, a terminal session and the send begun.
    void SendFrom(const std::string& name) {
        ChooseAndConnect("2", name, "has been opened for transmission");
        pane_->Keys({"F6"});
    }
    // The remote's side of a new pseudo-terminal pair; the slave's path, the slave kept open.
    std::string NewLine() {
        if (master_ >= 0) {
            close(master_);
        }
        int slave = -1;
        EXPECT_EQ(openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
        fcntl(master_, F_SETFL, O_NONBLOCK);
        fcntl(master_, F_SETFD, FD_CLOEXEC);
        fcntl(slave, F_SETFD, FD_CLOEXEC);
        oldSlaves_.push_back(slave);
        return ttyname(slave);
    }
    std::string Stderr() { return ReadFileBytes(dir_ / "stderr.txt"); }
    // The program's processor time over a window that starts once it sleeps (-1 if it never
    // does), so that the work of drawing what it just showed is not counted.
    long long ProcessorTimeOnceAsleep(std::chrono::milliseconds window) {
        int pid = pane_->ProgramPid();
        if (!Eventually([pid] { return Asleep(pid); })) {
            ADD_FAILURE() << "the program never went to sleep";
            return -1;
        }
        long long before = CpuNanoseconds(pid);
        std::this_thread::sleep_for(window);
        return CpuNanoseconds(pid) - before;
    }
    std::string EndAndWait() {
        pane_->Keys({"F10"});
        pane_->WaitFor("Choice ==>");
        pane_->Keys({"6"});
        return pane_->WaitFor("exit-status=");
    }

    std::filesystem::path dir_;
    int master_ = -1;
    int slave_ = -1;
    std::string slavePath_;
    std::vector<int> oldSlaves_;
    TmuxServer tmux_;
    int runs_ = 0;
    std::unique_ptr<Pane> pane_;
};

TEST_F(NatternOnALine, TheLineIsOpenedRawWithTheSettingsOfTheOpenText) {
    Start();
    Connect();
    termios mode{};
    ASSERT_EQ(tcgetattr(slave_, &mode), 0);
    // A pseudo-terminal keeps eight data bits without parity whatever it is asked for; the
    // data bits and parity are read back in the settings' own test.
    EXPECT_EQ(cfgetospeed(&mode), B300);
    EXPECT_FALSE(mode.c_cflag & PARODD);
    EXPECT_FALSE(mode.c_cflag & CSTOPB);
    EXPECT_TRUE(mode.c_cflag & CLOCAL);
    EXPECT_FALSE(mode.c_lflag & (ICANON | ECHO));
}

TEST_F(NatternOnALine, TheStartUpOptionSetsTodaysSpeeds) {
    Start("COM1:115200,O,8,2");
    std::string description = pane_->Screen();
    EXPECT_NE(description.find("Baud_______[115200]:"), std::string::npos) << description;
    EXPECT_NE(description.find("300, 1200, 115200"), std::string::npos) << description;
    Connect();
    termios mode{};
    ASSERT_EQ(tcgetattr(slave_, &mode), 0);
    EXPECT_EQ(cfgetospeed(&mode), B115200);
    EXPECT_TRUE(mode.c_cflag & PARODD);
    EXPECT_TRUE(mode.c_cflag & CSTOPB);
}

TEST_F(NatternOnALine, HalfDuplexEchoesAndFullDuplexShowsOnlyTheRemote) {
    Start();
    Connect();
    pane_->Keys({"h", "i"});
    EXPECT_EQ(ReadLine(2), "hi");
    pane_->WaitFor("hi");
    Remote("\rfrom afar\r\n");
    pane_->WaitFor("from afar");

    pane_->Keys({"F10"});
    pane_->WaitFor("Choice ==>");
    SetParameters({"Down", "Down", "Down", "Down", "F", "Enter", "End"});
    pane_->Keys({"4"});
    pane_->WaitFor("COMMUNICATION CONTINUES");
    pane_->Keys({"q"});
    EXPECT_EQ(ReadLine(1), "q");
    // The key was handled before this mark arrived: an echo of it would stand before the mark.
    Remote("!mark");
    std::string screen = pane_->WaitFor("!mark");
    EXPECT_EQ(screen.find('q', screen.find("CONTINUES")), std::string::npos) << screen;
}

TEST_F(NatternOnALine, AThreeLineSendIsPacedByXonAndAnXoffPausesIt) {
    std::ofstream(dir_ / "THREE.TXT", std::ios::binary) << "one\r\ntwo\r\nthree\r\n";
    Start();
    pane_->Keys({"x"});
    pane_->WaitFor("Choice ==>");
    SendFrom("three.txt");
    // Each line, and then nothing more for a while: the send waits for the XON.
    EXPECT_EQ(ReadLine(4), "one\r");
    EXPECT_EQ(ReadLine(100, 300), "");
    Remote("\x11");
    EXPECT_EQ(ReadLine(5), "\ntwo\r");
    EXPECT_EQ(ReadLine(100, 300), "");
    Remote("\x13\x11");  // an XOFF and the XON after it
    EXPECT_EQ(ReadLine(7), "\nthree\r");
    EXPECT_EQ(ReadLine(100, 300), "");
    Remote("\x11");
    EXPECT_EQ(ReadLine(1), "\n");
    EXPECT_EQ(ReadLine(100, 300), "");
    pane_->WaitFor("<File 'three.txt' closed -- transmission completed>");
    pane_->WaitFor("<Send off>");
}

TEST_F(NatternOnALine, ACaptureHoldsExactlyTheBytesReceivedAndTheClosingByte) {
    Start();
    CaptureInto("CAP.TXT");
    // Every byte value but the last line, which shows on the screen once all came in.
    const std::string last = "\rend of burst";
    std::string burst;
    for (int i = 0; burst.size() + last.size() < 300; ++i) {
        burst.push_back(static_cast<char>((i * 7) % 256));
    }
    burst += last;
    Remote(burst);
    pane_->WaitFor("end of burst");
    // The message on row 12, and the shell's next line right under it.
    std::string screen = EndAndWait();
    EXPECT_NE(screen.find(std::string(29, ' ') + "--- COMMUNICATION ENDED ---\nexit-status=0"),
              std::string::npos)
        << screen;
    EXPECT_EQ(ReadFileBytes(dir_ / "CAP.TXT"), burst + "\x1a");
}

TEST_F(NatternOnALine, ACaptureIsClosedWhenTheProgramIsTerminated) {
    Start();
    CaptureInto("CAP.TXT");
    Remote("partial record");
    pane_->WaitFor("partial record");
    kill(pane_->ProgramPid(), SIGTERM);
    EXPECT_NE(pane_->WaitFor("exit-status=").find("exit-status=143"), std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir_ / "CAP.TXT"), "partial record\x1a");
}

TEST_F(NatternOnALine, PrinterEchoGoesToTheLpt1File) {
    Start();
    Connect();
    pane_->Keys({"F12", "o", "k", "Enter"});
    ReadLine(3);
    Remote("fine\r");
    pane_->WaitFor("fine");
    pane_->Keys({"F12"});
    EXPECT_EQ(FileOnceItHolds(dir_ / "printer.txt", "ok\r\nfine\r\n"), "ok\r\nfine\r\n");
}

// Without reconnecting, and for a pseudo-terminal named by its own node (its number goes to the
// next terminal made on the machine once its far end has closed), a closed line is reported
// once, never opened again, and not spun on.
TEST_F(NatternOnALine, ALineClosedByTheRemoteIsReportedOnceWithoutReconnecting) {
    for (const char* option : {"--no-reconnect", ""}) {
        Start(option, NewLine());
        Connect();
        close(master_);
        master_ = -1;
        std::string screen = pane_->WaitFor("<< WARNING: I/O error >>;");
        EXPECT_EQ(screen.find("<Line lost"), std::string::npos) << option << screen;
        EXPECT_LT(ProcessorTimeOnceAsleep(std::chrono::milliseconds(500)), 50'000'000)
            << "the terminal spins on a closed line";
        pane_->Keys({"F10"});
        pane_->WaitFor("Choice ==>");
    }
}

TEST_F(NatternOnALine, AMissingDeviceIsTheMissingAdapter) {
    tmux_.Start("missing", dir_.string(), NATTERN_BINARY, {"COM1=/dev/no-such-line"}, "",
                "2>stderr.txt");
    std::string screen = tmux_.WaitFor("missing", "exit-status=1");
    EXPECT_NE(screen.find("adapter which has not been installed in this computer."),
              std::string::npos);
    EXPECT_EQ(ReadFileBytes(dir_ / "stderr.txt"),
              "nattern: /dev/no-such-line: no such device (the COM1 setting names the serial "
              "line)\n");
}

TEST_F(NatternOnALine, LinesThatCannotBeOpenedAreReportedAndNamedOnStandardError) {
    struct Case {
        std::string com1;
        std::string report;
        std::string reason;
    };
    std::ofstream(dir_ / "plain.txt") << "x";
    sockaddr_in address = FreeLoopbackPort();
    std::string refused = "tcp:127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    for (const Case& c : std::vector<Case>{
             {(dir_ / "plain.txt").string(), "*** ERROR #  64   FROM LINE #  3630  ***",
              "plain.txt: not a serial device"},
             {dir_.string(), "*** ERROR #  64   FROM LINE #  3630  ***", "Is a directory"},
             {refused, "<< WARNING: I/O error >>;", "Connection refused"},
             {"rfc2217:" + refused.substr(4), "<< WARNING: I/O error >>;", "Connection refused"},
             {"tcp:no-such-host.invalid:23", "*** ERROR #  64   FROM LINE #  3630  ***",
              "no-such-host.invalid"},
         }) {
        Start("", c.com1);
        Connect();
        pane_->WaitFor(c.report);
        std::string screen = EndAndWait();
        EXPECT_NE(screen.find("exit-status=0"), std::string::npos) << screen;
        EXPECT_NE(ReadFileBytes(dir_ / "stderr.txt").find(c.reason), std::string::npos)
            << c.com1 << ": " << ReadFileBytes(dir_ / "stderr.txt");
    }
}

namespace line_use {

termios ModeOf(int fd) {
    termios mode{};
    tcgetattr(fd, &mode);
    return mode;
}

// A mode that nattern would never set: cooked, echoing, 9600 baud.
void SetCookedMode(int fd) {
    termios mode = ModeOf(fd);
    mode.c_lflag |= ICANON | ECHO;
    mode.c_iflag |= ICRNL;
    mode.c_oflag |= OPOST;
    cfsetispeed(&mode, B9600);
    cfsetospeed(&mode, B9600);
    ASSERT_EQ(tcsetattr(fd, TCSANOW, &mode), 0);
}

void ExpectCookedMode(int fd, const std::string& when) {
    termios mode = ModeOf(fd);
    EXPECT_EQ(cfgetospeed(&mode), B9600) << when;
    EXPECT_TRUE(mode.c_lflag & ICANON) << when;
    EXPECT_TRUE(mode.c_lflag & ECHO) << when;
    EXPECT_TRUE(mode.c_oflag & OPOST) << when;
}

TEST_F(NatternOnALine, TheLineOpensAgainOnTheSamePseudoTerminalInOneRunAndInTheNext) {
    Start();
    Connect();
    pane_->Keys({"F1"});
    pane_->WaitFor("DESCRIPTION");
    Connect();
    pane_->Keys({"o", "k"});
    EXPECT_EQ(ReadLine(2), "ok");
    EXPECT_EQ(EndAndWait().find("ERROR #"), std::string::npos);
    Start();
    Connect();
    pane_->Keys({"F10"});
    std::string screen = pane_->WaitFor("Choice ==>");
    EXPECT_EQ(screen.find("ERROR #"), std::string::npos) << screen;
    pane_->Keys({"6"});
    pane_->WaitFor("exit-status=0");
    // What the pseudo-terminal could not take is said once, after the screen closed.
    EXPECT_EQ(Stderr(), "nattern: " + slavePath_ + " keeps 8,N,1 (it cannot take 7,E,1)\n");
}

TEST_F(NatternOnALine, TheDevicesSettingsComeBackAtTheEndAtARestartAndOnASignal) {
    SetCookedMode(slave_);
    Start();
    Connect();
    termios opened = ModeOf(slave_);
    EXPECT_EQ(cfgetospeed(&opened), B300);
    EXPECT_FALSE(ModeOf(slave_).c_lflag & ICANON);
    pane_->Keys({"F1"});
    pane_->WaitFor("DESCRIPTION");
    ExpectCookedMode(slave_, "after a restart");
    Connect();
    EndAndWait();
    ExpectCookedMode(slave_, "at the end");
    Start();
    Connect();
    kill(pane_->ProgramPid(), SIGHUP);
    pane_->WaitFor("exit-status=");
    ExpectCookedMode(slave_, "after SIGHUP");
}

TEST_F(NatternOnALine, ALineHeldByAnotherProgramIsLeftAloneAndReported) {
    SetCookedMode(slave_);
    ASSERT_EQ(flock(slave_, LOCK_EX | LOCK_NB), 0);  // as another serial program holds it
    Start();
    Connect();
    pane_->WaitFor("<< WARNING: I/O error >>;");
    ExpectCookedMode(slave_, "while held elsewhere");
    EndAndWait();
    EXPECT_EQ(Stderr(), "nattern: " + slavePath_ + " is in use by another program\n");
    flock(slave_, LOCK_UN);

    // A second nattern on a line that the first holds.
    Start();
    Connect();
    auto first = std::move(pane_);
    Start();
    Connect();
    pane_->WaitFor("<< WARNING: I/O error >>;");
    EndAndWait();
    EXPECT_EQ(Stderr(), "nattern: " + slavePath_ + " is in use by another program\n");
    first->Keys({"h", "i"});
    EXPECT_EQ(ReadLine(2), "hi");
}

TEST_F(NatternOnALine, SpeedsOutsideTheSystemsTableAndHardwareFlowControlReachTheDevice) {
    Start("--flow rtscts COM1:250000,N,8,1");
    Connect();
    nattern::serial::DeviceMode mode;
    ASSERT_EQ(nattern::serial::ReadDeviceMode(slave_, mode), 0);
    EXPECT_EQ(mode.ospeed, 250000u);
    EXPECT_EQ(mode.ispeed, 250000u);
    EXPECT_TRUE(mode.cflag & CRTSCTS);
    EXPECT_EQ(EndAndWait().find("ERROR #"), std::string::npos);
}

TEST_F(NatternOnALine, BadStartUpWordsAndTheProgramsOwnTerminalAreRefusedBeforeTheScreen) {
    struct Case {
        std::string arguments;
        std::string com1;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{
             {"COM1:0,N,8,1", slavePath_, "nattern: 'COM1:0,N,8,1': 0 is not a speed in baud"},
             {"COM1:fast,N,8,1", slavePath_, "nattern: not an open text of the line"},
             {"--flow xonxoff", slavePath_, "nattern: --flow takes rtscts or none, not 'xonxoff'"},
             {"--flow", slavePath_, "nattern: --flow needs a word"},
             {"", "/dev/tty", "nattern: COM1=/dev/tty is the terminal that nattern runs in"},
         }) {
        std::string session = "run" + std::to_string(runs_++);
        tmux_.Start(session, dir_.string(), NATTERN_BINARY, {"COM1=" + c.com1}, "",
                    c.arguments + " 2>stderr.txt");
        tmux_.WaitFor(session, "exit-status=2");
        EXPECT_EQ(Stderr().rfind(c.message, 0), 0u) << c.arguments << ": " << Stderr();
    }
}

// The device the way a USB adapter's stable name is: a link that goes when the adapter is
// pulled and comes back, to another device, when it is put back.
TEST_F(NatternOnALine, ALineThatGoesAndComesBackThreeTimesLosesNoCapturedByte) {
    std::filesystem::path link = dir_ / "ttyADAPTER";
    std::filesystem::create_symlink(slavePath_, link);
    Start("COM1:115200,N,8,1", link.string());
    CaptureInto("CAP.TXT");
    std::string expected;
    for (int round = 0; round < 3; ++round) {
        std::string before = "before " + std::to_string(round) + ";";
        Remote(before);
        pane_->WaitFor(before);
        expected += before;
        std::filesystem::remove(link);
        close(master_);
        master_ = -1;
        // The message is longer than what is left of the row.
        std::string lost = pane_->WaitFor("<Line lost -- waiting for");
        std::erase(lost, '\n');
        EXPECT_NE(lost.find("<Line lost -- waiting for " + link.string() + ">"), std::string::npos)
            << lost;
        std::filesystem::path fresh = dir_ / "fresh";
        std::filesystem::create_symlink(NewLine(), fresh);
        auto returned = std::chrono::steady_clock::now();
        std::filesystem::rename(fresh, link);
        // Each round starts on a cleared screen.
        std::string screen;
        while ((screen = pane_->Screen()).find("<Line back>") == std::string::npos) {
            ASSERT_LT(std::chrono::steady_clock::now() - returned, std::chrono::seconds(30))
                << screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        std::string after = "after " + std::to_string(round) + ";";
        Remote(after);
        pane_->WaitFor(after);
        expected += after;
        pane_->Keys({"F10"});
        pane_->WaitFor("Choice ==>");
        pane_->Keys({"4"});
        pane_->WaitFor("COMMUNICATION CONTINUES");
    }
    EndAndWait();
    EXPECT_EQ(ReadFileBytes(dir_ / "CAP.TXT"), expected + "\x1a");
}

TEST_F(NatternOnALine, WaitingForALostLineTakesNoTimeOfTheProcessor) {
    std::filesystem::path link = dir_ / "ttyADAPTER";
    std::filesystem::create_symlink(slavePath_, link);
    Start("COM1:115200,N,8,1", link.string());
    Connect();
    // The adapter's name goes with it, as a pulled device's does.
    std::filesystem::remove(link);
    close(master_);
    master_ = -1;
    std::string lost = pane_->WaitFor("<Line lost -- waiting for");
    std::erase(lost, '\n');
    EXPECT_NE(lost.find("<Line lost -- waiting for " + link.string() + ">"), std::string::npos)
        << lost;
    EXPECT_LT(ProcessorTimeOnceAsleep(std::chrono::milliseconds(1000)), 10'000'000)
        << "more than 1% of a core while waiting";
    pane_->Keys({"F10"});
    pane_->WaitFor("Choice ==>");
}

// A remote that stops reading in the middle of a send: after the time-out and Enter, the send
// goes on from the first byte that had not gone out.
// Every shape of file goes out as it is, up to its first 1Ah, in half duplex (each run echoed)
// and in full duplex: line ends of each kind, the ends of the file's reads and of the bursts.
TEST_F(NatternOnALine, AFileWithoutPacingIsSentAsItIsUpToItsFirstEndByte) {
    std::string everyByte;
    for (size_t i = 0; i < 3 * 65536 + 16384 + 11520 + 7; ++i) {
        auto code = static_cast<char>(i * 7 % 256);
        everyByte.push_back(code == '\x1a' ? 'z' : code);
    }
    std::string lines;
    for (int i = 0; lines.size() < 100000; ++i) {
        lines += "line " + std::to_string(i) + std::string(static_cast<size_t>(i % 90), '-');
        lines += i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r";
    }
    struct Case {
        std::string name;
        std::string bytes;
        std::string sent;
    };
    const std::vector<Case> cases = {
        {"crlf.txt", "one\r\ntwo\r\nthree\r\n", "one\r\ntwo\r\nthree\r\n"},
        {"lf.txt", "one\ntwo\nthree", "one\ntwo\nthree"},
        {"cr.txt", "one\rtwo\r\r", "one\rtwo\r\r"},
        {"lines.txt", lines, lines},
        {"stop.txt",
         "before\x1a"
         "after\r\n",
         "before"},
        {"zfirst.txt", "\x1arest", ""},
        {"empty.txt", "", ""},
        {"one.txt", "x", "x"},
        {"every.txt", everyByte, everyByte},
        {"endbyte.txt", everyByte + "\x1a" + lines, everyByte},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / c.name, std::ios::binary) << c.bytes;
    }
    Start("COM1:115200,N,8,1");
    pane_->Keys({"x"});
    pane_->WaitFor("Choice ==>");
    // XON disabled: no pacing.
    SetParameters({"Down", "Down", "Down", "Down", "Down", "Down", "Down", "@", "Enter"});
    for (const char* duplex : {"H", "F"}) {
        if (std::string(duplex) == "F") {
            SetParameters({"Down", "Down", "Down", "Down", "F", "Enter", "End"});
        }
        for (const Case& c : cases) {
            // Without the echo, what differs is only how the runs go out.
            bool runs = c.name == "lines.txt" || c.name == "every.txt" || c.name == "one.txt" ||
                        c.name == "endbyte.txt";
            if (std::string(duplex) == "F" && !runs) {
                continue;
            }
            SendFrom(c.name);
            // The closing message may wrap where the echo left the cursor; the toggle's own
            // message after it starts a row. A new session clears the screen of the last one.
            std::optional<std::string> sent = ReadUntilTheScreenShows("<Send off>");
            ASSERT_TRUE(sent) << c.name << " in duplex " << duplex;
            EXPECT_EQ(sent->size(), c.sent.size()) << c.name << " in duplex " << duplex;
            EXPECT_TRUE(*sent == c.sent) << c.name << " in duplex " << duplex;
            pane_->Keys({"F10"});
            pane_->WaitFor("Choice ==>");
        }
    }
}

// An XOFF from the remote stops a send at once, however the file is paced: at most what was
// already on its way (a burst, and what the line holds) arrives after it, then nothing until
// the send may go on; not a byte is lost.
TEST_F(NatternOnALine, AnXoffStopsASendAtOnceAndItGoesOnWithoutLosingAByte) {
    constexpr size_t kMostAfterXoff = 64 * 1024;
    std::string lines;
    while (lines.size() < 2 * 1024 * 1024) {
        lines +=
            "the quick brown fox jumps over the lazy dog " + std::to_string(lines.size()) + "\r\n";
    }
    std::string oneLine(2 * 1024 * 1024, 'w');
    struct Case {
        std::string what;
        std::vector<std::string> parameterKeys;  // from the list's first field to the question
        std::string file;
        std::string goOn;  // what lets the send go on again
    };
    const std::vector<Case> cases = {
        {"without pacing, in full duplex",
         {"Down", "Down", "Down", "Down", "F", "Enter", "Y", "Enter", "Down", "@", "Enter"},
         lines,
         std::string(1, '\0')},
        {"paced, in one long line, in half duplex",
         {"Down", "Down", "Down", "Down", "Down", "Y", "Enter", "End"},
         oneLine,
         "\x11"},
    };
    for (const Case& c : cases) {
        std::ofstream(dir_ / "big.txt", std::ios::binary) << c.file;
        Start("COM1:115200,N,8,1");
        pane_->Keys({"x"});
        pane_->WaitFor("Choice ==>");
        // Debug mode shows the XOFF once the terminal has taken it.
        SetParameters(c.parameterKeys);
        SendFrom("big.txt");
        std::string received = ReadLine(100000);
        ASSERT_EQ(received.size(), 100000u) << c.what;
        Remote("\x13");
        size_t beforeXoff = received.size();
        std::optional<std::string> after = ReadUntilTheScreenShows("^S");
        ASSERT_TRUE(after) << c.what;
        received += *after;
        EXPECT_LE(received.size() - beforeXoff, kMostAfterXoff) << c.what;
        EXPECT_LT(received.size(), c.file.size()) << c.what;
        // Nothing more while it is stopped.
        EXPECT_EQ(ReadLine(1, 300), "") << c.what;
        Remote(c.goOn);
        received += ReadLine(c.file.size() - received.size());
        EXPECT_EQ(received.size(), c.file.size()) << c.what;
        EXPECT_TRUE(received == c.file) << c.what;
        pane_->WaitFor("<Send off>");
        EXPECT_NE(EndAndWait().find("exit-status=0"), std::string::npos) << c.what;
    }
}

TEST_F(NatternOnALine, ASendThatTimedOutGoesOnWithoutLosingAByte) {
    std::string file;
    for (int i = 0; i < 200000; ++i) {
        file.push_back(static_cast<char>('a' + i % 26));  // no carriage return: no pacing
    }
    std::ofstream(dir_ / "BIG.TXT", std::ios::binary) << file;
    Start("COM1:115200,N,8,1");
    pane_->Keys({"x"});
    pane_->WaitFor("Choice ==>");
    SendFrom("big.txt");
    std::string received = ReadLine(1000);
    tmux_.WaitFor(pane_->name, "A device timeout error has occurred.");
    pane_->Keys({"Enter"});
    received += ReadLine(file.size() - received.size());
    EXPECT_EQ(received.size(), file.size());
    EXPECT_TRUE(received == file);
    pane_->WaitFor("transmission completed");
}

TEST_F(NatternOnALine, Rfc2217ThroughSer2netSetsTheDeviceAndPassesEveryByteBothWays) {
    if (std::system("command -v ser2net >/dev/null") != 0) {
        GTEST_SKIP() << "ser2net is not installed";
    }
    sockaddr_in address = FreeLoopbackPort();
    std::string port = std::to_string(ntohs(address.sin_port));
    std::ofstream(dir_ / "ser2net.yaml")
        << "connection: &line\n  accepter: telnet(rfc2217),tcp,127.0.0.1," << port
        << "\n  connector: serialdev," << slavePath_ << ",9600n81,local\n";
    std::string server = "server" + std::to_string(runs_++);
    tmux_.Start(server, dir_.string(), "ser2net", {}, "",
                "-n -c ser2net.yaml -P " + (dir_ / "ser2net.pid").string());
    // The server is up once it takes a connection.
    bool up = Eventually([&] {
        int probe = socket(AF_INET, SOCK_STREAM, 0);
        bool taken = connect(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        close(probe);
        return taken;
    });
    ASSERT_TRUE(up) << tmux_.Screen(server);

    std::string all;
    for (int c = 0; c < 256; ++c) {
        all.push_back(static_cast<char>(c));
    }
    std::string sendable = all;
    sendable.erase(0x1a, 1);  // a send file ends at its first 1Ah
    std::ofstream(dir_ / "ALL.BIN", std::ios::binary) << sendable;
    Start("COM1:115200,O,8,2", "rfc2217:127.0.0.1:" + port);
    CaptureInto("CAP.BIN");
    // The settings reach the device through the server; a pseudo-terminal keeps its 8 bits and
    // no parity, but takes the speed, the stop bits and the odd-parity flag.
    auto set = [&] {
        termios mode = ModeOf(slave_);
        return cfgetospeed(&mode) == B115200 && (mode.c_cflag & CSTOPB) && (mode.c_cflag & PARODD);
    };
    EXPECT_TRUE(Eventually(set));
    Remote(all);
    pane_->WaitFor("<Capture on>");
    // Two whole records: all of it is in the file before capture goes off.
    EXPECT_EQ(FileOnceItHolds(dir_ / "CAP.BIN", all).size(), all.size());
    pane_->Keys({"F5"});
    pane_->WaitFor("<Capture off>");

    pane_->Keys({"F10"});
    pane_->WaitFor("Choice ==>");
    pane_->Keys({"2"});
    pane_->WaitFor("[dev:]Filename[.ext]? -->");
    pane_->Keys({"all.bin", "Enter"});
    pane_->WaitFor("Choice ==>");
    pane_->Keys({"4"});
    pane_->WaitFor("COMMUNICATION CONTINUES");
    pane_->Keys({"F6"});
    std::string sent = ReadLine(14);  // up to the carriage return, where the pacing waits
    Remote("\x11");
    sent += ReadLine(sendable.size() - sent.size());
    EXPECT_TRUE(sent == sendable) << sent.size();
    pane_->WaitFor("transmission completed");
    pane_->Keys({"C-z"});
    EXPECT_EQ(ReadLine(1), "\x1a");
    pane_->Keys({"F7"});
    pane_->WaitFor("<DTR off>");
    pane_->Keys({"F11"});
    pane_->WaitFor("<RTS off>");
    EndAndWait();
    EXPECT_TRUE(ReadFileBytes(dir_ / "CAP.BIN") == all + "\x1a")
        << ReadFileBytes(dir_ / "CAP.BIN").size();
    kill(tmux_.ProgramPid(server), SIGTERM);
    tmux_.WaitFor(server, "exit-status=");  // it removes its own files as it ends
}

// A server that refuses every option, and one that speaks no Telnet at all: the line works as
// a plain Telnet line, the commands that need the option are not sent, nothing waits for an
// answer.
TEST_F(NatternOnALine, Rfc2217ToAServerThatRefusesEveryOptionOrSpeaksRawBytesCarriesTheBytes) {
    struct Case {
        std::string replies;
        std::string data;
        std::string shown;
    };
    for (const Case& c : std::vector<Case>{
             // 0xFF arrives doubled; without binary a carriage return comes with its NUL.
             {std::string("\xff\xfe\x2c\xff\xfe\x00\xff\xfc\x00\xff\xfe\x03\xff\xfc\x03", 15),
              std::string("far \xff\xff end\r\0", 12),
              "far \u00a0 end"},  // 0xFF is the code page's no-break space
             {"", "raw far end\r\n", "raw far end"},
         }) {
        int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        socklen_t length = sizeof address;
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
        listen(listener, 1);
        std::string heard;
        std::atomic<bool> done{false};
        std::atomic<bool> gotOk{false};
        std::thread server([&] {
            int peer = accept(listener, nullptr, nullptr);
            std::string first = c.replies + c.data;
            EXPECT_EQ(write(peer, first.data(), first.size()), static_cast<ssize_t>(first.size()));
            char buffer[4096];
            while (!done) {
                pollfd ready{peer, POLLIN, 0};
                if (poll(&ready, 1, 20) > 0) {
                    ssize_t n = read(peer, buffer, sizeof buffer);
                    if (n <= 0) {
                        break;
                    }
                    heard.append(buffer, static_cast<size_t>(n));
                    gotOk = heard.find(std::string("ok\r\0", 4)) != std::string::npos;
                }
            }
            close(peer);
        });
        Start("COM1:9600,N,8,1", "rfc2217:127.0.0.1:" + std::to_string(ntohs(address.sin_port)));
        Connect();
        pane_->WaitFor(c.shown);
        pane_->Keys({"F7"});
        pane_->WaitFor("<DTR off>");
        pane_->Keys({"o", "k", "Enter"});
        EXPECT_TRUE(Eventually([&] { return gotOk.load(); })) << c.shown;
        done = true;
        server.join();
        close(listener);
        // The offers, then only data: no com port command without the server's yes.
        EXPECT_EQ(heard.find("\xff\xfa"), std::string::npos) << c.shown;
        EndAndWait();
    }
}

TEST_F(NatternOnALine, ALineWithoutModemLinesSaysSoAtF7AndF11) {
    Start();
    Connect();
    pane_->Keys({"F7"});
    pane_->WaitFor("*** ERROR #  64   FROM LINE #  3870  ***");
    pane_->Keys({"F11"});
    pane_->WaitFor("*** ERROR #  64   FROM LINE #  3875  ***");
    EndAndWait();
}

}  // namespace line_use

TEST_F(NatternOnALine, Vt220DrawsTheRemotesScreenAndSendsItsKeys) {
    Start("--terminal vt220 COM1:115200,N,8,1");
    Connect();
    Remote(
        "\x1b[2J\x1b[H\x1b[7mVT220 READY\x1b[0m\r\ncaf\xc3\xa9 "
        "\xe2\x94\x8c\xe2\x94\x80\x1b[5;10Hx");
    std::string screen = pane_->WaitFor("VT220 READY");
    EXPECT_EQ(screen.find("COMMUNICATION BEGINS"), std::string::npos) << screen;
    EXPECT_NE(screen.find("caf\xc3\xa9 \xe2\x94\x8c\xe2\x94\x80"), std::string::npos) << screen;
    EXPECT_NE(screen.find("\n         x"), std::string::npos) << screen;
    struct Typed {
        std::string key;
        std::string bytes;
    };
    for (const Typed& t : std::vector<Typed>{{"Up", "\x1b[A"},
                                             {"Home", "\x1b[1~"},
                                             {"PPage", "\x1b[5~"},
                                             {"BSpace", "\x7f"},
                                             {"Enter", "\r"},
                                             {"Escape", "\x1b"},
                                             {"a", "a"}}) {
        pane_->Keys({t.key});
        EXPECT_EQ(ReadLine(t.bytes.size()), t.bytes) << t.key;
    }
    // The remote asks what it talks to, and where the cursor is.
    Remote("\x1b[c\x1b[3;7H\x1b[6n");
    std::string answers = "\x1b[?62;1;2;6;7;8;9c\x1b[3;7R";
    EXPECT_EQ(ReadLine(answers.size()), answers);
    Remote("\x1b[?1h");
    Remote("\x1b[24;1Hmark");
    pane_->WaitFor("mark");
    pane_->Keys({"Up"});
    EXPECT_EQ(ReadLine(3), "\x1bOA");
    EXPECT_NE(EndAndWait().find("exit-status=0"), std::string::npos);
}

TEST_F(NatternOnALine, TheSettingChoosesTheTypeAndTheReviewShowsWhatScrolledAway) {
    std::string lines;
    for (int i = 1; i <= 60; ++i) {
        lines += "row number " + std::to_string(i) + "\r\n";
    }
    std::string session = "run" + std::to_string(runs_++);
    pane_ = std::make_unique<Pane>(tmux_, session);
    tmux_.Start(session, dir_.string(), NATTERN_BINARY,
                {"COM1=" + slavePath_, "LPT1=printer.txt", "NATTERN_TERMINAL=ansi"}, "",
                "2>stderr.txt");
    pane_->WaitFor("DESCRIPTION");
    Connect();
    Remote(lines);
    pane_->WaitFor("row number 60");
    pane_->Keys({"F3"});
    std::string review = pane_->WaitFor("[Esc] or [F3] back");
    EXPECT_NE(review.find("row number 14\n"), std::string::npos) << review;
    EXPECT_EQ(review.find("row number 38"), std::string::npos) << review;
    pane_->Keys({"Home"});
    pane_->WaitFor("row number 1\n");
    Remote("while reviewing\r\n");
    pane_->Keys({"Escape"});
    std::string live = pane_->WaitFor("while reviewing");
    EXPECT_NE(live.find("[F1] reset"), std::string::npos) << live;
    // In ansi the backspace key sends BS.
    pane_->Keys({"BSpace"});
    EXPECT_EQ(ReadLine(1), "\x08");
    EXPECT_NE(EndAndWait().find("exit-status=0"), std::string::npos);
}

namespace transfers {

// A program of lrzsz on the remote's side of the line, on pipes that a thread joins to the
// line: on a terminal of its own it would switch on XON/XOFF flow control there, which no
// 8-bit protocol but ZMODEM survives.
class RemoteProgram {
  public:
    // `slow`: a slow line, so that a transfer lasts long enough to be stopped.
    RemoteProgram(int master, const std::filesystem::path& directory,
                  const std::vector<std::string>& words, bool slow = false)
        : master_(master), slow_(slow) {
        int in[2], out[2];
        EXPECT_EQ(pipe(in), 0);
        EXPECT_EQ(pipe(out), 0);
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            int errors =
                open((directory / "remote.err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(errors, 2);
            if (chdir(directory.c_str()) == 0) {
                std::vector<char*> argv;
                for (const std::string& word : words) {
                    argv.push_back(const_cast<char*>(word.c_str()));
                }
                argv.push_back(nullptr);
                execvp(argv[0], argv.data());
            }
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        toProgram_ = in[1];
        fromProgram_ = out[0];
        relay_ = std::thread([this] { Relay(); });
    }
    // Its exit status once it has ended, within a minute; -1 when it had to be killed.
    int Finished() {
        int status = -1;
        for (int i = 0; i < 6000 && waitpid(pid_, &status, WNOHANG) != pid_; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            status = -1;
        }
        if (status == -1) {
            kill(pid_, SIGKILL);
            waitpid(pid_, &status, 0);
        }
        done_ = true;
        relay_.join();
        close(toProgram_);
        close(fromProgram_);
        return status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    void Signal(int signal) { kill(pid_, signal); }

  private:
    void Relay() {
        char buffer[65536];
        size_t most = slow_ ? 1024 : sizeof buffer;
        while (!done_) {
            pollfd ready[2] = {{master_, POLLIN, 0}, {fromProgram_, POLLIN, 0}};
            if (poll(ready, 2, 20) <= 0) {
                continue;
            }
            if (ready[0].revents & POLLIN) {
                ssize_t n = read(master_, buffer, sizeof buffer);
                for (ssize_t at = 0; n > 0 && at < n;) {
                    ssize_t w = write(toProgram_, buffer + at, static_cast<size_t>(n - at));
                    if (w <= 0) {
                        break;
                    }
                    at += w;
                }
            }
            if (ready[1].revents & (POLLIN | POLLHUP)) {
                if (slow_) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                }
                ssize_t n = read(fromProgram_, buffer, most);
                for (ssize_t at = 0; n > 0 && at < n;) {
                    ssize_t w = write(master_, buffer + at, static_cast<size_t>(n - at));
                    if (w < 0 && errno == EAGAIN) {
                        pollfd room{master_, POLLOUT, 0};
                        poll(&room, 1, 20);
                        continue;
                    }
                    if (w <= 0) {
                        break;
                    }
                    at += w;
                }
                if (n == 0) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                }
            }
        }
    }

    int master_;
    bool slow_;
    pid_t pid_ = -1;
    int toProgram_ = -1;
    int fromProgram_ = -1;
    std::atomic<bool> done_{false};
    std::thread relay_;
};

std::string EveryByteValue(size_t size) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<char>((i * 7 + i / 256) % 256);
    }
    return bytes;
}

class Transfers : public NatternOnALine {
  protected:
    void SetUp() override {
        NatternOnALine::SetUp();
        // A remote program that ends while the relay still writes to it.
        signal(SIGPIPE, SIG_IGN);
        if (std::system("command -v rz >/dev/null") != 0) {
            GTEST_SKIP() << "lrzsz is not installed";
        }
        remote_ = dir_ / "remote";
        std::filesystem::create_directory(remote_);
        files_ = {{"BIG.BIN", EveryByteValue(1 << 20)},
                  {"A.TXT", "first\r\n"},
                  {"B.TXT", std::string(1, '\xff') + "\x18\x18" + "second"}};
    }
    void WriteAll(const std::filesystem::path& where) {
        for (const auto& [name, bytes] : files_) {
            std::ofstream(where / name, std::ios::binary) << bytes;
        }
    }
    void ExpectAll(const std::filesystem::path& where, const std::string& what) {
        for (const auto& [name, bytes] : files_) {
            EXPECT_TRUE(ReadFileBytes(where / name) == bytes) << what << ": " << name;
        }
    }
    void Transfer(const std::vector<std::string>& keys) {
        pane_->Keys({"F4"});
        pane_->WaitFor("Send or Receive (S/R)? -->");
        pane_->Keys({keys[0], "Enter"});
        pane_->WaitFor("Protocol (Z, Y or X)? -->");
        pane_->Keys({keys[1], "Enter"});
        if (keys.size() > 2) {
            pane_->WaitFor("[dev:]Filename[.ext]? -->");
            pane_->Keys({keys[2], "Enter"});
        }
    }
    std::filesystem::path remote_;
    std::vector<std::pair<std::string, std::string>> files_;
};

TEST_F(Transfers, AZmodemSenderOnTheRemoteStartsAReceiveByItself) {
    WriteAll(remote_);
    Start("COM1:115200,N,8,1");
    CaptureInto("CAP.TXT");
    Remote("text before\r\n");
    pane_->WaitFor("text before");
    RemoteProgram sender(master_, remote_, {"sz", "BIG.BIN", "A.TXT", "B.TXT"});
    EXPECT_EQ(sender.Finished(), 0) << ReadFileBytes(remote_ / "remote.err");
    tmux_.WaitFor(pane_->name, "arrived>");
    ExpectAll(dir_, "sz on the remote");
    Remote("text after\r\n");
    pane_->WaitFor("text after");
    EndAndWait();
    // Neither the transfer's bytes nor its start are in the capture.
    EXPECT_EQ(ReadFileBytes(dir_ / "CAP.TXT"), "text before\r\ntext after\r\n\x1a");
}

TEST_F(Transfers, F4SendsAndReceivesWithEachProtocol) {
    struct Case {
        std::vector<std::string> sendKeys;
        std::vector<std::string> remoteReceives;
        std::vector<std::string> receiveKeys;
        std::vector<std::string> remoteSends;
        bool oneFile;
    };
    for (const Case& c : std::vector<Case>{
             {{"s", "z", "*.*"}, {"rz"}, {"r", "z"}, {"sz", "BIG.BIN", "A.TXT", "B.TXT"}, false},
             {{"s", "y", "*.*"}, {"rb"}, {"r", "y"}, {"sb", "BIG.BIN", "A.TXT", "B.TXT"}, false},
             {{"s", "x", "big.bin"},
              {"rx", "BIG.BIN"},
              {"r", "x", "BIG.BIN"},
              {"sx", "BIG.BIN"},
              true},
         }) {
        std::filesystem::remove_all(remote_);
        std::filesystem::create_directory(remote_);
        for (const auto& [name, bytes] : files_) {
            std::filesystem::remove(dir_ / name);
        }
        if (c.oneFile) {
            files_.resize(1);
        }
        WriteAll(dir_);
        Start("COM1:115200,N,8,1");
        Connect();
        RemoteProgram receiver(master_, remote_, c.remoteReceives);
        Transfer(c.sendKeys);
        EXPECT_EQ(receiver.Finished(), 0)
            << c.remoteReceives[0] << ReadFileBytes(remote_ / "remote.err");
        tmux_.WaitFor(pane_->name, "sent>");
        ExpectAll(remote_, c.remoteReceives[0]);

        for (const auto& [name, bytes] : files_) {
            std::filesystem::remove(dir_ / name);
        }
        Transfer(c.receiveKeys);
        RemoteProgram sender(master_, remote_, c.remoteSends);
        EXPECT_EQ(sender.Finished(), 0)
            << c.remoteSends[0] << ReadFileBytes(remote_ / "remote.err");
        tmux_.WaitFor(pane_->name, "arrived>");
        // XMODEM pads the last block: the file is the sent one and then padding.
        for (const auto& [name, bytes] : files_) {
            std::string got = ReadFileBytes(dir_ / name);
            EXPECT_TRUE(got.substr(0, bytes.size()) == bytes) << c.remoteSends[0] << " " << name;
        }
        pane_->Keys({"h", "i"});
        EXPECT_EQ(ReadLine(2), "hi");
        EndAndWait();
    }
}

// A transfer stopped from either side: the terminal goes on, and no file stands under the
// name of the one cut short, nor anything of the receive's own directory.
TEST_F(Transfers, AStoppedTransferLeavesNoFileAndTheTerminalGoesOn) {
    files_ = {{"LONG.BIN", EveryByteValue(4 << 20)}};
    WriteAll(remote_);
    for (bool byTheUser : {true, false}) {
        Start("COM1:115200,N,8,1");
        Connect();
        RemoteProgram sender(master_, remote_, {"sz", "LONG.BIN"}, true);
        // Under way: part of the file is in the receive's own directory.
        auto partial = [&] {
            for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
                std::error_code error;
                if (entry.path().filename().string().rfind(".nattern-receive", 0) == 0 &&
                    std::filesystem::file_size(entry.path() / "LONG.BIN", error) > 0 && !error) {
                    return true;
                }
            }
            return false;
        };
        ASSERT_TRUE(Eventually(partial, 20000));
        if (byTheUser) {
            pane_->Keys({"Escape"});
            tmux_.WaitFor(pane_->name, "<ZMODEM receive stopped>", 20);
        } else {
            sender.Signal(SIGTERM);
            tmux_.WaitFor(pane_->name, "<ZMODEM receive failed", 20);
        }
        EXPECT_NE(sender.Finished(), 0);
        EXPECT_FALSE(std::filesystem::exists(dir_ / "LONG.BIN")) << byTheUser;
        for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
            EXPECT_EQ(entry.path().filename().string().rfind(".nattern-receive", 0),
                      std::string::npos)
                << entry.path();
        }
        pane_->Keys({"o", "k"});
        EXPECT_NE(ReadLine(100, 5000).find("ok"), std::string::npos) << byTheUser;
        EndAndWait();
    }
}

// A header in plain text starts nothing lasting: the terminal goes on and shows what came.
// A process of the program's, by its name, once it sleeps (waits for what comes); -1 when none
// did within the time.
int SleepingChild(int parent, const std::string& name) {
    int found = -1;
    Eventually([&] {
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            std::ifstream stat(entry.path() / "stat");
            std::string fields;
            std::getline(stat, fields);
            size_t open = fields.find('(');
            size_t close = fields.rfind(')');
            if (open == std::string::npos || close == std::string::npos) {
                continue;
            }
            std::istringstream rest(fields.substr(close + 2));
            std::string state;
            int ppid = 0;
            rest >> state >> ppid;
            if (ppid == parent && fields.substr(open + 1, close - open - 1) == name &&
                state == "S") {
                found = std::stoi(fields);
                return true;
            }
        }
        return false;
    });
    return found;
}

// A line that takes nothing more in the middle of a send ends the transfer with the device
// time-out, instead of the relay waiting on it unseen; the terminal goes on after <CR>.
TEST_F(Transfers, ALineThatTakesNothingEndsATransferWithTheDeviceTimeOut) {
    WriteAll(dir_);
    Start("COM1:115200,N,8,1");
    Connect();
    Transfer({"s", "x", "big.bin"});
    ASSERT_GT(SleepingChild(pane_->ProgramPid(), "sx"), 0);
    // The receiver's start and an acknowledgement for every block to come, and then the remote
    // reads nothing: the line fills up.
    Remote("C" + std::string(1 << 14, '\x06'));
    tmux_.WaitFor(pane_->name, "A device timeout error has occurred.");
    pane_->Keys({"Enter"});
    // The terminal again: what the program still held for the line comes before the keys.
    pane_->Keys({"h", "i"});
    std::string after;
    EXPECT_TRUE(Eventually([&] {
        after += ReadLine(1 << 20, 50);
        return after.size() >= 2 && after.substr(after.size() - 2) == "hi";
    })) << after.size();
}

TEST_F(Transfers, AFalseStartGivesUpAndTheTextIsShown) {
    Start();
    CaptureInto("CAP.TXT");
    Remote(
        "look: **\x18"
        "B00 and then text\r\n");
    std::string screen = tmux_.WaitFor(pane_->name, "and then text");
    pane_->Keys({"o", "k"});
    EXPECT_NE(ReadLine(100, 5000).find("ok"), std::string::npos);
    EndAndWait();
    std::string capture = ReadFileBytes(dir_ / "CAP.TXT");
    EXPECT_NE(capture.find("and then text\r\n"), std::string::npos) << capture;
    EXPECT_EQ(capture.rfind("look: ", 0), 0u) << capture;
}

}  // namespace transfers

}  // namespace
