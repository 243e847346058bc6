/*
 * Keeps one descriptor for the controlling terminal in the shared `tty` and does all terminal
 * input and output through it. Opening comes first, since it fills both the descriptor and the
 * saved settings that raw mode starts from and later returns to. Waiting and reading are separate
 * steps: poll() does the sleeping, and the read then drains what has arrived.
 */
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include "platform/terminal/terminal_io.h"
#include "platform/terminal/tty_state.h"

namespace vermala {

TtyShared tty;

bool TtyOpen(std::string& error) {
    if (tty.fd >= 0) return true;
    const int fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    // The user's settings are taken before anything changes them. `tty.fd` is set only once this
    // has worked, so a failed open leaves it at -1.
    if (::tcgetattr(fd, &tty.saved) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return false;
    }
    tty.fd = fd;
    return true;
}

bool TtyEnterRaw() {
    if (tty.fd < 0) return false;
    termios raw = tty.saved;
    // Without ICRNL the Enter key arrives as byte 13 instead of 10; with ISIG off below, Ctrl-C
    // arrives as byte 3 and raises no signal.
    raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_oflag &= ~static_cast<tcflag_t>(OPOST);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag &= ~static_cast<tcflag_t>(CSIZE | PARENB);
    raw.c_cflag |= CS8;
    // Reads never block; poll() does the waiting.
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    if (::tcsetattr(tty.fd, TCSANOW, &raw) != 0) return false;
    tty.raw = 1;
    return true;
}

void TtyLeaveRaw() {
    if (tty.fd < 0 || tty.raw == 0) return;
    // Cleared first, so a second call returns early; TCSADRAIN lets output already written go out
    // under the raw settings.
    tty.raw = 0;
    ::tcsetattr(tty.fd, TCSADRAIN, &tty.saved);
}

void TtyClose() {
    TtyLeaveRaw();
    if (tty.fd >= 0) ::close(tty.fd);
    tty.fd = -1;
}

bool TtyWrite(std::string_view bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // A short write moves `done` on: if 4096 of 5000 bytes are taken, the next call sends the
        // remaining 904.
        const ssize_t n = ::write(tty.fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{tty.fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return false;
        }
    }
    return true;
}

bool TtySize(int& columns, int& rows) {
    winsize ws{};
    if (tty.fd < 0 || ::ioctl(tty.fd, TIOCGWINSZ, &ws) != 0 || ws.ws_col == 0 || ws.ws_row == 0) return false;
    columns = ws.ws_col;
    rows = ws.ws_row;
    return true;
}

TtyWaitResult TtyWait(int timeoutMs) {
    pollfd p{tty.fd, POLLIN, 0};
    const int r = ::poll(&p, 1, timeoutMs < 0 ? -1 : timeoutMs);
    if (r < 0) return errno == EINTR ? TtyWaitResult::Interrupted : TtyWaitResult::HungUp;
    if (r == 0) return TtyWaitResult::Timeout;
    // A hung-up terminal also reports POLLIN, for ever: the hang-up decides.
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return TtyWaitResult::HungUp;
    if ((p.revents & POLLIN) != 0) return TtyWaitResult::Ready;
    return TtyWaitResult::HungUp;
}

bool TtyHungUp() {
    pollfd p{tty.fd, 0, 0};  // no events asked for: a hang-up or an error is reported all the same
    const int r = ::poll(&p, 1, 0);
    // An interrupted poll() tells nothing about the terminal, so it does not count as a hang-up.
    if (r < 0) return errno != EINTR;
    return r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}

bool TtyReadAvailable(std::string& bytes) {
    char buffer[4096];
    bool got = false;
    for (;;) {
        const ssize_t n = ::read(tty.fd, buffer, sizeof buffer);
        if (n > 0) {
            got = true;
            bytes.append(buffer, static_cast<std::size_t>(n));
            // A short read has emptied the queue. After exactly 4096 bytes the loop reads again,
            // gets 0 and still returns true through `got`.
            if (static_cast<std::size_t>(n) < sizeof buffer) return true;
        } else if (n == 0) {
            // VMIN 0: nothing more right now; but nothing at all after poll() said "ready"
            // is the end of input, a terminal that is gone.
            return got;
        } else if (errno == EINTR) {
            continue;
        } else {
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
    }
}

}  // namespace vermala
