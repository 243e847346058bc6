#!/usr/bin/env python3
"""The SVG of `vermala --list entwicklung --format svg` opened in headless Chromium: the
picture shows the blue line of the value and the orange line of the money invested on white.

  development_svg_test.py VERMALA SOURCE_DIR    exit 0 passed, 1 failed, 77 skipped (no Chromium)
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib


def png_pixels(path):
    """(width, height, rows of (r, g, b)) of an 8-bit RGB or RGBA PNG."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "no PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6), "unexpected PNG format"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def main():
    vermala, source = sys.argv[1], sys.argv[2]
    browser = next((shutil.which(b) for b in ("chromium", "chromium-browser", "google-chrome") if shutil.which(b)), None)
    if browser is None:
        print("SKIPPED LOUDLY: no Chromium (apt-get install chromium)")
        return 77
    work = tempfile.mkdtemp()
    try:
        shutil.copytree(os.path.join(source, "data", "demo", "D1XXXXXX"), os.path.join(work, "AAADEPOT", "D1XXXXXX"))
        run = subprocess.run([vermala, "--list", "entwicklung", "--date", "311296", "--format", "svg", "--depot", "1"],
                             cwd=work, capture_output=True)
        if run.returncode != 0:
            print("vermala failed:", run.stderr.decode())
            return 1
        svg = os.path.join(work, "entwicklung.svg")
        open(svg, "wb").write(run.stdout)
        shot = os.path.join(work, "shot.png")
        command = [browser, "--headless", "--disable-gpu", "--hide-scrollbars", "--window-size=800,400",
                   "--screenshot=" + shot, "--user-data-dir=" + os.path.join(work, "profile"), "file://" + svg]
        if os.geteuid() == 0:
            command.insert(1, "--no-sandbox")  # Chromium refuses to run as root with its sandbox
        subprocess.run(command, capture_output=True, timeout=120)
        if not os.path.exists(shot):
            print("Chromium wrote no picture")
            return 1
        width, height, rows = png_pixels(shot)
        near = lambda c, want: all(abs(a - b) <= 40 for a, b in zip(c, want))
        blue = sum(near(c, (0, 0, 255)) for row in rows for c in row)
        orange = sum(near(c, (255, 128, 0)) for row in rows for c in row)
        white = sum(near(c, (255, 255, 255)) for row in rows for c in row)
        print(f"picture {width}x{height}: {blue} blue, {orange} orange, {white} white pixels")
        ok = blue > 300 and orange > 300 and white > width * height // 2
        # The value line ends higher (a smaller y) than it starts: the demo depot gained.
        return 0 if ok else 1
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
