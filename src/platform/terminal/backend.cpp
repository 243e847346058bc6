// The real terminal: raw mode, the diff renderer on the visible page, the input decoder
// feeding the keyboard queue, and a terminal that is always given back.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <cstring>
#include <vector>

#include <poll.h>

#include "platform/backend.h"
#include "platform/input_queue.h"
#include "platform/keyboard.h"
#include "platform/mouse_driver.h"
#include "platform/terminal/input_decoder.h"
#include "platform/terminal/render.h"
#include "platform/terminal/terminal_io.h"
#include "platform/video.h"

namespace vermala {

namespace {

constexpr int kNeededColumns = kScreenColumns;
constexpr int kNeededRows = 25;
// F12 holds Alt this long (and until the program has read it), as a finger on Alt would.
constexpr std::int64_t kAltHoldMs = 60;
// A brief wait still sends the screen when it has gone unsent this long (a held key whose
// repeats never let the program reach a long wait).
constexpr std::int64_t kFrameAgeMs = 100;
// How long the start waits for the terminal's answers (one that answers nothing costs this).
constexpr std::int64_t kAnswerWaitMs = 300;

struct TerminalBackend {
    bool started = false;
    TerminalKind kind;
    ColourMode colours = ColourMode::Ansi16;
    bool bell = false;
    bool tooSmall = false;          // the size message is on screen
    int columns = 0, rows = 0;      // terminal size, 0 when unknown
    int messageColumns = 0, messageRows = 0;
    RenderState render;
    InputDecoder decoder;
    std::vector<DecodedInput> events;
    std::int64_t altReleaseAt = -1;  // F12 pressed: when Alt goes up again, -1 not held
};

TerminalBackend terminal;
bool atexitRegistered = false;

void ReadSize() {
    int columns = 0, rows = 0;
    if (TtySize(columns, rows)) {
        terminal.columns = columns;
        terminal.rows = rows;
    } else {
        terminal.columns = terminal.rows = 0;  // unknown: assume it fits
    }
}

bool Fits(int neededRows) {
    if (terminal.columns == 0) return true;
    return terminal.columns >= kNeededColumns && terminal.rows >= neededRows;
}

// The terminal went away (hang-up, closed window): nothing to give back, just end.
[[noreturn]] void TerminalLost() {
    terminal.started = false;
    RemoveTerminalSignals();
    TtyClose();
    std::_Exit(129);
}

void Write(const std::string& bytes) {
    if (!bytes.empty() && !TtyWrite(bytes)) TerminalLost();
}

void ResetRender() {
    terminal.render = RenderState{};
    terminal.render.linuxConsole = terminal.kind.linuxConsole;
    terminal.render.colours = terminal.colours;
}

TerminalFrame BuildFrame() {
    TerminalFrame frame;
    frame.rows = VideoRows();
    const ScreenCell* page = VideoPage(VisiblePage());
    std::copy(page, page + kScreenColumns * frame.rows, frame.cells.begin());
    frame.cursorRow = CursorRow();
    frame.cursorColumn = CursorColumn();
    frame.cursorVisible = CursorVisible();
    frame.cursorShape = CurrentCursorShape();
    // The pointer is the terminal's own: a drawn one would only follow clicks and stand
    // stale between them, since the terminal reports no plain motion.
    return frame;
}

int NeededRows() { return VideoRows() > kNeededRows ? VideoRows() : kNeededRows; }

void Present() {
    const int neededRows = NeededRows();
    if (!Fits(neededRows)) {
        std::string out = terminal.bell ? "\a" : "";
        terminal.bell = false;
        if (!terminal.tooSmall || terminal.messageColumns != terminal.columns || terminal.messageRows != terminal.rows)
            out += RenderSizeMessage(terminal.columns, terminal.rows, kNeededColumns, neededRows);
        terminal.tooSmall = true;
        terminal.messageColumns = terminal.columns;
        terminal.messageRows = terminal.rows;
        ResetRender();  // everything is drawn anew once it fits again
        Write(out);
        return;
    }
    terminal.tooSmall = false;
    TerminalFrame frame = BuildFrame();
    frame.bell = terminal.bell;
    terminal.bell = false;
    Write(RenderFrame(terminal.render, frame));
    NoteScreenShown();
}

void TakeSignals() {
    if (TakeContinuedSignal()) {
        // Back from a stop: the shell had the terminal; take it over again.
        TtyEnterRaw();
        Write(TerminalEnterSequence(terminal.kind));
        ResetRender();
        terminal.tooSmall = false;
        ReadSize();
    }
    if (TakeResizedSignal()) {
        ReadSize();
        ResetRender();
        terminal.tooSmall = false;
    }
}

// Alt up after F12: once the program has taken Alt down from the queue (or before the next
// input, so nothing arrives as an Alt combination by accident).
void ReleaseAlt(std::int64_t now, bool inputCame) {
    if (terminal.altReleaseAt < 0) return;
    if (!inputCame && (InputQueued() || now < terminal.altReleaseAt)) return;
    QueueShiftFlags(0);
    terminal.altReleaseAt = -1;
}

void Queue(const DecodedInput& in) {
    // While the size message hides the picture, keys and clicks would act unseen.
    if (!Fits(NeededRows())) return;
    switch (in.kind) {
    case DecodedKind::Key:
        QueueKey(in.ch, in.scan);
        break;
    case DecodedKind::AltKey:
        QueueAltKey(in.scan);
        break;
    case DecodedKind::AltAlone:
        QueueShiftFlags(kShiftAlt);
        terminal.altReleaseAt = BackendMonotonicMs() + kAltHoldMs;
        break;
    case DecodedKind::Mouse: {
        const int rows = VideoRows();
        const int column = in.column > kScreenColumns ? kScreenColumns : in.column;
        const int row = in.row > rows ? rows : in.row;
        QueueMouse(in.buttons, column, row);
        break;
    }
    case DecodedKind::Wheel:
        MouseDriverAddWheel(in.wheel);
        break;
    }
}

// The terminal is asked what it shows and is (24-bit colour, the user's cursor style, GNU
// screen where STY names it), with a short wait for the answers; keys typed meanwhile are
// kept in `typedAhead`. The Linux console takes a device control string for a palette change.
TerminalAnswers AskTheTerminal(std::string& typedAhead) {
    TerminalAnswers answers;
    if (terminal.kind.linuxConsole) return answers;
    if (!TtyWrite(TerminalQuestions(std::getenv("STY") != nullptr))) return answers;
    std::string reply;
    const std::int64_t end = BackendMonotonicMs() + kAnswerWaitMs;
    for (std::int64_t now = BackendMonotonicMs(); now < end; now = BackendMonotonicMs()) {
        if (TtyWait(static_cast<int>(end - now)) != TtyWaitResult::Ready || !TtyReadAvailable(reply)) break;
        if (ReadTerminalAnswers(reply).complete) break;
    }
    answers = ReadTerminalAnswers(reply);
    typedAhead = answers.typed;
    return answers;
}

void Sleep(int ms) {
    if (ms > 0) ::poll(nullptr, 0, ms);
}

}  // namespace

bool BackendStart() {
    if (terminal.started) return true;
    std::string error;
    if (!TtyOpen(error)) {
        std::fprintf(stderr,
                     "Vermala braucht ein Terminal (/dev/tty: %s).\n"
                     "Vermala needs a terminal (/dev/tty: %s).\n",
                     error.c_str(), error.c_str());
        return false;
    }
    ReadSize();
    if (!Fits(kNeededRows)) {
        std::fputs(SizeMessageText(terminal.columns, terminal.rows, kNeededColumns, kNeededRows).c_str(), stderr);
        TtyClose();
        return false;
    }
    terminal.kind.mouse = BackendHasMouse();
    const char* term = std::getenv("TERM");
    terminal.kind.linuxConsole = term != nullptr && std::strcmp(term, "linux") == 0;
    terminal.kind.gnuScreen = false;
    terminal.kind.cursorStyle = -1;
    InstallTerminalSignals(TerminalLeaveSequence(terminal.kind));
    if (!TtyEnterRaw()) {
        std::fprintf(stderr, "Vermala: das Terminal laesst sich nicht einstellen / cannot set up the terminal.\n");
        RemoveTerminalSignals();
        TtyClose();
        return false;
    }
    std::string typedAhead;
    const TerminalAnswers answers = AskTheTerminal(typedAhead);
    terminal.kind.gnuScreen = answers.gnuScreen;
    terminal.kind.cursorStyle = answers.cursorStyle;
    ColourClues clues;
    clues.colorterm = std::getenv("COLORTERM");
    clues.term = term;
    clues.gnuScreen = answers.gnuScreen;
    clues.linuxConsole = terminal.kind.linuxConsole;
    clues.readBackTrueColour = answers.trueColour;
    terminal.colours = ChooseColourMode(clues);
    InstallTerminalSignals(TerminalLeaveSequence(terminal.kind));
    if (!atexitRegistered) {
        std::atexit(BackendStop);
        atexitRegistered = true;
    }
    ResetRender();
    terminal.decoder = InputDecoder{};
    terminal.tooSmall = false;
    terminal.bell = false;
    terminal.altReleaseAt = -1;
    terminal.started = true;
    Write(TerminalEnterSequence(terminal.kind));
    NoteScreenShown();  // the start's own file work counts from here
    if (!typedAhead.empty()) {
        terminal.events.clear();
        DecodeInput(terminal.decoder, typedAhead, BackendMonotonicMs(), terminal.events);
        for (const DecodedInput& in : terminal.events) Queue(in);
    }
    return true;
}

void BackendStop() {
    if (!terminal.started) return;
    terminal.started = false;
    // The alternate screen goes; the last picture stays readable in the normal screen.
    // A beep asked for since the last frame still rings.
    std::string out = terminal.bell ? "\a" : "";
    terminal.bell = false;
    out += TerminalLeaveSequence(terminal.kind);
    out += RenderExitPicture(VideoPage(VisiblePage()), VideoRows(), terminal.colours);
    TtyWrite(out);
    RemoveTerminalSignals();
    TtyClose();
}

void BackendPump(int waitMs) {
    if (!terminal.started) {
        Sleep(waitMs < 0 ? 20 : waitMs);  // no terminal to wait on: keep a loop from spinning
        return;
    }
    TakeSignals();
    std::int64_t now = BackendMonotonicMs();
    // A brief wait is a pause inside an action: its frame comes with the wait that ends it.
    const bool brief = waitMs > 0 && waitMs <= kBriefWaitMs && now - ScreenShownAt() < kFrameAgeMs;
    if (waitMs != 0 && !brief) Present();

    int timeout = waitMs;  // negative: until input comes
    const auto shorten = [&timeout](std::int64_t ms) {
        if (timeout < 0 || ms < timeout) timeout = static_cast<int>(ms);
    };
    const int decideIn = DecoderWaitLimitMs(terminal.decoder, now);
    if (decideIn >= 0) shorten(decideIn);
    if (terminal.altReleaseAt >= 0 && !InputQueued()) shorten(terminal.altReleaseAt > now ? terminal.altReleaseAt - now : 0);

    std::string bytes;
    switch (TtyWait(timeout)) {
    case TtyWaitResult::Ready:
        if (!TtyReadAvailable(bytes)) TerminalLost();
        break;
    case TtyWaitResult::HungUp:
        TerminalLost();
    case TtyWaitResult::Interrupted:
        TakeSignals();
        break;
    case TtyWaitResult::Timeout:
        break;
    }
    now = BackendMonotonicMs();
    if (waitMs != 0 && !brief) NoteScreenShown();  // the work input starts counts from here
    terminal.events.clear();
    DecodeInput(terminal.decoder, bytes, now, terminal.events);
    ReleaseAlt(now, !terminal.events.empty());
    for (const DecodedInput& in : terminal.events) Queue(in);
}

void BackendFlush() {
    if (!terminal.started) return;
    TakeSignals();
    Present();
}

void BackendEndIfTerminalLost() {
    if (terminal.started && TtyHungUp()) TerminalLost();
}

void BackendBeep() { terminal.bell = true; }
void BackendReset() { ResetRender(); }

bool BackendHasMouse() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return false;
    return std::strcmp(term, "dumb") != 0 && std::strcmp(term, "linux") != 0;
}

int BackendTerminalRows() { return terminal.rows; }

ClockReading BackendClock() {
    timespec exact{};
    clock_gettime(CLOCK_REALTIME, &exact);
    const std::time_t now = exact.tv_sec;
    std::tm local{};
    localtime_r(&now, &local);
    ClockReading reading;
    reading.hour = local.tm_hour;
    reading.minute = local.tm_min;
    reading.second = local.tm_sec;
    reading.day = local.tm_mday;
    reading.month = local.tm_mon + 1;
    reading.year = local.tm_year + 1900;
    reading.millisecond = static_cast<int>(exact.tv_nsec / 1000000);
    return reading;
}

std::int64_t BackendMonotonicMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace vermala
