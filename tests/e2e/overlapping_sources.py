#!/usr/bin/env python3
"""Overlapping source folders given on the command line with no display to
show a box on: the start check's message goes to stderr and the program
ends with 2 at once, instead of waiting on a box no one can answer."""
import os
import shutil
import subprocess
import sys
import tempfile

VELMOR = os.path.abspath(sys.argv[1])


def main():
    root = tempfile.mkdtemp(prefix='velmor-overlap-')
    failures = []
    try:
        home = os.path.join(root, 'home')
        os.makedirs(home)
        run_dir = os.path.join(root, 'run')
        os.makedirs(run_dir, mode=0o700)
        env = dict(os.environ)
        env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
                   XDG_DATA_HOME=os.path.join(home, '.local', 'share'),
                   XDG_CACHE_HOME=os.path.join(home, '.cache'), XDG_RUNTIME_DIR=run_dir,
                   QT_QPA_PLATFORM='offscreen', LANG='C.UTF-8', LANGUAGE='',
                   DBUS_SESSION_BUS_ADDRESS='unix:path=' + os.path.join(run_dir, 'bus'),
                   ASAN_OPTIONS='detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0')
        env.pop('DISPLAY', None)
        env.pop('WAYLAND_DISPLAY', None)
        env.pop('LC_ALL', None)
        tree = os.path.join(root, 'tree')
        a = os.path.join(tree, 'a')
        os.makedirs(os.path.join(a, 'sub'))
        for name in ('x', os.path.join('sub', 'y')):
            with open(os.path.join(a, name), 'wb') as f:
                f.write(b'same')
        link = os.path.join(tree, 'link')
        os.symlink(a, link)
        cases = (
            ('a folder and its subfolder', [a, os.path.join(a, 'sub')]),
            ('a folder and a link to it', [a, link]),
        )
        for what, folders in cases:
            try:
                p = subprocess.run([VELMOR, '-s4', '-c1'] + folders, capture_output=True, text=True, env=env,
                                   cwd=root, timeout=120, stdin=subprocess.DEVNULL)
            except subprocess.TimeoutExpired:
                failures.append('%s: the program still runs after 120 s' % what)
                continue
            if p.returncode != 2:
                failures.append('%s: exit %s, not 2 (stderr: %r)' % (what, p.returncode, p.stderr))
            said = [line for line in p.stderr.splitlines() if line.startswith('velmor: ')]
            if len(said) != 1 or a not in said[0] or folders[1] not in said[0]:
                failures.append('%s: stderr does not say which folders overlap: %r' % (what, p.stderr))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    for failure in failures:
        print('FAIL: ' + failure)
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
