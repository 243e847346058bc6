#include "console/backdrop.h"

#include "console/input_events.h"
#include "console/menu_bar.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "platform/cp437.h"
#include "platform/video.h"

namespace vermala {

void DrawBackdrop() {
    SetVideoRows(app.screenLines);
    SetMouseRows(1, app.screenLines);
    SetColours(uiTextColour, uiBackColour);
    ShowMouse(false);
    DrawMenuBar(false);
    DrawBox(0, 1, 78, app.screenLines - 4, uiBackColour * 16 + uiTextColour, 2, "▒"_cp);
    // The bottom row is blanked first so nothing of an earlier screen stays behind the product line.
    ScrollRectangle(app.screenLines, 1, app.screenLines, kScreenColumns, 0, true, CurrentAttribute());
    SetCursor(app.screenLines, 1);
    PrintText(ProductLineText(), false);
    SetCursorVisible(false);  // the product line is no place for the user's cursor
    ShowMouse(true);
}

void RedrawScreen() {
    ShowMouse(false);
    DrawBackdrop();
    DrawShownWindows();
    ShowMouse(true);
}

}  // namespace vermala
