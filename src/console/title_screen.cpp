#include "console/title_screen.h"

#include <string_view>

#include "console/input_events.h"
#include "core/app_state.h"
#include "platform/clock.h"
#include "platform/cp437.h"
#include "platform/keyboard.h"
#include "platform/video.h"

namespace vermala {

namespace {

// The program's version, in the title line. The product line at the foot of the desktop
// reads "V5.02" on purpose: the delivered program shows it so (the line was not brought up
// to date with the release), and its text stays as users know it.
constexpr std::string_view kVersion = "V5.03";
constexpr std::string_view kProductLineVersion = "V5.02";
constexpr std::string_view kProductName = "Vermala ";
constexpr std::string_view kProductKind = " Depotverwaltung von Korvex,";
constexpr std::string_view kMakerAddress = " Am Anger 3, 35037 Marburg";

// A phase of the prompt polls this often, and no longer than this: an empty poll sleeps
// until input or the phase's end, and the prompt must still blink at a steady pace.
constexpr int kPollsPerPhase = 300;
constexpr std::int64_t kPhaseMs = 700;

constexpr std::uint8_t kPromptPattern = 176;  // ░

// True when the user pressed a key (taken and dropped) or holds any mouse button.
bool PollPhase() {
    const std::int64_t begin = MonotonicMs();
    for (int pass = 0; pass < kPollsPerPhase && MonotonicMs() - begin < kPhaseMs; ++pass) {
        WakeAt(begin + kPhaseMs);  // an idle read sleeps until input or the phase's end
        KeyPress key;
        if (ReadKeyNoWait(key)) return true;
        ReadMouse();
        if (mouseButtons != 0) return true;
    }
    return false;
}

void WritePromptRow(const std::string& text) {
    SetCursor(app.screenLines, 1);
    PrintText(text, false);
}

}  // namespace

std::string TitleText() {
    std::string title = std::string(kProductName) + std::string(kVersion) + std::string(kProductKind) +
                        std::string(kMakerAddress);
    title.resize(80, ' ');
    return title;
}

std::string ProductLineText() {
    return std::string(kProductName) + std::string(kProductLineVersion) + std::string(kProductKind) +
           std::string(kMakerAddress);
}

std::string MakerName() { return "Korvex Software Heinrich Lemberg"_cp; }
std::string MakerStreet() { return "Am Anger 3"_cp; }
std::string MakerTown() { return "35037 Marburg"_cp; }
std::string MakerTelephone() { return "Telefon 06421 / 48 27 90"_cp; }
std::string MakerVideotext() { return "Btx *Korvex#"_cp; }

void PlainTitleScreen() {
    const bool colourMode = app.colourMode == 1;
    const int foreground = static_cast<int>(app.foregroundColour);
    const int background = static_cast<int>(app.backgroundColour);
    if (colourMode) SetColours(foreground, background);
    ClearScreen();

    const std::string_view title = app.titleLine;
    const std::size_t at = title.find(kVersion);
    if (at == std::string_view::npos) {
        PrintText(title, true);
    } else {
        PrintText(title.substr(0, at), false);
        const int savedForeground = CurrentForeground(), savedBackground = CurrentBackground();
        if (colourMode) SetColours(foreground + 16, background);
        PrintText(kVersion, false);
        if (colourMode) SetColours(savedForeground, savedBackground);
        PrintText(title.substr(at + kVersion.size()), true);
    }
    PrintText(app.ruleLine, true);
    PrintText("", true);
}

void WaitForKeyPrompt() {
    const std::string phaseA(80, static_cast<char>(kPromptPattern));
    const std::string phaseB = std::string(18, static_cast<char>(kPromptPattern)) +
                               "bitte eine Taste oder linke Maustaste drücken"_cp +
                               std::string(17, static_cast<char>(kPromptPattern));
    for (;;) {
        WritePromptRow(phaseA);
        if (PollPhase()) return;
        WritePromptRow(phaseB);
        if (PollPhase()) return;
    }
}

}  // namespace vermala
