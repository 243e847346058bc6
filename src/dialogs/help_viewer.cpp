/*
 * Shows one topic of the help file in a modal window. The topic's lines are loaded into an array
 * that counts from 1, and a dialog loop hands control to the list box for scrolling until a key or
 * the OK button ends it. The window number may be borrowed from another part of the program, so
 * its record has to be put back after closing.
 */
#include "dialogs/help_viewer.h"

#include <cstddef>

#include "console/input_events.h"
#include "console/window_stack.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/list_box.h"
#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"

namespace vermala {

const char kHelpFileName[] = "VERMALA.HLP";

namespace {

// The view inside the list box frame at (2,2) of 70 x 15.
constexpr int kViewX = 3, kViewY = 3, kViewWidth = 69, kViewRows = 13;

// Only a to z are folded to capitals; umlauts and other characters must match byte for byte.
bool SameTopic(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    auto upper = [](char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (upper(a[i]) != upper(b[i])) return false;
    return true;
}

// One line without its CR LF (a bare LF ends a line too); false at the end of the file.
bool ReadLine(DosFile& file, std::string& line) {
    line.clear();
    char byte = 0;
    // Tells an empty line from the end of the file: a lone LF gives an empty line and true. A last
    // line without a line break is still delivered.
    bool any = false;
    while (DosReadByte(file, byte)) {
        any = true;
        if (byte == '\n') break;
        line.push_back(byte);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// A window number for the help: the lowest free one, or else one that is defined but not on
// the screen, whose record is put back when the help closes.
int TakeHelpWindow(Window& lent) {
    if (int number = FreeWindowNumber(); number != 0) return number;
    // The record is copied before its state changes, so the copy keeps the state below kWindowFree
    // by which ShowHelp recognises a borrowed window. A result of 0 means no window could be had.
    for (int number = kMaxWindow; number >= 1; --number) {
        Window& window = windowStack.windows[static_cast<std::size_t>(number)];
        if (window.state < kWindowFree) {
            lent = window;
            window.state = kWindowFree;
            return number;
        }
    }
    return 0;
}

}  // namespace

bool FileExists(std::string_view fileName) {
    DosFindState find;
    DosDirEntry entry;
    return DosFindFirst(fileName, 0, find, entry) == 0 && (entry.attributes & kDosAttrDirectory) == 0;
}

// A topic starts at a line made of ":" and its name and runs to the next line beginning with ":",
// so help text itself cannot start with a colon. The first match wins. True with a count of 0 is
// possible, when one heading directly follows another.
bool ReadHelpTopic(std::string_view fileName, std::string_view topic, std::vector<std::string>& lines,
                   int& count) {
    lines.assign(1, std::string());
    count = 0;
    DosFile file;
    // The help must not call the error handler: the handler itself shows help.
    if (DosOpen(fileName, DosOpenMode::Read, file) != 0) return false;
    std::string line;
    bool found = false;
    while (ReadLine(file, line)) {
        if (!line.empty() && line[0] == ':' && SameTopic(std::string_view(line).substr(1), topic)) {
            found = true;
            break;
        }
    }
    if (found) {
        // The limit is tested before reading, so a longer topic is cut off at kHelpTopicLines
        // lines.
        while (count < kHelpTopicLines && ReadLine(file, line)) {
            if (!line.empty() && line[0] == ':') break;
            lines.push_back(line);
            ++count;
        }
    }
    DosClose(file);
    return found;
}

// The blank first element fills the unused index 0; the three lines after it must agree with the
// count ShowHelp sets.
std::vector<std::string> MissingHelpLines(std::string_view topic) {
    return {std::string(), "Achtung hier ist keine Hilfe integriert,"_cp,
            "Das Programm erklärt sich doch gerade hier ganz gut !?!"_cp,
            "Hilfethema ="_cp + std::string(topic)};
}

void ShowHelp(std::string_view topic) {
    if (!FileExists(kHelpFileName)) {
        ShowMessage("Hilfe nicht verfügbar!|HELPTEXT.ASC fehlt!"_cp, kMessageDropKey);
        return;
    }
    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    ReadDialog(kHelpViewerDialog, controls, title, width, height);
    SetControlText(controls[kHelpListControl], topic);

    Window lent;
    const int window = TakeHelpWindow(lent);
    if (window == 0) {
        BackendBeep();
        ShowMessage("Hilfe nicht verfügbar!|Alle Fenster sind belegt."_cp, kMessageDropKey);
        return;
    }
    OpenWindow(window, title, 0, 0, width, height, StyleCloseBox | StyleMovable | StyleModal);
    ActivateWindow(window);

    std::vector<std::string> lines;
    int count = 0;
    // A topic that is not found and a file that cannot be opened both end here with the substitute
    // text.
    if (!ReadHelpTopic(kHelpFileName, topic, lines, count)) {
        BackendBeep();
        lines = MissingHelpLines(topic);
        count = 3;
    }

    for (;;) {
        // Set again on each pass, so the dialog restarts at the list box.
        int focus = 1;
        const int result = RunDialog(window, controls, focus);
        if (result == kHelpListControl) {
            int selected = 1, top = 0;
            RunListBox(kListView, window, kViewX, kViewY, kViewWidth, kViewRows, lines, count, selected, top);
        }
        // Extended keys leave keyText empty and so do not close the help, while an ordinary key
        // left over from the dialog or the list box does.
        if (!keyText.empty() || result == kHelpOkButton) break;
    }
    CloseWindow(window);
    // Must follow CloseWindow, which would otherwise act on the lender's record instead of the
    // help window's.
    if (lent.state < kWindowFree) windowStack.windows[static_cast<std::size_t>(window)] = lent;
}

}  // namespace vermala
