// The mouse driver's vertical limit as the pointer reports it.
#include <gtest/gtest.h>

#include "platform/mouse_driver.h"
#include "platform/video.h"
#include "support/session.h"

namespace vermala {

namespace {

struct MouseDriverTest : ::testing::Test {
    void SetUp() override {
        ResetSession();
        ASSERT_TRUE(MouseDriverReset());
    }
};

TEST_F(MouseDriverTest, VerticalLimitHoldsThePointerWhicheverWayItIsGiven) {
    const struct {
        int minY, maxY;
        int row;       // where the terminal puts the pointer (1-based)
        int expected;  // the row the driver reports (1-based)
    } cases[] = {
        {0, 24 * 8, 40, 25},       // rows 1..25
        {8, 23 * 8, 1, 2},         // above the limit
        {24 * 8, 8, 1, 2},         // limits swapped: still rows 2..25
        {24 * 8, 8, 30, 25},
        {5 * 8, 5 * 8, 12, 6},     // a single row
        {0, 300 * 8, 28, 25},      // a limit past the page ends at the last row shown
        {27 * 8, 29 * 8, 10, 25},  // a limit wholly below the 25 rows gives the last one
        {-80, 24 * 8, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.minY << ".." << c.maxY << " row " << c.row);
        ASSERT_TRUE(MouseDriverReset());
        MouseDriverSetVerticalRange(c.minY, c.maxY);
        HeadlessMouse(0, 10, c.row);
        int buttons = 0, x = 0, y = 0;
        MouseDriverRead(buttons, x, y);
        EXPECT_EQ(y, (c.expected - 1) * 8);
        EXPECT_EQ(x, 9 * 8);
    }
}

TEST_F(MouseDriverTest, ResetLiftsTheLimitAndCentresThePointer) {
    MouseDriverSetVerticalRange(20 * 8, 24 * 8);
    ASSERT_TRUE(MouseDriverReset());
    int buttons = 0, x = 0, y = 0;
    MouseDriverRead(buttons, x, y);
    EXPECT_EQ(y, (12 - 1) * 8);
    EXPECT_EQ(x, (40 - 1) * 8);
    HeadlessMouse(0, 10, 1);
    MouseDriverRead(buttons, x, y);
    EXPECT_EQ(y, 0);
}

// A dialog waits for the release of a click on its frame by reading the mouse; a wheel
// notch that nobody takes must not keep the reads from bringing in the release.
TEST_F(MouseDriverTest, AnUntakenWheelTurnLetsTheReleaseThrough) {
    HeadlessWheel(1);
    HeadlessMouse(kMouseLeft, 10, 5);
    HeadlessMouse(0, 10, 5);
    int buttons = 0, x = 0, y = 0;
    bool pressed = false;
    for (int read = 0; read < 100 && !(pressed && buttons == 0); ++read) {
        MouseDriverRead(buttons, x, y);
        pressed = pressed || buttons == kMouseLeft;
    }
    EXPECT_TRUE(pressed);
    EXPECT_EQ(buttons, 0) << "the release never came in";
    EXPECT_EQ(MouseDriverTakeWheel(), 1);
}

}  // namespace

}  // namespace vermala
