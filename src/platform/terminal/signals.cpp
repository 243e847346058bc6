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
char gRestore[256];
std::size_t gRestoreLength = 0;
volatile std::sig_atomic_t gInstalled = 0;
volatile std::sig_atomic_t gResized = 0;
volatile std::sig_atomic_t gContinued = 0;

constexpr int kTerminating[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
constexpr int kFatal[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

// Async-signal-safe: write() and tcsetattr() only.
void RestoreFromHandler() {
    if (gTty.fd < 0 || gTty.raw == 0) return;
    const int savedErrno = errno;
    std::size_t done = 0;
    while (done < gRestoreLength) {
        const ssize_t n = ::write(gTty.fd, gRestore + done, gRestoreLength - done);
        if (n > 0) done += static_cast<std::size_t>(n);
        else if (!(n < 0 && errno == EINTR)) break;
    }
    ::tcsetattr(gTty.fd, TCSANOW, &gTty.saved);
    gTty.raw = 0;
    errno = savedErrno;
}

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

void OnContinue(int) { gContinued = 1; }
void OnResize(int) { gResized = 1; }

void Install(int sig, void (*handler)(int), int flags) {
    struct sigaction sa{};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = flags;  // no SA_RESTART: a signal wakes the pump's poll()
    ::sigaction(sig, &sa, nullptr);
}

}  // namespace

void InstallTerminalSignals(std::string_view restore) {
    gRestoreLength = restore.size() < sizeof gRestore ? restore.size() : sizeof gRestore;
    std::memcpy(gRestore, restore.data(), gRestoreLength);
    for (int sig : kTerminating) Install(sig, OnTerminate, 0);
    for (int sig : kFatal) Install(sig, OnFatal, SA_RESETHAND | SA_NODEFER);
    Install(SIGTSTP, OnStop, SA_NODEFER);
    Install(SIGCONT, OnContinue, 0);
    Install(SIGWINCH, OnResize, 0);
    gInstalled = 1;
}

void RemoveTerminalSignals() {
    if (gInstalled == 0) return;
    gInstalled = 0;
    for (int sig : kTerminating) Install(sig, SIG_DFL, 0);
    for (int sig : kFatal) Install(sig, SIG_DFL, 0);
    Install(SIGTSTP, SIG_DFL, 0);
    Install(SIGCONT, SIG_DFL, 0);
    Install(SIGWINCH, SIG_DFL, 0);
}

bool TakeResizedSignal() {
    if (gResized == 0) return false;
    gResized = 0;
    return true;
}

bool TakeContinuedSignal() {
    if (gContinued == 0) return false;
    gContinued = 0;
    return true;
}

}  // namespace vermala
