"""The start and stop that the tests' local servers share (lib/net/testdata/http_fixture.py,
lib/net/testdata/ftp_fixture.py, platform/testdata/mariadb_fixture.py).

A fixture script is run as `SCRIPT start STATE` by a ctest setup test and `SCRIPT stop STATE`
by the cleanup test. `start` leaves the server running detached (its own session, no stream
of the caller held, so ctest does not wait for it) and returns once the server has written
STATE/port; `stop` asks the server to end and waits until it has. The server writes its
process id to STATE/pid.
"""
import os
import signal
import sys
import time


def remove(state_dir, names):
    for name in names:
        try:
            os.remove(os.path.join(state_dir, name))
        except OSError:
            pass


def running_pid(state_dir):
    """The id of the server that STATE/pid names while it runs, else None."""
    try:
        with open(os.path.join(state_dir, "pid")) as f:
            pid = int(f.read().strip())
        os.kill(pid, 0)
        return pid
    except (OSError, ValueError):
        return None


def stop(state_dir, ask=None, wait_seconds=10):
    """Asks the running server to end (`ask(pid)`, by default SIGTERM) and waits for it;
    after the wait it gets SIGTERM. True when none runs afterwards."""
    pid = running_pid(state_dir)
    if pid is None:
        return True
    try:
        (ask or (lambda p: os.kill(p, signal.SIGTERM)))(pid)
    except OSError:
        pass
    deadline = time.time() + wait_seconds
    while time.time() < deadline:
        try:
            os.kill(pid, 0)
        except OSError:
            return True
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGTERM)
    except OSError:
        pass
    return False


def start(state_dir, serve, what, stale=(), prepare=None, ask=None, wait_seconds=60):
    """Stops a server left running in STATE, removes its port and pid files and the names in
    `stale`, runs `prepare()`, and starts `serve()` detached. Prints STATE/port and returns 0
    once the server has written it; 1 (naming `what`) when it has not within the wait."""
    os.makedirs(state_dir, exist_ok=True)
    stop(state_dir, ask)
    remove(state_dir, ("port", "port.tmp", "pid") + tuple(stale))
    if prepare:
        prepare()
    sys.stdout.flush()
    if os.fork() > 0:
        deadline = time.time() + wait_seconds
        port = os.path.join(state_dir, "port")
        while time.time() < deadline:
            if os.path.exists(port):
                print(open(port).read().strip())
                return 0
            time.sleep(0.05)
        print("the %s did not start" % what, file=sys.stderr)
        return 1
    os.setsid()
    if os.fork() > 0:
        os._exit(0)
    null = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(null, fd)
    os.closerange(3, 65536)
    try:
        serve()
    finally:
        os._exit(0)


def write_port(state_dir, text):
    """Writes STATE/port whole (the starter reads it as soon as it exists) and STATE/pid."""
    with open(os.path.join(state_dir, "pid"), "w") as f:
        f.write(str(os.getpid()))
    temp = os.path.join(state_dir, "port.tmp")
    with open(temp, "w") as f:
        f.write(text)
    os.replace(temp, os.path.join(state_dir, "port"))


def main(doc, start_fn, stop_fn):
    """`SCRIPT start|stop STATE`: calls start_fn(state) or stop_fn(state) (True when stopped)."""
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        print(doc, file=sys.stderr)
        return 2
    state_dir = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "start":
        return start_fn(state_dir)
    os.makedirs(state_dir, exist_ok=True)
    return 0 if stop_fn(state_dir) else 1
