#pragma once
// What the terminal code and its signal handlers share (written before handlers run).
#include <csignal>

#include <termios.h>

namespace vermala {

struct TtyShared {
    int fd = -1;
    termios saved{};
    volatile std::sig_atomic_t raw = 0;
};

extern TtyShared tty;

}  // namespace vermala
