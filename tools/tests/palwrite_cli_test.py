#!/usr/bin/env python3
"""palwrite.exe from its command line: a UTF-8 text written and printed back unchanged, and a
refused text that leaves an existing file as it was. Arguments: the emulator, palwrite.exe."""
import os
import subprocess
import sys
import tempfile

emulator, palwrite = sys.argv[1], sys.argv[2]


def run(*args):
    return subprocess.run([emulator, palwrite, *args], capture_output=True, stdin=subprocess.DEVNULL)


def windows(path):
    return "Z:" + path.replace("/", "\\")


failures = []
with tempfile.TemporaryDirectory() as tmp:
    text = os.path.join(tmp, "in.txt")
    pal = os.path.join(tmp, "out.pal")
    lines = ["#\u00a9 Образцы цветов, 2026.", "", "RAL 1000\t205\t186\t136", "RAL 9005\t14\t14\t16"]
    with open(text, "w", encoding="utf-8", newline="\n") as f:
        f.write("\ufeff" + "\n".join(lines) + "\n")
    written = run("write", windows(text), windows(pal))
    if written.returncode != 0:
        failures.append(f"write failed: {written.stderr!r}")
    printed = run("print", windows(pal))
    back = printed.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")[:-1]
    if back != lines:
        failures.append(f"printed back {back!r}, wrote {lines!r}")
    before = open(pal, "rb").read()
    with open(text, "w", encoding="utf-8") as f:
        f.write("RAL 1000\t205\t300\t136\n")
    refused = run("write", windows(text), windows(pal))
    if refused.returncode != 1 or b"above 255" not in refused.stderr:
        failures.append(f"not refused: {refused.returncode} {refused.stderr!r}")
    if open(pal, "rb").read() != before or os.path.exists(pal + ".tmp"):
        failures.append("a refused text changed the existing file")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
