/*
 * Sends report output to the screen or the printer, whichever app.outputDevice names at the moment
 * of the call. ChooseOutputTarget sets that name; WriteOutputLine and OutputList follow it for
 * single lines and whole lists.
 */
#include "output/output_target.h"

#include "console/backdrop.h"
#include "console/screen.h"
#include "core/app_state.h"
#include "core/help_topics.h"
#include "dialogs/alerts.h"
#include "output/list_viewer.h"
#include "output/printout.h"
#include "platform/printer.h"

namespace vermala {

int WriteOutputLine(const std::string& line) {
    if (CurrentOutputTarget() == OutputTarget::Screen) {
        PrintText(line, true);
        return 0;
    }
    // The first line opens the printer and later ones find it open; if opening fails, its code is
    // returned and nothing is written.
    if (!PrinterIsOpen()) {
        if (const int rc = PrinterOpen(); rc != 0) return rc;
    }
    return PrinterWrite(line + "\r\n");
}

OutputTarget CurrentOutputTarget() {
    return app.outputDevice == kScreenDevice ? OutputTarget::Screen : OutputTarget::Printer;
}

void ChooseOutputTarget() {
    app.helpTopic = kHelpOutput;
    DrawBackdrop();
    int focus = 1;
    const int choice = ShowAlert("[Wo soll die Ausgabe erfolgen][&Bildschirm|&Drucker]", focus);
    // Any answer but 2 selects the screen.
    app.outputDevice = std::string(choice == 2 ? kPrinterDevice : kScreenDevice);
    if (choice == 2 && !CheckPrinterReady()) app.outputDevice = std::string(kScreenDevice);
    app.helpTopic = kHelpNone;
}

void OutputList(const ListBuffer& buffer) {
    DrawBackdrop();
    if (CurrentOutputTarget() == OutputTarget::Screen) {
        ShowList(buffer);
    } else {
        PrintList(buffer);
    }
}

}  // namespace vermala
