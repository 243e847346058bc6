#include "dialogs/dialog_engine.h"

#include <algorithm>
#include <cstdlib>

#include "console/input_events.h"
#include "console/screen.h"
#include "console/window_commands.h"
#include "console/window_stack.h"
#include "console/messages.h"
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

struct DialogRun {
    int window = 0;
    ControlArray* controls = nullptr;
    std::vector<int> order;     // focus position p (1-based) -> control index order[p - 1]
    std::vector<char> hotkeys;  // per focus position, 0 for none
    int defaultButton = 0;      // control index, 0 when the dialog has none
    int marked = 0;             // the button that carries the default marker now

    Control& At(int index) { return (*controls)[static_cast<std::size_t>(index)]; }
    int Count() const { return static_cast<int>(order.size()); }
    int ControlAt(int focus) const {
        return focus >= 1 && focus <= Count() ? order[static_cast<std::size_t>(focus - 1)] : 0;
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
    if (!options.title.empty()) title = options.title;
    if (options.width > 0) width = options.width;
    if (options.height > 0) height = options.height;
    if (OpenWindow(kDialogWindow, title, options.left, options.top, width, height, options.style) == 0) return 0;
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
    DialogRun run;
    run.window = window;
    run.controls = &controls;
    const int count = static_cast<int>(controls.size()) - 1;

    // Set-up: rectangle, focus order, hotkeys, default button.
    int left = 0, top = 0, width = 0, height = 0, style = 0;
    GetWindowRect(window, left, top, width, height, style);
    for (int i = 1; i <= count; ++i) {
        const Control& c = controls[static_cast<std::size_t>(i)];
        if (!Focusable(c)) continue;
        run.order.push_back(i);
        char hotkey = 0;
        if (c.kind == kEntryField) {
            if (controls[static_cast<std::size_t>(i - 1)].kind == kStaticText && i > 1)
                hotkey = HotkeyOfText(FieldText(controls[static_cast<std::size_t>(i - 1)].text));
        } else {
            hotkey = HotkeyOfText(FieldText(c.text));
        }
        run.hotkeys.push_back(hotkey);
    }
    keyText.clear();
    // A key left over from before must not act here, unless Alt is still held: then it is
    // the combination a list box handed over by leaving.
    if (ShiftState(kShiftAlt) == 0) scanCode = 0;
    // Only what happens in this run may end it: a click left over from before does not. A
    // click still held is this run's own: the list box that left on it hands it over, and
    // step 10 must still see whether it hit a window frame.
    if ((mouseButtons & 1) == 0) inputEvent.kind = kEventNone;
    for (int i = 1; i <= count; ++i)
        if (controls[static_cast<std::size_t>(i)].kind == kDefaultButton) run.defaultButton = i;
    for (int i = 1; i <= count; ++i)
        if (controls[static_cast<std::size_t>(i)].kind == kDefaultButton) controls[static_cast<std::size_t>(i)].kind = kPushButton;
    if (run.defaultButton != 0) controls[static_cast<std::size_t>(run.defaultButton)].kind = kDefaultButton;
    run.marked = run.defaultButton;

    // A focus outside the order would leave nothing to wait on.
    if (focus != 0 && run.Count() > 0) focus = std::clamp(focus, 1, run.Count());

    const std::string esc(1, kKeyEsc), enter(1, kKeyEnter), blank(" ");
    bool ended = false;
    while (!ended) {
        // 4. Full draw.
        Window& win = WindowRecord(window);
        if (focus == 0 || win.state == kWindowFresh) {
            if (focus == 0) DrawWindow(window, false);
            ShowMouse(false);
            for (int i = 1; i <= count; ++i) DrawControl(window, controls[static_cast<std::size_t>(i)]);
            if (WindowRecord(window).state > kWindowFree) WindowRecord(window).state = kWindowShown;
            inputEvent.kind = kEventNone;
            ShowMouse(true);
            if (focus == 0) break;
        }

        if ((mouseButtons & 1) == 0) {
            // 6. The marker goes back to the default button.
            run.MoveMarker(run.defaultButton);

            // 7. Alt makes the key its letter; a hotkey moves the focus and activates.
            // Only a key of this pass counts: Alt alone, still held, must not swallow the key
            // that follows it.
            if (keyText.empty() && scanCode != 0 && (ShiftState(kShiftAlt) != 0 || AltKeyChar(scanCode) != 0)) {
                AltKeyToChar();
                ClearEvent();
                WaitAltRelease();
            }
            if (!keyText.empty()) {
                const char key = UpperCp437(keyText[0]);
                for (int k = 1; k <= run.Count(); ++k) {
                    if (run.hotkeys[static_cast<std::size_t>(k - 1)] != 0 &&
                        run.hotkeys[static_cast<std::size_t>(k - 1)] == key) {
                        focus = k;
                        keyText = blank;
                        break;
                    }
                }
            }

            // 8. The focused control acts.
            const int index = run.ControlAt(focus);
            if (index == 0) {
                WaitEvent(kWaitPlain);
            } else {
                Control& c = controls[static_cast<std::size_t>(index)];
                const int labelColumn = left + c.x;
                const int row = top + c.y;
                switch (c.kind) {
                    case kPushButton:
                    case kDefaultButton:
                        run.MoveMarker(index);
                        if (keyText != blank) WaitWithCursor(labelColumn + 2, row);
                        if (keyText == blank || keyText == enter) {
                            c.flag = c.flag == 0 ? Short(-1) : Short(0);
                            keyText.clear();
                            ended = true;
                        }
                        break;
                    case kEntryField: {
                        std::string value = FieldText(c.text);
                        // The stored text holds 32 characters: the editor takes no more.
                        const int room = std::min(c.w - 2, kControlTextLength);
                        int cursor = 0;
                        EditField(value, room, labelColumn + 1, row, c.flag, cursor, uiTextColour,
                                  uiBackColour, 2);
                        SetControlText(c, value);
                        DrawControl(window, c);
                        break;
                    }
                    case kCheckBox:
                    case kOptionButton: {
                        if (keyText != blank)
                            WaitWithCursor(labelColumn + ShownLength(FieldText(c.text)) + 2, row);
                        if (keyText == blank) {
                            if (c.kind == kCheckBox) {
                                c.flag = c.flag == 0 ? Short(-1) : Short(0);
                                DrawControl(window, c);
                            } else if (c.flag == 0) {
                                // The group: the option buttons next to it in the focus order.
                                int first = focus, last = focus;
                                while (first > 1 && controls[static_cast<std::size_t>(run.ControlAt(first - 1))].kind == kOptionButton) --first;
                                while (last < run.Count() && controls[static_cast<std::size_t>(run.ControlAt(last + 1))].kind == kOptionButton) ++last;
                                for (int p = first; p <= last; ++p) controls[static_cast<std::size_t>(run.ControlAt(p))].flag = 0;
                                c.flag = -1;
                                if (WindowRecord(window).state > kWindowFree) WindowRecord(window).state = kWindowFresh;
                            }
                            keyText.clear();
                        }
                        break;
                    }
                    case kListBox: ended = true; break;
                    default: break;
                }
            }
            if (ended) break;

            // 9. Navigation.
            if (run.Count() > 0) {
                if (keyText == std::string(1, kKeyTab) || scanCode == kScanDown) {
                    focus = focus >= run.Count() ? 1 : focus + 1;
                    keyText.clear();
                } else if (scanCode == kScanShiftTab || scanCode == kScanUp) {
                    focus = focus <= 1 ? run.Count() : focus - 1;
                    keyText.clear();
                }
            }
        }

        // 10. Mouse.
        if ((mouseButtons & 1) != 0) {
            if (inputEvent.kind == kEventWindowClick && inputEvent.part != kPartNone && inputEvent.part != kPartInterior) {
                WindowCommand(inputEvent.window);
                if (windowStack.activeWindow != window) keyText = esc;
                WaitMouseRelease();
                inputEvent.kind = kEventWindowClick;
            } else {
                inputEvent.kind = kEventNone;
                const int c = mouseX - left, r = mouseY - top;
                for (int p = 1; p <= run.Count(); ++p) {
                    const Control& ctl = controls[static_cast<std::size_t>(run.ControlAt(p))];
                    bool hit = false;
                    switch (ctl.kind) {
                        case kPushButton:
                        case kDefaultButton:
                            if (r == ctl.y && ctl.x < c && c < ctl.x + ctl.w - 1) {
                                focus = p;
                                ended = true;
                                hit = true;
                            }
                            break;
                        case kEntryField:
                            if (r == ctl.y && ctl.x < c && c < ctl.x + ctl.w - 1) {
                                focus = p;
                                hit = true;
                            }
                            break;
                        case kCheckBox:
                        case kOptionButton:
                            if (r == ctl.y && c == ctl.x + ShownLength(FieldText(ctl.text)) + 2) {
                                focus = p;
                                keyText = blank;
                                hit = true;
                            }
                            break;
                        case kListBox:
                            if (c >= ctl.x + 1 && c <= ctl.x + ctl.w - 2 && r >= ctl.y + 1 && r <= ctl.y + ctl.h - 2) {
                                focus = p;
                                keyText = blank;
                                hit = true;
                            }
                            break;
                        default: break;
                    }
                    if (hit) break;
                }
                WaitMouseRelease();
            }
            if (ended) break;
        }

        // 11. Esc, Enter or a window command end the dialog.
        if (keyText == esc || keyText == enter || inputEvent.kind != kEventNone) ended = true;
    }

    // E. End.
    WaitMouseRelease();
    const int result = inputEvent.kind == kEventNone ? run.ControlAt(focus) : 0;
    run.MoveMarker(run.defaultButton);
    return result;
}

}  // namespace vermala
