#!/usr/bin/python3
"""Writes the zip fixtures of the zip reader's tests into testdata/zip/, with Info-ZIP's
zip and Python's zipfile (the tools the archives of the users' world come from), and for
each archive that should extract a manifest of what `unzip -d` makes of it and of the top
level of zipfile's names. Run from this folder: /usr/bin/python3 make_zip_fixtures.py
"""
import io
import os
import shutil
import subprocess
import tempfile
import zipfile
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "zip")


def build_tree(root):
    os.makedirs(os.path.join(root, "dir", "sub"))
    with open(os.path.join(root, "a.txt"), "w") as f:
        f.write("hello zip\n" * 50)
    with open(os.path.join(root, "b.bin"), "wb") as f:
        f.write(bytes(range(256)) * 8)
    with open(os.path.join(root, "dir", "inner.txt"), "w") as f:
        f.write("inner\n")
    with open(os.path.join(root, "dir", "sub", "deep.txt"), "w") as f:
        f.write("deep " * 1000)


def info_zip(name, options, files, cwd):
    subprocess.run(["zip", "-q", "-X"] + options + [os.path.join(OUT, name)] + files, cwd=cwd, check=True)


class NoSeek(io.RawIOBase):
    """A stream zipfile cannot seek in, so that it writes data descriptors."""

    def __init__(self, f):
        self.f = f

    def writable(self):
        return True

    def write(self, b):
        return self.f.write(b)


class GbkInfo(zipfile.ZipInfo):
    """Names in code page 936 without the UTF-8 flag, as the users' zip tool writes them."""

    def _encodeFilenameFlags(self):
        return self.filename.encode("gbk"), self.flag_bits & ~0x800


def host_name(n):
    """unzip writes names without the UTF-8 flag as their raw bytes: read those as 936."""
    raw = n.encode("utf-8", "surrogateescape")
    try:
        return raw.decode("utf-8")
    except UnicodeDecodeError:
        return raw.decode("gbk")


def manifest(name):
    """What unzip -d makes of the archive: every path (folders with a final /), sizes and
    CRCs; and the top level of zipfile's names in order of first appearance."""
    path = os.path.join(OUT, name)
    with tempfile.TemporaryDirectory() as d:
        subprocess.run(["unzip", "-q", "-o", path, "-d", d], check=True,
                       env=dict(os.environ, LANG="C.UTF-8"))
        lines = []
        for root, dirs, files in os.walk(d):
            rel = host_name(os.path.relpath(root, d))
            for x in dirs:
                lines.append(os.path.normpath(os.path.join(rel, host_name(x))).replace(os.sep, "\\") + "\\")
            for x in files:
                p = os.path.join(root, x)
                data = open(p, "rb").read()
                lines.append("%s\t%d\t%08x" % (os.path.normpath(os.path.join(rel, host_name(x))).replace(os.sep, "\\"),
                                               len(data), zlib.crc32(data)))
    top = []
    with zipfile.ZipFile(path) as z:
        for n in z.namelist():
            if not (z.getinfo(n).flag_bits & 0x800):
                n = n.encode("cp437").decode("gbk")
            first, sep, rest = n.replace("\\", "/").partition("/")
            folder = "folder" if sep else "file"
            if first not in [t[0] for t in top]:
                top.append((first, folder))
    with open(path + ".manifest", "w", encoding="utf-8", newline="\n") as f:
        for t in top:
            f.write("top\t%s\t%s\n" % t)
        for line in sorted(lines):
            f.write("tree\t%s\n" % line)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    with tempfile.TemporaryDirectory() as t:
        build_tree(t)
        # A folder and two files at the top, .bin stored, the rest deflated.
        info_zip("basic.zip", ["-r", "-n", ".bin"], ["a.txt", "b.bin", "dir"], t)
        # The same with Zip64 records forced.
        info_zip("zip64.zip", ["-r", "-fz"], ["a.txt", "dir"], t)
        # Entries with data descriptors (written to a stream without seeking).
        with open(os.path.join(OUT, "descriptor.zip"), "wb") as raw:
            with zipfile.ZipFile(NoSeek(raw), "w", zipfile.ZIP_DEFLATED) as z:
                z.write(os.path.join(t, "a.txt"), "a.txt")
                z.write(os.path.join(t, "dir", "sub", "deep.txt"), "dir/sub/deep.txt")
                z.writestr(zipfile.ZipInfo("empty.txt"), b"")
    # GBK names without the UTF-8 flag, and UTF-8 names with it.
    with zipfile.ZipFile(os.path.join(OUT, "names.zip"), "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr(GbkInfo("商品归类/说明.txt"), "说明".encode("gbk"))
        z.writestr(GbkInfo("数据.csv"), b"1,2\n")
        z.writestr("中文utf8.txt", "utf8".encode("utf-8"))
    for name in ["basic.zip", "zip64.zip", "descriptor.zip", "names.zip"]:
        manifest(name)

    # Damaged: a changed CRC in both headers of the first entry; a truncated archive.
    data = bytearray(open(os.path.join(OUT, "basic.zip"), "rb").read())
    with zipfile.ZipFile(io.BytesIO(bytes(data))) as z:
        first = z.infolist()[0]
        crc = first.CRC.to_bytes(4, "little")
    bad = bytes(data).replace(crc, bytes(b ^ 0xFF for b in crc))
    open(os.path.join(OUT, "badcrc.zip"), "wb").write(bad)
    open(os.path.join(OUT, "truncated.zip"), "wb").write(bytes(data[: len(data) // 2]))

    # Names reaching outside the target, each after a harmless entry: refused whole.
    for tag, evil in [("dotdot", "../evil.txt"), ("drive", "C:/x.txt"), ("abs", "/abs.txt"),
                      ("climb", "a/../../b.txt"), ("backslash", "..\\evil.txt"),
                      ("unc", "\\\\server\\share\\x.txt"), ("dotblank", "a/.. /b.txt")]:
        with zipfile.ZipFile(os.path.join(OUT, "evil_%s.zip" % tag), "w") as z:
            z.writestr("ok.txt", b"ok")
            z.writestr(evil, b"evil")
    # A symbolic link entry (as Info-ZIP stores one with --symlinks).
    with zipfile.ZipFile(os.path.join(OUT, "evil_symlink.zip"), "w") as z:
        z.writestr("ok.txt", b"ok")
        link = zipfile.ZipInfo("link")
        link.create_system = 3
        link.external_attr = (0o120777 << 16)
        z.writestr(link, b"/etc/passwd")
    # An encrypted entry's flag, and an unknown method: the archive is refused.
    with zipfile.ZipFile(os.path.join(OUT, "method.zip"), "w", zipfile.ZIP_BZIP2) as z:
        z.writestr("ok.txt", b"ok" * 100)


main()
