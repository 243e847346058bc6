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

constexpr int kIdleWaitMs = 20;
// A shift release queued right behind a key waits this many polls: a real keyboard still
// has the key held down for a moment after the program has read it.
constexpr int kShiftHoldPolls = 2;

struct KeyboardState {
    std::deque<InputItem> queue;
    int shiftFlags = 0;
    int emptyPolls = 0;
    int shiftHoldPolls = 0;
    int heldReleaseSeen = 0;
    bool pressUnread = false;
    int lastButtons = 0;
    void (*helpRoutine)() = nullptr;
    bool helpEnabled = false;
    bool inHelp = false;
};

KeyboardState kb;


void ApplyMouse(const InputItem& item) {
    if (item.buttons != 0 && kb.lastButtons == 0) kb.pressUnread = true;
    kb.lastButtons = item.buttons;
    MouseDriverApply(item.buttons, item.column, item.row);
}

// Mouse reports in front of a key are taken into the driver's state, but a release stays
// queued until a mouse read has seen the press, so a quick click is never lost; a reader
// that never looks at the mouse gets it anyway after a few polls.
bool DrainMouseInFront() {
    while (!kb.queue.empty() && kb.queue.front().kind == ItemKind::Mouse) {
        const InputItem& item = kb.queue.front();
        const bool release = item.buttons == 0 && kb.lastButtons != 0;
        if (release && kb.pressUnread && ++kb.heldReleaseSeen < 3) return false;
        kb.heldReleaseSeen = 0;
        ApplyMouse(item);
        kb.queue.pop_front();
    }
    return true;
}

}  // namespace

// Two empty polls in a row, of the keys or of the mouse, mean the caller loops: wait for
// input instead of spinning.
bool PaceEmptyPoll() {
    if (++kb.emptyPolls < 2) return false;
    kb.emptyPolls = 0;
    BackendPump(kIdleWaitMs);
    return true;
}

void NotePollHit() { kb.emptyPolls = 0; }

bool ReadKeyNoWait(KeyPress& key) {
    if (kb.queue.empty()) BackendPump(0);
    if (!DrainMouseInFront() || kb.queue.empty()) {
        PaceEmptyPoll();
        return false;
    }
    if (kb.queue.front().kind == ItemKind::Shift && kb.shiftHoldPolls > 0) {
        --kb.shiftHoldPolls;
        PaceEmptyPoll();
        return false;
    }
    const InputItem item = kb.queue.front();
    kb.queue.pop_front();
    kb.emptyPolls = 0;
    if (item.kind == ItemKind::Shift) {
        kb.shiftFlags = item.flags;
        return false;
    }
    kb.shiftHoldPolls = kShiftHoldPolls;
    if (item.ch == 0 && item.scan == kScanF1 && kb.helpEnabled && kb.helpRoutine != nullptr && !kb.inHelp) {
        kb.inHelp = true;
        kb.helpRoutine();
        kb.inHelp = false;
        return false;
    }
    key.ch = item.ch;
    key.scan = item.scan;
    return true;
}

int KeyboardShiftFlags() {
    if (kb.queue.empty()) BackendPump(0);
    if (DrainMouseInFront() && !kb.queue.empty() && kb.queue.front().kind == ItemKind::Shift &&
        kb.shiftHoldPolls > 0) {
        --kb.shiftHoldPolls;
        PaceEmptyPoll();
    } else if (!kb.queue.empty() && kb.queue.front().kind == ItemKind::Shift) {
        kb.shiftFlags = kb.queue.front().flags;
        kb.queue.pop_front();
        kb.emptyPolls = 0;
    } else {
        PaceEmptyPoll();
    }
    return kb.shiftFlags;
}

bool KeyWaiting() {
    for (const InputItem& item : kb.queue)
        if (item.kind == ItemKind::Key) return true;
    return false;
}

void SetHelpKeyRoutine(void (*routine)()) { kb.helpRoutine = routine; }
void EnableHelpKey(bool on) { kb.helpEnabled = on; }
bool HelpKeyEnabled() { return kb.helpEnabled; }

void QueueKey(std::uint8_t ch, std::uint8_t scan) {
    InputItem item;
    item.kind = ItemKind::Key;
    item.ch = ch;
    item.scan = ch == 0 ? scan : 0;
    kb.queue.push_back(item);
}

void QueueShiftFlags(int flags) {
    InputItem item;
    item.kind = ItemKind::Shift;
    item.flags = flags;
    kb.queue.push_back(item);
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
    kb.queue.push_back(item);
}

bool InputQueued() { return !kb.queue.empty(); }

// Taken by the mouse driver's read: the first queued mouse report, wherever it stands.
bool TakeQueuedMouse() {
    for (auto it = kb.queue.begin(); it != kb.queue.end(); ++it) {
        if (it->kind != ItemKind::Mouse) continue;
        ApplyMouse(*it);
        kb.queue.erase(it);
        return true;
    }
    return false;
}

void MarkMousePressSeen() { kb.pressUnread = false; }
bool MousePressUnread() { return kb.pressUnread; }

void ResetKeyboard() { kb = KeyboardState{}; }

}  // namespace vermala
