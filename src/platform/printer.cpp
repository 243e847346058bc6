// LPT1 as the file LPT1.PRN in C:'s root: a plain file collects the printouts, a link to a
// printer device or a FIFO with a spooler behind it prints them.
#include "platform/printer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <string>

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
};

PrinterState printer;

std::string PrinterHostPath() { return DosHostPath("C:\\LPT1.PRN"); }

void DropPrinter() {
    if (printer.fd >= 0) ::close(printer.fd);
    printer = PrinterState{};
}

// Opens for appending without ever waiting: a FIFO without a reader fails at once (ENXIO)
// instead of hanging; once open, writes block as a printer's would.
int OpenDevice(const std::string& path, bool create) {
    int flags = O_WRONLY | O_APPEND | O_NONBLOCK | (create ? O_CREAT : 0);
    int fd = DosSysOpen(path.c_str(), flags, 0666);
    if (fd < 0) return -1;
    struct stat st;
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        ::close(fd);
        return -1;
    }
    int fl = ::fcntl(fd, F_GETFL);
    if (fl >= 0) ::fcntl(fd, F_SETFL, fl & ~O_NONBLOCK);
    return fd;
}

bool IsPlainFile(int fd) {
    struct stat st;
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

// A held descriptor still names the file at `path` (not replaced or removed since).
bool HeldIsCurrent(const std::string& path) {
    if (printer.fd < 0 || printer.path != path) return false;
    if (printer.open) return true;
    struct stat held, now;
    return ::fstat(printer.fd, &held) == 0 && ::stat(path.c_str(), &now) == 0 &&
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

}  // namespace

int PrinterStatus() {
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
        return ::access(dir.c_str(), W_OK | X_OK) == 0 ? 0 : kPrinterNotReady;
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
    if (WriteAllBytes(printer.fd, bytes, printer.plainFile)) return 0;
    DropPrinter();  // the retry opens it afresh
    return kErrDeviceFault;
}

int PrinterClose() {
    DropPrinter();
    return 0;
}

bool PrinterIsOpen() { return printer.open; }

void ResetPrinter() { DropPrinter(); }

}  // namespace vermala
