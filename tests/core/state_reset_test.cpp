// ResetApplicationState: one call puts the records of every room back to their start, the
// registered ones of the rooms above core included.
#include <gtest/gtest.h>

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/error_codes.h"
#include "core/run_time_error.h"
#include "platform/dos_fs.h"
#include "platform/headless/headless.h"
#include "platform/keyboard.h"
#include "platform/video.h"
#include "support/session.h"

namespace vermala {

namespace {

// Answers Continue, so that raising an error is recorded and the test goes on.
ErrorAnswer IgnoreError(int) { return ErrorAnswer::Continue; }

// Every record is first moved away from its start value, then a single reset is made and each is
// checked. A record that was already at its start would prove nothing.
TEST(ApplicationState, OneResetPutsTheRecordsOfEveryRoomBackToTheirStart) {
    StartMainWindow();
    OpenWindow(2, "Probe", 0, 0, 20, 6, StyleMovable);
    ActivateWindow(2);
    app.depotNumber = "D1234XXX";
    app.screenLines = 43;
    uiTextColour = 14;
    keyText = "x";
    menuBusy = 1;
    inputEvent.kind = kEventMenuCommand;
    // The handler has to be in place before the error is raised. The reset must then drop the
    // handler as well as the last code and the count.
    InstallErrorHandler(IgnoreError);
    RaiseError(kErrDiskFull);
    EnableHelpKey(true);
    SetVisiblePage(1);
    // This key is left unread, so that the reset has pending input to discard.
    HeadlessKey('a');
    // These two checks make sure the menu and the drive C: mapping were really set up, so that the
    // final values come from the reset.
    ASSERT_GT(menuBar.menuCount, 0);
    ASSERT_FALSE(DosHostPath("C:\\X.DAT").empty());

    ResetApplicationState();

    EXPECT_EQ(windowStack.shownCount, 0);
    EXPECT_EQ(windowStack.windows[2].state, kWindowFree);
    EXPECT_EQ(app.depotNumber, "");
    EXPECT_EQ(app.screenLines, 25);
    EXPECT_EQ(uiTextColour, 7);
    EXPECT_EQ(keyText, "");
    EXPECT_EQ(menuBusy, 0);
    EXPECT_EQ(inputEvent.kind, kEventNone);
    EXPECT_FALSE(ErrorHandlerInstalled());
    EXPECT_EQ(LastErrorCode(), 0);
    EXPECT_EQ(RaisedErrorCount(), 0);
    EXPECT_FALSE(HelpKeyEnabled());
    EXPECT_EQ(VisiblePage(), 0);
    EXPECT_EQ(HeadlessPending(), 0u);
    EXPECT_EQ(menuBar.menuCount, 0);
    EXPECT_EQ(DosHostPath("C:\\X.DAT"), "./X.DAT");  // drive C: is the working directory again
}

}  // namespace

}  // namespace vermala
