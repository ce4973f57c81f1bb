#!/usr/bin/env python3
"""The watched folder's soak run (spooler/bench/soak.sh starts Penroute and the print system).

    soak.py IN_DIR PLOTTER_DIR REQUESTS_DIR QUEUE COUNT MAX_KIB

Writes COUNT plots of 1 KiB to MAX_KIB KiB into IN_DIR, as Unix programs do (no lock, some in
one go, some slowly at varying speeds, a few made read-only once written), while the plotter
goes down and up and the scheduler is restarted twice in the middle of jobs. Then waits until
the folder holds only read-only plots and the plotter got nothing new for a while, and reports
what arrived. Each plot starts with "SOAK NNNNN SIZE\\n"; its other bytes follow from NNNNN.
"""
import os, random, subprocess, sys, threading, time

IN, PLOTTER, REQUESTS, QUEUE = sys.argv[1:5]
COUNT, MAX_KIB = int(sys.argv[5]), int(sys.argv[6])


def content(n, size):
    head = b"SOAK %05d %d\n" % (n, size)
    rng = random.Random(n)
    body = bytes(rng.getrandbits(8) for _ in range(min(size - len(head), 4096)))
    whole = head + (body * (size // max(len(body), 1) + 1))
    return whole[:size]


def request(line):
    name = os.path.join(REQUESTS, "soak-%d-%f" % (os.getpid(), time.time()))
    with open(name + ".tmp", "w") as f:
        f.write(line + "\n")
    os.rename(name + ".tmp", name + ".req")
    for _ in range(3000):
        if os.path.exists(name + ".done"):
            os.remove(name + ".done")
            return
        time.sleep(0.02)


def write_plot(n, size, rate, readonly):
    data = content(n, size)
    path = os.path.join(IN, "SOAK%05d.PLT" % n)
    with open(path, "wb") as out:
        if rate == 0:
            out.write(data)
        else:
            step = max(1, rate // 10)
            for at in range(0, size, step):
                out.write(data[at:at + step])
                out.flush()
                time.sleep(0.1)
    if readonly:
        os.chmod(path, 0o444)


def job_on_the_wire(wait_s):
    """True once the plotter is receiving a job, waiting at most wait_s seconds."""
    end = time.time() + wait_s
    while time.time() < end:
        if any(n.endswith(".part") for n in os.listdir(PLOTTER)):
            return True
        time.sleep(0.05)
    return False


def chaos(stop):
    """The plotter down and up now and then; the scheduler restarted twice mid-job."""
    restarts = outages = 0
    while not stop.is_set():
        time.sleep(random.uniform(20, 40))
        if stop.is_set():
            break
        if restarts < 2 and job_on_the_wire(30):
            request("cupsd-stop")
            time.sleep(2)
            request("cupsd-start")
            request("enable " + QUEUE)
            restarts += 1
        else:
            request("listener-stop")
            outages += 1
            time.sleep(random.uniform(3, 8))
            request("listener-start")
            request("enable " + QUEUE)
    print("scheduler restarts mid-job: %d; plotter outages: %d" % (restarts, outages))


def main():
    rng = random.Random(29)
    plots = []
    for n in range(COUNT):
        size = int(1024 * (MAX_KIB ** rng.random()))   # 1 KiB to MAX_KIB KiB, spread on a log scale
        rate = rng.choice([0, 0, 200_000, 1_000_000, 4_000_000])
        plots.append((n, size, rate, rng.random() < 0.05))
    stop = threading.Event()
    chaos_thread = threading.Thread(target=chaos, args=(stop,))
    chaos_thread.start()
    writers = []
    for n, size, rate, readonly in plots:
        t = threading.Thread(target=write_plot, args=(n, size, rate, readonly))
        t.start()
        writers.append(t)
        time.sleep(rng.uniform(0, 0.5))
        while sum(w.is_alive() for w in writers) >= 8:   # at most 8 writers at a time
            time.sleep(0.1)
    for w in writers:
        w.join()
    # Done when only read-only plots are left and the plotter got nothing new for a minute.
    last_change, last_seen = time.time(), None
    while time.time() - last_change < 60:
        seen = (tuple(sorted(os.listdir(IN))), tuple(sorted(os.listdir(PLOTTER))))
        if seen != last_seen:
            last_seen, last_change = seen, time.time()
        time.sleep(2)
    stop.set()
    chaos_thread.join()

    arrived = {}
    partial = 0
    for name in sorted(os.listdir(PLOTTER)):
        if not name.endswith(".bin"):
            continue
        with open(os.path.join(PLOTTER, name), "rb") as f:
            data = f.read()
        head = data[:32].split(b"\n", 1)[0].split()
        if len(head) != 3 or head[0] != b"SOAK":
            continue
        n, size = int(head[1]), int(head[2])
        if data == content(n, size):
            arrived[n] = arrived.get(n, 0) + 1
        else:
            partial += 1
    left = set(os.listdir(IN))
    whole = len(arrived)
    twice = sum(1 for c in arrived.values() if c > 1)
    lost = sum(1 for n, *_ in plots if n not in arrived)
    deleted_unsent = sum(1 for n, *_ in plots if n not in arrived and "SOAK%05d.PLT" % n not in left)
    print("plots written: %d (read-only: %d)" % (len(plots), sum(1 for p in plots if p[3])))
    print("arrived byte for byte: %d; arrived more than once: %d; cut or mixed arrivals: %d" % (whole, twice, partial))
    print("lost: %d; deleted without having arrived whole: %d; still in the folder: %d" % (lost, deleted_unsent, len(left)))
    return 0 if lost == 0 and deleted_unsent == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
