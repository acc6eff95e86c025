#!/usr/bin/env python3
"""Checks that LibreOffice takes the revision marks the compare script writes
into its profile. Skipped (77) where LibreOffice Writer or its Python bridge is
not installed."""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

try:
    import uno
    import compare_documents
except ImportError:
    print("python3-uno is not installed")
    sys.exit(77)

office = shutil.which("soffice") or shutil.which("libreoffice")
if not office:
    print("LibreOffice is not installed")
    sys.exit(77)


def main():
    profile = tempfile.mkdtemp(prefix="velmor-office-test-")
    pipe = "velmortest%d" % os.getpid()
    compare_documents.write_revision_colours(profile)
    proc = subprocess.Popen([office, "--headless", "--invisible", "--nologo", "--norestore",
                             "-env:UserInstallation=" + uno.systemPathToFileUrl(profile),
                             "--accept=pipe,name=%s;urp;" % pipe],
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        ctx = compare_documents.connect_office(pipe, tries=300)
        if ctx is None:
            print("FAIL: LibreOffice did not answer")
            return 1
        provider = ctx.ServiceManager.createInstanceWithContext(
            "com.sun.star.configuration.ConfigurationProvider", ctx)
        failures = 0
        for group, name, value in compare_documents.REVISION_DISPLAY:
            access = provider.createInstanceWithArguments(
                "com.sun.star.configuration.ConfigurationAccess",
                (compare_documents.prop("nodepath", "/org.openoffice.Office.Writer/Revision/TextDisplay/" + group),))
            got = access.getPropertyValue(name)
            if got != value:
                print("FAIL: %s/%s is %r, not %r" % (group, name, got, value))
                failures += 1
        try:
            ctx.ServiceManager.createInstanceWithContext("com.sun.star.frame.Desktop", ctx).terminate()
        except Exception:
            pass  # the bridge goes down with the office
        print("revision marks taken: %d of %d" % (len(compare_documents.REVISION_DISPLAY) - failures,
                                                   len(compare_documents.REVISION_DISPLAY)))
        return 1 if failures else 0
    finally:
        try:
            proc.wait(timeout=30)
        except subprocess.TimeoutExpired:
            proc.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
