#!/usr/bin/env python3
"""modhost vrtour in several processes and in parts, as a user runs it: --jobs gives the very bytes of
--jobs 1, parts rendered apart and put together give them too, and parts that don't make the tour or a
job that fails leave no folder behind. Arguments: the emulator, modhost.exe, the host's source folder."""
import json
import os
import subprocess
import sys
import tempfile

emulator, modhost, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3])
failures = []
run_timeout = 300 * int(os.environ.get("TEST_TIME_SCALE", "1"))


def run(*args):
    try:
        r = subprocess.run([emulator, modhost, *args], capture_output=True, stdin=subprocess.DEVNULL, timeout=run_timeout)
    except subprocess.TimeoutExpired:
        return 999, "", "timed out"
    return r.returncode, r.stdout.decode("utf-8", "replace"), r.stderr.decode("utf-8", "replace")


def check(name, result, code, *texts):
    got, out, err = result
    missing = [t for t in texts if t not in out + err]
    if got != code or missing:
        failures.append(f"{name}: exit {got} (wanted {code}); missing {missing}\n  stdout {out[-400:]!r}\n"
                        f"  stderr {err[-400:]!r}")


def write_json(path, value):
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False)


courtyard = os.path.join(source, "scenes", "courtyard.json")
house = os.path.join(source, "tours", "house.json")

with tempfile.TemporaryDirectory() as tmp:
    def path(name):
        return os.path.join(tmp, name)

    # A tour in several processes and in parts: the very bytes of one process's run; parts that
    # don't make the tour, and a job that fails, leave no folder behind.
    small = json.load(open(house, encoding="utf-8"))
    small.update(scene=courtyard, panorama={"width": 256, "height": 80, "supersampling": 1})
    write_json(path("small.json"), small)

    def tree(folder):
        return {os.path.relpath(os.path.join(d, f), folder): open(os.path.join(d, f), "rb").read()
                for d, _, files in os.walk(folder) for f in files}
    check("tour in one job", run("vrtour", path("small.json"), path("jobs_1"), "--jobs", "1"), 0, "node 5/5")
    three = run("vrtour", path("small.json"), path("jobs_3"), "--jobs", "3", "--threads", "1")
    check("tour in three jobs", three, 0, "3 jobs of 1 engine thread each", "node 1/5", "node 5/5")
    if "manifest" in three[1] + three[2]:
        failures.append(f"tour in three jobs: a job's summary line, naming its staging folder, reached the user:\n"
                        f"  stdout {three[1][-400:]!r}")
    quiet = run("vrtour", path("small.json"), path("quiet"), "--jobs", "2", "--threads", "1", "--quiet")
    check("quiet tour", quiet, 0, "2 jobs of 1 engine thread each", "5 panoramas of 256 x 80 rendered")
    if "band " in quiet[1] or "node " in quiet[1]:
        failures.append(f"quiet tour: progress lines printed:\n  stdout {quiet[1][-400:]!r}")
    check("first part", run("vrtour", path("small.json"), path("part_a"), "--nodes", "1-2"), 0, "nodes 1-2 of 5 rendered")
    check("second part", run("vrtour", path("small.json"), path("part_b"), "--nodes", "3-5"), 0, "nodes 3-5 of 5")
    check("parts put together", run("vrtour", "--assemble", path("part_b"), path("part_a"), path("assembled")), 0,
          "tour.ivr: 5 nodes")
    one = tree(path("jobs_1"))
    for name in ("jobs_3", "assembled"):
        if tree(path(name)) != one or len(one) < 10:
            failures.append(f"{name}: not the files of one run ({sorted(tree(path(name)))} against {sorted(one)})")
    check("a part missing", run("vrtour", "--assemble", path("part_a"), path("new/assembled")), 1,
          "nodes 3-5 of the tour's 5 are in no part", "nothing in ")
    check("a job fails", run("vrtour", path("small.json"), path("new/failed"), "--jobs", "2", "--fail", "4:40=0"), 1,
          "node 4: the render engine failed", "the job for nodes 4-5 failed", "nothing in ")
    check("part beyond the tour", run("vrtour", path("small.json"), path("new/part"), "--nodes", "4-9"), 1,
          "--nodes 4-9: the tour has 5 nodes")
    check("jobs and nodes", run("vrtour", path("small.json"), path("new/part"), "--nodes", "1-2", "--jobs", "2"), 2,
          "--jobs and --nodes don't go together")
    check("nodes backwards", run("vrtour", path("small.json"), path("new/part"), "--nodes", "3-1"), 2,
          "--nodes 3-1: takes K-L")
    if os.path.exists(path("new")):
        failures.append(f"a failed tour left the folder it made: {list(os.walk(path('new')))}")

for f in failures:
    print(f)
print(f"{len(failures)} failure(s)")
sys.exit(1 if failures else 0)
