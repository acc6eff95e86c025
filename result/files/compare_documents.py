#!/usr/bin/env python3
"""Opens the first document in LibreOffice Writer and compares it with the
second (Edit > Track Changes > Compare), then leaves Writer to the user.

compare_documents.py --office SOFFICE [--caption TEXT] -- FILE1 FILE2
"""
import argparse
import os
import subprocess
import sys
import tempfile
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


def connect_office(pipe, tries=100):
    """The component context of the office listening on the pipe, or None
    when it has not answered after the given number of 0.2 s waits."""
    local = uno.getComponentContext()
    resolver = local.ServiceManager.createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local)
    for _ in range(tries):
        try:
            return resolver.resolve("uno:pipe,name=%s;urp;StarOffice.ComponentContext" % pipe)
        except Exception:
            time.sleep(0.2)
    return None


def prop(name, value):
    p = PropertyValue()
    p.Name = name
    p.Value = value
    return p


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--office", required=True)
    parser.add_argument("--caption", default="")
    parser.add_argument("files", nargs=2)
    args = parser.parse_args()
    first, second = (os.path.abspath(f) for f in args.files)

    # A private pipe name: no other local user can drive this office.
    pipe = "velmor%d" % os.getpid()
    profile = tempfile.mkdtemp(prefix="velmor-office-")
    write_revision_colours(profile)
    subprocess.Popen([args.office, "--nologo", "--norestore",
                      "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                      "--accept=pipe,name=%s;urp;" % pipe], stdin=subprocess.DEVNULL)
    ctx = connect_office(pipe)
    if ctx is None:
        print("LibreOffice did not answer", file=sys.stderr)
        return 2
    desktop = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx)
    doc = desktop.loadComponentFromURL(uno.systemPathToFileUrl(first), "_blank", 0, ())
    if doc is None:
        print("cannot open (%s)" % first, file=sys.stderr)
        return 3
    frame = doc.getCurrentController().getFrame()
    if args.caption:
        frame.setTitle(args.caption)
    dispatcher = ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.DispatchHelper", ctx)
    dispatcher.executeDispatch(frame, ".uno:CompareDocuments", "", 0,
                               (prop("URL", uno.systemPathToFileUrl(second)),))
    frame.getContainerWindow().setVisible(True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
