#include "dialogs/entry_field.h"

#include <algorithm>
#include <string_view>

#include "console/input_events.h"
#include "console/screen.h"
#include "platform/clock.h"
#include "platform/video.h"

namespace vermala {

namespace {

constexpr std::string_view kNumberChars = "-0123456789.";
constexpr int kTabColumns = 8;

// A number field turns T, Z, H and M into three to six zeros (Tausend ... Million).
std::string ExpandNumberKey(char key) {
    switch (key) {
        case 'T': case 't': return "000";
        case 'Z': case 'z': return "0000";
        case 'H': case 'h': return "00000";
        case 'M': case 'm': return "000000";
        // German users type a decimal comma; the field holds the point every reader expects.
        case ',': return ".";
        default: return std::string(1, key);
    }
}

}  // namespace

namespace {

// A field being edited: its text, the cursor's offset in it, and the mode.
struct FieldEdit {
    std::string& text;
    const std::string initial;
    int width;
    int fieldType;
    int p = 0;
    bool insert = false;
    int Length() const { return static_cast<int>(text.size()); }
};

void DrawField(const FieldEdit& f, int column, int row, char fill, int foreground, int background) {
    ShowMouse(false);
    SetCursorVisible(false);
    SetColours(foreground, background);
    SetCursor(row, column);
    PrintText((f.text + std::string(static_cast<std::size_t>(f.width), fill)).substr(0, static_cast<std::size_t>(f.width)),
              false);
    SetCursorShape(f.insert ? CursorShape::Block : CursorShape::Underline);
    SetCursor(row, column + f.p);
    SetCursorVisible(true);
    ShowMouse(true);
}

// An extended key; true when it ends the editing.
bool ApplyExtendedKey(FieldEdit& f) {
    switch (scanCode) {
        case kScanLeft: if (f.p > 0) --f.p; break;
        case kScanRight: if (f.p < f.Length()) ++f.p; break;
        case kScanHome: case kScanCtrlLeft: f.p = 0; break;
        case kScanEnd: case kScanCtrlRight: f.p = f.Length(); break;
        case kScanIns: f.insert = !f.insert; break;
        case kScanDel: if (f.p < f.Length()) f.text.erase(static_cast<std::size_t>(f.p), 1); break;
        case kScanShiftTab:
            if (f.fieldType != kFieldFreeText) return true;
            f.p -= kTabColumns;
            break;
        default: return true;
    }
    return false;
}

// A character typed into the field, or refused with a beep.
void PutCharacter(FieldEdit& f) {
    std::string put = f.fieldType == kFieldNumber ? ExpandNumberKey(keyText[0]) : keyText.substr(0, 1);
    if (f.fieldType == kFieldNumber && kNumberChars.find(put[0]) == std::string_view::npos) {
        Beep();
        return;
    }
    const int n = static_cast<int>(put.size());
    // The text never grows beyond the field; a run of zeros that would not
    // fit whole is refused, so an amount never silently loses a digit.
    const int grown = f.insert ? f.Length() + n : std::max(f.Length(), f.p + n);
    if (grown > f.width && grown > f.Length()) {
        if (n > 1) Beep();
        return;
    }
    if (f.insert) f.text.insert(static_cast<std::size_t>(f.p), put);
    else f.text.replace(static_cast<std::size_t>(f.p), static_cast<std::size_t>(std::min(n, f.Length() - f.p)), put);
    f.p += n;
}

// An ordinary key; true when it ends the editing.
bool ApplyKey(FieldEdit& f) {
    switch (keyText[0]) {
        case kKeyBackspace:
            if (f.p > 0) {
                f.text.erase(static_cast<std::size_t>(f.p - 1), 1);
                --f.p;
            }
            break;
        case kKeyTab:
            if (f.fieldType != kFieldFreeText) return true;
            f.p += kTabColumns;
            break;
        case 0: case kKeyEnter: case kKeyEsc: case kKeyCtrlC: case kKeyCtrlJ: case kKeyCtrlP:
            return true;
        case kKeyCtrlU: f.text = f.initial; f.p = 0; break;  // back to the text the call began with
        case kKeyCtrlY: f.text.clear(); f.p = 0; break;
        case kKeyCtrlK: case kKeyCtrlL: break;
        default: PutCharacter(f); break;
    }
    return false;
}

}  // namespace

void EditField(std::string& text, int width, int column, int row, int fieldType, int& cursor,
               int foreground, int background, int waitMode) {
    if (column == 0) column = CursorColumn();
    if (row == 0) row = CursorRow();
    FieldEdit f{text, text, std::max(width, 1), fieldType};
    f.p = std::clamp(cursor, 0, f.Length());
    const char fill = fieldType == kFieldFreeText ? ' ' : '_';
    SetColours(foreground, background);
    inputEvent.kind = kEventNone;

    for (;;) {
        if (f.p >= f.width) f.p = f.width - 1;
        DrawField(f, column, row, fill, foreground, background);
        WaitEvent(waitMode);

        if (!FieldText(inputEvent.command).empty() || inputEvent.kind > kEventWindowClick) break;
        if ((mouseButtons & ~kMouseLeft) != 0) {
            keyText = std::string(1, kKeyEsc);
            break;
        }
        if ((mouseButtons & kMouseLeft) != 0) {
            if (mouseY != row || mouseX < column || mouseX >= column + f.width) break;
            f.p = mouseX - column;
            if (fieldType != kFieldFreeText) f.p = std::min(f.p, f.Length());
            WaitMouseRelease();
            inputEvent.kind = kEventNone;  // consumed: the caller must not take it for a window click
        } else if (keyText.empty() ? ApplyExtendedKey(f) : ApplyKey(f)) {
            break;
        }
        if (f.p < 0) f.p = 0;
        if (f.Length() < f.p) text.resize(static_cast<std::size_t>(std::min(f.p, f.width)), ' ');
    }

    while (!text.empty() && text.back() == ' ') text.pop_back();
    SetCursorVisible(false);
    SetCursorShape(CursorShape::Underline);
    cursor = f.p;
}

}  // namespace vermala
