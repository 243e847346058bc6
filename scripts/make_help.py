#!/usr/bin/env python3
"""Builds data/VERMALA.HLP (code page 437, CR LF) from data/help/VERMALA.HLP.txt (UTF-8).

The viewer shows 65 characters of a line and 100 lines of a topic, and finds a topic by
the whole rest of its ":" line, so the source is refused rather than shipped when it
breaks one of these limits, or when it lacks a topic the program names (the list in
src/core/help_topics.h, which the program and the help file's test use as well).

  make_help.py           write data/VERMALA.HLP
  make_help.py --check   only compare; exit 1 when data/VERMALA.HLP is missing or stale
"""
import argparse
import re
import pathlib
import sys

MAX_LINE = 65
MAX_TOPIC_LINES = 100

ROOT = pathlib.Path(__file__).resolve().parent.parent
SOURCE = ROOT / "data" / "help" / "VERMALA.HLP.txt"
TARGET = ROOT / "data" / "VERMALA.HLP"
TOPICS = ROOT / "src" / "core" / "help_topics.h"


def program_topics() -> list[str]:
    """The topic names of src/core/help_topics.h, in their order."""
    text = TOPICS.read_text(encoding="utf-8")
    return re.findall(r'^inline constexpr std::string_view kHelp\w+ = "([^"]*)";$', text, re.MULTILINE)


def build(source_text: str, source_name: str) -> tuple[bytes, list[str]]:
    errors: list[str] = []
    if source_text.startswith("\ufeff"):
        errors.append(f"{source_name}: byte order mark at the start")
        source_text = source_text[1:]
    if "\r" in source_text:
        errors.append(f"{source_name}: carriage return in the source (write plain LF lines)")
    lines = source_text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()

    out = bytearray()
    seen: dict[str, int] = {}
    topic = None
    topic_start = 0
    topic_lines = 0

    def close_topic(end_line: int) -> None:
        if topic is None:
            return
        if topic_lines == 0:
            errors.append(f"{source_name}:{topic_start}: topic '{topic}' has no text")
        if topic_lines > MAX_TOPIC_LINES:
            errors.append(f"{source_name}:{topic_start}: topic '{topic}' has {topic_lines} lines "
                          f"(at most {MAX_TOPIC_LINES} are shown)")

    for number, line in enumerate(lines, start=1):
        where = f"{source_name}:{number}"
        bad = [ch for ch in line if ord(ch) < 0x20 or ord(ch) == 0x7F]
        if bad:
            errors.append(f"{where}: control character U+{ord(bad[0]):04X}")
        try:
            encoded = line.encode("cp437")
        except UnicodeEncodeError as failure:
            ch = line[failure.start]
            errors.append(f"{where}: '{ch}' (U+{ord(ch):04X}) has no code page 437 glyph")
            encoded = line.encode("cp437", errors="replace")
        if len(line) > MAX_LINE:
            errors.append(f"{where}: {len(line)} characters (at most {MAX_LINE})")
        if line != line.rstrip(" "):
            errors.append(f"{where}: trailing blanks")

        if line.startswith(":"):
            close_topic(number)
            topic = line[1:]
            topic_start = number
            topic_lines = 0
            key = topic.encode("cp437", errors="replace").upper()  # ASCII case only, as the viewer compares
            if not topic:
                errors.append(f"{where}: empty topic name")
            elif key in seen:
                errors.append(f"{where}: topic '{topic}' already starts at line {seen[key]}")
            else:
                seen[key] = number
        elif topic is not None:
            topic_lines += 1
        out += encoded + b"\r\n"
    close_topic(len(lines))
    if not seen:
        errors.append(f"{source_name}: no topic")
    for name in program_topics():
        if name.encode("cp437", errors="replace").upper() not in seen:
            errors.append(f"{source_name}: no topic '{name}', which the program shows")
    return bytes(out), errors


def main() -> int:
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="compare only, write nothing")
    parser.add_argument("--source", type=pathlib.Path, default=SOURCE)
    parser.add_argument("--output", type=pathlib.Path, default=TARGET)
    args = parser.parse_args()

    data, errors = build(args.source.read_text(encoding="utf-8"), str(args.source))
    for error in errors:
        print(error, file=sys.stderr)
    if errors:
        print(f"{len(errors)} error(s); {args.output} left unchanged", file=sys.stderr)
        return 2
    if args.check:
        if not args.output.exists() or args.output.read_bytes() != data:
            print(f"{args.output} is not up to date; run scripts/make_help.py", file=sys.stderr)
            return 1
        return 0
    args.output.write_bytes(data)
    return 0


if __name__ == "__main__":
    sys.exit(main())
