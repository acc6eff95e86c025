#!/usr/bin/env python3
"""Opens the first document in LibreOffice Writer and compares it with the
second (Edit > Track Changes > Compare), then leaves Writer to the user.

compare_documents.py --office SOFFICE [--caption TEXT] [--timeout SECONDS] -- FILE1 FILE2

Exit status 0 once Writer shows the comparison; otherwise the office it started
is ended, and one line on stderr gives the reason: 2 the office did not answer
within the time limit, 3 Writer cannot open the first document, 4 the compare
failed.
"""
import argparse
import os
import signal
import subprocess
import sys
import tempfile
import threading
import time
import uno
from com.sun.star.beans import PropertyValue


# The word processor's revision marks as the compare sets them: inserted text
# red and underlined, deleted text grey (50 %).
REVISION_DISPLAY = (
    ("Insert", "Color", 0xFF0000),
    ("Insert", "Attribute", 3),
    ("Delete", "Color", 0x808080),
)


def write_revision_colours(profile):
    """Writes the revision marks into a new office profile before the office
    starts, so Writer shows the comparison in them from its first view."""
    user = os.path.join(profile, "user")
    os.makedirs(user, exist_ok=True)
    items = "".join(
        '<item oor:path="/org.openoffice.Office.Writer/Revision/TextDisplay/%s">'
        '<prop oor:name="%s" oor:op="fuse"><value>%d</value></prop></item>\n' % entry
        for entry in REVISION_DISPLAY)
    with open(os.path.join(user, "registrymodifications.xcu"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n'
                '<oor:items xmlns:oor="http://openoffice.org/2001/registry" '
                'xmlns:xs="http://www.w3.org/2001/XMLSchema" '
                'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">\n'
                + items + '</oor:items>\n')


def connect_office(pipe, tries=100, alive=None):
    """The component context of the office listening on the pipe, or None
    when it has not answered after the given number of 0.2 s waits, or has
    ended (alive returns False)."""
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(tries):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            if alive is not None and not alive():
                return None
            time.sleep(0.2)
    return None


def end_office(proc):
    """Ends the office and everything it started (its own process group)."""
    if proc.poll() is not None:
        return
    for sig, wait in ((signal.SIGTERM, 5), (signal.SIGKILL, 5)):
        try:
            os.killpg(proc.pid, sig)
        except ProcessLookupError:
            return
        try:
            proc.wait(timeout=wait)
            return
        except subprocess.TimeoutExpired:
            pass


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def fail(proc, code, reason):
    end_office(proc)
    print(reason, file=sys.stderr, flush=True)
    return code


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--office", required=True)
    parser.add_argument("--caption", default="")
    parser.add_argument("--timeout", type=float, default=60.0)
    parser.add_argument("--headless", action="store_true", help="no office window (tests)")
    parser.add_argument("files", nargs=2)
    args = parser.parse_args()
    first, second = (os.path.abspath(f) for f in args.files)

    # A private pipe name: no other local user can drive this office.
    pipe = "velmor%d" % os.getpid()
    profile = tempfile.mkdtemp(prefix="velmor-office-")
    write_revision_colours(profile)
    command = [args.office, "--nologo", "--norestore",
               "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
               "--accept=pipe,name=%s;urp;" % pipe]
    if args.headless:
        command.insert(1, "--headless")
    # Its own process group, so that an office that hangs is ended whole.
    proc = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                            stderr=subprocess.DEVNULL, start_new_session=True)

    # A call into an office that hangs never returns: the watchdog ends the office and this script.
    def too_late():
        fail(proc, 2, "LibreOffice did not answer within %g seconds" % args.timeout)
        os._exit(2)

    watchdog = threading.Timer(args.timeout, too_late)
    watchdog.daemon = True
    watchdog.start()
    ctx = connect_office(pipe, tries=max(1, int(args.timeout / 0.2)), alive=lambda: proc.poll() is None)
    if ctx is None:
        watchdog.cancel()
        if proc.poll() is not None:
            return fail(proc, 2, "LibreOffice ended without answering (exit status %d)" % proc.returncode)
        return fail(proc, 2, "LibreOffice did not answer within %g seconds" % args.timeout)
    try:
        desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
        doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(first), "_blank", 0, ())
    except Exception as e:
        watchdog.cancel()
        return fail(proc, 3, "Writer cannot open the document: %s" % (getattr(e, "Message", "") or type(e).__name__))
    if doc is None or not doc.supportsService("com.sun.star.text.TextDocument"):
        watchdog.cancel()
        return fail(proc, 3, "Writer cannot open the document" if doc is None
                    else "The document is not a text document Writer can compare")
    try:
        frame = doc.getCurrentController().getFrame()
        if args.caption:
            frame.setTitle(args.caption)
        dispatcher = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
        dispatcher.executeDispatch(frame, ".uno:CompareDocuments", "", 0,
                                   (prop("URL", uno.systemPathToFileUrl(second)),))
        frame.getContainerWindow().setVisible(True)
    except Exception as e:
        watchdog.cancel()
        return fail(proc, 4, "The compare failed: %s" % (getattr(e, "Message", "") or type(e).__name__))
    watchdog.cancel()
    return 0


if __name__ == "__main__":
    sys.exit(main())
