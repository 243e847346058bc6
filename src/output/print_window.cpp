#include "output/print_window.h"

#include <string_view>

#include "console/title_screen.h"
#include "console/window_stack.h"
#include "core/app_state.h"
#include "core/run_time_error.h"
#include "dialogs/alerts.h"
#include "output/output_target.h"
#include "platform/printer.h"
#include "platform/video.h"

namespace vermala {

namespace {

// Corner and line characters (CP437) of the two boxed copies.
struct CopyFrame {
    char topLeft, horizontal, topRight, vertical, bottomLeft, bottomRight;
};
constexpr CopyFrame kCopyFrames[] = {
    {'\xDA', '\xC4', '\xBF', '\xB3', '\xC0', '\xD9'},  // single line
    {'\xC9', '\xCD', '\xBB', '\xBA', '\xC8', '\xBC'},  // double line
};

}  // namespace

std::vector<std::string> WindowCopyLines(int window, int indentation, int frameStyle) {
    int left = 0, top = 0, width = 0, height = 0, style = 0;
    GetWindowRect(window, left, top, width, height, style);
    std::vector<std::string> lines;
    if (width < 2 || height < 2) return lines;
    const std::string indent(static_cast<std::size_t>(indentation > 0 ? indentation : 0), ' ');
    const bool boxed = frameStyle == kCopySingleFrame || frameStyle == kCopyDoubleFrame;
    const CopyFrame& frame = kCopyFrames[frameStyle == kCopyDoubleFrame ? 1 : 0];
    const std::size_t inner = static_cast<std::size_t>(width - 2);
    if (boxed) lines.push_back(indent + frame.topLeft + std::string(inner, frame.horizontal) + frame.topRight);
    for (int row = top + 1; row <= top + height - 2; ++row) {
        std::string text;
        for (int column = left + 1; column <= left + width - 2; ++column)
            text += static_cast<char>(ReadScreenCell(row, column).ch);
        lines.push_back(boxed ? indent + frame.vertical + text + frame.vertical : indent + text);
    }
    if (boxed) lines.push_back(indent + frame.bottomLeft + std::string(inner, frame.horizontal) + frame.bottomRight);
    return lines;
}

void PrintWindow(int window, int indentation, int frameStyle) {
    // The printer question brings its own help topic; the window's own is back afterwards.
    const std::string topic = app.helpTopic;
    const bool ready = CheckPrinterReady();
    app.helpTopic = topic;
    if (!ready) return;
    // The copy is read before anything else can draw over the window.
    const std::vector<std::string> lines = WindowCopyLines(window, indentation, frameStyle);
    // A copy goes to the printer whatever the last report's output was; a window copied onto
    // the screen over itself would show nothing new.
    const std::string device = app.outputDevice;
    app.outputDevice = std::string(kPrinterDevice);
    PrintPlainLines(lines, false);
    app.outputDevice = device;
}

bool PrintPlainLines(const std::vector<std::string>& lines, bool screenFallback) {
    const bool startedOnScreen = CurrentOutputTarget() == OutputTarget::Screen;
    bool onScreen = false;
    for (const std::string& line : lines) {
        int rc = WriteOutputLine(line);
        while (rc != 0) {
            // The handler closes the failed output and may switch app.outputDevice.
            if (RaiseError(rc) != ErrorAnswer::Repeat) {
                if (PrinterIsOpen()) PrinterClose();
                return false;
            }
            if (CurrentOutputTarget() == OutputTarget::Screen) {
                if (PrinterIsOpen()) PrinterClose();
                if (!screenFallback && !startedOnScreen) return false;
            }
            rc = WriteOutputLine(line);
        }
        onScreen = onScreen || CurrentOutputTarget() == OutputTarget::Screen;
    }
    if (PrinterIsOpen()) PrinterClose();
    // Lines that landed on the screen in place of the printer would vanish with the next redraw.
    if (onScreen && !startedOnScreen) WaitForKeyPrompt();
    return true;
}

}  // namespace vermala
