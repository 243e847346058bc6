// LPT1 as the file LPT1.PRN in C:'s root: a plain file collects the printouts, a link to a
// printer device or a FIFO with a spooler behind it prints them. Or the user's printer
// command (VERMALA_PRINTER), run once per printout with the printout's text as its input.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/dos_fs.h"
#include "platform/dos_fs_faults.h"
#include "platform/error_codes.h"

namespace vermala {

namespace {

struct PrinterState {
    int fd = -1;
    bool plainFile = false;  // a regular file: no reader to lose, no SIGPIPE to hold off
    std::string path;   // the host file `fd` belongs to
    bool open = false;  // opened by PrinterOpen; otherwise only held since a status check
    bool spooled = false;  // the open printout is a job for the printer command
    std::string job;       // its bytes so far (CP437)
};

PrinterState printer;

std::string PrinterHostPath() { return DosHostPath("C:\\LPT1.PRN"); }

void DropPrinter() {
    if (printer.fd >= 0) DosSysClose(printer.fd);
    printer = PrinterState{};
}

// Opens for appending without ever waiting: a FIFO without a reader fails at once (ENXIO)
// instead of hanging; once open, writes block as a printer's would.
int OpenDevice(const std::string& path, bool create) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | (create ? O_CREAT : 0);
    int fd = DosSysOpen(path.c_str(), flags, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (DosSysFstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        DosSysClose(fd);
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool IsPlainFile(int fd) {
    struct stat st;
    return DosSysFstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A held descriptor still names the file at `path` (not replaced or removed since).
bool HeldIsCurrent(const std::string& path) {
    if (printer.fd < 0 || printer.path != path) return false;
    if (printer.open) return true;
    struct stat held, now;
    return DosSysFstat(printer.fd, &held) == 0 && DosSysStat(path.c_str(), &now) == 0 &&
           held.st_dev == now.st_dev && held.st_ino == now.st_ino;
}

// One write of all bytes; a reader that went away gives EPIPE, never a SIGPIPE that would
// end the program.
bool WriteAllBytes(int fd, std::string_view bytes, bool plainFile) {
    if (plainFile) {
        // A printout writes one call per line: the two signal-mask calls would be most of it.
        while (!bytes.empty()) {
            const long n = DosSysWrite(fd, bytes.data(), bytes.size());
            if (n <= 0) return false;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        return true;
    }
    sigset_t pipeSet, oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    bool ok = true;
    while (!bytes.empty()) {
        long n = DosSysWrite(fd, bytes.data(), bytes.size());
        if (n <= 0) {
            if (n < 0 && errno == EPIPE) {
                timespec zero{0, 0};
                sigtimedwait(&pipeSet, nullptr, &zero);
            }
            ok = false;
            break;
        }
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    return ok;
}

// The printer command, or empty when VERMALA_PRINTER is unset or blank.
std::string PrinterCommand() {
    const char* value = std::getenv(kPrinterCommandVariable);
    if (value == nullptr) return {};
    std::string command(value);
    if (command.find_first_not_of(" \t") == std::string::npos) return {};
    return command;
}

constexpr const char* kShell = "/bin/sh";
// The longest pause between two looks at a running printer command and the terminal.
constexpr int kCommandPollMs = 50;

// In the child, between fork and exec: only async-signal-safe calls. The command gets the
// job on its input, its output goes nowhere (it must not write over the screen), and it
// leaves the terminal's session so it cannot read keys meant for the program.
[[noreturn]] void ExecPrinterCommand(const std::string& command, int input) {
    ::setsid();
    ::dup2(input, 0);
    const int null = ::open("/dev/null", O_WRONLY);
    if (null >= 0) {
        ::dup2(null, 1);
        ::dup2(null, 2);
    }
    const long maxFd = ::sysconf(_SC_OPEN_MAX);
    for (int fd = 3; fd < (maxFd > 0 && maxFd < 65536 ? maxFd : 1024); ++fd) ::close(fd);
    struct sigaction dfl{};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(SIGPIPE, &dfl, nullptr);
    sigset_t none;
    sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    ::execl(kShell, "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
}

// Runs the printer command once with `text` on its input and waits for it: true when it
// exited with 0. A command that stops reading early is judged by its exit status alone.
bool RunPrinterCommand(const std::string& command, const std::string& text) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return false;
    const pid_t pid = ::fork();
    if (pid < 0) {
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        return false;
    }
    if (pid == 0) ExecPrinterCommand(command, pipeFds[0]);
    ::close(pipeFds[0]);

    sigset_t pipeSet, oldSet;
    sigemptyset(&pipeSet);
    sigaddset(&pipeSet, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeSet, &oldSet);
    std::string_view rest = text;
    while (!rest.empty()) {
        const ssize_t n = ::write(pipeFds[1], rest.data(), rest.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n < 0 && errno == EPIPE) {
                timespec zero{0, 0};
                sigtimedwait(&pipeSet, nullptr, &zero);
            }
            break;
        }
        rest.remove_prefix(static_cast<std::size_t>(n));
    }
    pthread_sigmask(SIG_SETMASK, &oldSet, nullptr);
    ::close(pipeFds[1]);

    // The terminal is watched meanwhile: one that goes away ends the program as a hang-up
    // does, also where SIGHUP is blocked, and the command is left to finish on its own.
    int status = 0;
    for (int pauseMs = 1;; pauseMs = std::min(pauseMs * 2, kCommandPollMs)) {
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return false;
        BackendEndIfTerminalLost();
        std::this_thread::sleep_for(std::chrono::milliseconds(pauseMs));
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

std::string PrintJobText(std::string_view cp437) {
    std::string text;
    text.reserve(cp437.size() + cp437.size() / 2);
    bool printable = false;
    for (std::size_t i = 0; i < cp437.size(); ++i) {
        const auto b = static_cast<unsigned char>(cp437[i]);
        switch (b) {
            case 0x00:
            case 0x0C:  // form feed
            case 0x0D:  // carriage return: "\n" alone ends a line
                break;
            case 0x0A:
                text += '\n';
                break;
            case 0x1B:  // ESC C n, or ESC C 0 n: the page length
                if (i + 1 < cp437.size() && cp437[i + 1] == 'C') {
                    i += 2;
                    if (i < cp437.size() && cp437[i] == '\0') ++i;
                }
                break;
            default:
                if (b != ' ') printable = true;
                AppendUtf8(text, Cp437Glyph(b));
                break;
        }
    }
    return printable ? text : std::string();
}

int PrinterStatus() {
    if (printer.spooled) return 0;
    if (!PrinterCommand().empty()) {
        DropPrinter();
        return ::access(kShell, X_OK) == 0 ? 0 : kPrinterNotReady;
    }
    std::string path = PrinterHostPath();
    if (path.empty()) {
        DropPrinter();
        return kPrinterNotReady;
    }
    if (HeldIsCurrent(path)) return 0;
    DropPrinter();
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0) {
        // No LPT1.PRN yet: ready when the file can be made.
        std::string dir = DosHostPath("C:\\");
        return DosSysAccess(dir.c_str(), W_OK | X_OK) == 0 ? 0 : kPrinterNotReady;
    }
    // Opening a FIFO is the only way to learn whether a reader is there, and closing it again
    // would tell the reader the stream ended: keep it for the printout that usually follows.
    int fd = OpenDevice(path, false);
    if (fd < 0) return kPrinterNotReady;
    printer.fd = fd;
    printer.path = path;
    printer.plainFile = IsPlainFile(fd);
    return 0;
}

int PrinterOpen() {
    if (printer.open) return 0;
    if (PrinterStatus() & kPrinterNotReady) return kErrDeviceFault;
    if (!PrinterCommand().empty()) {
        printer.open = true;
        printer.spooled = true;
        return 0;
    }
    if (printer.fd < 0) {
        std::string path = PrinterHostPath();
        int fd = OpenDevice(path, true);
        if (fd < 0) return kErrDeviceFault;
        printer.fd = fd;
        printer.path = path;
        printer.plainFile = IsPlainFile(fd);
    }
    printer.open = true;
    return 0;
}

int PrinterWrite(std::string_view bytes) {
    // Like the DOS device, the printer needs no explicit open before the first byte.
    if (!printer.open && PrinterOpen() != 0) return kErrDeviceFault;
    if (printer.spooled) {
        printer.job.append(bytes);
        return 0;
    }
    if (WriteAllBytes(printer.fd, bytes, printer.plainFile)) return 0;
    DropPrinter();  // the retry opens it afresh
    return kErrDeviceFault;
}

int PrinterClose() {
    if (!printer.spooled) {
        DropPrinter();
        return 0;
    }
    const std::string text = PrintJobText(printer.job);
    DropPrinter();
    if (text.empty()) return 0;
    const std::string command = PrinterCommand();
    if (command.empty() || !RunPrinterCommand(command, text)) return kErrDeviceFault;
    return 0;
}

bool PrinterIsOpen() { return printer.open; }

void ResetPrinter() { DropPrinter(); }

}  // namespace vermala
