#!/usr/bin/env python3
"""make fuzz's script over stand-in targets: one that breaks (writes a crash input and fails),
one that finds nothing. What breaks lands in the findings, not in the replayed corpus, and the
run names each finding with the command that replays it, and fails; a run that finds nothing
passes. Argument: fuzz/run-fuzz.sh."""
import os
import stat
import subprocess
import sys
import tempfile

script = os.path.abspath(sys.argv[1])
corpus = os.path.join(os.path.dirname(script), "corpus")
failures = []

TARGET = """#!/bin/bash
for a in "$@"; do case $a in -artifact_prefix=*) prefix=${a#-artifact_prefix=} ;; esac; done
echo "stat::number_of_executed_units: 7"
if [ "%s" = breaks ]; then echo crash >"${prefix}crash-0123abcd"; echo "ERROR: AddressSanitizer: fake"; exit 1; fi
"""


def corpus_files():
    return sorted(os.path.join(d, f) for d, _, files in os.walk(corpus) for f in files)


with tempfile.TemporaryDirectory() as tmp:
    targets, findings = os.path.join(tmp, "targets"), os.path.join(tmp, "findings")
    os.makedirs(targets)
    # Real target names, so that their corpus and dictionaries exist as in a real run.
    for name, kind in (("render_job", "breaks"), ("scene_reader", "quiet")):
        path = os.path.join(targets, name + "_fuzz")
        open(path, "w").write(TARGET % kind)
        os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
    open(os.path.join(targets, "targets.txt"), "w").write("render_job\nscene_reader\n")
    before = corpus_files()

    def run(names):
        env = dict(os.environ, FUZZ_TARGET_DIR=targets, FUZZ_FINDINGS=findings, FUZZ_TARGETS=names, FUZZ_SECONDS="1")
        return subprocess.run(["bash", script, tmp], capture_output=True, text=True, env=env, stdin=subprocess.DEVNULL)

    quiet = run("scene_reader")
    if quiet.returncode != 0 or "nothing found" not in quiet.stdout or "Findings" in quiet.stdout:
        failures.append(f"a run that found nothing: exit {quiet.returncode}, {quiet.stdout!r}")

    both = run("render_job scene_reader")
    kept = os.path.join(findings, "render_job", "crash-0123abcd")
    replay = os.path.join(targets, "render_job_fuzz") + " -runs=1 " + kept
    if both.returncode == 0:
        failures.append("a run that found something passed")
    if not os.path.isfile(kept):
        failures.append(f"the finding is not in {kept}: {os.listdir(tmp)}")
    if replay not in both.stdout:
        failures.append(f"no replay command {replay!r} in {both.stdout!r}")
    if corpus_files() != before:
        failures.append(f"the replayed corpus changed: {sorted(set(corpus_files()) - set(before))}")
        for f in set(corpus_files()) - set(before):
            os.remove(f)

for f in failures:
    print(f)
sys.exit(1 if failures else 0)
