#!/usr/bin/env python3
"""Kills the real program with SIGKILL during "Euro-Umstellung" of the demo depot, N times.

Each run starts on a fresh copy of the demo depot 1 (a DM depot), opens "Depot" ->
"Euro-Umstellung", answers "Umstellen" and sends SIGKILL at a random moment of the
conversion: anywhere in it, as soon as the EUR depot's temporary folder appears, as soon as
the EUR depot stands whole under the backup's name (around the exchange), or as soon as the
exchange has put it in the depot's path (before the backup names its own folder). After each kill
the depot's path must hold either the whole DM depot (every file byte for byte the demo's) or
the whole EUR depot (every file byte for byte what an uninterrupted conversion writes), and
build/tools/depot_check must read it cleanly. The next start then completes what is left: an
EUR depot's backup names its own folder; a DM depot converts in full, taking over what the
cut-off run left under the backup's name, and no temporary folder stays behind. Where the kill
left the backup naming the depot, every other next start opens the backup first (1DM as the
auto-start depot): it must settle it, hold its lock and be the DM depot.

  bench/kill_euro_conversion.py [--kills N] [--seed S] [--build DIR] [--keep] [--verbose]
Exit status 1 on any failure, 77 without tmux.
"""
import argparse
import json
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

# Importing the booking kill run must leave no bytecode cache in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kill_bookings import Killed, Program, shlex_quote  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEPOT, BACKUP = "D1XXXXXX", "D1DMXXXX"
DONE = "Das Depot wird jetzt in EUR"


class ReapedProgram(Program):
    """The program under a shell that reaps it: a killed process must not stay a zombie (this
    machine's init does not reap), or its temporary folder would count as a living one's."""

    def start(self):
        self.killed.clear()
        command = "%s 2>>err; exit" % shlex_quote(self.binary)
        self.tmux("new-session", "-d", "-x", "80", "-y", "25", "-s", "k", "-c", self.work, command, check=True)
        shell = self.tmux("display", "-p", "-t", "k", "#{pane_pid}", check=True).stdout.decode().strip()
        self.tty = self.tmux("display", "-p", "-t", "k", "#{pane_tty}", check=True).stdout.decode().strip()
        end = time.monotonic() + 5
        while time.monotonic() < end:
            child = subprocess.run(["pgrep", "-P", shell], stdout=subprocess.PIPE).stdout.decode().split()
            if child:
                self.pid = int(child[0])
                return
            time.sleep(0.005)
        raise RuntimeError("das Programm startet nicht")


LOCK_FILE = "sperre.dat"  # the running program's lock: whose it is, not what the depot holds


def files_of(folder):
    out = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path) and not name.startswith(".") and name.lower() != LOCK_FILE:
            with open(path, "rb") as f:
                out[name] = f.read()
    return out


def depot_check(build, work, depot):
    args = [os.path.join(build, "tools", "depot_check"), "--as-left", work, depot]
    out = subprocess.run(args, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        return json.loads(out.stdout.decode("utf-8", "replace"))
    except ValueError:
        return {"ok": False, "problems": ["depot_check: " + out.stderr.decode("utf-8", "replace")]}


def fresh(work):
    shutil.rmtree(os.path.join(work, "AAADEPOT"), ignore_errors=True)
    os.makedirs(os.path.join(work, "AAADEPOT"))
    shutil.copytree(os.path.join(ROOT, "data", "demo", DEPOT), os.path.join(work, "AAADEPOT", DEPOT))


def temporaries(work):
    root = os.path.join(work, "AAADEPOT")
    return [n for n in os.listdir(root) if n.startswith(".")]


def set_autostart(work, folder):
    with open(os.path.join(work, "startfil.dat"), "wb") as f:
        f.write(b'"C:\\AAADEPOT\\%s\\",0,1,"AAADEPOT","C:\\",7,1,0,0,0,""\r\n' % folder.encode())


def lock_holder(folder):
    try:
        with open(os.path.join(folder, LOCK_FILE), "rb") as f:
            return f.read().split(b",")[0].decode("ascii", "replace").strip()
    except OSError:
        return ""


def open_conversion(program):
    program.wait("Depot-Nr.:1")
    program.keys("M-d")
    program.wait("Euro-Umstellung")
    program.keys("m")
    program.wait("Umstellen")


def convert_whole(program):
    open_conversion(program)
    program.keys("u")
    program.wait(DONE, timeout=10)
    program.keys("Enter")
    program.wait("Depot-Nr.:1", absent=DONE)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--kills", type=int, default=120)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("--build", default=os.path.join(ROOT, "build"))
    parser.add_argument("--keep", action="store_true", help="keep the scratch folder")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()
    if shutil.which("tmux") is None:
        print("kill_euro_conversion: SKIPPED LOUDLY: tmux is not installed")
        return 77
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 30)
    rng = random.Random(seed)
    build = os.path.abspath(args.build)
    work = tempfile.mkdtemp(prefix="vermala-euro-kill-")
    shutil.copy(os.path.join(ROOT, "data", "startfil.dat"), work)
    if os.path.exists(os.path.join(ROOT, "data", "VERMALA.HLP")):
        shutil.copy(os.path.join(ROOT, "data", "VERMALA.HLP"), work)
    program = ReapedProgram(os.path.join(build, "vermala"), work, "vermala-euro-kill-%d" % os.getpid())
    depot, backup = os.path.join(work, "AAADEPOT", DEPOT), os.path.join(work, "AAADEPOT", BACKUP)
    demo = files_of(os.path.join(ROOT, "data", "demo", DEPOT))
    failures = []
    counts = {"kills": 0, "dm": 0, "eur": 0, "leftover": 0, "backupPathOpen": 0, "tempsLeft": 0}
    counts["backupOpenedFirst"] = 0
    modes = {"anywhere": 0, "tempFolder": 0, "exchange": 0, "afterExchange": 0}

    def fail(kill, text):
        failures.append("Kill %d: %s" % (kill, text))
        print("FEHLER Kill %d: %s" % (kill, text), file=sys.stderr)

    # The reference: one conversion nothing interrupts, timed.
    fresh(work)
    program.start()
    open_conversion(program)
    began = time.monotonic()
    program.keys("u", pause=False)
    program.wait(DONE, timeout=10)
    took = time.monotonic() - began
    program.kill()
    program.gone()
    eur, dm_backup = files_of(depot), files_of(backup)
    own_stamm = dm_backup["stamm.dat"]
    if {k: v for k, v in dm_backup.items() if k != "stamm.dat"} != {k: v for k, v in demo.items() if k != "stamm.dat"}:
        fail(0, "die Sicherung ist nicht das DM-Depot")
    started = time.monotonic()
    try:
        for kill in range(1, args.kills + 1):
            fresh(work)
            program.start()
            mode = rng.choice(["anywhere", "anywhere", "tempFolder", "exchange", "afterExchange"])
            try:
                open_conversion(program)
                program.keys("u", pause=False)
                if mode == "anywhere":
                    until = time.perf_counter() + rng.uniform(0, took * 1.3)
                    while time.perf_counter() < until:
                        pass
                else:
                    end = time.monotonic() + 3
                    while time.monotonic() < end:
                        if mode == "tempFolder" and temporaries(work):
                            break
                        if mode == "exchange" and os.path.exists(os.path.join(backup, "einstell.dat")):
                            break
                        if mode == "afterExchange" and os.path.exists(os.path.join(depot, "einstell.dat")):
                            break
                    spread = 0.001 if mode == "afterExchange" else 0.005
                    until = time.perf_counter() + rng.choice([0, rng.uniform(0, 0.001), rng.uniform(0, spread)])
                    while time.perf_counter() < until:
                        pass
                program.kill()
            except (RuntimeError, Killed) as error:
                fail(kill, "Bedienung: %s" % error)
                program.kill()
            if not program.gone():
                fail(kill, "das Programm endet nicht")
                break
            counts["kills"] += 1
            modes[mode] += 1

            now = files_of(depot)
            state = "eur" if now == eur else "dm" if now == demo else None
            if state is None:
                fail(kill, "weder das ganze DM- noch das ganze EUR-Depot: %s" % sorted(
                    n for n in set(now) | set(eur) if now.get(n) not in (eur.get(n), demo.get(n))))
                continue
            counts[state] += 1
            left = depot_check(build, work, DEPOT)
            if not left.get("ok"):
                fail(kill, "depot_check: %s" % left.get("problems"))
            if state == "eur":
                there = files_of(backup)
                if {k: v for k, v in there.items() if k != "stamm.dat"} != {k: v for k, v in demo.items() if k != "stamm.dat"}:
                    fail(kill, "die Sicherung ist nicht das ganze DM-Depot")
                if there.get("stamm.dat") == demo["stamm.dat"]:
                    counts["backupPathOpen"] += 1
                elif there.get("stamm.dat") != own_stamm:
                    fail(kill, "stamm.dat der Sicherung ist beschädigt")
            elif os.path.exists(backup):
                counts["leftover"] += 1

            # The next start settles it, opening the backup first every other time it is left
            # naming the depot.
            backup_first = state == "eur" and files_of(backup).get("stamm.dat") == demo["stamm.dat"] and \
                counts["backupPathOpen"] % 2 == 1
            if backup_first:
                set_autostart(work, BACKUP)
            program.start()
            try:
                if backup_first:
                    counts["backupOpenedFirst"] += 1
                    program.wait("Depot-Nr.:1")
                    if files_of(backup).get("stamm.dat") != own_stamm:
                        fail(kill, "das Öffnen der Sicherung ergänzt ihren Pfad nicht")
                    if lock_holder(backup) != str(program.pid):
                        fail(kill, "die Sicherung ist nicht gesperrt")
                    if lock_holder(depot) == str(program.pid):
                        fail(kill, "die Sicherung sperrt das EUR-Depot")
                    # It is the DM depot: the Euro-Umstellung offers itself.
                    program.keys("M-d")
                    program.wait("Euro-Umstellung")
                    program.keys("m")
                    program.wait("Euro-Umstellung des Depots 1")
                elif state == "eur":
                    program.wait("Depot-Nr.:1")
                    if files_of(backup).get("stamm.dat") != own_stamm:
                        fail(kill, "der Start ergänzt den Pfad der Sicherung nicht")
                else:
                    convert_whole(program)
            except (RuntimeError, Killed) as error:
                fail(kill, "nach dem Kill: %s" % error)
            program.kill()
            program.gone()
            if backup_first:
                set_autostart(work, DEPOT)
            if files_of(depot) != eur or files_of(backup) != dm_backup:
                fail(kill, "nach dem nächsten Start nicht das umgestellte Depot und seine Sicherung")
            if os.path.exists(os.path.join(work, "AAADEPOT", "D1DM2XXX")):
                fail(kill, "eine zweite Sicherung statt der übrig gebliebenen")
            if state == "dm" and temporaries(work):
                counts["tempsLeft"] += 1
                fail(kill, "temporäre Ordner übrig: %s" % temporaries(work))
            if args.verbose:
                print("kill %3d %-10s %s" % (kill, mode, state))
    finally:
        program.kill()
        program.gone()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    print("kill_euro_conversion: seed %d, %d kills in %.0f s (uninterrupted conversion %.0f ms)" % (
        seed, counts["kills"], time.monotonic() - started, took * 1000))
    print("  modes: %s" % ", ".join("%s %d" % kv for kv in modes.items()))
    print("  left: %d whole DM depots (%d with the EUR depot under the backup's name), %d whole EUR depots "
          "(%d with the backup's path still the depot's, %d of them opened as the backup first)" % (
              counts["dm"], counts["leftover"], counts["eur"], counts["backupPathOpen"], counts["backupOpenedFirst"]))
    print("  failures: %d" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
