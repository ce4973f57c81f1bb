#!/usr/bin/env python3
"""A private print system for the tests and the demonstration.

    print-system.py ROOT

Starts a CUPS scheduler of its own (configuration, spool, logs and its socket under ROOT, no
authentication, never the machine's own set-up) and a listener on 127.0.0.1 that plays the
plotter: each connection is one job, written to ROOT/plotter/job-NNNN.part and renamed to
job-NNNN.bin once the connection ends. It creates the raw queue "Penroute_Plotter" whose device
is that listener, writes ROOT/env (shell lines exporting what a client needs: CUPS_SERVER, a
private HOME, the plotter folder, the request folder) and then serves requests until it gets
SIGTERM or SIGINT, when it stops the scheduler and the listener.

Requests let a test program under Wine, which can't start Unix programs, change the print
system: it writes a file ROOT/requests/NAME.req holding one line "VERB [QUEUE]" and waits for
NAME.done (first line "ok" or "failed", then the command's output). Verbs: reject, accept,
disable, enable, delete, add-raw, add-driver (a queue with a driver), raw-default, cancel-all, cupsd-stop,
cupsd-start, listener-stop, listener-start, jobs. Queue names are letters, digits, _ and -.
One more plays a program of this system writing into a folder, as a copy over the network
does, without any lock: "grow PATH BYTES RATE" writes BYTES bytes (byte i is (7 i + 3) mod 256)
into the absolute Unix path PATH, RATE bytes a second, and is answered at once.
"""
import os, re, signal, socket, subprocess, sys, threading, time

ROOT = os.path.abspath(sys.argv[1])
CONF, SPOOL, CACHE, LOGS, STATE, PLOTTER, REQUESTS, HOME = (os.path.join(ROOT, d) for d in (
    "conf", "spool", "cache", "log", "state", "plotter", "requests", "home"))
QUEUE = "Penroute_Plotter"


def socket_path():
    path = os.path.join(ROOT, "cups.sock")
    if len(path) < 100:
        return path
    short = "/tmp/penroute-cups-%d" % os.getpid()   # a socket path must stay short
    os.makedirs(short, exist_ok=True)
    return os.path.join(short, "cups.sock")


SOCKET = socket_path()
ENV = dict(os.environ, CUPS_SERVER=SOCKET, HOME=HOME)
ENV.pop("CUPS_USER", None)


def write_config():
    for d in (CONF, os.path.join(CONF, "ppd"), SPOOL, os.path.join(SPOOL, "tmp"), CACHE, LOGS, STATE,
              PLOTTER, REQUESTS, HOME):
        os.makedirs(d, exist_ok=True)
    os.chmod(ROOT, 0o755)
    with open(os.path.join(CONF, "cups-files.conf"), "w") as f:
        f.write(f"""ServerRoot {CONF}
RequestRoot {SPOOL}
CacheDir {CACHE}
StateDir {STATE}
TempDir {SPOOL}/tmp
AccessLog {LOGS}/access_log
ErrorLog {LOGS}/error_log
PageLog {LOGS}/page_log
SystemGroup root
FileDevice No
Printcap {CONF}/printcap
""")
    with open(os.path.join(CONF, "cupsd.conf"), "w") as f:
        f.write(f"""Listen {SOCKET}
LogLevel info
WebInterface No
Browsing No
BrowseLocalProtocols none
DefaultAuthType None
DefaultEncryption Never
PreserveJobFiles No
PreserveJobHistory No
MaxJobs 0
JobRetryInterval 1
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
    Allow all
  </Limit>
</Policy>
""")


class Listener:
    """The plotter: one file per connection, renamed when the connection is over."""

    def __init__(self):
        self.sock = None
        self.port = 0
        self.serial = 0
        self.lock = threading.Lock()

    def start(self):
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        s.bind(("127.0.0.1", self.port))   # the first start picks a free port, later ones keep it
        s.listen(8)
        self.port = s.getsockname()[1]
        self.sock = s
        threading.Thread(target=self.accept, args=(s,), daemon=True).start()

    def stop(self):
        if self.sock:
            try:
                self.sock.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            self.sock.close()
            self.sock = None

    def accept(self, s):
        while True:
            try:
                conn, _ = s.accept()
            except OSError:
                return
            with self.lock:
                self.serial += 1
                name = os.path.join(PLOTTER, "job-%04d" % self.serial)
            threading.Thread(target=self.receive, args=(conn, name), daemon=True).start()

    @staticmethod
    def receive(conn, name):
        with conn, open(name + ".part", "wb") as out:
            while True:
                data = conn.recv(1 << 16)
                if not data:
                    break
                out.write(data)
        os.rename(name + ".part", name + ".bin")


class Scheduler:
    def __init__(self):
        self.proc = None

    def start(self):
        if self.proc and self.proc.poll() is None:
            return True   # one scheduler at a time: a second start would orphan the first
        self.proc = subprocess.Popen(
            ["cupsd", "-f", "-c", os.path.join(CONF, "cupsd.conf"), "-s", os.path.join(CONF, "cups-files.conf")],
            env=ENV, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        with open(os.path.join(ROOT, "cupsd.pid"), "w") as f:   # for print-system.sh, should we die
            f.write("%d\n" % self.proc.pid)
        for _ in range(200):   # ready once its socket answers
            if self.proc.poll() is not None:
                return False
            try:
                with socket.socket(socket.AF_UNIX) as s:
                    s.connect(SOCKET)
                return True
            except OSError:
                time.sleep(0.05)
        return False

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()
        self.proc = None


def run(args):
    return subprocess.run(args, env=ENV, stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=60)


listener, scheduler = Listener(), Scheduler()


def device_uri():
    return "socket://127.0.0.1:%d/?contimeout=3" % listener.port


def handle(verb, queue):
    q = queue or QUEUE
    if not re.fullmatch(r"[A-Za-z0-9_-]+", q):
        return 2, "bad queue name"
    commands = {
        "reject": [["cupsreject", q]], "accept": [["cupsaccept", q]],
        "disable": [["cupsdisable", q]], "enable": [["cupsenable", q]],
        "delete": [["lpadmin", "-x", q]],
        "add-raw": [["lpadmin", "-p", q, "-E", "-v", device_uri()]],
        "add-driver": [["lpadmin", "-p", q, "-E", "-v", device_uri(), "-m", "drv:///sample.drv/generic.ppd"]],
        "raw-default": [["lpadmin", "-p", q, "-o", "raw-default=true"]],
        "cancel-all": [["cancel", "-a", "-x"]], "jobs": [["lpstat", "-W", "all", "-o"]],
    }
    if verb in commands:
        out, code = "", 0
        for args in commands[verb]:
            r = run(args)
            out += r.stdout + r.stderr
            code = code or r.returncode
        return code, out
    if verb == "cupsd-stop":
        scheduler.stop()
        return 0, ""
    if verb == "cupsd-start":
        return (0, "") if scheduler.start() else (1, "scheduler did not answer")
    if verb == "listener-stop":
        listener.stop()
        return 0, ""
    if verb == "listener-start":
        listener.start()
        return 0, ""
    return 2, "unknown request " + verb


def grow(path, size, rate):
    """The writer of "grow": a tenth of a second's bytes at a time, flushed."""
    pattern = bytes((7 * i + 3) % 256 for i in range(256))
    step = max(1, rate // 10)
    with open(path, "wb") as out:
        written = 0
        while written < size:
            n = min(step, size - written)
            out.write((pattern * (n // 256 + 2))[written % 256:written % 256 + n])
            out.flush()
            written += n
            time.sleep(0.1)


def start_grow(args):
    if len(args) != 3 or not os.path.isabs(args[0]) or ".." in args[0].split("/"):
        return 2, "usage: grow PATH BYTES RATE"
    if not os.path.isdir(os.path.dirname(args[0])):
        return 1, "no folder for " + args[0]
    threading.Thread(target=grow, args=(args[0], int(args[1]), int(args[2])), daemon=True).start()
    return 0, ""


def serve_requests(stop):
    while not stop.is_set():
        for name in sorted(os.listdir(REQUESTS)):
            if not name.endswith(".req"):
                continue
            path = os.path.join(REQUESTS, name)
            with open(path) as f:
                words = f.read().split()
            os.remove(path)
            try:
                if words and words[0] == "grow":
                    code, out = start_grow(words[1:])
                else:
                    code, out = handle(words[0], words[1] if len(words) > 1 else "") if words else (2, "empty")
            except Exception as e:   # a failed request is answered, never left waiting
                code, out = 1, str(e)
            done = path[:-4] + ".done"
            with open(done + ".tmp", "w") as f:
                f.write(("ok" if code == 0 else "failed") + "\n" + out)
            os.rename(done + ".tmp", done)
        stop.wait(0.02)


def main():
    write_config()
    listener.start()
    if not scheduler.start():
        print("print-system: the CUPS scheduler did not start; see " + LOGS, file=sys.stderr)
        scheduler.stop()
        return 1
    r = run(["lpadmin", "-p", QUEUE, "-E", "-v", device_uri()])
    if r.returncode != 0:
        print("print-system: lpadmin failed: " + r.stderr, file=sys.stderr)
        scheduler.stop()
        return 1
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *a: stop.set())
    signal.signal(signal.SIGINT, lambda *a: stop.set())
    with open(os.path.join(ROOT, "env.tmp"), "w") as f:
        f.write(f"export CUPS_SERVER='{SOCKET}' HOME='{HOME}'\nexport PENROUTE_PLOTTER_DIR='{PLOTTER}'\n"
                f"export PENROUTE_PRINT_REQUESTS='{REQUESTS}' PENROUTE_PLOTTER_QUEUE='{QUEUE}'\n")
    os.rename(os.path.join(ROOT, "env.tmp"), os.path.join(ROOT, "env"))
    try:
        serve_requests(stop)
    finally:
        scheduler.stop()
        listener.stop()
        os.remove(os.path.join(ROOT, "env"))
    return 0


if __name__ == "__main__":
    sys.exit(main())
