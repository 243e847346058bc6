#include "output/printout.h"

#include "console/backdrop.h"
#include "console/screen.h"
#include "console/title_screen.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "output/output_target.h"
#include "platform/cp437.h"
#include "platform/printer.h"
#include "platform/video.h"

namespace vermala {

namespace {

constexpr int kPrintWidth = 80;
constexpr int kFooterGap = 5;

std::string Rule() { return std::string(kPrintWidth, '\xCD'); }  // "═"

}  // namespace

std::string PrintFooterLine() {
    std::string text = FieldText(ProductLineText());
    if (text.size() > static_cast<std::size_t>(kPrintWidth)) text.resize(kPrintWidth);
    return std::string((kPrintWidth - text.size()) / 2, ' ') + text;
}

std::vector<std::string> PrintoutLines(const ListBuffer& buffer) {
    std::vector<std::string> out{buffer.header1, buffer.header2, buffer.header3, buffer.header4};
    for (int i = 1; i <= buffer.count; ++i) out.emplace_back(ListLine(buffer, i));
    out.insert(out.end(), kFooterGap, std::string());
    out.push_back(Rule());
    out.push_back(PrintFooterLine());
    out.push_back(Rule());
    return out;
}

void PrintList(const ListBuffer& buffer) {
    if (!CheckPrinterReady()) return;
    DrawBackdrop();
    ShowMessage("Der Ausdruck erfolgt jetzt.|Bitte haben Sie etwas Geduld."_cp, kMessageStays);
    FlushScreen();  // the printer may block: the message must be seen before the first line

    const std::vector<std::string> lines = PrintoutLines(buffer);
    bool onScreen = false;
    for (;;) {
        for (const std::string& line : lines) {
            int rc = WriteOutputLine(line);
            while (rc != 0) {
                // The handler closes the failed output and may switch app.outputDevice; on
                // Repeat the line goes out again, on the device now named.
                if (RaiseError(rc) != ErrorAnswer::Repeat) {
                    if (PrinterIsOpen()) PrinterClose();
                    return;  // a printer that is given up gets no further lines
                }
                // The handler may have opened the printer again already; a failed write left it
                // closed otherwise, and WriteLine opens it.
                if (CurrentOutputTarget() == OutputTarget::Screen && PrinterIsOpen()) PrinterClose();
                rc = WriteOutputLine(line);
            }
            onScreen = onScreen || CurrentOutputTarget() == OutputTarget::Screen;
        }
        const int rc = PrinterIsOpen() ? PrinterClose() : 0;
        if (rc == 0) break;
        // A printer command that failed printed nothing: the whole printout goes again, to
        // the device the handler's answer names.
        if (RaiseError(rc) != ErrorAnswer::Repeat) return;
    }
    // Lines written onto the screen would vanish with the caller's next redraw.
    if (onScreen) WaitForKeyPrompt();
}

void PrintList(std::string_view header1, std::string_view header2, std::string_view header3,
               std::string_view header4, int count, const std::vector<std::string>& lines) {
    ListBuffer buffer;
    buffer.header1 = std::string(header1);
    buffer.header2 = std::string(header2);
    buffer.header3 = std::string(header3);
    buffer.header4 = std::string(header4);
    buffer.lines = lines;
    buffer.count = count;
    PrintList(buffer);
}

}  // namespace vermala
