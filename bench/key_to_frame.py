#!/usr/bin/env python3
"""Key-to-frame time of the real terminal backend, measured on a pty.

    bench/key_to_frame.py [program] [repeats]

Runs the program (default build/vermala) on a pseudo terminal of 80 x 25 in a scratch
working directory holding the delivered files and the demo depot, as a terminal would: each
key's bytes are written in one piece, and everything the program sends back is read with
its arrival time. For each action the figure is the time from writing the key to the last
byte of the frame it caused (the first burst of output: what comes after 50 ms of silence,
such as the clock's tick on the bottom row while a menu is open, is not part of it; the
next key waits for 300 ms of silence), and the bytes of that frame. Actions: a menu step (Down/Up in "Listen"), a dialog field (a digit
typed into the WPK field of "Umsatz", then Backspace) and a list page (PgDn/PgUp in the
viewer of all securities' bookings); each repeated `repeats` times (default 10), the
median and the largest shown. Goal: 2 ms for each.

The keys are sent one at a time and each waits for the quiet after the last, so the figure
is the program's own delay (handling the key, sending the frame), not a queue of keys.
"""
import os
import pty
import select
import shutil
import signal
import statistics
import struct
import sys
import tempfile
import time
import fcntl
import termios

QUIET_S = 0.3
GAP_S = 0.05
GOAL_MS = 2.0


def read_until_quiet(fd, quiet=QUIET_S, limit=10.0, first_burst=True):
    """The frame's bytes and the arrival time of its last byte, read until `quiet` seconds pass
    without any. The frame is the first burst: what follows a pause of GAP_S belongs to
    something else (the clock on the bottom row ticks once a second while a menu is open).
    With first_burst False all of it (the start: the terminal's colour probe, then the screen)."""
    chunks = []
    end = time.monotonic() + limit
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        chunks.append((time.monotonic(), chunk))
    data = b""
    last = None
    for arrived, chunk in chunks:
        if first_burst and last is not None and arrived - last > GAP_S:
            break
        data += chunk
        last = arrived
    return data, last


def main():
    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(source, "build", "vermala")
    repeats = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    if not os.access(program, os.X_OK):
        sys.exit("key_to_frame: %s is not built" % program)
    scratch = tempfile.mkdtemp(prefix="vermala-keys-")
    data = os.path.join(source, "data")
    for name in os.listdir(data):
        path = os.path.join(data, name)
        if os.path.isfile(path):
            shutil.copy(path, scratch)
    # The delivered settings open the demo depot at the start: it lives under C:\AAADEPOT\.
    shutil.copytree(os.path.join(data, "demo"), os.path.join(scratch, "AAADEPOT"))

    pid, fd = pty.fork()
    if pid == 0:
        os.chdir(scratch)
        env = dict(os.environ, TERM="xterm-256color")
        env.pop("STY", None)
        env.pop("TMUX", None)
        os.execve(program, [program], env)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    os.kill(pid, signal.SIGWINCH)
    try:
        shown, _ = read_until_quiet(fd, quiet=1.0, first_burst=False)
        if b"InfoFenster" not in shown:
            sys.exit("key_to_frame: the main window did not appear")

        def press(key):
            start = time.monotonic()
            os.write(fd, key)
            frame, last = read_until_quiet(fd)
            return frame, (last - start) * 1000.0 if last is not None else None

        results = {}

        def measure(name, keys):
            for _ in range(repeats):
                for key in keys:
                    frame, ms = press(key)
                    if ms is None:
                        sys.exit("key_to_frame: no frame after %r (%s)" % (key, name))
                    results.setdefault(name, []).append((ms, len(frame)))

        press(b"\x1bl")  # Alt+L: the menu "Listen"
        measure("menu step (Down, Up)", [b"\x1b[B", b"\x1b[A"])
        press(b"u")  # "Umsatz": the dialog asking for the WPK
        measure("dialog field (a digit, Backspace)", [b"1", b"\x7f"])
        press(b"\x1bl")  # "A&lle"
        press(b"b")  # "Bildschirm": the viewer
        measure("list page (PgDn, PgUp)", [b"\x1b[6~", b"\x1b[5~"])
    finally:
        os.kill(pid, signal.SIGTERM)
        try:
            os.waitpid(pid, 0)
        except ChildProcessError:
            pass
        os.close(fd)
        shutil.rmtree(scratch, ignore_errors=True)

    print("| action | key presses | median ms | largest ms | bytes a frame (median) | goal |")
    print("|---|---:|---:|---:|---:|---|")
    failed = False
    for name, values in results.items():
        times = [ms for ms, _ in values]
        sizes = [size for _, size in values]
        median = statistics.median(times)
        met = median <= GOAL_MS
        failed |= not met
        print("| %s | %d | %.2f | %.2f | %d | %s |" % (name, len(values), median, max(times),
                                                     statistics.median(sizes), "met" if met else "MISSED"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
