#include "console/console.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "console/headless_device.h"

namespace console {
namespace {

TEST(Console, WriteRingsTheBellAndTabsToAColumn) {
    HeadlessDevice device;
    Console con(device);
    con.Write("ab\x07");
    EXPECT_EQ(device.bells(), 1);
    EXPECT_EQ(con.Column(), 3);
    con.SetColour(0, 7);
    con.TabTo(10);
    EXPECT_EQ(con.Column(), 10);
    EXPECT_EQ(con.screen().AttributeAt(1, 5), 0x70);
    con.TabTo(5);  // already past it: a new line first
    EXPECT_EQ(con.Row(), 2);
    EXPECT_EQ(con.Column(), 5);
}

TEST(Console, KeysComeFromTheScriptAndTimeMovesOnlyWhileWaiting) {
    HeadlessDevice device;
    Console con(device);
    device.Type("a").Pass(2).Type("b");
    Millis start = con.Now();
    EXPECT_EQ(con.WaitKey(), Key::Char('a'));
    EXPECT_EQ(con.Now(), start);
    EXPECT_EQ(con.ReadKey(), std::nullopt);  // b is two seconds away
    EXPECT_EQ(con.WaitKeyUntil(start + 500), std::nullopt);
    EXPECT_EQ(con.Now(), start + 500);
    EXPECT_EQ(con.WaitKey(), Key::Char('b'));
    EXPECT_EQ(con.Now(), start + 2000);
    EXPECT_THROW(con.WaitKey(), ScriptExhausted);
}

TEST(Console, SleepingLetsTypedKeysWait) {
    HeadlessDevice device;
    Console con(device);
    device.Type("x");
    con.SleepFor(3000);
    EXPECT_EQ(con.ReadKey(), Key::Char('x'));
}

TEST(Console, DiscardKeysDropsOnlyKeysAlreadyTyped) {
    HeadlessDevice device;
    Console con(device);
    device.Type("ab").Pass(1).Type("c");
    con.DiscardKeys();
    EXPECT_EQ(con.WaitKey(), Key::Char('c'));
}

TEST(Console, TrappedKeysRunTheirHandlerAndAreNotDelivered) {
    HeadlessDevice device;
    Console con(device);
    int presses = 0;
    con.TrapKey(scan::kF1, [&] { ++presses; });
    device.PressExtended(scan::kF1).PressExtended(scan::kF1).PressExtended(scan::kF2);
    EXPECT_EQ(con.WaitKey(), Key::Extended(scan::kF1));  // traps off: F1 is an ordinary key
    con.EnableTraps(true);
    EXPECT_EQ(con.WaitKey(), Key::Extended(scan::kF2));  // F1 ran its handler instead
    EXPECT_EQ(presses, 1);
}

// Every way of waiting runs the task first, and never the task inside itself; a look that
// does not wait does not.
TEST(Console, TheTaskBeforeEachWaitRunsBeforeEveryWaitAndNotInsideItself) {
    HeadlessDevice device;
    Console con(device);
    int runs = 0;
    con.BeforeEachWait([&] {
        ++runs;
        con.SleepFor(1);
    });
    device.Type("a").Type("b").Pass(1).Type("c");
    struct Wait {
        const char* what;
        std::function<void()> wait;
    };
    for (const Wait& w : std::vector<Wait>{
             {"WaitKey", [&] { con.WaitKey(); }},
             {"WaitKeyUntil", [&] { con.WaitKeyUntil(con.Now() + 5); }},
             {"WaitForInput", [&] { con.WaitForInput(-1, con.Now() + 5); }},
             {"SleepFor", [&] { con.SleepFor(5); }},
         }) {
        int before = runs;
        w.wait();
        EXPECT_GE(runs, before + 1) << w.what;
    }
    int before = runs;
    con.PollKey();
    EXPECT_EQ(runs, before);
    con.BeforeEachWait(nullptr);
    con.SleepFor(5);
    EXPECT_EQ(runs, before);
}

TEST(Console, TonesQueueOneAfterAnother) {
    HeadlessDevice device;
    Console con(device);
    Millis start = con.Now();
    con.Tone(1000, 2);  // 2 ticks: 110 ms
    con.Tone(50, 5);    // 5 ticks: 275 ms
    ASSERT_EQ(device.tones().size(), 1u);
    con.SleepFor(1000);
    ASSERT_EQ(device.tones().size(), 2u);
    EXPECT_EQ(device.tones()[0].start, start);
    EXPECT_EQ(device.tones()[0].hertz, 1000);
    EXPECT_EQ(device.tones()[0].duration, 110);
    EXPECT_EQ(device.tones()[1].start, start + 110);
    EXPECT_EQ(device.tones()[1].duration, 275);
}

TEST(Console, WaitingForInputEndsAtAKeyOrAtRemoteBytesAndTakesNoKey) {
    HeadlessDevice device;
    Console con(device);
    std::string received;
    device.onRemote = [&](std::string_view bytes) { received += bytes; };
    device.Pass(1).Remote("hello").Pass(2).Type("k");
    Millis start = con.Now();
    con.WaitForInput(-1);
    EXPECT_EQ(received, "hello");
    EXPECT_EQ(con.Now(), start + 1000);
    con.WaitForInput(-1);
    EXPECT_EQ(con.Now(), start + 3000);
    EXPECT_EQ(con.PollKey(), Key::Char('k'));  // the wait left it to be read
    EXPECT_THROW(con.WaitForInput(-1), ScriptExhausted);
}

TEST(Console, RemoteBytesBeforeAKeyArriveWhileTheProgramWaitsForTheKey) {
    HeadlessDevice device;
    Console con(device);
    std::string received;
    device.onRemote = [&](std::string_view bytes) { received += bytes; };
    device.Remote("a").Pass(1).Remote("b").Type("k");
    EXPECT_EQ(con.WaitKey(), Key::Char('k'));
    EXPECT_EQ(received, "ab");
}

TEST(Console, PollingShowsTheScreenOnlyEveryFewMilliseconds) {
    HeadlessDevice device;
    Console con(device);
    int shown = 0;
    device.onPresent = [&](const TextScreen&) { ++shown; };
    con.SleepFor(1);  // shows the screen once
    shown = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(con.PollKey(), std::nullopt);
    }
    EXPECT_EQ(shown, 0);  // the virtual clock stood still: no frame was due
    device.Type("x");
    device.SleepUntil(con.Now() + 20);  // time passes in the program's own work
    EXPECT_EQ(con.PollKey(), Key::Char('x'));
    EXPECT_EQ(shown, 1);
}

// A headless device that counts how often the keyboard is asked.
class CountingDevice : public HeadlessDevice {
  public:
    std::optional<Key> WaitKey(std::optional<Millis> until) override {
        ++asked;
        return HeadlessDevice::WaitKey(until);
    }
    int asked = 0;
};

TEST(Console, PollingAsksAgainOnlyWhenTheClockMovedAKeyWasFoundOrInputCame) {
    CountingDevice device;
    Console con(device);
    device.Type("xy");
    EXPECT_EQ(con.PollKey(), Key::Char('x'));
    EXPECT_EQ(con.PollKey(), Key::Char('y'));  // a key found: the next look asks
    device.asked = 0;
    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(con.PollKey(), std::nullopt);
    }
    EXPECT_EQ(device.asked, 1);  // the clock stood still after a look in vain
    device.Pass(0.001).Type("z");
    device.SleepUntil(con.Now() + 1);  // a millisecond of the program's own work
    EXPECT_EQ(con.PollKey(), Key::Char('z'));
    EXPECT_EQ(device.asked, 2);
    EXPECT_EQ(con.PollKey(), std::nullopt);
    device.Remote("from the line");
    con.WaitForInput(-1);  // input at the same moment as the look in vain
    device.Type("w");
    EXPECT_EQ(con.PollKey(), Key::Char('w'));
}

}  // namespace
}  // namespace console
