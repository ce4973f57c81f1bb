#!/usr/bin/env python3
"""The tour page in a real headless browser (Debian's chromium): modhost vrtour writes a tour,
the browser opens its tour.html, and the page's own script reports what the browser drew; that
report must show every node's image loaded at the tour's size and every hot spot drawn inside
its image, as many as the scene file has link scripts, each where the scene's bounds put it.
Then a run whose render fails for one node must exit non-zero with a message naming the node,
and leave the folder exactly as the good run left it.

usage: tour_page_check.py --run "PROGRAM..." --tour TOUR.json --out DIR [--screenshot PNG]
Exits 77 (skipped) when chromium is not installed.
"""
import html
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

SKIPPED = 77
TOLERANCE = 0.003  # of the image's width or height: the browser lays boxes out in 1/64 pixels


SCALE = int(os.environ.get("TEST_TIME_SCALE", "1"))  # cmake/run-tests.sh: longer waits on a slow machine


def browser():
    return shutil.which("chromium") or shutil.which("chromium-browser")


def run_browser(exe, page, *args):
    with tempfile.TemporaryDirectory() as profile:
        done = subprocess.run([exe, "--headless", "--no-sandbox", "--disable-gpu", "--hide-scrollbars",
                               f"--user-data-dir={profile}", "--virtual-time-budget=10000", *args,
                               "file://" + os.path.abspath(page)],
                              capture_output=True, text=True, timeout=120 * SCALE, stdin=subprocess.DEVNULL)
    if done.returncode != 0:
        raise SystemExit(f"FAIL chromium exited {done.returncode}: {done.stderr[-500:]}")
    return done.stdout


def drawn_report(exe, page):
    dom = run_browser(exe, page, "--dump-dom")
    found = re.search(r'<pre id="check-data"[^>]*>(.*?)</pre>', dom, re.S)
    if not found or not found.group(1).strip():
        raise SystemExit("FAIL the page's check did not run in the browser (no report)")
    return json.loads(html.unescape(found.group(1)))


def scene_links(scene_text):
    """Link script name -> (xBounds, yBounds) from the scene file."""
    links = {}
    pattern = r"DEF (Link\d+_\d+_\d+) Script \{[^}]*?xBounds\t(\S+) (\S+)[^}]*?yBounds\t(\S+) (\S+)"
    for name, x0, x1, y0, y1 in re.findall(pattern, scene_text):
        links[name] = (float(x0), float(x1), float(y0), float(y1))
    return links


def check_page(exe, out):
    failures = []
    scene = open(os.path.join(out, "tour.ivr"), encoding="utf-8").read()
    nodes = len(re.findall(r"DEF Node\d+ Vista", scene))
    links = scene_links(scene)
    report = drawn_report(exe, os.path.join(out, "tour.html"))
    print(f"browser drew {report['nodes']} panoramas ({report['images']} images loaded), "
          f"{report['drawn']} of {report['hotspots']} hot spots; the scene has {nodes} panoramas, {len(links)} links")
    for what, got, wanted in (("panoramas", report["nodes"], nodes), ("images loaded", report["images"], nodes),
                              ("hot spots", report["hotspots"], len(links)), ("hot spots drawn", report["drawn"], len(links))):
        if got != wanted:
            failures.append(f"{what}: {got}, wanted {wanted}")
    for name, bounds in links.items():
        rect = report["rects"].get(name)
        if rect is None:
            failures.append(f"{name}: not on the page")
        elif any(abs(a - b) > TOLERANCE for a, b in zip(rect, bounds)):
            failures.append(f"{name}: drawn at {[round(v, 4) for v in rect]}, the scene has {bounds}")
    return failures


def snapshot(out):
    files = {}
    for folder, _, names in os.walk(out):
        for name in names:
            path = os.path.join(folder, name)
            files[os.path.relpath(path, out)] = open(path, "rb").read()
    return files


def check_failed_run(program, tour, out):
    before = snapshot(out)
    done = subprocess.run(program + ["vrtour", tour, out, "--fail", "2:40=0"], capture_output=True, text=True,
                          stdin=subprocess.DEVNULL, timeout=300 * SCALE)
    failures = []
    if done.returncode != 1 or "node 2" not in done.stderr or "-1111" not in done.stderr:
        failures.append(f"a render failing at node 2: exit {done.returncode}, stderr {done.stderr.strip()!r}")
    if snapshot(out) != before:
        failures.append("a failed run changed the folder: " + ", ".join(sorted(set(snapshot(out)) ^ set(before))))
    print(f"failing node 2: exit {done.returncode}: {done.stderr.strip()}")
    return failures


def main(argv):
    if len(argv) < 6 or argv[0] != "--run" or argv[2] != "--tour" or argv[4] != "--out":
        sys.exit(__doc__)
    program, tour, out = shlex.split(argv[1]), argv[3], argv[5]
    screenshot = argv[7] if len(argv) >= 8 and argv[6] == "--screenshot" else None
    exe = browser()
    if not exe:
        print("SKIP: chromium is not installed (cmake/deps.txt lists it), so the tour page is not checked in a browser")
        return SKIPPED
    shutil.rmtree(out, ignore_errors=True)
    done = subprocess.run(program + ["vrtour", tour, out], capture_output=True, text=True, stdin=subprocess.DEVNULL,
                          timeout=300 * SCALE)
    if done.returncode != 0:
        print(f"FAIL modhost vrtour exited {done.returncode}: {done.stderr.strip()}")
        return 1
    failures = check_page(exe, out)
    if screenshot:
        run_browser(exe, os.path.join(out, "tour.html"), "--window-size=1280,2400", f"--screenshot={screenshot}")
        print(f"screenshot {screenshot}")
    failures += check_failed_run(program, tour, out)
    for f in failures:
        print("FAIL " + f)
    print(f"{len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
