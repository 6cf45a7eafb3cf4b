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

sys.dont_write_bytecode = True  # the shared module stays a plain file in the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import fixture_daemon  # noqa: E402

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
    fixture_daemon.write_port(state_dir, "ftp %d\n" % port)
    threading.Timer(LIFETIME_SECONDS, lambda: os.kill(os.getpid(), signal.SIGTERM)).start()
    signal.signal(signal.SIGTERM, lambda *_: server.close_all())
    server.serve_forever(timeout=0.2, handle_exit=True)


def start(state):
    global state_dir
    state_dir = state

    def make_password():
        with open(os.path.join(state_dir, "password"), "w") as f:
            f.write(secrets.token_hex(8) + "\n")

    return fixture_daemon.start(state_dir, serve, "FTP fixture", stale=("commands.log", "control.json"),
                                prepare=make_password)


if __name__ == "__main__":
    sys.exit(fixture_daemon.main(__doc__, start, fixture_daemon.stop))
