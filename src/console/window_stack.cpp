#include "console/window_stack.h"

#include <algorithm>
#include <cstdlib>

#include "console/input_events.h"
#include "console/messages.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/video.h"

namespace vermala {

WindowStack windowStack;

namespace {

constexpr std::uint8_t kCloseBoxMark = 4;  // the diamond

bool ValidNumber(int number) { return number >= 1 && number <= kMaxWindow; }

Window& W(int number) { return windowStack.windows[static_cast<std::size_t>(number)]; }

int OrderAt(int position) { return windowStack.order[static_cast<std::size_t>(position)]; }
void SetOrderAt(int position, int number) { windowStack.order[static_cast<std::size_t>(position)] = number; }

int PositionOf(int number) {
    for (int p = 1; p <= windowStack.shownCount; ++p)
        if (OrderAt(p) == number) return p;
    return 0;
}

std::string PaddedTitle(std::string_view title) {
    std::string t(title.substr(0, kWindowTitleLength));
    t.resize(kWindowTitleLength, ' ');
    return t;
}

bool CornerInside(const Window& a, const Window& b) {
    const int right = a.left + a.width - 1, bottom = a.top + a.height - 1;
    const int xs[2] = {a.left, right}, ys[2] = {a.top, bottom};
    for (int x : xs)
        for (int y : ys)
            if (PointInRect(x, y, b.left, b.top, b.width, b.height)) return true;
    return false;
}

int InteriorAttribute() { return uiWindowColour * 16 + uiTextColour; }

// Writes one text piece without breaks at the window's output position (steps 5 to 9).
void WriteWindowSpan(int number, std::string_view text, bool lineEnd) {
    Window& w = W(number);
    const int row = w.top + w.cursorY;
    if (row >= app.screenLines) return;

    const int textStart = w.left + w.cursorX;
    int start = textStart;
    int end = std::min(textStart + static_cast<int>(text.size()), w.left + w.width - 1);
    bool visible = start < end && row >= 1;  // a row above the screen has no cells to write

    if (visible && number != windowStack.activeWindow) {
        // Windows above this one hide parts of the row; no copy of them exists to draw over.
        for (int p = PositionOf(number) + 1; p <= windowStack.shownCount && visible; ++p) {
            const Window& above = W(OrderAt(p));
            if (row < above.top || row > above.top + above.height - 1) continue;
            const int aboveLeft = above.left, aboveRight = above.left + above.width - 1;
            if (start >= aboveLeft && end - 1 <= aboveRight) visible = false;
            else if (start >= aboveLeft && start <= aboveRight) start = aboveRight + 1;
            else if (start < aboveLeft && end - 1 >= aboveLeft) end = aboveLeft;
            visible = visible && start < end;
        }
    }
    start = std::max(start, 1);
    end = std::min(end, kScreenColumns + 1);
    if (visible && start < end) {
        ShowMouse(false);
        SetColours(uiTextColour, uiWindowColour);
        SetCursor(row, start);
        PrintText(text.substr(static_cast<std::size_t>(start - textStart), static_cast<std::size_t>(end - start)),
                  false);
        ShowMouse(true);
    }
    w.cursorX += static_cast<int>(text.size());

    if (lineEnd) {
        w.cursorX = 1;
        if (w.cursorY < w.height - 2) {
            ++w.cursorY;
        } else if (number == windowStack.activeWindow) {
            ScrollWindow(number, -1);  // counts the line in topLine itself
        } else {
            ++w.topLine;  // a window under others is not scrolled, but the line still counts
        }
    }
}

}  // namespace

std::string WindowFrameChars(int style) {
    std::string chars = "╔═╗║"_cp + std::string(1, '\0') + "║╚═╝"_cp;
    if (style & StyleCloseBox) chars[0] = static_cast<char>(kCloseBoxMark);
    if (style & StyleMovable) chars[1] = ' ';
    return chars;
}

int OpenWindow(int number, std::string_view title, int left, int top, int width, int height, int style) {
    if (!ValidNumber(number)) {
        Beep();
        return 0;
    }
    if (W(number).state != kWindowFree) {
        Beep();
        ShowMessage("Fehler: Fenster " + std::to_string(number) + " noch aktiv!", kMessageDropKey);
        return 0;
    }
    if (top == 0) top = RoundHalfEven((app.screenLines - height + 2) / 2.0);
    if (left == 0) left = RoundHalfEven((82 - width) / 2.0);
    SetWindowRect(number, title, left, top, width, height, style, -kWindowShown);  // defined, hidden
    W(number).cursorX = 1;
    W(number).cursorY = 1;
    return number;
}

void ActivateWindow(int number) {
    if (number == -1) number = OrderAt(1);
    if (!ValidNumber(number)) return;
    Window& w = W(number);
    if (w.state == kWindowFree || number == windowStack.activeWindow) return;

    bool needsFullDraw = false;
    // A window drawn while hidden counts as shown but is not in the order yet: it is put on
    // top like a hidden one, instead of pushing the bottom window out of the order.
    if (w.state < kWindowFree || PositionOf(number) == 0) {
        if (windowStack.shownCount >= kMaxWindow) return;
        w.state = std::abs(w.state);
        ++windowStack.shownCount;
        SetOrderAt(windowStack.shownCount, number);
        needsFullDraw = true;
    } else {
        // Carry the raised window to the top; each window above it moves down one place.
        int carried = number;
        for (int p = windowStack.shownCount; p >= 1; --p) {
            const int found = OrderAt(p);
            if (found != number && WindowsOverlap(number, found)) needsFullDraw = true;
            SetOrderAt(p, carried);
            carried = found;
            if (found == number) break;
        }
    }

    const int previous = windowStack.activeWindow;
    windowStack.activeWindow = number;
    if (previous != 0) DrawWindow(previous, true);
    DrawWindow(number, !needsFullDraw);
}

void HideWindow(int number) {
    if (!ValidNumber(number)) return;
    Window& w = W(number);
    if (w.state < kWindowShown) return;

    ShowMouse(false);
    RepaintUnderWindow(number);
    w.state = -w.state;

    const int position = PositionOf(number);
    if (position != 0) {
        for (int p = position; p < windowStack.shownCount; ++p) SetOrderAt(p, OrderAt(p + 1));
        SetOrderAt(windowStack.shownCount, 0);
        --windowStack.shownCount;
    }
    windowStack.activeWindow = OrderAt(windowStack.shownCount);
    if (windowStack.activeWindow != 0) DrawWindow(windowStack.activeWindow, true);
    ShowMouse(true);
}

void CloseWindow(int number) {
    if (!ValidNumber(number)) return;
    HideWindow(number);
    W(number).state = kWindowFree;
}

int FreeWindowNumber() {
    for (int n = 1; n <= kMaxWindow; ++n)
        if (W(n).state == kWindowFree) return n;
    return 0;
}

void DrawWindow(int number, bool titleOnly) {
    if (!ValidNumber(number)) return;
    Window& w = W(number);
    ShowMouse(false);
    if (!titleOnly) {
        if (w.top + w.height > app.screenLines) {
            w.top = app.screenLines - w.height;
            if (w.top < 2) {
                w.top = 2;
                w.height = app.screenLines - 2;
            }
        }
        DrawFrameBox(w.left - 1, w.top - 1, w.width - 2, w.height - 2, uiTextColour * 16 + uiWindowColour,
                     WindowFrameChars(w.style));
        DrawFrameBox(w.left, w.top, w.width - 4, w.height - 4, InteriorAttribute(), std::string(9, ' '));
        w.state = kWindowFresh;
    }

    std::string t = FieldText(w.title);
    if (static_cast<int>(t.size()) > w.width - 7) t = t.substr(0, static_cast<std::size_t>(std::max(w.width - 8, 0))) + ".";
    t = "< " + t + " >";
    const int column = w.left + (w.width - static_cast<int>(t.size())) / 2;
    SetColours(uiTextColour + (number == windowStack.activeWindow ? 8 : 0), uiWindowColour);
    SetCursor(w.top, std::max(column, 1));
    PrintText(t, false);

    SetColours(uiTextColour, uiBackColour);
    ShowMouse(true);
}

void RepaintUnderWindow(int number) {
    if (!ValidNumber(number)) return;
    const Window& w = W(number);
    DrawFrameBox(w.left - 1, w.top - 1, w.width - 2, w.height - 2, uiBackColour * 16 + uiTextColour,
                 std::string(9, static_cast<char>(177)));
    bool overlapsAny = false;
    for (int p = 1; p <= windowStack.shownCount; ++p)
        if (OrderAt(p) != number && WindowsOverlap(OrderAt(p), number)) overlapsAny = true;
    if (!overlapsAny) return;
    for (int p = 1; p <= windowStack.shownCount; ++p)
        if (OrderAt(p) != number) DrawWindow(OrderAt(p), false);
}

void DrawShownWindows() {
    for (int p = 1; p <= windowStack.shownCount; ++p) DrawWindow(OrderAt(p), false);
}

void GetWindowRect(int number, int& left, int& top, int& width, int& height, int& style) {
    if (!ValidNumber(number)) {
        left = top = width = height = style = 0;
        return;
    }
    const Window& w = W(number);
    left = w.left;
    top = w.top;
    width = w.width;
    height = w.height;
    style = w.style;
}

void SetWindowRect(int number, std::string_view title, int left, int top, int width, int height, int style,
                   int state) {
    if (!ValidNumber(number)) return;
    Window& w = W(number);
    if (!title.empty()) w.title = PaddedTitle(title);
    if (left >= 0) w.left = left;
    if (top >= 0) w.top = top;
    if (width >= 0) w.width = width;
    if (height >= 0) w.height = height;
    if (style >= 0) w.style = style;
    w.state = state;
}

void SetWindowCursor(int number, int x, int y) {
    if (number < 0 || number > kMaxWindow) return;
    Window& w = W(number);
    w.cursorX = x;
    w.cursorY = y;
    SetCursor(w.top + y, w.left + x);
}

void PutWindowText(int number, int x, int y, std::string_view text) {
    SetWindowCursor(number, x, y);
    WriteWindowText(number, text, false);
}

void WriteWindowText(int number, std::string_view text, bool lineEnd) {
    if (number == 0) {
        ShowMouse(false);
        PrintText(text, lineEnd);
        ShowMouse(true);
        return;
    }
    if (!ValidNumber(number) || W(number).state < kWindowShown) return;
    Window& w = W(number);
    if (text.substr(0, 2) == "\\c") {
        text.remove_prefix(2);
        w.cursorX = 1;
        w.cursorY = 1;
        w.topLine = 0;
    }
    // A break writes the part before it with a blank and a line end; the rest follows.
    const std::size_t newline = text.find("\\n"), cr = text.find('\r');
    const std::size_t at = std::min(newline, cr);
    if (at != std::string_view::npos) {
        WriteWindowText(number, std::string(text.substr(0, at)) + " ", true);
        WriteWindowText(number, text.substr(at + (at == newline ? 2 : 1)), lineEnd);
        return;
    }
    WriteWindowSpan(number, text, lineEnd);
}

void ScrollWindow(int number, int lines) {
    if (number == 0 || number != windowStack.activeWindow) return;
    Window& w = W(number);
    ShowMouse(false);
    ScrollRectangle(w.top + 1, w.left + 1, w.top + w.height - 2, w.left + w.width - 2, std::abs(lines), lines < 0,
                    static_cast<std::uint8_t>(InteriorAttribute() & 0xFF));
    ShowMouse(true);
    w.topLine -= lines;
}

bool WindowsOverlap(int a, int b) {
    if (!ValidNumber(a) || !ValidNumber(b)) return false;
    return CornerInside(W(a), W(b)) || CornerInside(W(b), W(a));
}

void ResetWindowStack() { windowStack = WindowStack{}; }

namespace {
// Runs inside ResetApplicationState.
const bool kResetRegistered = RegisterStateReset(ResetWindowStack);
}  // namespace

}  // namespace vermala
