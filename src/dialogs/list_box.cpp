#include "dialogs/list_box.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "platform/clock.h"
#include "platform/video.h"

namespace vermala {

namespace {

struct ListBoxPlace {
    int mode = 0;
    int window = 0;
    int x = 0, y = 0, width = 0, rows = 0;
    const std::vector<std::string>* items = nullptr;
    int count = 0;
    int windowLeft = 0, windowTop = 0;
};

bool ShowsScrollBar(const ListBoxPlace& box) {
    return box.mode == kListSelectWithScrollBar || box.mode == kListDrawWithScrollBar ||
           (box.mode == kListView && box.count > box.rows);
}

std::string_view ItemText(const ListBoxPlace& box, int index) {
    if (index < 1 || index > box.count || static_cast<std::size_t>(index) >= box.items->size())
        return {};
    return (*box.items)[static_cast<std::size_t>(index)];
}

// Cells go straight into the screen page so the cursor and the output colours stay as they are.
void PutCells(int row, int column, std::string_view text, std::uint8_t attr) {
    if (row < 1 || row > VideoRows()) return;
    ScreenCell* page = VideoPage(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const int c = column + static_cast<int>(i);
        if (c < 1 || c > kScreenColumns) continue;
        page[(row - 1) * kScreenColumns + (c - 1)] =
            ScreenCell{static_cast<std::uint8_t>(text[i]), attr};
    }
}

void DrawListBox(const ListBoxPlace& box, int selected, int top, float& position) {
    ShowMouse(false);
    SetCursorVisible(false);
    if (ShowsScrollBar(box)) {
        const int foreground = CurrentForeground(), background = CurrentBackground();
        SetColours(uiTextColour, uiWindowColour);
        DrawScrollBar(box.window, box.x + box.width - 1, box.y, box.rows, position);
        SetColours(foreground, background);
    }
    const std::size_t textWidth = static_cast<std::size_t>(std::max(0, box.width - 4));
    const std::uint8_t plain = MakeAttribute(uiTextColour, uiWindowColour);
    const std::uint8_t bar = MakeAttribute(uiWindowColour, uiTextColour);
    for (int i = 1; i <= box.rows; ++i) {
        const int item = top + i;
        std::string line(ItemText(box, item).substr(0, textWidth));
        line.resize(textWidth, ' ');
        line = " " + line + " ";
        const bool highlighted = box.mode == kListView || (item == selected && selected > 0);
        PutCells(box.windowTop + box.y + i - 1, box.windowLeft + box.x, line,
                 highlighted ? bar : plain);
    }
    ShowMouse(true);
}

// Keeps the selection inside the list and in view; in view mode the selection is the first
// visible line.
void ClampAndScroll(const ListBoxPlace& box, int& selected, int& top, float& position) {
    selected = std::clamp(selected, 0, std::max(0, box.count));
    if (selected - top > box.rows) top = selected - box.rows;
    if (top > 0 && top >= selected) top = std::max(0, selected - 1);
    if (box.mode == kListView) {
        top = std::max(std::min(selected - 1, box.count - box.rows), 0);
        selected = top + 1;
    }
    if (box.count > 0) position = static_cast<float>(selected) / static_cast<float>(box.count);
}

char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

// The next item behind `selected` (wrapping to the first) whose first character is `letter`.
int FindByLetter(const ListBoxPlace& box, int selected, char letter) {
    // Without a selection every item is a candidate; otherwise all but the selected one.
    const int looks = selected >= 1 ? box.count - 1 : box.count;
    int index = std::clamp(selected, 0, box.count);
    for (int n = 0; n < looks; ++n) {
        index = index % box.count + 1;
        const std::string_view text = ItemText(box, index);
        if (!text.empty() && UpperAscii(text[0]) == letter) return index;
    }
    return selected;
}

bool EndsList() {
    if (keyText.size() == 1 &&
        (keyText[0] == kKeyTab || keyText[0] == kKeyEnter || keyText[0] == kKeyEsc))
        return true;
    return scanCode == kScanShiftTab || ShiftState(kShiftAlt) != 0;
}

// Follows the pointer along the track while the left button stays down; the place where it
// is released counts too.
void DragThumb(const ListBoxPlace& box, int& selected, int& top, float& position) {
    for (;;) {
        const int row = mouseY - box.windowTop;
        if (box.rows > 3) {
            const double share = static_cast<double>(row - box.y - 1) / (box.rows - 3);
            selected = std::max(1, RoundHalfEven(box.count * share));
            ClampAndScroll(box, selected, top, position);
            DrawListBox(box, selected, top, position);
        }
        if ((mouseButtons & kMouseLeft) == 0) return;
        WaitMouseChange();
    }
}

// A held scroll-bar arrow repeats after this delay, then at this pace, as users know it.
constexpr std::int64_t kRepeatDelayMs = 400;
constexpr std::int64_t kRepeatMs = 100;
// Lines one notch of the wheel scrolls.
constexpr int kWheelLines = 3;

// One step per press of an arrow; while the button stays down on it, more after the delay.
void StepWhileHeld(const ListBoxPlace& box, int step, int& selected, int& top, float& position) {
    const int column = mouseX, row = mouseY;
    const auto stepOnce = [&] {
        selected = std::max(1, selected + step);
        ClampAndScroll(box, selected, top, position);
        DrawListBox(box, selected, top, position);
    };
    stepOnce();
    std::int64_t due = MonotonicMs() + kRepeatDelayMs;
    while ((mouseButtons & kMouseLeft) != 0) {
        if (mouseX != column || mouseY != row) {
            // Off the arrow: no steps; back on it, the repeat goes on at once.
            WaitMouseChange();
            due = MonotonicMs();
            continue;
        }
        if (WaitMouseChangeUntil(due)) continue;
        stepOnce();
        due += kRepeatMs;
    }
}

// Moves the view by `lines` (negative up), the selection with it so it stays in view.
void ScrollBy(const ListBoxPlace& box, int lines, int& selected, int& top) {
    const int lastTop = std::max(0, box.count - box.rows);
    top = std::clamp(top + lines, 0, lastTop);
    if (box.mode == kListView) {
        selected = top + 1;
    } else if (box.count > 0) {
        selected = std::clamp(selected, top + 1, std::min(top + box.rows, box.count));
    }
}

}  // namespace

namespace {

// A click: on the list's lines it selects (a second click on the selected line is Enter), on
// the scroll bar it scrolls; true when it was anything else, which leaves the list.
bool ClickLeavesList(const ListBoxPlace& box, int& selected, int& top, float& position) {
    const int x = box.x, y = box.y, rows = box.rows;
    const int column = mouseX - box.windowLeft, row = mouseY - box.windowTop;
    const bool onRows = row >= y && row < y + rows;
    const bool onLines = column >= x && column <= x + box.width - 3;
    const bool onBarColumn = column == x + box.width - 1;
    // Anything but a left click on the list itself leaves it; the caller's dialog then
    // sees the same click (on a button, a field, a window frame).
    if (mouseButtons != kMouseLeft) {
        // No dialog acts on the other buttons: taken here, so a held one does not end
        // every following wait at once.
        WaitMouseRelease();
        return true;
    }
    if (!onRows || (!onLines && !onBarColumn)) return true;
    if (onBarColumn) {
        if (ShowsScrollBar(box)) {
            if (row == y) {
                StepWhileHeld(box, -1, selected, top, position);
            } else if (row == y + rows - 1) {
                StepWhileHeld(box, 1, selected, top, position);
            } else {
                DragThumb(box, selected, top, position);
            }
        }
    } else {
        const int clicked = top + (row - y + 1);
        const bool again = clicked == selected && box.mode != kListView;
        selected = clicked;
        WaitMouseRelease();
        if (again) keyText = std::string(1, kKeyEnter);
    }
    ClearEvent();
    if (selected == 0) selected = 1;
    return false;
}

// A letter goes to the next item starting with it; the cursor keys and the page keys move.
void MoveByKey(const ListBoxPlace& box, int& selected, int& top) {
    const int rows = box.rows;
    if (keyText.size() == 1 && UpperAscii(keyText[0]) >= 'A' && UpperAscii(keyText[0]) <= 'Z') {
        if (box.count > 0) selected = FindByLetter(box, selected, UpperAscii(keyText[0]));
    } else if (scanCode == kScanDown) {
        ++selected;
    } else if (scanCode == kScanUp) {
        selected = std::max(1, selected - 1);
    } else if (scanCode == kScanPgDn || scanCode == kScanPgUp) {
        // A page: the view and the selection move by the rows shown.
        const int page = scanCode == kScanPgDn ? rows : -rows;
        const int wanted = std::clamp(selected + page, std::min(1, box.count), box.count);
        ScrollBy(box, page, selected, top);
        if (box.mode != kListView) {
            selected = wanted;
            if (selected - top > rows) top = selected - rows;
            if (selected > 0 && selected <= top) top = selected - 1;
        }
    }
}

}  // namespace

void RunListBox(int mode, int window, int x, int y, int width, int rows,
                const std::vector<std::string>& items, int count, int& selected, int& top) {
    ListBoxPlace box;
    box.mode = mode;
    box.window = window;
    box.x = x;
    box.y = y;
    box.width = width;
    box.rows = rows;
    box.items = &items;
    box.count = std::max(0, count);
    int windowWidth = 0, windowHeight = 0, windowStyle = 0;
    GetWindowRect(window, box.windowLeft, box.windowTop, windowWidth, windowHeight, windowStyle);

    float position = box.count > 0 ? static_cast<float>(selected) / static_cast<float>(box.count) : 0.0F;
    if (mode < 0) {
        DrawListBox(box, selected, top, position);
        return;
    }
    top = std::max(0, top);
    ClampAndScroll(box, selected, top, position);

    for (;;) {
        DrawListBox(box, selected, top, position);
        if (mode != kListView) {
            const int line = selected > 0 ? selected - top - 1 : 0;
            SetCursor(box.windowTop + y + line, box.windowLeft + x);
            SetCursorVisible(true);
        }
        const bool outerWanted = wheelWanted;  // a list shown by the help key inside this wait
        wheelWanted = true;
        WaitEvent(kWaitPlain);
        wheelWanted = outerWanted;

        if (mouseWheel != 0 && mouseButtons == 0) {
            ScrollBy(box, kWheelLines * mouseWheel, selected, top);
        } else if (mouseButtons != 0) {
            if (ClickLeavesList(box, selected, top, position)) break;
        } else {
            MoveByKey(box, selected, top);
        }

        ClampAndScroll(box, selected, top, position);
        if (EndsList()) break;
    }

    SetCursorVisible(false);
    DrawListBox(box, 0, top, position);
}

void SortStrings(std::vector<std::string>& items, int first, int last) {
    if (first >= last) return;
    auto upper = [](std::string text) {
        for (char& c : text) c = UpperAscii(c);
        return text;
    };
    // The smaller part is sorted first, so 32 pending ranges cover any range an int can index.
    std::array<std::pair<int, int>, 32> stack{};
    std::size_t depth = 0;
    stack[depth++] = {first, last};
    while (depth > 0) {
        auto [lo, hi] = stack[--depth];
        while (lo < hi) {
            const std::string pivot = upper(items[static_cast<std::size_t>((lo + hi) / 2)]);
            int i = lo, j = hi;
            do {
                while (upper(items[static_cast<std::size_t>(i)]) < pivot) ++i;
                while (upper(items[static_cast<std::size_t>(j)]) > pivot) --j;
                if (i <= j) {
                    std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (hi > i) stack[depth++] = {i, hi};
                hi = j;
            } else {
                if (j > lo) stack[depth++] = {lo, j};
                lo = i;
            }
        }
    }
}

}  // namespace vermala
