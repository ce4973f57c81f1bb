#!/usr/bin/env python3
"""palwrite.exe from its command line: a UTF-8 text written and printed back unchanged; texts,
targets and files that are refused, each with its exit code and message, leaving an existing
file as it was and no temporary file behind. Arguments: the emulator, palwrite.exe."""
import os
import random
import resource
import signal
import subprocess
import sys
import tempfile

emulator, palwrite = sys.argv[1], sys.argv[2]
LINES = ["#\u00a9 Образцы цветов, 2026.", "", "RAL 1000\t205\t186\t136", "RAL 9005\t14\t14\t16"]


def run(*args, file_limit=None):
    def limit():  # a full disk: writes beyond the limit fail (EFBIG) instead of killing the process
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
        resource.setrlimit(resource.RLIMIT_FSIZE, (file_limit, file_limit))
    return subprocess.run([emulator, palwrite, *args], capture_output=True, stdin=subprocess.DEVNULL,
                          preexec_fn=limit if file_limit else None)


def windows(path):
    return "Z:" + path.replace("/", "\\")


def write_text(path, lines):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\ufeff" + "\n".join(lines) + "\n")


def scrambled(plain):
    """One stored line as the writer makes it (the format of ralimport/include/ColourFile.h)."""
    key, mask = 0xA7, 0x36
    return bytes((((c & ~mask) | (plain[(i + 1) % len(plain)] & mask)) ^ key) & 0xFF for i, c in enumerate(plain))


failures = []


def check(name, result, code, message):
    err = result.stderr.decode("utf-8", "replace")
    if result.returncode != code or message not in err:
        failures.append(f"{name}: exit {result.returncode}, wanted {code} with {message!r}; stderr {err!r}")


with tempfile.TemporaryDirectory() as tmp:
    text, pal = os.path.join(tmp, "in.txt"), os.path.join(tmp, "out.pal")

    # A text written and printed back line for line.
    write_text(text, LINES)
    written = run("write", windows(text), windows(pal))
    check("write", written, 0, "")
    printed = run("print", windows(pal))
    back = printed.stdout.decode("utf-8").replace("\r\n", "\n").split("\n")[:-1]
    if printed.returncode != 0 or back != LINES:
        failures.append(f"printed back {back!r} (exit {printed.returncode}), wrote {LINES!r}")
    before = open(pal, "rb").read()

    # Writes that fail keep the old file and leave nothing beside it.
    big = os.path.join(tmp, "big.txt")
    write_text(big, [f"RAL {n}\t1\t2\t3" for n in range(3000)])
    bad = os.path.join(tmp, "bad.txt")
    write_text(bad, ["RAL 1000\t205\t300\t136"])
    for name, args, limit, code, message in [
        ("a refused text", ("write", windows(bad), windows(pal)), None, 1, "above 255"),
        ("a full disk", ("write", windows(big), windows(pal)), 20000, 1, f"cannot write {windows(pal)}: error "),
        ("an unknown option", ("write", windows(text), windows(pal), "--crlf"), None, 2, "unknown argument --crlf"),
    ]:
        check(name, run(*args, file_limit=limit), code, message)
        if open(pal, "rb").read() != before or sorted(os.listdir(tmp)) != ["bad.txt", "big.txt", "in.txt", "out.pal"]:
            failures.append(f"{name}: changed the old file or left a file beside it: {sorted(os.listdir(tmp))}")
    check("a device that is full", run("write", windows(text), "Z:\\dev\\full"), 1, "cannot write Z:\\dev\\full: error 112")

    # Texts the import would misread or refuse are refused with the line and the reason, and
    # write nothing.
    for name, lines, message in [
        ("code starting beyond ASCII", LINES + ["Фасад светлый\t230\t220\t200"], "line 5: a colour line whose code does not start"),
        ("empty input", [], "is empty: the import refuses a file without colour lines"),
        ("only text lines", ["#\u00a9 Образцы, 2026.", ""], "lines 1-2: all text lines"),
    ]:
        source, target = os.path.join(tmp, "refused.txt"), os.path.join(tmp, "refused.pal")
        with open(source, "w", encoding="utf-8", newline="\n") as f:
            f.write("".join(line + "\n" for line in lines))
        check(name, run("write", windows(source), windows(target)), 1, message)
        if os.path.exists(target):
            failures.append(f"{name}: wrote {target}")
        os.remove(source)

    # print reads with the import's own reader and refuses what it refuses.
    random.seed(7)
    samples = {
        "json": b'{"colours": [{"code": "RAL 1000", "rgb": [205, 186, 136]}]}\n',
        "random bytes": bytes(random.randrange(256) for _ in range(600)),
        "empty": b"",
        "no tab": scrambled(b"RAL 1000 205 186 136") + b"\r\n",
        "no numbers": scrambled(b"RAL 1000\t205") + b"\r\n",
    }
    for name, data, message in [
        ("json", samples["json"], "the import refuses this file"),
        ("random bytes", samples["random bytes"], "the import refuses this file"),
        ("empty", samples["empty"], "no colour lines"),
        ("no tab", samples["no tab"], "syntax error at line 1"),
        ("no numbers", samples["no numbers"], "colour line 1 lacks its three numbers"),
    ]:
        path = os.path.join(tmp, "sample.pal")
        open(path, "wb").write(data)
        result = run("print", windows(path))
        check(f"print {name}", result, 1, message)
        if result.stdout:
            failures.append(f"print {name}: printed {result.stdout[:60]!r}")

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
