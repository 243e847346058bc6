// The keyboard and mouse as the program sees them through the platform queue.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "support/session.h"

namespace vermala {

namespace {

struct InputQueueTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        MouseDriverReset();
    }
};

int helpRuns = 0;
void CountHelp() { ++helpRuns; }

TEST_F(InputQueueTest, AltCombinationArrivesAsAltHeldKeyThenRelease) {
    HeadlessAltKey(32);
    KeyPress key;
    // Alt goes down first; a key read meanwhile sees no key.
    EXPECT_EQ(KeyboardShiftFlags(), kShiftAlt);
    EXPECT_EQ(KeyboardShiftFlags(), kShiftAlt);
    ASSERT_TRUE(ReadKeyNoWait(key));
    EXPECT_EQ(key.ch, 0);
    EXPECT_EQ(key.scan, 32);
    // Alt stays down for a moment after the key was read, then comes up.
    EXPECT_EQ(KeyboardShiftFlags(), kShiftAlt);
    int polls = 0;
    while (KeyboardShiftFlags() != 0 && polls < 10) ++polls;
    EXPECT_LT(polls, 10);
    // Read by keys alone, the Alt press is one poll without a key.
    HeadlessAltKey(38);
    EXPECT_FALSE(ReadKeyNoWait(key));
    ASSERT_TRUE(ReadKeyNoWait(key));
    EXPECT_EQ(key.scan, 38);
}

TEST_F(InputQueueTest, HelpKeyIsTakenBeforeAnyReaderOnlyWhileEnabled) {
    helpRuns = 0;
    SetHelpKeyRoutine(CountHelp);
    EnableHelpKey(true);
    HeadlessKey(0, kScanF1);
    HeadlessKey('x');
    KeyPress key;
    EXPECT_FALSE(ReadKeyNoWait(key));
    EXPECT_EQ(helpRuns, 1);
    ASSERT_TRUE(ReadKeyNoWait(key));
    EXPECT_EQ(key.ch, 'x');
    EnableHelpKey(false);
    HeadlessKey(0, kScanF1);
    ASSERT_TRUE(ReadKeyNoWait(key));
    EXPECT_EQ(key.scan, kScanF1);
    EXPECT_EQ(helpRuns, 1);
}

TEST_F(InputQueueTest, QuickClickIsSeenByTheMouseReadEvenWhenKeysArePolledFirst) {
    HeadlessClick(10, 5);
    KeyPress key;
    int buttons = 0, x = 0, y = 0;
    EXPECT_FALSE(ReadKeyNoWait(key));  // takes the press into the driver state
    EXPECT_FALSE(ReadKeyNoWait(key));  // the release waits for a mouse read
    MouseDriverRead(buttons, x, y);
    EXPECT_EQ(buttons, 1);
    EXPECT_EQ(x, 9 * 8);
    EXPECT_EQ(y, 4 * 8);
    MouseDriverRead(buttons, x, y);
    EXPECT_EQ(buttons, 0);
}

TEST_F(InputQueueTest, KeyOnlyReaderIsNotBlockedByMouseReports) {
    HeadlessClick(3, 3);
    HeadlessKey(kKeyEnter);
    KeyPress key;
    bool got = false;
    for (int i = 0; i < 10 && !got; ++i) got = ReadKeyNoWait(key);
    ASSERT_TRUE(got);
    EXPECT_EQ(key.ch, 13);
}

TEST_F(InputQueueTest, WithoutMouseHardwareTheDriverIsAbsent) {
    ResetSession();
    HeadlessSetMouseHardware(false);
    EXPECT_FALSE(MouseDriverReset());
    HeadlessMouse(kMouseLeft, 5, 5);
    int buttons = 0, x = 7, y = 9;
    MouseDriverRead(buttons, x, y);
    EXPECT_EQ(buttons, 0);
    EXPECT_EQ(x, 7);
    EXPECT_FALSE(MousePointerShown());
}

TEST_F(InputQueueTest, PointerShowsOnlyWhenShowCallsBalanceHides) {
    EXPECT_FALSE(MousePointerShown());
    MouseDriverShow();
    EXPECT_TRUE(MousePointerShown());
    MouseDriverShow();  // never above zero
    MouseDriverHide();
    EXPECT_FALSE(MousePointerShown());
    MouseDriverShow();
    EXPECT_TRUE(MousePointerShown());
}

// An idle read sleeps until input comes (the first two empty polls return at once, so a
// picture drawn just after them is sent whole, with no pause before it); only a wake-up
// that is due (a loop's deadline, the next second while a clock shows) ends the sleep earlier.
TEST_F(InputQueueTest, IdleReadsSleepUntilInputOrTheNextWakeUp) {
    KeyPress key;
    // Nothing due: the reads block without any short wait before, and a script that ran out throws.
    HeadlessSetIdleLimit(5);
    EXPECT_EQ(IdleWaitMs(), -1);
    EXPECT_THROW({ for (;;) ReadKeyNoWait(key); }, HeadlessScriptExhausted);
    EXPECT_EQ(MonotonicMs(), 0);

    // Input after a pause: the sleep lasts to the moment it comes.
    std::int64_t start = MonotonicMs();
    HeadlessPause(5000);
    HeadlessKey('a');
    int reads = 0;
    while (!ReadKeyNoWait(key)) ++reads;
    EXPECT_EQ(key.ch, 'a');
    EXPECT_EQ(MonotonicMs() - start, 5000);
    EXPECT_LE(reads, 4);

    // A deadline ends the sleep at its time and is then dropped.
    start = MonotonicMs();
    WakeAt(start + 300);
    EXPECT_EQ(IdleWaitMs(), 300);
    while (MonotonicMs() < start + 300) ReadKeyNoWait(key);
    EXPECT_EQ(MonotonicMs() - start, 300);
    EXPECT_EQ(IdleWaitMs(), 0);  // due: no wait, and gone
    EXPECT_EQ(IdleWaitMs(), -1);

    // With the clock shown every sleep ends just past the turn of the second.
    HeadlessSetClock(ClockReading{10, 0, 0, 1, 1, 2026});
    WakeEverySecond(true);
    for (int second = 1; second <= 3; ++second) {
        while (HeadlessClockNow().second < second) ReadKeyNoWait(key);
        EXPECT_EQ(HeadlessClockNow().second, second);
        EXPECT_EQ(IdleWaitMs(), 1000);
    }
    WakeEverySecond(false);
}

// Input already queued is taken without any wait, however long the queue.
TEST_F(InputQueueTest, QueuedKeysAreTakenWithoutWaiting) {
    for (int i = 0; i < 1000; ++i) QueueKey('x', 0);
    KeyPress key;
    int taken = 0;
    for (int pass = 0; pass < 4000 && taken < 1000; ++pass) {
        int buttons = 0, x = 0, y = 0;
        MouseDriverRead(buttons, x, y);  // the event loop reads the mouse before every key
        if (ReadKeyNoWait(key)) ++taken;
    }
    EXPECT_EQ(taken, 1000);
    EXPECT_EQ(MonotonicMs(), 0);
}

TEST_F(InputQueueTest, VerticalLimitKeepsThePointerInRange) {
    MouseDriverSetVerticalRange(0, 24 * 8);
    HeadlessMouse(0, 90, 40);
    int buttons = 0, x = 0, y = 0;
    MouseDriverRead(buttons, x, y);
    EXPECT_EQ(x, 79 * 8);
    EXPECT_EQ(y, 24 * 8);
}

}  // namespace

}  // namespace vermala
