/*
 * Puts the user's terminal settings back from inside signal handlers when the process is ended,
 * crashes or is stopped. InstallTerminalSignals copies the restore bytes before it registers the
 * first handler; the ending and stopping handlers go through RestoreFromHandler, which acts on the
 * shared tty state, and then exit, re-raise or stop. SIGCONT and SIGWINCH only set a flag, which
 * the Take functions report once and clear.
 */
#include <cerrno>
#include <csignal>
#include <cstring>

#include <termios.h>
#include <unistd.h>

#include "platform/terminal/terminal_io.h"
#include "platform/terminal/tty_state.h"

namespace vermala {

namespace {

// Written by the handlers as they are: no allocation, no stdio.
char restoreBytes[256];
std::size_t restoreLength = 0;
volatile std::sig_atomic_t installed = 0;
volatile std::sig_atomic_t resized = 0;
volatile std::sig_atomic_t continued = 0;

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe: write() and tcsetattr() only.
void RestoreFromHandler() {
    if (tty.fd < 0 || tty.raw == 0) return;
    // OnStop returns to the interrupted code, which may be about to test errno, as TtyWrite does
    // for EINTR.
    const int savedErrno = errno;
    std::size_t done = 0;
    while (done < restoreLength) {
        const ssize_t n = ::write(tty.fd, restoreBytes + done, restoreLength - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR)) break;
    }
    ::tcsetattr(tty.fd, TCSANOW, &tty.saved);
    tty.raw = 0;
    errno = savedErrno;
}

// _exit skips atexit handlers and stdio flushing, which must not run in a handler; SIGINT (2) ends
// with status 130.
void OnTerminate(int sig) {
    RestoreFromHandler();
    ::_exit(128 + sig);
}

void OnFatal(int sig) {
    RestoreFromHandler();
    // SA_RESETHAND put the default action back; SA_NODEFER lets it happen right here.
    ::raise(sig);
}

void OnStop(int) {
    RestoreFromHandler();
    // With OnStop still in place raise() would enter it again instead of stopping. SA_NODEFER from
    // the installation keeps SIGTSTP unblocked here, so the stop happens inside raise().
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGTSTP, &dfl, nullptr);
    ::raise(SIGTSTP);
    // Running again: the pump takes the terminal back (see OnContinue).
    struct sigaction again{};
    again.sa_handler = OnStop;
    sigemptyset(&again.sa_mask);
    again.sa_flags = SA_NODEFER;
    ::sigaction(SIGTSTP, &again, nullptr);
}

void OnContinue(int) { continued = 1; }
void OnResize(int) { resized = 1; }

void Install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;  // no SA_RESTART: a signal wakes the pump's poll()
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallTerminalSignals(std::string_view restore) {
    restoreLength = restore.size() < sizeof restoreBytes ? restore.size() : sizeof restoreBytes;
    std::memcpy(restoreBytes, restore.data(), restoreLength);
    for (int sig : kTerminating) Install(sig, OnTerminate, 0);
    for (int sig : kFatal) Install(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
    Install(SIGTSTP, OnStop, SA_NODEFER);
    Install(SIGCONT, OnContinue, 0);
    Install(SIGWINCH, OnResize, 0);
    installed = 1;
}

void RemoveTerminalSignals() {
    if (installed == 0) return;
    installed = 0;
    for (int sig : kTerminating) Install(sig, SIG_DFL, 0);
    for (int sig : kFatal) Install(sig, SIG_DFL, 0);
    Install(SIGTSTP, SIG_DFL, 0);
    Install(SIGCONT, SIG_DFL, 0);
    Install(SIGWINCH, SIG_DFL, 0);
}

bool TakeResizedSignal() {
    if (resized == 0) return false;
    // Several resizes before this call count as one; one that arrives after the clearing is
    // reported next time.
    resized = 0;
    return true;
}

bool TakeContinuedSignal() {
    if (continued == 0) return false;
    continued = 0;
    return true;
}

}  // namespace vermala
