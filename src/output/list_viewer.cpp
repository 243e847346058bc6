#include "output/list_viewer.h"

#include "console/input_events.h"
#include "console/window_stack.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "dialogs/list_box.h"

namespace vermala {

namespace {

// The body inside the list box frame at (1,5) of 78 x 13.
constexpr int kBodyX = 2, kBodyY = 6, kBodyWidth = 77, kBodyRows = 11;

}  // namespace

void ShowList(std::string_view header1, std::string_view header2, std::string_view header3,
              std::string_view header4, int count, const std::vector<std::string>& lines,
              std::string_view title) {
    // 23 rows from row 3 do not fit above the bottom line: the window moves up to rows 2-24.
    // A window 2 still in use has been reported by OpenWindow; it is not ours to run or close.
    ControlArray controls;
    const DialogWindowOptions place{.title = title, .left = 1, .top = 3, .width = 80, .height = 23};
    if (OpenDialogWindow(kDialogListViewer, controls, place) == 0) return;
    WriteWindowText(kDialogWindow, "\\c  " + std::string(header1), true);
    WriteWindowText(kDialogWindow, "  " + std::string(header2), true);
    WriteWindowText(kDialogWindow, "  " + std::string(header3), true);
    WriteWindowText(kDialogWindow, "  " + std::string(header4), true);

    int selected = 1, top = 0;
    for (;;) {
        int focus = 1;
        const int result = RunDialog(kDialogWindow, controls, focus);
        if (result == kViewerListControl)
            RunListBox(kListSelectWithScrollBar, kDialogWindow, kBodyX, kBodyY, kBodyWidth, kBodyRows, lines,
                       count, selected, top);
        if (keyText == std::string(1, kKeyEnter) || result == kViewerOkButton) break;
    }
    CloseWindow(kDialogWindow);
}

void ShowList(const ListBuffer& buffer) {
    ShowList(buffer.header1, buffer.header2, buffer.header3, buffer.header4, buffer.count, buffer.lines,
             buffer.title);
}

}  // namespace vermala
