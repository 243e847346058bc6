#include "dialogs/dialog_engine.h"

#include <algorithm>
#include <cstdlib>

#include "console/input_events.h"
#include "console/messages.h"
#include "console/screen.h"
#include "console/window_commands.h"
#include "console/window_stack.h"
#include "core/home_currency.h"
#include "core/run_time_error.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/entry_field.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"  // kShiftAlt
#include "platform/video.h"

namespace vermala {

namespace {

// ---------------------------------------------------------------- table reader

// Items of a table one after the other: texts in double quotes, integers; commas, blanks
// and line ends separate them. A missing item reads as 0 or empty.
struct TableCursor {
    std::string_view text;
    std::size_t pos = 0;

    void SkipSeparators() {
        while (pos < text.size() && (text[pos] == ',' || text[pos] == ' ' || text[pos] == '\n' ||
                                     text[pos] == '\r' || text[pos] == '\t'))
            ++pos;
    }
    std::string ReadText() {
        SkipSeparators();
        if (pos >= text.size()) return {};
        if (text[pos] != '"') {
            const std::size_t start = pos;
            while (pos < text.size() && text[pos] != ',' && text[pos] != '\n') ++pos;
            std::string bare(text.substr(start, pos - start));
            while (!bare.empty() && (bare.back() == ' ' || bare.back() == '\r')) bare.pop_back();
            return bare;
        }
        const std::size_t start = ++pos;
        while (pos < text.size() && text[pos] != '"') ++pos;
        std::string quoted(text.substr(start, pos - start));
        if (pos < text.size()) ++pos;  // the closing quote
        return quoted;
    }
    int ReadInt() {
        const std::string item = ReadText();
        return std::atoi(item.c_str());
    }
};

std::int16_t Short(int value) { return static_cast<std::int16_t>(value); }

bool Focusable(const Control& c) {
    switch (c.kind) {
        case kPushButton:
        case kDefaultButton:
        case kEntryField:
        case kCheckBox:
        case kOptionButton: return true;
        case kListBox: return c.flag < 0;
        default: return false;
    }
}

// Visible length of a label: the "&" marks do not take a column.
int ShownLength(std::string_view text) {
    int length = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        ++length;
    }
    return length;
}

// One run of RunDialog: the dialog's focus order and hotkeys, and the steps of the run.
struct DialogRun {
    int window;
    ControlArray& controls;
    int& focus;                      // the focus position, handed back to the caller
    int left = 0, top = 0;           // the window's frame corner
    std::vector<int> order = {};     // focus position p (1-based) -> control index order[p - 1]
    std::vector<char> hotkeys = {};  // per focus position, 0 for none
    int defaultButton = 0;           // control index, 0 when the dialog has none
    int marked = 0;                  // the button that carries the default marker now
    bool ended = false;
    bool frameCommand = false;       // only a click on the window's frame ends it with 0

    Control& At(int index) { return controls[static_cast<std::size_t>(index)]; }
    int ControlCount() const { return static_cast<int>(controls.size()) - 1; }
    int Count() const { return static_cast<int>(order.size()); }
    int ControlAt(int position) const {
        return position >= 1 && position <= Count() ? order[static_cast<std::size_t>(position - 1)] : 0;
    }

    // The marker goes to `button` (0: to nobody); both buttons are redrawn.
    void MoveMarker(int button) {
        if (button == marked) return;
        if (marked != 0) {
            At(marked).kind = kPushButton;
            DrawControl(window, At(marked));
        }
        marked = button;
        if (marked != 0) {
            At(marked).kind = kDefaultButton;
            DrawControl(window, At(marked));
        }
    }

    void Prepare();
    bool DrawIfNeeded();
    void TakeHotkey();
    void ActOnFocus();
    void PressButton(Control& c, int labelColumn, int row);
    void EditEntryField(Control& c, int labelColumn, int row);
    void ToggleBox(Control& c, int labelColumn, int row);
    void Navigate();
    void HandleClick();
    void ClickControl();
    void CheckEnd();
    int Finish();
};

void ShowTextCursorAt(int column, int row) {
    SetCursor(row, column);
    SetCursorVisible(true);
}

void WaitWithCursor(int column, int row) {
    ShowTextCursorAt(column, row);
    WaitEvent(kWaitPlain);
    SetCursorVisible(false);
}

Window& WindowRecord(int number) {
    static Window none;
    if (number < 1 || number > kMaxWindow) {
        none = Window{};
        return none;
    }
    return windowStack.windows[static_cast<std::size_t>(number)];
}

const std::string kEscText(1, kKeyEsc), kEnterText(1, kKeyEnter), kBlankText(" ");

// Set-up: rectangle, focus order, hotkeys, default button; leftovers of earlier waits go.
void DialogRun::Prepare() {
    int width = 0, height = 0, style = 0;
    GetWindowRect(window, left, top, width, height, style);
    for (int i = 1; i <= ControlCount(); ++i) {
        const Control& c = At(i);
        if (!Focusable(c)) continue;
        order.push_back(i);
        char hotkey = 0;
        if (c.kind == kEntryField) {
            if (i > 1 && At(i - 1).kind == kStaticText) hotkey = HotkeyOfText(FieldText(At(i - 1).text));
        } else {
            hotkey = HotkeyOfText(FieldText(c.text));
        }
        hotkeys.push_back(hotkey);
    }
    keyText.clear();
    // A key left over from before must not act here, unless Alt is still held: then it is
    // the combination a list box handed over by leaving.
    if (ShiftState(kShiftAlt) == 0) scanCode = 0;
    // Only what happens in this run may end it: a click left over from before does not. A
    // click still held is this run's own: the list box that left on it hands it over, and
    // HandleClick must still see whether it hit a window frame.
    if ((mouseButtons & kMouseLeft) == 0) inputEvent.kind = kEventNone;
    for (int i = 1; i <= ControlCount(); ++i)
        if (At(i).kind == kDefaultButton) defaultButton = i;
    for (int i = 1; i <= ControlCount(); ++i)
        if (At(i).kind == kDefaultButton) At(i).kind = kPushButton;
    if (defaultButton != 0) At(defaultButton).kind = kDefaultButton;
    marked = defaultButton;

    // A focus outside the order would leave nothing to wait on.
    if (focus != 0 && Count() > 0) focus = std::clamp(focus, 1, Count());
}

// Full draw when asked for (focus 0) or when the window is fresh; true when drawing was all.
bool DialogRun::DrawIfNeeded() {
    if (focus != 0 && WindowRecord(window).state != kWindowFresh) return false;
    if (focus == 0) DrawWindow(window, false);
    ShowMouse(false);
    for (int i = 1; i <= ControlCount(); ++i) DrawControl(window, At(i));
    if (WindowRecord(window).state > kWindowFree) WindowRecord(window).state = kWindowShown;
    inputEvent.kind = kEventNone;
    ShowMouse(true);
    return focus == 0;
}

// Alt makes the key its letter; a hotkey moves the focus and activates. Only a key of this
// pass counts: Alt alone, still held, must not swallow the key that follows it.
void DialogRun::TakeHotkey() {
    if (keyText.empty() && scanCode != 0 && (ShiftState(kShiftAlt) != 0 || AltKeyChar(scanCode) != 0)) {
        AltKeyToChar();
        ClearEvent();
        WaitAltRelease();
        // Used up: a box it ticks does not wait, and the next pass must not tick again.
        scanCode = 0;
    }
    if (keyText.empty()) return;
    const char key = UpperCp437(keyText[0]);
    for (int k = 1; k <= Count(); ++k) {
        const char hotkey = hotkeys[static_cast<std::size_t>(k - 1)];
        if (hotkey != 0 && hotkey == key) {
            focus = k;
            keyText = kBlankText;
            // The Alt key is used up: a box it ticked must not read it again next pass.
            scanCode = 0;
            return;
        }
    }
}

// The focused control acts (or, with nothing to focus, the run waits).
void DialogRun::ActOnFocus() {
    const int index = ControlAt(focus);
    if (index == 0) {
        WaitEvent(kWaitPlain);
        return;
    }
    Control& c = At(index);
    const int labelColumn = left + c.x;
    const int row = top + c.y;
    switch (c.kind) {
        case kPushButton:
        case kDefaultButton:
            MoveMarker(index);
            PressButton(c, labelColumn, row);
            break;
        case kEntryField: EditEntryField(c, labelColumn, row); break;
        case kCheckBox:
        case kOptionButton: ToggleBox(c, labelColumn, row); break;
        case kListBox: ended = true; break;
        default: break;
    }
}

void DialogRun::PressButton(Control& c, int labelColumn, int row) {
    if (keyText != kBlankText) WaitWithCursor(labelColumn + 2, row);
    if (keyText == kBlankText || keyText == kEnterText) {
        c.flag = c.flag == 0 ? Short(-1) : Short(0);
        keyText.clear();
        ended = true;
    }
}

void DialogRun::EditEntryField(Control& c, int labelColumn, int row) {
    std::string value = FieldText(c.text);
    // The stored text holds 32 characters: the editor takes no more.
    const int room = std::min(c.w - 2, kControlTextLength);
    int cursor = 0;
    EditField(value, room, labelColumn + 1, row, c.flag, cursor, uiTextColour, uiBackColour, 2);
    SetControlText(c, value);
    DrawControl(window, c);
}

void DialogRun::ToggleBox(Control& c, int labelColumn, int row) {
    if (keyText != kBlankText) WaitWithCursor(labelColumn + ShownLength(FieldText(c.text)) + 2, row);
    if (keyText != kBlankText) return;
    if (c.kind == kCheckBox) {
        c.flag = c.flag == 0 ? Short(-1) : Short(0);
        DrawControl(window, c);
    } else if (c.flag == 0) {
        // The group: the option buttons next to it in the focus order.
        int first = focus, last = focus;
        while (first > 1 && At(ControlAt(first - 1)).kind == kOptionButton) --first;
        while (last < Count() && At(ControlAt(last + 1)).kind == kOptionButton) ++last;
        for (int p = first; p <= last; ++p) At(ControlAt(p)).flag = 0;
        c.flag = -1;
        if (WindowRecord(window).state > kWindowFree) WindowRecord(window).state = kWindowFresh;
    }
    keyText.clear();
}

// Tab and Down move the focus on, Shift+Tab and Up back, both round the order.
void DialogRun::Navigate() {
    if (Count() == 0) return;
    if (keyText == std::string(1, kKeyTab) || scanCode == kScanDown) {
        focus = focus >= Count() ? 1 : focus + 1;
        keyText.clear();
    } else if (scanCode == kScanShiftTab || scanCode == kScanUp) {
        focus = focus <= 1 ? Count() : focus - 1;
        keyText.clear();
    }
}

// A click on the window's frame is a window command; one inside it picks a control.
void DialogRun::HandleClick() {
    if (inputEvent.kind == kEventWindowClick && inputEvent.part != kPartNone && inputEvent.part != kPartInterior) {
        WindowCommand(inputEvent.window);
        if (windowStack.activeWindow != window) keyText = kEscText;
        WaitMouseRelease();
        inputEvent.kind = kEventWindowClick;
        frameCommand = true;
        return;
    }
    inputEvent.kind = kEventNone;
    ClickControl();
    WaitMouseRelease();
}

// The first control in focus order under the pointer takes the focus; a button ends the
// run, a box or a list box acts as if its key were pressed.
void DialogRun::ClickControl() {
    const int c = mouseX - left, r = mouseY - top;
    for (int p = 1; p <= Count(); ++p) {
        const Control& ctl = At(ControlAt(p));
        const bool onRow = r == ctl.y;
        switch (ctl.kind) {
            case kPushButton:
            case kDefaultButton:
                if (onRow && ctl.x < c && c < ctl.x + ctl.w - 1) {
                    focus = p;
                    ended = true;
                    return;
                }
                break;
            case kEntryField:
                if (onRow && ctl.x < c && c < ctl.x + ctl.w - 1) {
                    focus = p;
                    return;
                }
                break;
            case kCheckBox:
            case kOptionButton:
                if (onRow && c == ctl.x + ShownLength(FieldText(ctl.text)) + 2) {
                    focus = p;
                    keyText = kBlankText;
                    return;
                }
                break;
            case kListBox:
                if (c >= ctl.x + 1 && c <= ctl.x + ctl.w - 2 && r >= ctl.y + 1 && r <= ctl.y + ctl.h - 2) {
                    focus = p;
                    keyText = kBlankText;
                    return;
                }
                break;
            default: break;
        }
    }
}

// Esc, Enter or a window command end the dialog; a click a field used does not.
void DialogRun::CheckEnd() {
    if (keyText == kEscText || keyText == kEnterText || frameCommand) ended = true;
}

// The control focused at the end, or 0 after a window command; the marker goes home.
int DialogRun::Finish() {
    WaitMouseRelease();
    const int result = frameCommand ? 0 : ControlAt(focus);
    if (!frameCommand) inputEvent.kind = kEventNone;
    MoveMarker(defaultButton);
    return result;
}

}  // namespace

void SetControlText(Control& control, std::string_view value) {
    std::string text(value.substr(0, std::min<std::size_t>(value.size(), kControlTextLength)));
    if (text.size() < static_cast<std::size_t>(kControlTextLength)) text.push_back('\0');
    text.resize(kControlTextLength, ' ');
    control.text = std::move(text);
}

std::string ControlText(const Control& control) { return FieldText(control.text); }

void ReadDialog(const DialogDefinition& definition, ControlArray& controls, std::string& title,
                int& width, int& height) {
    const std::string table = ToCp437(definition.table);
    TableCursor cursor{table};
    title = cursor.ReadText();
    const int count = std::max(0, cursor.ReadInt());
    width = cursor.ReadInt();
    height = cursor.ReadInt();
    controls.assign(static_cast<std::size_t>(count) + 1, Control{});
    for (int i = 1; i <= count; ++i) {
        Control& c = controls[static_cast<std::size_t>(i)];
        SetControlText(c, cursor.ReadText());
        c.kind = Short(cursor.ReadInt());
        c.flag = Short(cursor.ReadInt());
        c.x = Short(cursor.ReadInt());
        c.y = Short(cursor.ReadInt());
        c.w = Short(cursor.ReadInt());
        c.h = Short(cursor.ReadInt());
        // A label naming the home currency names that of the open depot.
        if (c.kind == kStaticText) SetControlText(c, HomeText(c.text));
    }
}

void LoadDialog(int number, ControlArray& controls, std::string& title, int& width, int& height) {
    ReadDialog(DialogTable(number), controls, title, width, height);
}

int OpenDialogWindow(int number, ControlArray& controls, const DialogWindowOptions& options) {
    return OpenDialogWindow(DialogTable(number), controls, options);
}

int OpenDialogWindow(const DialogDefinition& definition, ControlArray& controls,
                     const DialogWindowOptions& options) {
    std::string title;
    int width = 0, height = 0;
    ReadDialog(definition, controls, title, width, height);
    return OpenLoadedDialogWindow(title, width, height, options);
}

int OpenLoadedDialogWindow(std::string_view title, int width, int height, const DialogWindowOptions& options) {
    const std::string shown(options.title.empty() ? title : options.title);
    if (options.width > 0) width = options.width;
    if (options.height > 0) height = options.height;
    if (OpenWindow(kDialogWindow, shown, options.left, options.top, width, height, options.style) == 0) return 0;
    ActivateWindow(kDialogWindow);
    return kDialogWindow;
}

void DrawControl(int window, const Control& control) {
    Window& win = WindowRecord(window);
    // A hidden window keeps its place on the screen free for what lies there now.
    if (win.state < kWindowShown) return;
    ShowMouse(false);
    const std::string text = FieldText(control.text);
    int x = control.x;
    const int y = control.y;
    SetWindowCursor(window, x, y);
    const int fg = uiTextColour, bg = uiWindowColour;
    const int length = static_cast<int>(text.size());
    switch (control.kind) {
        case kStaticText:
            if (control.flag == 1) x = RoundHalfEven((win.width - length - 1) / 2.0);
            if (control.flag == 2) x = win.width - length - 1;
            SetWindowCursor(window, x, y);
            DrawHotkeyText(win.left + x, win.top + y, fg, bg, text);
            break;
        case kPushButton:
            DrawHotkeyText(win.left + x, win.top + y, fg, bg, "< " + text + " >");
            break;
        case kDefaultButton:
            DrawHotkeyText(win.left + x, win.top + y, fg, bg, "&< " + text + " &>");
            break;
        case kEntryField: {
            // The brackets stay in place even for a value longer than the field.
            const int room = std::max(0, control.w - 2);
            std::string shown = text.substr(0, static_cast<std::size_t>(std::min(length, room)));
            shown.resize(static_cast<std::size_t>(room), ' ');
            SetColours(fg, bg);
            SetCursor(win.top + y, win.left + x);
            PrintText("[" + shown + "]", false);
            break;
        }
        case kCheckBox:
            DrawHotkeyText(win.left + x, win.top + y, fg, bg,
                           text + " [" + (control.flag != 0 ? "X" : " ") + "]");
            break;
        case kOptionButton:
            DrawHotkeyText(win.left + x, win.top + y, fg, bg,
                           text + " (" + (control.flag != 0 ? "X" : " ") + ")");
            break;
        case kListBox:
            DrawBox(win.left + x - 1, win.top + y - 1, control.w - 2, control.h - 2, bg * 16 + fg,
                    std::abs(control.flag) - 1, "");
            DrawHotkeyText(win.left + x + 1, win.top + y, fg, bg, text);
            break;
        case kSeparator:
            if (!text.empty()) WriteWindowText(window, std::string(static_cast<std::size_t>(std::max(0, static_cast<int>(control.w))), text[0]), false);
            break;
        default: break;
    }
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(true);
}

int FocusPositionOf(const ControlArray& controls, int index) {
    int position = 0;
    for (int i = 1; i < static_cast<int>(controls.size()); ++i) {
        if (!Focusable(controls[static_cast<std::size_t>(i)])) continue;
        ++position;
        if (i == index) return position;
    }
    return 0;
}

int ControlAtFocus(const ControlArray& controls, int focus) {
    int position = 0;
    for (int i = 1; i < static_cast<int>(controls.size()); ++i) {
        if (!Focusable(controls[static_cast<std::size_t>(i)])) continue;
        if (++position == focus) return i;
    }
    return 0;
}

int RunDialog(int window, ControlArray& controls, int& focus) {
    // What the user does in the dialog is a new step: its failures are reported again.
    BeginUserStep();
    DialogRun run{window, controls, focus};
    run.Prepare();
    while (!run.ended) {
        if (run.DrawIfNeeded()) break;
        if ((mouseButtons & kMouseLeft) == 0) {
            run.MoveMarker(run.defaultButton);
            run.TakeHotkey();
            run.ActOnFocus();
            if (run.ended) break;
            run.Navigate();
        }
        if ((mouseButtons & kMouseLeft) != 0) {
            run.HandleClick();
            if (run.ended) break;
        }
        run.CheckEnd();
    }
    return run.Finish();
}

}  // namespace vermala
