#!/usr/bin/env python3
"""The preview stepped through row after row, and a kill after a settings change.

Preview: a content search over a tree with text files, pictures, web pages and
a zip whose picture has a plain twin, every group open; then the cursor walks
the rows up and down, a step every second or so, 50 steps: text, picture, web
page, archive member, again and again. The program must live through it and
end with 0.

Kill: a changed setting (the window moved and resized, a search started) is
in config4.ini before the program is killed with SIGKILL; the next start shows
the main window where it was.

usage: previewsteps.py VELMOR OUTPUT_DIR   (logs go to OUTPUT_DIR/e2e-preview)
It starts its own Xvfb display and openbox.
"""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import zipfile

sys.dont_write_bytecode = True  # no cache beside the sources
from desktop import check, failures, geometry, ini_set, ini_text, key, run, wait_exit, wait_gone, wait_window, windows, with_display

VELMOR = os.path.abspath(sys.argv[1])
OUT = os.path.join(os.path.abspath(sys.argv[2]), 'e2e-preview')
STEPS = 50


def activate(wid):
    run('xdotool', 'windowactivate', '--sync', str(wid), check_rc=False)
    time.sleep(0.3)


def picture(path, size, fill):
    run('convert', '-size', size, fill, path)


def padded(head, size, tail):
    return (head + ' ' * max(0, size - len(head) - len(tail)) + tail).encode()


def make_tree(tree):
    """Groups ordered by size so that the walk goes page, picture, text, page, ..."""
    for sub in ('a', 'b'):
        os.makedirs(os.path.join(tree, sub))
    a = os.path.join(tree, 'a')
    for n, (kind, colour) in enumerate((('png', 'blue'), ('jpg', 'red'), ('png', 'green'), ('jpg', 'yellow'))):
        pic = os.path.join(a, 'pic%d.%s' % (n, kind))
        picture(pic, '%dx%d' % (300 + 40 * n, 200), 'plasma:' + colour)
        size = os.path.getsize(pic)
        with open(os.path.join(a, 'page%d.html' % n), 'wb') as f:
            f.write(padded('<html><body><h1>page %d</h1><p>' % n, size + 9, '</p></body></html>\n'))
        with open(os.path.join(a, 'note%d.txt' % n), 'wb') as f:
            f.write(padded('plain words %d' % n, size - 9, '\n'))
    for name in os.listdir(a):
        shutil.copy(os.path.join(a, name), os.path.join(tree, 'b', name))
    # The zip's picture has a plain twin: the member gets a row of its own.
    picture(os.path.join(a, 'member.png'), '64x48', 'xc:purple')
    with zipfile.ZipFile(os.path.join(tree, 'pack.zip'), 'w') as z:
        z.write(os.path.join(a, 'member.png'), 'inner/member.png')


def start(env, args, log_name):
    log = open(os.path.join(OUT, log_name), 'w')
    return subprocess.Popen([VELMOR] + args, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=env['HOME'])


def first_start(env, ini):
    """A first start closed at once: the settings file exists afterwards."""
    app = start(env, [], 'velmor-0.log')
    main = wait_window(r'^Velmor [0-9]', 90)
    if not check(main is not None, 'the main window opens'):
        app.kill()
        return False
    activate(main)
    key('alt+F4')
    rc = wait_exit(app, 60)
    return check(rc == 0 and os.path.exists(ini), 'the first start ends with 0 and writes config4.ini (%s)' % rc)


def preview_steps(env, ini, tree):
    keys = {'ScanArchives': '1', 'ExpandAllGroups': '1'}
    for line in ini_text(ini).splitlines():
        name = line.split('=', 1)[0].strip()
        if re.fullmatch(r'ScanArchive\d+', name):
            keys[name] = '1'
    ini_set(ini, 'DupVerz', keys)
    app = start(env, ['-s4', '-c1', tree], 'velmor-1.log')
    result = wait_window('Search result', 120)
    if not check(result is not None, 'the search opens its result window'):
        app.kill()
        return
    time.sleep(2)
    activate(result)
    key('ctrl+Home')
    # Rows: the root, then each group's row and its two files. The walk goes
    # from file row to file row, down and up again; a group row between two
    # is passed over within the key-repeat window, so it shows nothing.
    rows = 1 + 13 * 3
    files = [r for r in range(rows) if r > 0 and (r - 1) % 3 != 0]
    web = False
    here, index, step_by = 0, -1, 1
    for step in range(STEPS):
        if not 0 <= index + step_by < len(files):
            step_by = -step_by
        index += step_by
        target = files[index]
        moves = abs(target - here)
        run('xdotool', 'key', '--delay', '10', *(['Down' if target > here else 'Up'] * moves))
        here = target
        time.sleep(1.0)
        if app.poll() is not None:
            break
        web = web or bool(run('pgrep', '-P', str(app.pid), '-f', 'QtWebEngineProcess', check_rc=False).strip())
    check(app.poll() is None, 'the program lives through %d preview steps (rc %s)' % (STEPS, app.poll()))
    check(web, 'the preview started its web view')
    if app.poll() is not None:
        return
    activate(result)
    key('alt+F4')
    if wait_window('^Velmor$', 10):
        key('alt+n')
    check(wait_gone(result, 30), 'the result window closes')
    main = wait_window(r'^Velmor [0-9]', 20)
    if check(main is not None, 'the main window is back'):
        activate(main)
        key('alt+F4')
    rc = wait_exit(app, 60)
    check(rc == 0, 'the program ends with 0 after the preview steps (got %s)' % rc)


def killed_after_change(env, ini):
    app = start(env, [], 'velmor-2.log')
    main = wait_window(r'^Velmor [0-9]', 90)
    if not check(main is not None, 'the main window opens for the kill'):
        app.kill()
        return
    # Another place and size than the last close left.
    run('xdotool', 'windowsize', '--sync', str(main), '900', '700', check_rc=False)
    run('xdotool', 'windowmove', '--sync', str(main), '60', '50', check_rc=False)
    time.sleep(1.5)  # the placement is stored a moment after the last change
    before = geometry(main)
    # A search from the main window, its result window closed: the main
    # window was hidden meanwhile and shows again.
    activate(main)
    run('xdotool', 'mousemove', '--window', str(main), '46', '8', 'click', '1', check_rc=False)
    result = wait_window('Search result', 120)
    if check(result is not None, 'the search from the main window opens its result window'):
        time.sleep(2)
        activate(result)
        key('alt+F4')
        if wait_window('^Velmor$', 10):
            key('alt+n')
        check(wait_gone(result, 30), 'the result window closes before the kill')
    main = wait_window(r'^Velmor [0-9]', 20)
    check(main is not None, 'the main window shows again before the kill')
    time.sleep(1)
    app.send_signal(signal.SIGKILL)
    app.wait()
    app = start(env, [], 'velmor-3.log')
    main = wait_window(r'^Velmor [0-9]', 90)
    if check(main is not None, 'the main window opens after the kill'):
        again = geometry(main)
        check(again == before, 'the main window comes back where it was before the kill: %s, was %s'
              % (again, before))
        activate(main)
        key('alt+F4')
    rc = wait_exit(app, 60)
    check(rc == 0, 'the start after the kill ends with 0 (got %s)' % rc)


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    root = tempfile.mkdtemp(prefix='velmor-e2e-preview-')
    home = os.path.join(root, 'home')
    tree = os.path.join(root, 'tree')
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
               XDG_DATA_HOME=os.path.join(home, '.local', 'share'), XDG_CACHE_HOME=os.path.join(home, '.cache'),
               XDG_RUNTIME_DIR=os.path.join(root, 'run'), QT_QPA_PLATFORM='xcb', LANG='C.UTF-8', LANGUAGE='',
               ASAN_OPTIONS='detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0')
    env.pop('LC_ALL', None)
    env['DBUS_SESSION_BUS_ADDRESS'] = 'unix:path=' + os.path.join(root, 'run', 'bus')
    os.makedirs(env['XDG_RUNTIME_DIR'], mode=0o700)
    os.makedirs(home)
    make_tree(tree)
    ini = os.path.join(home, '.local', 'share', 'Velmor', 'config4.ini')
    wm = subprocess.Popen(['openbox'], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1)
    try:
        if first_start(env, ini):
            preview_steps(env, ini, tree)
            killed_after_change(env, ini)
    finally:
        wm.terminate()
        wm.wait()
        shutil.rmtree(root, ignore_errors=True)
    if failures:
        print('%d check(s) failed; logs in %s' % (len(failures), OUT))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(with_display(main))
