#pragma once
// The controlling terminal: raw mode, reading, writing, its size, and the signal handlers
// that give it back when the process stops, is killed or crashes.
#include <cstddef>
#include <string>
#include <string_view>

namespace vermala {

// Opens /dev/tty; false with a reason in `error`.
bool TtyOpen(std::string& error);
// Raw mode on (saving the user's settings first) or back to the saved settings.
bool TtyEnterRaw();
void TtyLeaveRaw();
void TtyClose();
// Writes everything (retrying short writes); false when the terminal is gone.
bool TtyWrite(std::string_view bytes);
// Columns and rows; false when the terminal does not say.
bool TtySize(int& columns, int& rows);

enum class TtyWaitResult { Ready, Timeout, Interrupted, HungUp };
// Waits up to timeoutMs (0: just looks; negative: until input) for input, sleeping in poll().
TtyWaitResult TtyWait(int timeoutMs);
// Whether the terminal has hung up, without waiting and without taking any input.
bool TtyHungUp();
// Whatever bytes are there, without waiting; false when the terminal is gone.
bool TtyReadAvailable(std::string& bytes);

// Signal handlers: SIGINT/SIGTERM/SIGHUP restore and exit, fatal signals restore and
// re-raise, SIGTSTP restores and stops, SIGCONT and SIGWINCH are noted for the pump.
// `restore` is what the handlers write to the terminal before the raw mode is undone.
void InstallTerminalSignals(std::string_view restore);
void RemoveTerminalSignals();
bool TakeResizedSignal();
bool TakeContinuedSignal();

}  // namespace vermala
