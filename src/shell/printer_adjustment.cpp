#include "shell/printer_adjustment.h"

#include <string>
#include <string_view>

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "dialogs/dialog_engine.h"
#include "dialogs/dialog_tables.h"
#include "platform/error_codes.h"
#include "platform/printer.h"

namespace vermala {

namespace {

// What each printer button sends, by its control index.
struct ButtonBytes {
    int button;
    std::string_view bytes;
};
constexpr ButtonBytes kButtonBytes[] = {
    {kPrinterFormFeed, {"\x0c\r\n", 3}},
    {kPrinterLineFeed, {"\r\n", 2}},
    {kPrinterTopOfPage, {"\x1b" "C\0\x0c\r\n", 6}},  // ESC C 0 12: page length 12 inches, here the top of the page
};

// One button's bytes. A failure goes to the handler, whose new try ("N") sends them again
// and whose screen answer ("B") gives them up; its screen is then replaced by the dialog.
void SendToPrinter(std::string_view bytes) {
    const std::string device = app.outputDevice;
    app.outputDevice = "lpt1:";
    bool failed = false;
    while (PrinterWrite(bytes) != 0) {
        failed = true;
        RaiseError(kErrDeviceFault);
        if (app.outputDevice != "lpt1:") break;
    }
    app.outputDevice = device;
    if (failed) RedrawScreen();
}

bool DialogShown() { return windowStack.windows[kDialogWindow].state >= kWindowShown; }

}  // namespace

void PrinterAdjustment() {
    app.helpTopic = kHelpPrinterAdjustment;
    if (!CheckPrinterReady()) return;
    // The check names its own help topic; F1 in the dialog must show the adjustment's.
    app.helpTopic = kHelpPrinterAdjustment;
    // A printer that fails to open now fails at the first write, which opens it again and
    // goes to the handler.
    static_cast<void>(PrinterOpen());
    DrawBackdrop();

    ControlArray controls;
    // The close box is one more way back to the main menu.
    if (OpenDialogWindow(kDialogPrinterAdjust, controls, {.style = StyleCloseBox}) == 0) {
        PrinterClose();
        return;
    }

    int result = 0;
    do {
        int focus = kPrinterFocusMainMenu;
        result = RunDialog(kDialogWindow, controls, focus);
        for (const ButtonBytes& b : kButtonBytes)
            if (b.button == result) SendToPrinter(b.bytes);
        // A window command that took the dialog off the screen leaves it as "&Hauptmenue" would.
        if (result == 0 && !DialogShown()) break;
    } while (result <= kPrinterTopOfPage);

    CloseWindow(kDialogWindow);
    // The adjustment's bytes are all written; closing sends nothing more.
    PrinterClose();
}

}  // namespace vermala
