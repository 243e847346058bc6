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

void EditField(std::string& text, int width, int column, int row, int fieldType, int& cursor,
               int foreground, int background, int waitMode) {
    if (column == 0) column = CursorColumn();
    if (row == 0) row = CursorRow();
    width = std::max(width, 1);
    const auto length = [&text] { return static_cast<int>(text.size()); };
    int p = std::clamp(cursor, 0, length());
    const std::string initial = text;
    const char fill = fieldType == kFieldFreeText ? ' ' : '_';
    SetColours(foreground, background);
    inputEvent.kind = kEventNone;
    bool insert = false;

    for (;;) {
        if (p >= width) p = width - 1;

        ShowMouse(false);
        SetCursorVisible(false);
        SetColours(foreground, background);
        SetCursor(row, column);
        PrintText((text + std::string(static_cast<std::size_t>(width), fill)).substr(0, static_cast<std::size_t>(width)), false);
        SetCursorShape(insert ? CursorShape::Block : CursorShape::Underline);
        SetCursor(row, column + p);
        SetCursorVisible(true);
        ShowMouse(true);

        WaitEvent(waitMode);

        if (!FieldText(inputEvent.command).empty() || inputEvent.kind > kEventWindowClick) break;
        if ((mouseButtons & ~1) != 0) {
            keyText = std::string(1, kKeyEsc);
            break;
        }
        if ((mouseButtons & kMouseLeft) != 0) {
            if (mouseY != row || mouseX < column || mouseX >= column + width) break;
            p = mouseX - column;
            if (fieldType != kFieldFreeText) p = std::min(p, length());
            WaitMouseRelease();
            inputEvent.kind = kEventNone;  // consumed: the caller must not take it for a window click
        } else if (keyText.empty()) {
            bool stop = false;
            switch (scanCode) {
                case kScanLeft: if (p > 0) --p; break;
                case kScanRight: if (p < length()) ++p; break;
                case kScanHome: case kScanCtrlLeft: p = 0; break;
                case kScanEnd: case kScanCtrlRight: p = length(); break;
                case kScanIns: insert = !insert; break;
                case kScanDel: if (p < length()) text.erase(static_cast<std::size_t>(p), 1); break;
                case kScanShiftTab:
                    if (fieldType == kFieldFreeText) p -= kTabColumns; else stop = true;
                    break;
                default: stop = true; break;
            }
            if (stop) break;
        } else {
            const char code = keyText[0];
            bool stop = false;
            switch (code) {
                case kKeyBackspace:
                    if (p > 0) {
                        text.erase(static_cast<std::size_t>(p - 1), 1);
                        --p;
                    }
                    break;
                case kKeyTab:
                    if (fieldType == kFieldFreeText) p += kTabColumns; else stop = true;
                    break;
                case 0: case kKeyEnter: case kKeyEsc: case kKeyCtrlC: case kKeyCtrlJ: case kKeyCtrlP:
                    stop = true;
                    break;
                case kKeyCtrlU: text = initial; p = 0; break;  // back to the text the call began with
                case kKeyCtrlY: text.clear(); p = 0; break;
                case kKeyCtrlK: case kKeyCtrlL: break;
                default: {
                    std::string put = fieldType == kFieldNumber ? ExpandNumberKey(keyText[0]) : keyText.substr(0, 1);
                    if (fieldType == kFieldNumber && kNumberChars.find(put[0]) == std::string_view::npos) {
                        Beep();
                        break;
                    }
                    const int n = static_cast<int>(put.size());
                    // The text never grows beyond the field; a run of zeros that would not
                    // fit whole is refused, so an amount never silently loses a digit.
                    const int grown = insert ? length() + n : std::max(length(), p + n);
                    if (grown > width && grown > length()) {
                        if (n > 1) Beep();
                        break;
                    }
                    if (insert) text.insert(static_cast<std::size_t>(p), put);
                    else text.replace(static_cast<std::size_t>(p), static_cast<std::size_t>(std::min(n, length() - p)), put);
                    p += n;
                    break;
                }
            }
            if (stop) break;
        }
        if (p < 0) p = 0;
        if (length() < p) text.resize(static_cast<std::size_t>(std::min(p, width)), ' ');
    }

    while (!text.empty() && text.back() == ' ') text.pop_back();
    SetCursorVisible(false);
    SetCursorShape(CursorShape::Underline);
    cursor = p;
}

}  // namespace vermala
