#include "shell/printer_adjustment.h"

#include <string>
#include <string_view>

#include "console/screen.h"
#include "console/window_stack.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "platform/printer.h"
#include "shell/app_state.h"
#include "shell/run_time_error.h"

namespace vermala {

namespace {

constexpr int kDialogWindow = 2;
constexpr int kFormFeed = 1, kLineFeed = 2, kTopOfPage = 3;
constexpr int kMainMenuFocus = 4;  // "&Hauptmenue"
constexpr int kPrinterFault = 25;

// What each printer button sends, by its control index.
constexpr std::string_view kButtonBytes[] = {
    {},
    {"\x0c\r\n", 3},
    {"\r\n", 2},
    {"\x1b" "C\0\x0c\r\n", 6},  // ESC C 0 12: page length 12 inches, here the top of the page
};

// One button's bytes. A failure goes to the handler, whose new try ("N") sends them again
// and whose screen answer ("B") gives them up; its screen is then replaced by the dialog.
void SendToPrinter(std::string_view bytes) {
    const std::string device = app.outputDevice;
    app.outputDevice = "lpt1:";
    bool failed = false;
    while (PrinterWrite(bytes) != 0) {
        failed = true;
        RaiseError(kPrinterFault);
        if (app.outputDevice != "lpt1:") break;
    }
    app.outputDevice = device;
    if (failed) RedrawScreen();
}

bool DialogShown() { return windowStack.windows[kDialogWindow].state > 0; }

}  // namespace

void PrinterAdjustment() {
    app.helpTopic = "Druckereinstellung";
    if (!CheckPrinterReady()) return;
    // The check names its own help topic; F1 in the dialog must show the adjustment's.
    app.helpTopic = "Druckereinstellung";
    // A printer that fails to open now fails at the first write, which opens it again and
    // goes to the handler.
    static_cast<void>(PrinterOpen());
    DrawBackdrop();

    ControlArray controls;
    std::string title;
    int width = 0, height = 0;
    LoadDialog(kDialogPrinterAdjust, controls, title, width, height);
    // The close box is one more way back to the main menu.
    OpenWindow(kDialogWindow, title, 0, 0, width, height, StyleCloseBox);
    ActivateWindow(kDialogWindow);

    int result = 0;
    do {
        int focus = kMainMenuFocus;
        result = RunDialog(kDialogWindow, controls, focus);
        if (result >= kFormFeed && result <= kTopOfPage) SendToPrinter(kButtonBytes[result]);
        // A window command that took the dialog off the screen leaves it as "&Hauptmenue" would.
        if (result == 0 && !DialogShown()) break;
    } while (result <= kTopOfPage);

    CloseWindow(kDialogWindow);
    // The adjustment's bytes are all written; closing sends nothing more.
    PrinterClose();
}

}  // namespace vermala
