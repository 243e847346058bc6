#include "platform/keyboard.h"

#include <deque>

#include "platform/backend.h"
#include "platform/input_queue.h"
#include "platform/mouse_driver.h"

namespace vermala {

namespace {

enum class ItemKind { Key, Shift, Mouse };

struct InputItem {
    ItemKind kind = ItemKind::Key;
    std::uint8_t ch = 0, scan = 0;
    int flags = 0;                        // Shift
    int buttons = 0, column = 1, row = 1;  // Mouse
};

// A reader that keeps missing what is queued (a release held back, a key while it waits
// for the mouse) waits this long after this many misses, so it does not spin on the queue.
constexpr int kQueuedMissesBeforeWait = 64;
constexpr int kQueuedWaitMs = kBriefWaitMs;
// A shift release queued right behind a key waits this many polls: a real keyboard still
// has the key held down for a moment after the program has read it.
constexpr int kShiftHoldPolls = 2;

struct KeyboardState {
    std::deque<InputItem> queue;
    int shiftFlags = 0;
    int emptyPolls = 0;
    int queuedMisses = 0;
    bool wakeEverySecond = false;
    std::int64_t wakeAt = -1;
    int shiftHoldPolls = 0;
    int heldReleaseSeen = 0;
    bool pressUnread = false;
    int lastButtons = 0;
    void (*helpRoutine)() = nullptr;
    bool helpEnabled = false;
    bool inHelp = false;
};

KeyboardState keyboard;


void NoteHit();

void ApplyMouse(const InputItem& item) {
    NoteHit();  // taken from the queue: input came, so the next empty poll starts afresh
    if (item.buttons != 0 && keyboard.lastButtons == 0) keyboard.pressUnread = true;
    keyboard.lastButtons = item.buttons;
    MouseDriverApply(item.buttons, item.column, item.row);
}

// Mouse reports in front of a key are taken into the driver's state, but a release stays
// queued until a mouse read has seen the press, so a quick click is never lost; a reader
// that never looks at the mouse gets it anyway after a few polls.
bool DrainMouseInFront() {
    while (!keyboard.queue.empty() && keyboard.queue.front().kind == ItemKind::Mouse) {
        const InputItem& item = keyboard.queue.front();
        const bool release = item.buttons == 0 && keyboard.lastButtons != 0;
        if (release && keyboard.pressUnread && ++keyboard.heldReleaseSeen < 3) return false;
        keyboard.heldReleaseSeen = 0;
        ApplyMouse(item);
        keyboard.queue.pop_front();
    }
    return true;
}

void NoteHit() {
    keyboard.emptyPolls = 0;
    keyboard.queuedMisses = 0;
}

}  // namespace

void WakeEverySecond(bool on) { keyboard.wakeEverySecond = on; }
void WakeAt(std::int64_t monotonicMs) { keyboard.wakeAt = monotonicMs; }

int IdleWaitMs() {
    std::int64_t wait = -1;
    if (keyboard.wakeAt >= 0) {
        const std::int64_t left = keyboard.wakeAt - BackendMonotonicMs();
        // Due already: no wait at all, so the loop that set it sees its time come.
        if (left <= 0) keyboard.wakeAt = -1;
        wait = left <= 0 ? 0 : left;
    }
    if (keyboard.wakeEverySecond) {
        // One past the turn of the second, so the clock's next reading has changed.
        const int toNextSecond = 1001 - BackendClock().millisecond;
        if (wait < 0 || toNextSecond < wait) wait = toNextSecond;
    }
    return static_cast<int>(wait);
}

// Empty polls in a row, of the keys or of the mouse, mean the caller loops: wait for input
// (or the next wake-up) instead of spinning. Input already queued is taken at once.
bool PaceEmptyPoll() {
    if (!keyboard.queue.empty()) {
        if (++keyboard.queuedMisses < kQueuedMissesBeforeWait) return false;
        keyboard.queuedMisses = 0;
        BackendPump(kQueuedWaitMs);
        return true;
    }
    // The first two empty polls in a row return at once (the second takes what the terminal
    // has sent meanwhile), every later one waits until input or the next wake-up and sends
    // the frame first. So a reader that polls twice between taking a key and drawing what it
    // means has its whole picture sent, and sent as soon as it waits.
    ++keyboard.emptyPolls;
    if (keyboard.emptyPolls < 2) return false;
    if (keyboard.emptyPolls == 2) {
        BackendPump(0);
        return true;
    }
    keyboard.emptyPolls = 3;
    BackendPump(IdleWaitMs());
    return true;
}

void NotePollHit() { NoteHit(); }

bool ReadKeyNoWait(KeyPress& key) {
    if (keyboard.queue.empty()) BackendPump(0);
    if (!DrainMouseInFront() || keyboard.queue.empty()) {
        PaceEmptyPoll();
        return false;
    }
    if (keyboard.queue.front().kind == ItemKind::Shift && keyboard.shiftHoldPolls > 0) {
        --keyboard.shiftHoldPolls;
        PaceEmptyPoll();
        return false;
    }
    const InputItem item = keyboard.queue.front();
    keyboard.queue.pop_front();
    NotePollHit();
    if (item.kind == ItemKind::Shift) {
        keyboard.shiftFlags = item.flags;
        return false;
    }
    keyboard.shiftHoldPolls = kShiftHoldPolls;
    if (item.ch == 0 && item.scan == kScanF1 && keyboard.helpEnabled && keyboard.helpRoutine != nullptr && !keyboard.inHelp) {
        keyboard.inHelp = true;
        keyboard.helpRoutine();
        keyboard.inHelp = false;
        return false;
    }
    key.ch = item.ch;
    key.scan = item.scan;
    return true;
}

int KeyboardShiftFlags() {
    if (keyboard.queue.empty()) BackendPump(0);
    if (DrainMouseInFront() && !keyboard.queue.empty() && keyboard.queue.front().kind == ItemKind::Shift &&
        keyboard.shiftHoldPolls > 0) {
        --keyboard.shiftHoldPolls;
        PaceEmptyPoll();
    } else if (!keyboard.queue.empty() && keyboard.queue.front().kind == ItemKind::Shift) {
        keyboard.shiftFlags = keyboard.queue.front().flags;
        keyboard.queue.pop_front();
        NotePollHit();
    } else {
        PaceEmptyPoll();
    }
    return keyboard.shiftFlags;
}

bool KeyWaiting() {
    for (const InputItem& item : keyboard.queue)
        if (item.kind == ItemKind::Key) return true;
    return false;
}

void SetHelpKeyRoutine(void (*routine)()) { keyboard.helpRoutine = routine; }
void EnableHelpKey(bool on) { keyboard.helpEnabled = on; }
bool HelpKeyEnabled() { return keyboard.helpEnabled; }

void QueueKey(std::uint8_t ch, std::uint8_t scan) {
    InputItem item;
    item.kind = ItemKind::Key;
    item.ch = ch;
    item.scan = ch == 0 ? scan : 0;
    keyboard.queue.push_back(item);
}

void QueueShiftFlags(int flags) {
    InputItem item;
    item.kind = ItemKind::Shift;
    item.flags = flags;
    keyboard.queue.push_back(item);
}

void QueueAltKey(std::uint8_t scan) {
    QueueShiftFlags(kShiftAlt);
    QueueKey(0, scan);
    QueueShiftFlags(0);
}

void QueueMouse(int buttons, int column, int row) {
    InputItem item;
    item.kind = ItemKind::Mouse;
    item.buttons = buttons;
    item.column = column;
    item.row = row;
    keyboard.queue.push_back(item);
}

bool InputQueued() { return !keyboard.queue.empty(); }

// Taken by the mouse driver's read: the first queued mouse report, wherever it stands.
bool TakeQueuedMouse() {
    for (auto it = keyboard.queue.begin(); it != keyboard.queue.end(); ++it) {
        if (it->kind != ItemKind::Mouse) continue;
        ApplyMouse(*it);
        keyboard.queue.erase(it);
        return true;
    }
    return false;
}

void MarkMousePressSeen() { keyboard.pressUnread = false; }
bool MousePressUnread() { return keyboard.pressUnread; }

void ResetKeyboard() { keyboard = KeyboardState{}; }

}  // namespace vermala
