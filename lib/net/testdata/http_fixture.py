#!/usr/bin/python3
"""A local web server for the tests of every program that speaks HTTP.

    http_fixture.py start STATE    empty STATE, start detached; STATE/port then reads
                                   "http N\nhttps M\n"
    http_fixture.py stop STATE     ask it to end and wait until it has

The tests' transport sends a mapped host's requests to http://127.0.0.1:N/<host>/<path>;
the first path segment names the host, and each host is the folder STATE/hosts/<host>/ that
the tests fill (names starting with "." are the fixture's own and never served). The same
requests reach https://127.0.0.1:M/ (a self-signed certificate made with `openssl req`).

Per host:
  - objects: GET and HEAD with one byte range ("bytes=a-b", "bytes=a-"), sent with sendfile;
  - the object-storage listing at "/?list-type=2" (ListObjectsV2), in pages of `page_size`
    keys, continued by "continuation-token=page-N";
  - "/file_update.php" answers "ok" (the file list's refresh page);
  - every request is logged as one JSON line (method, path, host, headers, body, the
    client's port) to STATE/requests.jsonl and, when the host folder exists, to its
    ".requests.jsonl".

Misbehaviour and modes, from the host's ".control.json" (read at each request; any key may
be left out; "paths" are the part after the host, with or without the query):
  ignore_range: true             answer ranges with the whole object (200)
  ignore_range_after: n          honour the first n range requests, then as ignore_range
  head_no_length: true           HEAD replies carry no Content-Length
  head_length: n                 HEAD replies say the object has n bytes
  no_content_length: true        GET replies carry none either; the body ends with the connection
  shift_content_range: k         Content-Range says a+k-b+k (the body is bytes a-b)
  short_body: k                  send k bytes fewer than announced, then close
  drop_after_ranges: n           after n range replies, cut the next one off mid-body
  status: code | {path: code}    answer that status with a short text
  head_status: code              HEAD answers that status
  broken_xml: true               the listing is cut off inside an element
  listing_pages: [xml, ...]      serve these texts as listing pages 1, 2, … instead
  page_size: n                   listing keys per page (default 1000)
  last_modified: {key: iso}      a key's LastModified (default: the file's time)
  redirect: {path: [code, location]}
  hold: {path: name}             hold the reply until STATE/<name> exists (at most 120 s)
  hold_body: {path: [n, name]}   send an object's headers and its first n bytes, then hold the
                                 rest until STATE/<name> exists (at most 120 s)
  header_flood: {path: n}        put header lines of about n bytes in all before the reply's own
  header_drip: {path: [lines, ms]}
                                 send that many short header lines one by one, ms apart, before
                                 the reply's own (the drip ends when the client goes away)
  stream: {path: {status, location, length, bytes, piece, every_ms}}
                                 a made-up body ("s" bytes): `bytes` of it, or without end
                                 (ended after STREAM_CAP bytes, so that a client that never
                                 stops still ends), in pieces of `piece` bytes (default 16384)
                                 `every_ms` apart (default 0); Content-Length `length` when
                                 given (otherwise none: the connection ends the body); status
                                 (default 200) and Location as given. How it ended goes to the
                                 host's ".streams.jsonl": {"path", "sent", "cut"}, cut when the
                                 client closed the connection first; the server's send buffer
                                 is kept small, so "sent" is close to what the client took
  delay_ms: ms | {path: ms}      wait before replying
  map: {path: file}              serve a file from elsewhere (pages, scripts; relative to STATE)
  content_type: {path: text}     the Content-Type of a reply
  attachment: true | {path: true}
                                 GET replies of objects carry "Content-Disposition: attachment"
                                 with the object's name, so that a browser saves them
  baidu: {client_id, client_secret, appid, key}
                                 the web services' stand-in: POST "/oauth/2.0/token" checks
                                 the form's grant and credentials and answers a token or an
                                 OAuth error; POST "/api/trans/vip/translate" checks appid and
                                 the MD5 sign (appid + q + salt + key) and answers one
                                 trans_result per line of q ("dst" is "<to>:" + the line),
                                 or error_code 54001 / 52003
The counters of ignore_range_after and drop_after_ranges start again when the control
file's text changes.
"""
import email.utils
import hashlib
import http.server
import json
import os
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse
from xml.sax.saxutils import escape

sys.dont_write_bytecode = True  # the shared module stays a plain file in the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "tools"))
import fixture_daemon  # noqa: E402

LIFETIME_SECONDS = 4 * 3600
STREAM_CAP = 256 * 1024 * 1024
NAMESPACE = "http://obs.example.com/doc/2015-06-30/"

state_dir = None
log_lock = threading.Lock()
counters_lock = threading.Lock()
counters = {}  # host -> [control text, range replies so far]


def content_type_of(name):
    ext = os.path.splitext(name)[1].lower()
    return {
        ".xml": "application/xml",
        ".txt": "text/plain; charset=utf-8",
        ".html": "text/html; charset=utf-8",
        ".htm": "text/html; charset=utf-8",
        ".js": "application/javascript",
        ".json": "application/json",
        ".css": "text/css",
    }.get(ext, "application/octet-stream")


def by_path(table, path, full):
    """The entry of a {path: value} table for this request, or a lone value for every path."""
    if not isinstance(table, dict):
        return table
    if full in table:
        return table[full]
    return table.get(path)


def iso_time(seconds):
    return time.strftime("%Y-%m-%dT%H:%M:%S.000Z", time.gmtime(seconds))


def wait_for_release(name):
    release = os.path.join(state_dir, os.path.basename(str(name)))
    deadline = time.time() + 120
    while not os.path.exists(release) and time.time() < deadline:
        time.sleep(0.02)


def host_folder(host):
    if not host or host.startswith(".") or "/" in host or "\\" in host:
        return None
    return os.path.join(state_dir, "hosts", host)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    server_version = "qm-fixture"
    sys_version = ""

    def log_message(self, *args):
        pass

    # ---- request pieces -------------------------------------------------------------------
    def split(self):
        parsed = urllib.parse.urlsplit(self.path)
        segments = parsed.path.split("/", 2)
        host = urllib.parse.unquote(segments[1]) if len(segments) > 1 else ""
        rest = "/" + (segments[2] if len(segments) > 2 else "")
        full = rest + ("?" + parsed.query if parsed.query else "")
        return host, rest, parsed.query, full

    def control(self, folder):
        try:
            with open(os.path.join(folder, ".control.json"), encoding="utf-8") as f:
                text = f.read()
        except OSError:
            return {}, ""
        try:
            return json.loads(text), text
        except ValueError:
            return {}, text

    def log_request_line(self, host, folder, body):
        entry = {
            "method": self.command,
            "path": self.path,
            "host": host,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": body.decode("latin-1"),
            "client_port": self.client_address[1],
            "time": time.time(),
        }
        line = json.dumps(entry, ensure_ascii=False) + "\n"
        with log_lock:
            with open(os.path.join(state_dir, "requests.jsonl"), "a", encoding="utf-8") as f:
                f.write(line)
            if folder and os.path.isdir(folder):
                with open(os.path.join(folder, ".requests.jsonl"), "a", encoding="utf-8") as f:
                    f.write(line)

    def read_body(self):
        length = int(self.headers.get("Content-Length") or 0)
        return self.rfile.read(length) if length > 0 else b""

    # ---- replies --------------------------------------------------------------------------
    def send_response(self, code, message=None):
        super().send_response(code, message)
        extra = getattr(self, "extra_headers", None)
        if not extra:
            return
        self.extra_headers = None
        kind, amount = extra
        if kind == "flood":
            line = "X-Flood: " + "f" * 990 + "\r\n"
            count = max(1, int(amount) // len(line))
            self._headers_buffer.append((line * count).encode("latin-1"))
            return
        lines, pause = amount
        self.flush_headers()  # the status line goes first, then each line on its own
        try:
            for i in range(int(lines)):
                self.wfile.write(b"X-Drip-%d: d\r\n" % i)
                self.wfile.flush()
                time.sleep(float(pause) / 1000)
        except OSError:
            self.close_connection = True

    def send_text(self, status, text, content_type="text/plain; charset=utf-8", extra=()):
        data = text.encode("utf-8") if isinstance(text, str) else text
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(data)))
        for k, v in extra:
            self.send_header(k, v)
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(data)

    def handle_any(self):
        host, rest, query, full = self.split()
        folder = host_folder(host)
        body = self.read_body()
        self.log_request_line(host, folder, body)
        control, control_text = self.control(folder) if folder else ({}, "")
        self.extra_headers = None
        flood = by_path(control.get("header_flood", {}), rest, full)
        drip = by_path(control.get("header_drip", {}), rest, full)
        if flood:
            self.extra_headers = ("flood", flood)
        elif drip:
            self.extra_headers = ("drip", drip)

        delay = by_path(control.get("delay_ms", 0), rest, full) or 0
        if delay:
            time.sleep(float(delay) / 1000)
        hold = by_path(control.get("hold", {}), rest, full)
        if hold:
            wait_for_release(hold)

        stream = by_path(control.get("stream", {}), rest, full)
        if stream is not None:
            self.send_stream(folder, full, stream)
            return
        status = control.get("status")
        status = by_path(status, rest, full) if status is not None else None
        if self.command == "HEAD" and control.get("head_status"):
            status = control["head_status"]
        if status:
            self.send_text(int(status), "status %s\n" % status)
            return
        redirect = by_path(control.get("redirect", {}), rest, full)
        if redirect:
            code, location = redirect
            self.send_text(int(code), "moved\n", extra=[("Location", location)])
            return
        mapped = by_path(control.get("map", {}), rest, full)
        content_type = by_path(control.get("content_type", {}), rest, full)
        if mapped:
            mapped = os.path.join(state_dir, mapped)  # an absolute path stays as it is
            self.send_object(mapped, os.path.basename(mapped), control, control_text, host, content_type)
            return
        baidu = control.get("baidu")
        if baidu and self.command == "POST" and rest in ("/oauth/2.0/token", "/api/trans/vip/translate"):
            self.send_baidu(baidu, rest, body)
            return
        if rest == "/file_update.php":
            self.send_text(200, "ok\n")
            return
        if rest == "/" and "list-type=2" in query and folder:
            self.send_listing(folder, query, control)
            return
        if folder:
            relative = urllib.parse.unquote(rest.lstrip("/"))
            parts = [p for p in relative.split("/") if p]
            if parts and not any(p.startswith(".") for p in parts):
                path = os.path.join(folder, *parts)
                if os.path.isfile(path):
                    self.send_object(path, parts[-1], control, control_text, host, content_type)
                    return
        self.send_text(404, "<html><body>404 Not Found</body></html>\n", "text/html; charset=utf-8")

    do_GET = do_HEAD = do_POST = do_PUT = do_DELETE = handle_any

    def send_baidu(self, account, rest, body):
        form = {k: v[0] for k, v in urllib.parse.parse_qs(body.decode("utf-8"), keep_blank_values=True).items()}
        if rest == "/oauth/2.0/token":
            if form.get("grant_type") != "client_credentials" or form.get("client_id") != account.get(
                    "client_id") or form.get("client_secret") != account.get("client_secret"):
                reply = {"error": "invalid_client", "error_description": "unknown client id"}
                self.send_text(401, json.dumps(reply), "application/json")
                return
            reply = {"refresh_token": "r", "expires_in": 2592000, "access_token": "24.tok" + form["client_id"]}
            self.send_text(200, json.dumps(reply), "application/json")
            return
        if form.get("appid") != account.get("appid"):
            reply = {"error_code": "52003", "error_msg": "UNAUTHORIZED USER"}
        else:
            text = form.get("q", "")
            wanted = hashlib.md5((form["appid"] + text + form.get("salt", "") + account.get("key", "")).encode(
                "utf-8")).hexdigest()
            if form.get("sign") != wanted:
                reply = {"error_code": "54001", "error_msg": "Invalid Sign"}
            else:
                to = form.get("to", "")
                reply = {"from": form.get("from", ""), "to": to,
                         "trans_result": [{"src": line, "dst": to + ":" + line} for line in text.split("\n")]}
        self.send_text(200, json.dumps(reply, ensure_ascii=False), "application/json")

    def range_count(self, host, control_text, add):
        with counters_lock:
            entry = counters.get(host)
            if entry is None or entry[0] != control_text:
                entry = counters[host] = [control_text, 0]
            before = entry[1]
            entry[1] += add
            return before

    def send_object(self, path, name, control, control_text, host, content_type):
        size = os.path.getsize(path)
        modified = email.utils.formatdate(os.path.getmtime(path), usegmt=True)
        content_type = content_type or content_type_of(name)
        if self.command == "HEAD":
            self.send_response(200)
            self.send_header("Content-Type", content_type)
            if control.get("head_length") is not None:
                self.send_header("Content-Length", str(control["head_length"]))
            elif not control.get("head_no_length"):
                self.send_header("Content-Length", str(size))
            self.send_header("Accept-Ranges", "bytes")
            self.send_header("Last-Modified", modified)
            self.end_headers()
            return
        first, last = 0, size - 1
        status = 200
        wanted = self.headers.get("Range")
        if wanted and wanted.startswith("bytes=") and not control.get("ignore_range"):
            seen = self.range_count(host, control_text, 1)
            after = control.get("ignore_range_after")
            if after is None or seen < int(after):
                a, _, b = wanted[6:].partition("-")
                try:
                    first = int(a)
                    last = min(int(b), size - 1) if b else size - 1
                except ValueError:
                    first, last = 0, size - 1
                if first >= size or first > last:
                    self.send_text(416, "", extra=[("Content-Range", "bytes */%d" % size)])
                    return
                status = 206
                drop = control.get("drop_after_ranges")
                if drop is not None and seen >= int(drop):
                    self.send_cut(path, first, last, size, content_type)
                    return
        count = last - first + 1 if size else 0
        short = int(control.get("short_body") or 0)
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        if control.get("no_content_length"):
            self.send_header("Connection", "close")
            self.close_connection = True
        else:
            self.send_header("Content-Length", str(count))
        if status == 206:
            shift = int(control.get("shift_content_range") or 0)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (first + shift, last + shift, size))
        self.send_header("Accept-Ranges", "bytes")
        self.send_header("Last-Modified", modified)
        _, rest, _, full = self.split()
        if by_path(control.get("attachment", False), rest, full):
            self.send_header("Content-Disposition",
                             "attachment; filename*=UTF-8''" + urllib.parse.quote(name, safe=""))
        self.end_headers()
        if short:
            count = max(0, count - short)
            self.close_connection = True
        held = by_path(control.get("hold_body", {}), rest, full) if self.command == "GET" else None
        if held and count > 0:
            early = min(count, int(held[0]))
            with open(path, "rb") as f:
                self.connection.sendfile(f, first, early)
            wait_for_release(held[1])
            first, count = first + early, count - early
        if count > 0:
            with open(path, "rb") as f:
                self.connection.sendfile(f, first, count)
        if short:
            self.connection.shutdown(2)

    def send_stream(self, folder, full, spec):
        self.send_response(int(spec.get("status", 200)))
        self.send_header("Content-Type", "application/octet-stream")
        if spec.get("location"):
            self.send_header("Location", spec["location"])
        if spec.get("length") is not None:
            self.send_header("Content-Length", str(int(spec["length"])))
        else:
            self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True
        if self.command == "HEAD":
            return
        total = STREAM_CAP if spec.get("bytes") is None else int(spec["bytes"])
        piece = int(spec.get("piece") or 16384)
        pause = float(spec.get("every_ms") or 0) / 1000
        self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 16384)
        block = b"s" * piece
        sent, cut = 0, False
        try:
            while sent < total:
                n = min(piece, total - sent)
                self.wfile.write(block[:n])
                sent += n
                if pause and sent < total:
                    time.sleep(pause)
        except OSError:
            cut = True
        line = json.dumps({"path": full, "sent": sent, "cut": cut}) + "\n"
        with log_lock:
            with open(os.path.join(folder, ".streams.jsonl"), "a", encoding="utf-8") as f:
                f.write(line)

    def send_cut(self, path, first, last, size, content_type):
        count = last - first + 1
        self.send_response(206)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(count))
        self.send_header("Content-Range", "bytes %d-%d/%d" % (first, last, size))
        self.end_headers()
        with open(path, "rb") as f:
            self.connection.sendfile(f, first, count // 2)
        self.close_connection = True
        self.connection.shutdown(2)

    def send_listing(self, folder, query, control):
        params = urllib.parse.parse_qs(query)
        token = (params.get("continuation-token") or [""])[0]
        page = int(token[5:]) if token.startswith("page-") and token[5:].isdigit() else 1
        pages = control.get("listing_pages")
        if pages is not None:
            text = pages[page - 1] if 0 < page <= len(pages) else pages[-1]
        else:
            text = self.listing_text(folder, page, token, control)
        if control.get("broken_xml"):
            text = text[: max(1, text.find("<Key>") + 8)] if "<Key>" in text else text[: len(text) // 2]
        self.send_text(200, text, "application/xml")

    def listing_text(self, folder, page, token, control):
        keys = []
        for root, dirs, files in os.walk(folder):
            dirs[:] = [d for d in dirs if not d.startswith(".")]
            for name in files:
                if name.startswith("."):
                    continue
                path = os.path.join(root, name)
                keys.append((os.path.relpath(path, folder).replace(os.sep, "/"), path))
        keys.sort(key=lambda k: k[0].encode("utf-8"))
        size = int(control.get("page_size") or 1000)
        chosen = keys[(page - 1) * size: page * size]
        truncated = page * size < len(keys)
        stamps = control.get("last_modified", {})
        out = ['<?xml version="1.0" encoding="UTF-8"?>',
               '<ListBucketResult xmlns="%s">' % NAMESPACE,
               "<Name>%s</Name><Prefix></Prefix><MaxKeys>%d</MaxKeys><KeyCount>%d</KeyCount>"
               % (escape(os.path.basename(folder).split(".")[0]), size, len(chosen))]
        if token:
            out.append("<ContinuationToken>%s</ContinuationToken>" % escape(token))
        out.append("<IsTruncated>%s</IsTruncated>" % ("true" if truncated else "false"))
        if truncated:
            out.append("<NextContinuationToken>page-%d</NextContinuationToken>" % (page + 1))
        for key, path in chosen:
            stamp = stamps.get(key) or iso_time(os.path.getmtime(path))
            out.append("<Contents><Key>%s</Key><LastModified>%s</LastModified>"
                       "<ETag>&quot;0&quot;</ETag><Size>%d</Size><StorageClass>STANDARD</StorageClass>"
                       "</Contents>" % (escape(key), stamp, os.path.getsize(path)))
        out.append("</ListBucketResult>")
        return "\n".join(out)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True
    request_queue_size = 64

    def handle_error(self, request, client_address):
        pass  # a client that went away, a refused certificate: nothing to report


def make_certificate():
    cert = os.path.join(state_dir, "cert.pem")
    key = os.path.join(state_dir, "key.pem")
    try:
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key,
                        "-out", cert, "-days", "2", "-subj", "/CN=127.0.0.1",
                        "-addext", "subjectAltName=IP:127.0.0.1"],
                       check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=60)
    except (OSError, subprocess.SubprocessError):
        return None
    return cert, key


def serve():
    os.makedirs(os.path.join(state_dir, "hosts"), exist_ok=True)
    plain = Server(("127.0.0.1", 0), Handler)
    servers = [plain]
    secure_port = 0
    pair = make_certificate()
    if pair:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(*pair)
        secure = Server(("127.0.0.1", 0), Handler)
        secure.socket = context.wrap_socket(secure.socket, server_side=True, do_handshake_on_connect=False)
        servers.append(secure)
        secure_port = secure.server_address[1]
    for s in servers:
        threading.Thread(target=s.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True).start()
    fixture_daemon.write_port(state_dir, "http %d\nhttps %d\n" % (plain.server_address[1], secure_port))
    ends = time.time() + LIFETIME_SECONDS
    stop = os.path.join(state_dir, "stop")
    while time.time() < ends and not os.path.exists(stop) and os.path.isdir(state_dir):
        time.sleep(0.2)
    for name in ("port", "pid"):
        try:
            os.remove(os.path.join(state_dir, name))
        except OSError:
            pass
    os._exit(0)


def ask_to_stop(pid):
    with open(os.path.join(state_dir, "stop"), "w"):
        pass


def clear_state():
    # Everything an earlier run left: its hosts, and the release names and pages the tests
    # wrote beside them. The names carry the test program's process number, which Wine hands
    # out again in the same order, so a release left over would let this run's held reply go
    # at once.
    for name in os.listdir(state_dir):
        subprocess.run(["rm", "-rf", os.path.join(state_dir, name)], check=False)


def start(state):
    global state_dir
    state_dir = state
    return fixture_daemon.start(
        state_dir, serve, "fixture server", stale=("stop", "requests.jsonl"), ask=ask_to_stop,
        prepare=clear_state)


def stop(state):
    global state_dir
    state_dir = state
    return fixture_daemon.stop(state_dir, ask_to_stop)


if __name__ == "__main__":
    sys.exit(fixture_daemon.main(__doc__, start, stop))
