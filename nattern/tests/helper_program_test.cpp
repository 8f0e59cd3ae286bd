// A helper program on pipes: its end is told by a descriptor the terminal can wait on, its exit
// status is kept, and Stop ends it whether or not it heeds the polite request.

#include "nattern/helper_program.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <string>

namespace nattern {
namespace {

// Whether the descriptor became readable within the time.
bool ReadableWithin(int fd, int milliseconds) {
    pollfd ready{fd, POLLIN, 0};
    return poll(&ready, 1, milliseconds) == 1 && (ready.revents & POLLIN) != 0;
}

// What the program wrote first on its output, once it wrote it (or nothing after the time).
std::string FirstOutput(HelperProgram& helper) {
    if (!ReadableWithin(helper.output(), 10000)) {
        return "";
    }
    char text[64];
    ssize_t got = read(helper.output(), text, sizeof text);
    return got > 0 ? std::string(text, static_cast<size_t>(got)) : "";
}

TEST(HelperProgram, ItsEndCanBeWaitedForAndItsStatusIsKept) {
    struct Case {
        std::vector<std::string> words;
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {{"sh", "-c", "exit 3"}, 3}, {{"true"}, 0}, {{"no-such-program-of-nattern"}, 127}}) {
        HelperProgram helper(c.words, ".");
        ASSERT_GE(helper.ended(), 0) << c.words[0];
        ASSERT_TRUE(ReadableWithin(helper.ended(), 10000)) << c.words[0];
        EXPECT_FALSE(helper.Running()) << c.words[0];
        EXPECT_EQ(helper.status(), c.status) << c.words[0];
    }
}

TEST(HelperProgram, StopEndsAProgramThatHeedsTheRequestAndOneThatDoesNot) {
    struct Case {
        std::string script;
        int status;
    };
    for (const Case& c : std::vector<Case>{
             {"echo ready; exec sleep 100", 128 + SIGTERM},
             // A program that ignores the request is ended for certain.
             {"trap '' TERM; echo ready; exec sleep 100", 128 + SIGKILL},
         }) {
        HelperProgram helper({"sh", "-c", c.script}, ".");
        ASSERT_EQ(FirstOutput(helper), "ready\n") << c.script;
        EXPECT_TRUE(helper.Running()) << c.script;
        helper.Stop();
        EXPECT_FALSE(helper.Running()) << c.script;
        EXPECT_EQ(helper.status(), c.status) << c.script;
    }
}

}  // namespace
}  // namespace nattern
