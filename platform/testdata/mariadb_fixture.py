#!/usr/bin/python3
"""A local MariaDB server for the database tests of both builds (Debian's mariadb-server and
odbc-mariadb).

    mariadb_fixture.py start STATE    start detached; STATE/port then reads
                                      "mariadb ADDRESS 3306 SILENT\n"
    mariadb_fixture.py stop STATE     ask it to end and wait until it has

Each start makes a fresh data folder (STATE/data) and listens on port 3306 of a random
address in 127.0.0.0/8 (the library's MySQL connection string names no port) and on the
socket STATE/mysqld.sock. Port SILENT of the same address accepts connections and never
answers (a login that hangs). It holds the database "qmtest" (utf8mb4) and the user "qmuser",
whose password (STATE/password, made at each start) holds ";" and "}", allowed from any
host. STATE/odbc/odbcinst.ini names the driver "MySQL ODBC 8.0 Unicode Driver" for
libmaodbc.so; tests point unixODBC there through ODBCSYSINI (ODBCINI names an empty
STATE/odbc/odbc.ini), natively and under Wine, whose odbc32 calls the system's unixODBC.

Tables, for reading only (a test that writes makes tables of its own):
  goods(id INT, name VARCHAR(40), amount DECIMAL(12,2), made DATE, qty BIGINT, rate DOUBLE)
        three rows: Chinese text, a NULL in every column of row 2, a BIGINT beyond 2^53
  empty_goods   the same columns, no rows
  `a``b`(x INT) one row (x = 7): a name with a backtick
  bulk(id INT, name VARCHAR(20), amount DECIMAL(12,2), made DATE, rate DOUBLE)
        100,000 rows, for the benchmarks
The fixture ends by itself after a few hours.
"""
import os
import secrets
import shutil
import signal
import socket
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # the shared module stays a plain file in the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))
import fixture_daemon  # noqa: E402

LIFETIME_SECONDS = 4 * 3600
DRIVER_NAME = "MySQL ODBC 8.0 Unicode Driver"
DRIVER_PATHS = ("/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so", "/usr/lib/odbc/libmaodbc.so")

INIT_SQL = """
DROP USER IF EXISTS ''@'localhost';
DROP USER IF EXISTS ''@'%(hostname)s';
CREATE DATABASE qmtest CHARACTER SET utf8mb4;
CREATE USER 'qmuser'@'%%' IDENTIFIED BY '%(password)s';
GRANT ALL ON qmtest.* TO 'qmuser'@'%%';
USE qmtest;
CREATE TABLE goods (id INT, name VARCHAR(40), amount DECIMAL(12,2), made DATE, qty BIGINT, rate DOUBLE);
INSERT INTO goods VALUES (1, '报关单', 12.50, '2024-01-05', 9007199254740993, 1.5),
                         (2, NULL, NULL, NULL, NULL, NULL),
                         (3, 'tab\\there', -0.01, '1999-12-31', -5, -2.25);
CREATE TABLE empty_goods LIKE goods;
CREATE TABLE `a``b` (x INT);
INSERT INTO `a``b` VALUES (7);
CREATE TABLE bulk (id INT, name VARCHAR(20), amount DECIMAL(12,2), made DATE, rate DOUBLE);
INSERT INTO bulk SELECT seq, CONCAT('item', seq), seq / 100, DATE('2024-01-01') + INTERVAL (seq MOD 365) DAY,
                        seq * 0.5 FROM seq_1_to_100000;
"""


def server_options(state_dir):
    options = ["--no-defaults", "--datadir=" + os.path.join(state_dir, "data"),
               "--innodb-log-file-size=8M", "--innodb-buffer-pool-size=32M"]
    if os.geteuid() == 0:
        options.append("--user=root")  # the server refuses root otherwise
    return options


def free_address():
    for _ in range(50):
        address = "127.%d.%d.%d" % tuple(secrets.randbelow(254) + 1 for _ in range(3))
        probe = socket.socket()
        try:
            probe.bind((address, 3306))
            return address
        except OSError:
            continue
        finally:
            probe.close()
    raise RuntimeError("no free address for port 3306")


def prepare(state_dir):
    data = os.path.join(state_dir, "data")
    shutil.rmtree(data, ignore_errors=True)
    subprocess.run(["mariadb-install-db"] + server_options(state_dir) +
                   ["--auth-root-authentication-method=normal", "--skip-test-db"],
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                   check=True, timeout=120)
    odbc = os.path.join(state_dir, "odbc")
    os.makedirs(odbc, exist_ok=True)
    driver = next((p for p in DRIVER_PATHS if os.path.exists(p)), DRIVER_PATHS[0])
    with open(os.path.join(odbc, "odbcinst.ini"), "w") as f:
        f.write("[%s]\nDriver=%s\n" % (DRIVER_NAME, driver))
    open(os.path.join(odbc, "odbc.ini"), "w").close()
    # Letters and digits, with the two characters that a connection string must escape.
    password = secrets.token_hex(4) + ";}" + secrets.token_hex(4)
    path = os.path.join(state_dir, "password")
    with open(os.open(path, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600), "w") as f:
        f.write(password + "\n")


def serve(state_dir):
    sock = os.path.join(state_dir, "mysqld.sock")
    address = free_address()
    log = open(os.path.join(state_dir, "server.log"), "a")
    server = subprocess.Popen(
        ["mariadbd"] + server_options(state_dir) +
        ["--bind-address=" + address, "--port=3306", "--socket=" + sock,
         "--pid-file=" + os.path.join(state_dir, "mariadbd.pid"), "--skip-log-bin",
         "--log-error=" + os.path.join(state_dir, "server.err")],
        stdin=subprocess.DEVNULL, stdout=log, stderr=log)

    def end(*_):
        server.terminate()
        try:
            server.wait(timeout=30)
        except subprocess.TimeoutExpired:
            server.kill()
        os._exit(0)

    signal.signal(signal.SIGTERM, end)
    threading.Timer(LIFETIME_SECONDS, lambda: os.kill(os.getpid(), signal.SIGTERM)).start()
    client = ["mariadb", "--no-defaults", "--socket=" + sock, "-uroot"]
    deadline = time.time() + 60
    while time.time() < deadline and server.poll() is None:
        if subprocess.run(client + ["-e", "SELECT 1"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            break
        time.sleep(0.1)
    else:
        end()
    password = open(os.path.join(state_dir, "password")).read().strip()
    sql = INIT_SQL % {"password": password.replace("\\", "\\\\").replace("'", "''"),
                      "hostname": socket.gethostname().replace("'", "''")}
    if subprocess.run(client, input=sql.encode(), stdout=log, stderr=log).returncode != 0:
        end()
    silent = socket.socket()
    silent.bind((address, 0))
    silent.listen(64)  # the system completes the handshakes; nothing ever answers
    fixture_daemon.write_port(state_dir, "mariadb %s 3306 %d\n" % (address, silent.getsockname()[1]))
    while server.poll() is None:
        time.sleep(0.2)
    os._exit(0)


def start(state_dir):
    return fixture_daemon.start(state_dir, lambda: serve(state_dir), "MariaDB fixture",
                                stale=("password",), prepare=lambda: prepare(state_dir),
                                wait_seconds=120)


if __name__ == "__main__":
    sys.exit(fixture_daemon.main(__doc__, start, lambda s: fixture_daemon.stop(s, wait_seconds=30)))
