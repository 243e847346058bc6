#!/usr/bin/env python3
"""Kills the real program with SIGKILL while it books or undoes, N times, and checks the depot each time.

On a copy of the demo depot the program runs in a private tmux server (80 x 25) and books
purchases, sales and dividends through "Eingaben" -> "Umsatzeingabe" and "Zinsen,
Dividenden, BezR", registers new securities (then buys them) and takes bookings back with
"Buchung stornieren" (Alt+C). Each run ends
in a SIGKILL at a random moment: anywhere in the keys of a booking or undo, a few
milliseconds after its "&OK" / "Ja", or while its note "buchung.dat" is written. After each
kill build/tools/depot_check reads the files as they were left (with a pending note: as the
next start must leave them); the next start then has to leave exactly that, with the note
emptied and the right message, before the next run goes on. Every booking and undo confirmed
before the kill must be in the files, the one in flight in all of its files or in none, and
no file of a WPK that is in no list may be left (a registration taken back removes its own).

With --first-year 10 the bookings are dated from 2010, so sales and dividends carry tax and
their lines of "steuer.dat" are killed, settled and undone with them.

  bench/kill_bookings.py [--kills N] [--undos SHARE] [--seed S] [--first-year YY] [--build DIR] [--keep]
Prints one line per kill with --verbose, and the counts at the end; exit status 1 on any failure.
"""
import argparse
import fcntl
import json
import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEPOT = "D1XXXXXX"


class Killed(Exception):
    pass


class Program:
    """One run of build/vermala in a tmux session of a private server."""

    def __init__(self, binary, work, socket):
        self.binary, self.work, self.socket = binary, work, socket
        self.pid = None
        self.killed = threading.Event()

    def tmux(self, *args, check=False):
        return subprocess.run(["tmux", "-L", self.socket, "-f", "/dev/null", *args],
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=check)

    def start(self):
        self.killed.clear()
        command = "exec %s 2>>err" % shlex_quote(self.binary)
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "k", "-c", self.work, command, check=True)
        self.pid = int(self.tmux("display", "-p", "-t", "k", "#{pane_pid}", check=True).stdout.decode().strip())
        self.tty = self.tmux("display", "-p", "-t", "k", "#{pane_tty}", check=True).stdout.decode().strip()

    def taken(self, timeout=5.0):
        """Waits until the program has read every byte sent to its terminal (the keys before)."""
        # One more command to the server: by its answer the server has written the keys before it.
        self.tmux("display", "-p", "-t", "k", "")
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.killed.is_set():
                raise Killed()
            try:
                fd = os.open(self.tty, os.O_RDONLY | os.O_NOCTTY | os.O_NONBLOCK)
            except OSError:
                return
            try:
                pending = struct.unpack("i", fcntl.ioctl(fd, termios.FIONREAD, b"\0\0\0\0"))[0]
            except OSError:
                pending = 0
            finally:
                os.close(fd)
            if pending == 0:
                return
            time.sleep(0.002)

    def kill(self):
        if not self.killed.is_set():
            self.killed.set()
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass

    def gone(self, timeout=5.0):
        """Waits until the session (and with it the server) has ended."""
        end = time.monotonic() + timeout
        while time.monotonic() < end:
            if self.tmux("has-session", "-t", "k").returncode != 0:
                return True
            time.sleep(0.01)
        return False

    def screen(self):
        if self.killed.is_set():
            raise Killed()
        out = self.tmux("capture-pane", "-p", "-t", "k")
        if out.returncode != 0:
            raise Killed()
        return out.stdout.decode("utf-8", "replace")

    def wait(self, text, absent=None, timeout=5.0):
        end = time.monotonic() + timeout
        while True:
            screen = self.screen()
            if text in screen and (absent is None or absent not in screen):
                return screen
            if time.monotonic() > end:
                raise RuntimeError("nicht erschienen: %r\n%s" % (text, screen))
            time.sleep(0.01)

    def keys(self, *keys, pause=True):
        """Sends the keys, each once the program has read the one before (pause=False: at once)."""
        for key in keys:
            if self.killed.is_set():
                raise Killed()
            self.tmux("send-keys", "-t", "k", key)
            if pause:
                self.taken()

    def type(self, text):
        if self.killed.is_set():
            raise Killed()
        self.tmux("send-keys", "-t", "k", "-l", text)
        self.taken()


def shlex_quote(text):
    return "'" + text.replace("'", "'\\''") + "'"


def check(build, work, as_left):
    args = [os.path.join(build, "tools", "depot_check")] + (["--as-left"] if as_left else []) + [work, DEPOT]
    out = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        return json.loads(out.stdout.decode("utf-8", "replace"))
    except ValueError:
        return {"ok": False, "problems": ["depot_check: " + out.stderr.decode("utf-8", "replace")], "note": "?"}


RUNS = [["--journal"]] + [["--list", name] for name in (
    "bestand", "umsatz", "guv", "ertrag", "liquiditaet", "depotwert", "aufteilung")] + [
    ["--list", "rendite", "--date", "311299"]]
SETTLED_LINES = {
    "takenBack": "vermala: die letzte Buchung wurde nicht beendet; sie fehlt hier, wie nach dem nächsten Programmstart\n",
    "undoFinished": "vermala: die letzte Stornierung wurde unterbrochen; sie ist hier ausgeführt, wie nach dem nächsten Programmstart\n",
}


def command_line(build, work):
    """Every list and the journal as the command line shows them: (status, stdout, stderr) each."""
    shown = []
    for run in RUNS:
        out = subprocess.run([os.path.join(build, "vermala")] + run + ["--depot", "1"], cwd=work,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        shown.append((out.returncode, out.stdout, out.stderr.decode("utf-8", "replace")))
    return shown


def compare_command_line(as_left, settled, message):
    """What differs between the command line on the files a kill left and after the next start."""
    problems = []
    for run, (left_status, left_out, left_err), (status, out, err) in zip(RUNS, as_left, settled):
        name = " ".join(run)
        if (left_status, left_out) != (status, out):
            problems.append("%s: Status %d/%d, Ausgabe %s" % (name, left_status, status,
                                                            "gleich" if left_out == out else "anders"))
        if left_err != SETTLED_LINES.get(message, "") or err != "":
            problems.append("%s: Fehlerausgabe %r / %r" % (name, left_err, err))
    return problems


class Dates:
    """Booking dates, one day apart and never on the 29th to 31st, so 30/360 days never come out 0."""

    def __init__(self, year=97):
        self.day, self.month, self.year = 1, 1, year

    def next(self):
        text = "%02d%02d%02d" % (self.day, self.month, self.year)
        self.day += 1
        if self.day > 28:
            self.day, self.month = 1, self.month + 1
            if self.month > 12:
                self.month, self.year = 1, (self.year + 1) % 100
        return text


NEW_WPKS = iter(range(700001, 800000))
REGISTERED = set()  # the WPKs planned as new securities


def plan_undo(securities, stack, order=None):
    """An undo of the most recent booking not taken back: its effect on the holdings. The
    purchase a security was registered for takes the registration with it when nothing else
    refers to the security: no other booking of it is left and it is the last one of the list
    (`order`, the WPKs of aktienli.dat in their order)."""
    if not stack:
        return {"kind": "U", "wpk": None}
    wpk, kind, quantity = stack.pop()
    if kind == "K":
        securities[wpk]["holding"] -= quantity
    elif kind == "V":
        securities[wpk]["holding"] += quantity
    if kind == "K" and order and order[-1] == wpk and order.count(wpk) == 1 and \
            securities[wpk]["holding"] == 0 and not any(e[0] == wpk for e in stack):
        del securities[wpk]
        order.pop()
    return {"kind": "U", "wpk": wpk, "undoes": kind, "new": wpk in REGISTERED}


def list_order(work):
    """The WPKs of the depot's aktienli.dat, in the order of its lines."""
    try:
        with open(os.path.join(work, "AAADEPOT", DEPOT, "aktienli.dat"), "rb") as f:
            lines = f.read().decode("cp437").splitlines()
    except OSError:
        return []
    return [line.split(",")[0].strip().strip('"') for line in lines if line.strip()]


def plan_booking(rng, securities, stack=None, order=None):
    """A random purchase, sale or income that the dialogs accept on the depot as it is; now
    and then a new security (a share in DM) registered and bought at once. Its purchase goes
    on the undo stack as a "K"; its undo takes the registration back too (plan_undo)."""
    if rng.random() < 0.15:
        wpk = "%06d" % next(NEW_WPKS)
        REGISTERED.add(wpk)
        quantity, price = rng.randint(1, 30), rng.randint(200, 9000) / 10
        securities[wpk] = {"holding": quantity, "kind": 1, "foreign": 0}
        if order is not None:
            order.append(wpk)
        if stack is not None:
            stack.append([wpk, "K", quantity])
        # The kill aims at the registration's note or at its purchase's.
        return {"kind": "N", "wpk": wpk, "foreign": False, "quantity": quantity, "price": price,
                "fx": 1, "income": "D", "perUnit": 1, "aim": rng.choice(["registration", "purchase"])}
    wpks = sorted(securities)
    held = [w for w in wpks if securities[w]["holding"] > 0]
    kind = rng.choice(["K", "K", "V", "D"]) if held else "K"
    wpk = rng.choice(wpks if kind == "K" else [w for w in held if kind == "V" or securities[w]["kind"] != 3] or held)
    s = securities[wpk]
    if kind == "D" and s["kind"] == 3:
        kind = "V"
    if s["kind"] == 2:
        quantity, price = rng.randint(1, 5) * 1000, rng.randint(900, 1100) / 10
    elif s["kind"] == 3:
        quantity, price = rng.randint(1, 2), rng.randint(2000, 2300)
    else:
        quantity, price = rng.randint(1, 30), rng.randint(200, 9000) / 10
    if kind == "V":
        quantity = min(quantity, int(s["holding"])) or s["holding"]
    income = rng.choice(["D", "D", "B"]) if s["kind"] == 1 else "D"
    per_unit = rng.randint(5, 200) / 10 if s["kind"] == 1 else rng.randint(40, 80) / 10
    # Later bookings of the same run see the holding this one leaves.
    s["holding"] += quantity if kind == "K" else -quantity if kind == "V" else 0
    if stack is not None:
        stack.append([wpk, kind if kind in ("K", "V") else income, quantity if kind in ("K", "V") else s["holding"]])
    return {"kind": kind, "wpk": wpk, "foreign": s["foreign"] == 1, "quantity": quantity, "price": price,
            "fx": rng.randint(130, 170) / 100, "income": income, "perUnit": per_unit}


def fmt(value):
    text = ("%.2f" % value).rstrip("0").rstrip(".")
    return text


NOTHING_TO_UNDO = "Keine Buchung zum Stornieren vorhanden."


def undo(program, on_ok):
    """The keys of one undo; `on_ok` runs right after "Ja" was sent. False when nothing was left."""
    program.keys("M-c")
    end = time.monotonic() + 5.0
    while True:
        screen = program.screen()
        if NOTHING_TO_UNDO in screen or "storniert werden?" in screen:
            break
        if "kann nicht storniert werden" in screen or time.monotonic() > end:
            raise RuntimeError("Stornieren: keine Frage\n" + screen)
        time.sleep(0.01)
    if NOTHING_TO_UNDO in screen:
        program.keys("Enter")
        program.wait("Depot-Nr.:1")
        return False
    program.wait("storniert werden?")  # "Soll diese Buchung [samt Erfassung des Papiers] storniert werden?"
    program.keys("M-j", pause=False)
    on_ok()
    program.wait("Depot-Nr.:1", absent="storniert werden")
    return True


def book(program, b, date, on_ok):
    """The keys of one booking; `on_ok` runs right after "&OK" was sent (for a new security
    after the "&OK" of its registration or of its purchase, whichever the plan aims at)."""
    if b["kind"] == "U":
        return undo(program, on_ok)
    program.keys("M-e")
    program.wait("Umsatzeingabe")
    if b["kind"] in ("K", "V", "N"):
        program.keys("u")
        program.wait("Kennummern")
        program.type(b["wpk"])
        program.keys("Enter")
        if b["kind"] == "N":
            program.wait("Neues Wertpapier erfassen")
            program.type("Neu " + b["wpk"])
            program.keys("M-t")
            program.type("010197")
            # No pause: the registration is over within a few milliseconds of the key.
            program.keys("M-o", pause=False)
            if b["aim"] == "registration":
                on_ok()
                on_ok = lambda: None
        program.wait("Umsatzerfassung")
        program.type(date)
        if b["kind"] in ("K", "N"):
            program.keys("Tab", "Tab", "Tab")
        else:
            program.keys("M-v", "Tab")
        program.type(fmt(b["quantity"]))
        program.keys("Tab")
        program.type(fmt(b["price"]))
        if b["foreign"]:
            program.keys("Tab")
            program.type(fmt(b["fx"]))
        program.keys("Enter")
        program.wait("Eingabe OK")
        # No pause: the booking is over within a few milliseconds of the key.
        program.keys("M-o", pause=False)
        on_ok()
        program.wait("Depot-Nr.:1", absent="Umsatzerfassung")
    else:
        program.keys("z")
        program.wait("Kennummern")
        program.type(b["wpk"])
        program.keys("Enter")
        program.wait("Welche Art von Ertrag")
        program.keys("d" if b["income"] == "D" else "b")
        program.wait("Dividenden und Bezugsrechte")
        program.type(date)
        program.keys("Tab")
        program.type(fmt(b["perUnit"]))
        program.keys("M-r")
        program.wait("Eingabe OK")
        # No pause: the booking is over within a few milliseconds of the key.
        program.keys("M-o", pause=False)
        on_ok()
        program.wait("Depot-Nr.:1", absent="Kontogutschrift")
    return True


TAKEN_BACK = "Die letzte Buchung wurde nicht beendet"
UNDO_INTERRUPTED = "Die letzte Stornierung wurde unterbrochen"
UNDO_FINISHED = "und ist jetzt in allen Dateien ausgeführt"
UNDO_DROPPED = "die Buchung bleibt unverändert bestehen"


def start_up(program):
    """Waits for the main window; what the start said first: "takenBack" (a booking taken back),
    "undoFinished", "undoDropped" or None."""
    end = time.monotonic() + 5.0
    while True:
        screen = program.screen()
        for text, said in ((TAKEN_BACK, "takenBack"), (UNDO_FINISHED, "undoFinished"), (UNDO_DROPPED, "undoDropped")):
            if text in screen:
                program.keys("Enter")
                program.wait("Depot-Nr.:1", absent=TAKEN_BACK if said == "takenBack" else UNDO_INTERRUPTED)
                return said
        if "Depot-Nr.:1" in screen and UNDO_INTERRUPTED not in screen:
            return None
        if time.monotonic() > end:
            raise RuntimeError("kein Hauptfenster\n" + screen)
        time.sleep(0.01)


def start_message(left):
    """What the next start must say for the files a kill left."""
    if left["note"] == "empty":
        return None
    if left.get("noteKind") == "S":
        return "undoFinished" if left["note"] == "committed" else "undoDropped"
    # A registration withdrawn after its purchase's undo: finished when committed, else it stays.
    if left.get("noteKind") == "R":
        return "undoFinished" if left["note"] == "committed" else None
    return "takenBack" if left["note"] == "uncommitted" else None


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kills", type=int, default=200)
    parser.add_argument("--undos", type=float, default=0.4, help="share of the runs whose kill is aimed at an undo")
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("--first-year", type=int, default=97, help="two-digit year of the first booking")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        print("kill_bookings: SKIPPED LOUDLY: tmux is not installed")
        return 77
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    binary = os.path.join(os.path.abspath(args.build), "vermala")
    work = tempfile.mkdtemp(prefix="vermala-kill-")
    os.makedirs(os.path.join(work, "AAADEPOT"))
    shutil.copytree(os.path.join(ROOT, "data", "demo", DEPOT), os.path.join(work, "AAADEPOT", DEPOT))
    shutil.copy(os.path.join(ROOT, "data", "startfil.dat"), work)
    if os.path.exists(os.path.join(ROOT, "data", "VERMALA.HLP")):
        shutil.copy(os.path.join(ROOT, "data", "VERMALA.HLP"), work)
    note_path = os.path.join(work, "AAADEPOT", DEPOT, "buchung.dat")
    program = Program(binary, work, "vermala-kill-%d" % os.getpid())
    dates = Dates(args.first_year)
    counts = {"kills": 0, "midBooking": 0, "committed": 0, "takenBack": 0, "repairs": 0, "failures": 0,
              "bookingsConfirmed": 0, "okSent": 0, "undosConfirmed": 0, "undoJaSent": 0, "undoKills": 0,
              "midUndo": 0, "undoFinished": 0, "undoDropped": 0, "registrationsPlanned": 0, "registrationsCut": 0,
              "newPurchasesUndone": 0}
    modes = {"anywhere": 0, "afterOk": 0, "duringNote": 0, "idle": 0}
    action_seconds = 0.3  # how long the last booking or undo took, keys and all
    # Where the cut-off bookings stood: only the note, some or all appends, AK rewritten.
    stages = {"noteOnly": 0, "appendsSome": 0, "appendsAll": 0, "akRewritten": 0}
    # Where the cut-off undos stood: only the note, the trail line, AK rewritten, some files cut.
    undo_stages = {"note": 0, "trail": 0, "ak": 0, "cut": 0}
    failures = []
    expected = None  # what the next start must leave: the as-left check of the last kill
    shown_left = None  # the command line on the files the last kill left
    started = time.monotonic()
    final, temp_files = {"bookings": 0}, 0

    def fail(kill, text):
        counts["failures"] += 1
        failures.append("Kill %d: %s" % (kill, text))
        print("FEHLER Kill %d: %s" % (kill, text), file=sys.stderr)

    try:
        for kill in range(1, args.kills + 1):
            program.start()
            try:
                reported = start_up(program)
            except (RuntimeError, Killed) as error:
                fail(kill, "Start: %s" % error)
                program.kill()
                program.gone()
                break
            if expected is not None and reported != start_message(expected):
                fail(kill, "der Start meldet %s statt %s" % (reported, start_message(expected)))
            if shown_left is not None:
                for problem in compare_command_line(shown_left, command_line(args.build, work), start_message(expected)):
                    fail(kill, "Befehlszeile vor/nach dem Start: " + problem)
            now = check(args.build, work, False)
            if not now["ok"]:
                fail(kill, "nach dem Start: %s" % now["problems"])
            if expected is not None:
                if expected["note"] != "empty":
                    counts["repairs"] += 1
                if (now["securities"], now["bookings"], now["incomes"]) != (
                        expected["securities"], expected["bookings"], expected["incomes"]):
                    fail(kill, "der Start hinterließ nicht, was die Dateien nach dem Kill versprachen")
            before = now["bookings"]
            undone_before = now["undone"]

            # The kill: where in which booking or undo.
            holdings = json.loads(json.dumps(now["securities"]))
            stack = [list(e) for e in now["liveStack"]]
            # Planned in order, so each action sees the holdings and bookings the ones before leave.
            count = rng.randint(1, 3)
            target = rng.randrange(count)
            aim_undo = rng.random() < args.undos
            planned = []
            order = list_order(work)
            for index in range(count):
                undo_here = aim_undo if index == target else rng.random() < 0.25
                planned.append(plan_undo(holdings, stack, order) if undo_here
                               else plan_booking(rng, holdings, stack, order))
            counts["registrationsPlanned"] += sum(1 for b in planned if b["kind"] == "N")
            # What each action does to the UM lines and to the trail, if it goes through.
            deltas = [(-1, 1) if p["kind"] == "U" and p["wpk"] else (0, 0) if p["kind"] == "U" else (1, 0)
                      for p in planned]
            mode = rng.choice(["anywhere", "afterOk", "duringNote", "duringNote"])
            oks = 0
            sent = []  # the deltas of the actions whose OK / Ja was sent
            timer = None

            def on_ok(index):
                nonlocal oks
                oks += 1
                sent.append(deltas[index])
                if index != target or mode == "anywhere":
                    return
                if mode == "afterOk":
                    time.sleep(rng.uniform(0, 0.03))
                else:
                    # The note appears when the booking begins; the kill comes within its few milliseconds.
                    end = time.monotonic() + 1.0
                    while time.monotonic() < end:
                        try:
                            if os.path.getsize(note_path) > 0:
                                break
                        except OSError:
                            pass
                    # From the note to its emptying a booking takes about 4-30 ms here (fsyncs):
                    # a busy wait, not sleep, to land in every stage of it.
                    until = time.perf_counter() + rng.choice([0, rng.uniform(0, 0.001), rng.uniform(0, 0.005),
                                                              rng.uniform(0, 0.015)])
                    while time.perf_counter() < until:
                        pass
                program.kill()

            current = 0
            try:
                for index, b in enumerate(planned):
                    current = index
                    if index == target and mode == "anywhere":
                        # Anywhere within the time a booking's keys take (measured on the ones before).
                        timer = threading.Timer(rng.uniform(0, action_seconds * 1.1), program.kill)
                        timer.start()
                    began = time.monotonic()
                    done = book(program, b, dates.next(), lambda i=index: on_ok(i))
                    action_seconds = time.monotonic() - began
                    if b["kind"] == "U" and done != bool(b["wpk"]):
                        fail(kill, "Stornieren: %s" % ("nichts zu stornieren" if not done else "unerwartet storniert"))
                    counts["undosConfirmed" if b["kind"] == "U" else "bookingsConfirmed"] += 1
                    if b["kind"] == "U" and b.get("new"):
                        counts["newPurchasesUndone"] += 1
                modes["idle"] += 1
                program.kill()
            except Killed:
                modes[mode] += 1
                if planned[current]["kind"] == "U":
                    counts["undoKills"] += 1
            except RuntimeError as error:
                fail(kill, "Bedienung: %s" % error)
                program.kill()
            if timer is not None:
                timer.cancel()
            program.kill()
            if not program.gone():
                fail(kill, "das Programm endet nicht")
                break
            counts["kills"] += 1
            counts["okSent"] += sum(1 for d in sent if d[1] == 0)
            counts["undoJaSent"] += sum(1 for d in sent if d[1] == 1)

            left = check(args.build, work, True)
            if not left["ok"]:
                fail(kill, "nach dem Kill: %s" % left["problems"])
            if left["note"] != "empty" and left.get("noteKind") == "S":
                counts["midUndo"] += 1
                counts["undoFinished" if left["note"] == "committed" else "undoDropped"] += 1
                undo_stages[left["undoStage"]] += 1
            elif left["note"] != "empty":
                if left.get("noteKind") == "N":
                    counts["registrationsCut"] += 1
                counts["midBooking"] += 1
                counts["committed" if left["note"] == "committed" else "takenBack"] += 1
                if left["note"] == "committed":
                    stage = "akRewritten"
                elif left["appended"] == 0:
                    stage = "noteOnly"
                else:
                    stage = "appendsAll" if left["appended"] == left["noted"] else "appendsSome"
                stages[stage] += 1
            # Everything sent is in the files, the last one sent perhaps not.
            got = (left["bookings"] - before, left["undone"] - undone_before)
            full = tuple(map(sum, zip((0, 0), *sent)))
            allowed = {full}
            if sent:
                allowed.add((full[0] - sent[-1][0], full[1] - sent[-1][1]))
            if got not in allowed:
                fail(kill, "Buchungen/Stornos in den Dateien %s, abgeschickt %s" % (got, sent))
            if args.verbose:
                print("kill %3d %-10s oks %d got %s note %s" % (kill, mode, oks, got, left["note"]))
            expected = left
            shown_left = command_line(args.build, work)

        # A last start settles the last kill; then the program is ended from its menu.
        program.start()
        reported = start_up(program)
        if expected is not None and reported != start_message(expected):
            fail(args.kills + 1, "der letzte Start meldet %s statt %s" % (reported, start_message(expected)))
        if shown_left is not None:
            for problem in compare_command_line(shown_left, command_line(args.build, work), start_message(expected)):
                fail(args.kills + 1, "Befehlszeile vor/nach dem Start: " + problem)
        final = check(args.build, work, False)
        if not final["ok"]:
            fail(args.kills + 1, "nach dem letzten Start: %s" % final["problems"])
        if expected is not None and (final["securities"], final["bookings"]) != (
                expected["securities"], expected["bookings"]):
            fail(args.kills + 1, "der letzte Start hinterließ nicht, was die Dateien versprachen")
        if expected is not None and expected["note"] != "empty":
            counts["repairs"] += 1
        program.keys("M-s")
        program.wait("Ende des Programmes")
        program.keys("e")
        program.wait("wirklich beenden")
        program.keys("M-j")
        if not program.gone():
            fail(args.kills + 1, "das Programm endet nicht über das Menü")
            program.kill()
        temp_files = final.get("tempFiles", 0)
    finally:
        program.kill()
        program.tmux("kill-server")
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)

    seconds = time.monotonic() - started
    print("kill_bookings: seed %d, %d kills in %.0f s (%s)" % (
        seed, counts["kills"], seconds, ", ".join("%s %d" % kv for kv in modes.items())))
    print("  mitten in einer Buchung (Vermerk nicht leer): %d, davon vollständig %d, zurückzunehmen %d" % (
        counts["midBooking"], counts["committed"], counts["takenBack"]))
    print("  Stand: nur Vermerk %(noteOnly)d, ein Teil der Anhänge %(appendsSome)d, alle Anhänge %(appendsAll)d, AK neu geschrieben %(akRewritten)d" % stages)
    print("  Reparaturen beim nächsten Start: %d; Buchungen bestätigt %d, OK abgeschickt %d; Depotdateien am Ende %d Buchungen, %d Temporärdateien" % (
        counts["repairs"], counts["bookingsConfirmed"], counts["okSent"], final["bookings"], temp_files))
    print("  Stornos: %d bestätigt, %d mit Ja abgeschickt, %d Kills während eines Stornos; mitten in einem Storno %d: "
          "beim Start zu Ende geführt %d, verworfen %d" % (counts["undosConfirmed"], counts["undoJaSent"], counts["undoKills"],
                                                         counts["midUndo"], counts["undoFinished"], counts["undoDropped"]))
    print("  Storno-Stand: nur Vermerk %(note)d, Protokollzeile %(trail)d, AK neu geschrieben %(ak)d, ein Teil gekürzt %(cut)d" % undo_stages)
    print("  neue Wertpapiere: %d geplant, %d mitten in der Erfassung abgebrochen, %d ihrer Käufe storniert; Wertpapiere am Ende %d" % (
        counts["registrationsPlanned"], counts["registrationsCut"], counts["newPurchasesUndone"], len(final.get("securities", {}))))
    print("  am Ende: %d Zeilen in buchhist.dat, %d in storno.dat, %d in steuer.dat" % (
        final.get("history", 0), final.get("undone", 0), final.get("taxLines", 0)))
    print("  Fehler: %d" % counts["failures"])
    if args.keep:
        print("  Ordner: %s" % work)
    for text in failures[:20]:
        print("  " + text)
    return 1 if counts["failures"] else 0


if __name__ == "__main__":
    sys.exit(main())
