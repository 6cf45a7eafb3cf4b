#!/usr/bin/python3
"""A local FTP server for the tests of both programs (pyftpdlib, Debian's python3-pyftpdlib).

    ftp_fixture.py start STATE    start detached; STATE/port then reads "ftp N\n"
    ftp_fixture.py stop STATE     ask it to end and wait until it has

It listens on 127.0.0.1 and accepts one user, "qmtest" with the password in STATE/password
(made at each start); the user's home and the server's "/" is the folder STATE/root, which
the tests fill. Active mode (PORT, EPRT) and passive mode are both served; names are bytes
(the clients send code page 936), kept on disk as they came. A failed login is answered at
once. Every command is logged, the password replaced, to STATE/commands.log.

Misbehaviour, read from STATE/control.json at each data transfer (any key may be left out):
  drop_listing: true      close the data connection after the listing's first line and
                          answer 426
  drop_after_bytes: n     close a download's data connection after n bytes and answer 426
The fixture ends by itself after a few hours.
"""
import json
import os
import secrets
import signal
import sys
import threading
import time

LIFETIME_SECONDS = 4 * 3600
USER = "qmtest"

state_dir = None


def control():
    try:
        with open(os.path.join(state_dir, "control.json")) as f:
            return json.load(f)
    except (OSError, ValueError):
        return {}


def serve():
    from pyftpdlib.authorizers import DummyAuthorizer
    from pyftpdlib.handlers import DTPHandler, FTPHandler
    from pyftpdlib.log import logger
    from pyftpdlib.servers import FTPServer

    root = os.path.join(state_dir, "root")
    os.makedirs(root, exist_ok=True)
    with open(os.path.join(state_dir, "password")) as f:
        password = f.read().strip()
    authorizer = DummyAuthorizer()
    authorizer.add_user(USER, password, root, perm="elradfmwMT")
    log = open(os.path.join(state_dir, "commands.log"), "a", buffering=1, encoding="utf-8",
               errors="backslashreplace")

    class Dtp(DTPHandler):
        # A transfer the control file cuts short: the bytes up to the cut, then the data
        # connection closes and the reply is 426.
        _drop = False

        def push_with_producer(self, producer):
            c = control()
            if not c.get("drop_listing") and c.get("drop_after_bytes") is None:
                return super().push_with_producer(producer)
            chunks = []
            while True:
                chunk = producer.more()
                if not chunk:
                    break
                chunks.append(chunk if isinstance(chunk, bytes) else chunk.encode())
            data = b"".join(chunks)
            if c.get("drop_listing"):
                data = data[: data.find(b"\n") + 1]
            else:
                data = data[: max(0, int(c["drop_after_bytes"]))]
            self._drop = True
            self.push(data)

        def close_when_done(self):
            if not self._drop:
                super().close_when_done()

        def initiate_send(self):
            super().initiate_send()
            if self._drop and not self.producer_fifo and not self._closed:
                self._resp = ("426 Connection closed; transfer aborted.", logger.debug)
                self.close()

    class Handler(FTPHandler):
        dtp_handler = Dtp
        auth_failed_timeout = 0
        unicode_errors = "surrogateescape"
        permit_foreign_addresses = False
        banner = "qm test server"

        def pre_process_command(self, line, cmd, arg):
            shown = "PASS ****" if cmd == "PASS" else line
            log.write(shown + "\n")
            return super().pre_process_command(line, cmd, arg)

    Handler.authorizer = authorizer
    server = FTPServer(("127.0.0.1", 0), Handler)
    port = server.address[1]
    temp = os.path.join(state_dir, "port.tmp")
    with open(temp, "w") as f:
        f.write("ftp %d\n" % port)
    os.replace(temp, os.path.join(state_dir, "port"))
    with open(os.path.join(state_dir, "pid"), "w") as f:
        f.write(str(os.getpid()))
    threading.Timer(LIFETIME_SECONDS, lambda: os.kill(os.getpid(), signal.SIGTERM)).start()
    signal.signal(signal.SIGTERM, lambda *_: server.close_all())
    server.serve_forever(timeout=0.2, handle_exit=True)


def stop_running(wait_seconds=10):
    pid_file = os.path.join(state_dir, "pid")
    try:
        pid = int(open(pid_file).read().strip())
    except (OSError, ValueError):
        return True
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return True
    deadline = time.time() + wait_seconds
    while time.time() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.05)
    return False


def start():
    os.makedirs(state_dir, exist_ok=True)
    stop_running()
    for name in ("port", "pid", "commands.log", "control.json"):
        try:
            os.remove(os.path.join(state_dir, name))
        except OSError:
            pass
    with open(os.path.join(state_dir, "password"), "w") as f:
        f.write(secrets.token_hex(8) + "\n")
    if os.fork() > 0:
        # The first parent waits for the port file; the server it leaves behind holds none of
        # the caller's streams, so ctest does not wait for it.
        deadline = time.time() + 60
        port = os.path.join(state_dir, "port")
        while time.time() < deadline:
            if os.path.exists(port):
                print(open(port).read().strip())
                return 0
            time.sleep(0.05)
        print("the FTP fixture did not start", file=sys.stderr)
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


def main():
    global state_dir
    if len(sys.argv) != 3 or sys.argv[1] not in ("start", "stop"):
        print(__doc__, file=sys.stderr)
        return 2
    state_dir = os.path.abspath(sys.argv[2])
    if sys.argv[1] == "start":
        return start()
    os.makedirs(state_dir, exist_ok=True)
    return 0 if stop_running() else 1


if __name__ == "__main__":
    sys.exit(main())
