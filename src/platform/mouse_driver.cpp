#include "platform/mouse_driver.h"

#include <algorithm>
#include <utility>

#include "platform/backend.h"
#include "platform/input_queue.h"
#include "platform/key_codes.h"
#include "platform/video.h"

namespace vermala {


namespace {

struct MouseState {
    bool present = false;
    int showCounter = -1;  // the driver shows its pointer while the counter is 0
    int buttons = 0;
    int wheel = 0;
    bool wheelUnread = false;  // notches came since the last read
    int column = 1, row = 1;
    int minRow = 1, maxRow = kMaxScreenRows;
    int screenMask = 0xFFFF, cursorMask = 0x7700;
};

MouseState mouse;

// A row inside the vertical limit and on the rows the display mode has; a limit lying wholly
// below the last row gives the last row.
int PointerRow(int row) {
    const int last = std::min(mouse.maxRow, VideoRows());
    return std::clamp(row, std::min(mouse.minRow, last), last);
}

}  // namespace

bool MouseDriverReset() {
    mouse = MouseState{};
    mouse.present = BackendHasMouse();
    mouse.row = std::clamp(VideoRows() / 2, 1, VideoRows());
    mouse.column = kScreenColumns / 2;
    return mouse.present;
}

void MouseDriverShow() {
    if (mouse.present && mouse.showCounter < 0) ++mouse.showCounter;
}

void MouseDriverHide() {
    if (mouse.present) --mouse.showCounter;
}

void MouseDriverRead(int& buttons, int& x, int& y) {
    if (!mouse.present) return;
    // A press taken in by a key read is reported before anything later; a turned wheel is
    // news too, once: notches nobody takes must not stop the reads from looking for input,
    // or a wait for the button's release never sees it.
    if (MousePressUnread() || mouse.wheelUnread || TakeQueuedMouse()) {
        NotePollHit();
    } else {
        BackendPump(0);
        if (TakeQueuedMouse()) NotePollHit();
        else if (PaceEmptyPoll()) TakeQueuedMouse();
    }
    MarkMousePressSeen();
    mouse.wheelUnread = false;
    buttons = mouse.buttons;
    x = (mouse.column - 1) * 8;
    y = (mouse.row - 1) * 8;
}

int MouseDriverTakeWheel() {
    const int notches = mouse.wheel;
    mouse.wheel = 0;
    return notches;
}

void MouseDriverAddWheel(int notches) {
    if (!mouse.present) return;
    mouse.wheel += notches;
    mouse.wheelUnread = true;
}

void MouseDriverSetVerticalRange(int minY, int maxY) {
    if (!mouse.present) return;
    if (minY > maxY) std::swap(minY, maxY);  // the driver takes the limits in either order
    // Limits beyond the page are held to it, so the pointer always has a row to be on.
    mouse.minRow = std::clamp(minY / 8 + 1, 1, kMaxScreenRows);
    mouse.maxRow = std::clamp(maxY / 8 + 1, mouse.minRow, kMaxScreenRows);
    mouse.row = PointerRow(mouse.row);
}

void MouseDriverSetTextPointer(int screenMask, int pointerMask) {
    mouse.screenMask = screenMask & 0xFFFF;
    mouse.cursorMask = pointerMask & 0xFFFF;
}

bool MousePointerShown() { return mouse.present && mouse.showCounter >= 0; }

void MouseDriverApply(int buttons, int column, int row) {
    if (!mouse.present) return;
    mouse.buttons = buttons & (kMouseLeft | kMouseRight | kMouseMiddle);
    mouse.column = std::clamp(column, 1, kScreenColumns);
    mouse.row = PointerRow(row);
}

void ResetMouseDriver() { mouse = MouseState{}; }

}  // namespace vermala
