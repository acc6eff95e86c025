#!/usr/bin/env python3
"""The compare script's failures: an office that never answers is ended after
the time limit, and a document Writer cannot open ends the office with the
reason. Skipped (77) without the office's Python bridge; the second case also
needs LibreOffice Writer."""
import os
import shutil
import subprocess
import sys
import tempfile
import struct
import time
import zlib

try:
    import uno  # noqa: F401
except ImportError:
    print("python3-uno is not installed")
    sys.exit(77)

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "compare_documents.py")


def png():
    """A real 2 x 1 picture: Writer has no import for it (a garbled one it would read as text)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", 2, 1, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(b"\0\xff\0\0\0\xff\0")) + chunk(b"IEND", b""))


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    # A zombie is gone for our purpose.
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ")[-1][0] != "Z"
    except OSError:
        return False


def run(office, first, second, timeout, extra=()):
    started = time.monotonic()
    p = subprocess.run([sys.executable, SCRIPT, "--office", office, "--timeout", str(timeout), *extra,
                        "--", first, second], capture_output=True, text=True, timeout=timeout + 60)
    return p.returncode, p.stderr.strip(), time.monotonic() - started


def main():
    failures = 0
    work = tempfile.mkdtemp(prefix="velmor-compare-test-")
    try:
        a, b = os.path.join(work, "a.doc"), os.path.join(work, "b.doc")
        with open(b, "w") as f:
            f.write("text\n")

        # An office that never answers: ended after the limit, with the reason.
        fake = os.path.join(work, "soffice")
        pidfile = os.path.join(work, "office.pid")
        with open(fake, "w") as f:
            f.write("#!/bin/sh\necho $$ > '%s'\nexec sleep 600\n" % pidfile)
        os.chmod(fake, 0o755)
        with open(a, "w") as f:
            f.write("text\n")
        code, reason, took = run(fake, a, b, 2)
        pid = int(open(pidfile).read())
        if code != 2 or "did not answer" not in reason or alive(pid) or took > 30:
            print("FAIL: stuck office: exit %d, %r, alive %s, %.1f s" % (code, reason, alive(pid), took))
            failures += 1
            if alive(pid):
                os.kill(pid, 9)

        # A picture under a document's name: Writer cannot compare it.
        office = shutil.which("soffice") or shutil.which("libreoffice")
        if not office:
            print("LibreOffice is not installed: the unreadable document is not tried")
        else:
            with open(a, "wb") as f:
                f.write(png())
            code, reason, took = run(office, a, b, 120, ("--headless",))
            if code != 3 or not reason:
                print("FAIL: unreadable document: exit %d, %r" % (code, reason))
                failures += 1
            else:
                print("unreadable document: %s (%.1f s)" % (reason, took))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
