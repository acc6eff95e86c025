#!/usr/bin/env python3
"""The program as a person uses it, on an X display with a window manager.

Starts the built velmor with a fresh home, adds a folder on the source page,
ticks and unticks it, searches by content with zip archives opened, checks the
result window, checks all but the newest file of each group (one of them with a
250-byte name), moves them to the trash with the file manager, closes the
window, searches again, closes, quits and starts once more. Then it checks the
exit codes, the files, the trash (gio lists it too), the stored settings and
the main window's place. On the method page the method goes to similar
pictures and back from the keyboard. A second instance starts while the first
runs. A result window opens a menu with Alt and its letter and finds a file in a
collapsed group from the find bar Ctrl+F shows. On a screen of its own (1600x1000) at scale 1 and 2 the main window, its
quick start and help, the result window and the file manager open inside the
screen with minimum sizes that fit. Down walks a mixed result (web pages among
the rows) row by row; a trash run over 2,400 files shows its percent going on;
an installed copy writes its language file into the data folder. Last it
switches the language to German from the menu, and starts with a language
stored whose file does not ship.

usage: firsthour.py VELMOR OUTPUT_DIR   (grabs and logs go to OUTPUT_DIR/e2e)
It starts its own Xvfb display.

Clicks land at places measured on the program's default window size under the
test display (1280x1024, DejaVu fonts); menus are walked with the keys. Grabs
are read from the screen (desktop.grab), not with ImageMagick's import.
"""

import datetime
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

sys.dont_write_bytecode = True  # no cache beside the sources
from desktop import check, failures, geometry, grab, ini_set, key, run, wait_exit, wait_gone, wait_window, windows, with_display

VELMOR = os.path.abspath(sys.argv[1])
OUT = os.path.join(os.path.abspath(sys.argv[2]), 'e2e')
HIGHLIGHT = (48, 140, 198)  # the style's selection colour
LONG_NAME = 'b_long_' + '\u00e9' * 119 + 'x.txt'  # 250 bytes in UTF-8


# --- windows, input and grabs -----------------------------------------------------------

def click(wid, rx, ry):
    x, y, _, _ = geometry(wid)
    run('xdotool', 'mousemove', str(x + rx), str(y + ry))
    time.sleep(0.15)
    run('xdotool', 'click', '1')
    time.sleep(0.5)


def close_window(wid):
    """Alt+F4, as the window manager closes a window."""
    run('xdotool', 'windowactivate', '--sync', str(wid), check_rc=False)
    time.sleep(0.3)
    key('alt+F4')


class Shot:
    """A grab of a window: pixels by position relative to the window."""

    def __init__(self, wid, name):
        self.w, self.h, self.pixels = grab(wid)
        png = os.path.join(OUT, name + '.png')
        subprocess.run(['convert', 'ppm:-', png], input=b'P6 %d %d 255\n' % (self.w, self.h) + self.pixels,
                       capture_output=True, check=True)

    def at(self, x, y):
        i = (y * self.w + x) * 3
        return tuple(self.pixels[i:i + 3])

    def colours(self, x0, y0, x1, y1):
        seen = set()
        for y in range(max(0, y0), min(self.h, y1), 2):
            for x in range(max(0, x0), min(self.w, x1), 2):
                seen.add(self.at(x, y))
        return len(seen)


def selected_row_tick_box(shot):
    """The tick box of the selected row of the source list: (x0, y0, x1, y1) or None."""
    def band_row(y):
        # The path is drawn whole over the band, so a good part of it is text.
        return sum(1 for x in range(0, 250, 2) if shot.at(x, y) == HIGHLIGHT) > 25
    rows = [y for y in range(60, min(400, shot.h)) if band_row(y)]
    if not rows:
        return None
    top, bottom = rows[0], rows[0]
    while bottom + 1 < shot.h and band_row(bottom + 1):
        bottom += 1
    middle = (top + bottom) // 2
    # The box is the first stretch of other colours inside the highlighted row.
    band = [x for x in range(0, 100) if shot.at(x, middle) == HIGHLIGHT]
    if not band:
        return None
    left = band[0]
    while left < 100 and shot.at(left, middle) == HIGHLIGHT:
        left += 1
    right = left
    while right + 1 < 100 and shot.at(right + 1, middle) != HIGHLIGHT:
        right += 1
    if right - left < 6:
        return None
    return left, top + 1, right, bottom - 1


def ticked(shot, box):
    """A tick mark is dark pixels well inside the box."""
    x0, y0, x1, y1 = box
    dark = 0
    for y in range(y0 + 3, y1 - 2):
        for x in range(x0 + 3, x1 - 2):
            if sum(shot.at(x, y)) < 200:
                dark += 1
    return dark >= 4


# --- files ------------------------------------------------------------------------------

def write(path, data, year):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(data)
    t = datetime.datetime(year, 6, 1, 12, 0, 0).timestamp()
    os.utime(path, (t, t))


def ini_sections(path):
    text = open(path, 'rb').read().decode('utf-16')
    sections, current = {}, None
    for line in text.splitlines():
        line = line.strip()
        if line.startswith('[') and line.endswith(']'):
            current = sections.setdefault(line[1:-1], {})
        elif current is not None and '=' in line:
            k, v = line.split('=', 1)
            current[k] = v[1:-1] if len(v) >= 2 and v[0] == '"' and v[-1] == '"' else v
    return sections


def main():
    shutil.rmtree(OUT, ignore_errors=True)
    os.makedirs(OUT)
    root = tempfile.mkdtemp(prefix='velmor-e2e-')
    home = os.path.join(root, 'home')
    tree = os.path.join(root, 'tree')
    data = os.path.join(home, '.local', 'share', 'Velmor')
    trash = os.path.join(home, '.local', 'share', 'Trash')
    env = dict(os.environ)
    env.update(HOME=home, XDG_CONFIG_HOME=os.path.join(home, '.config'),
               XDG_DATA_HOME=os.path.join(home, '.local', 'share'), XDG_CACHE_HOME=os.path.join(home, '.cache'),
               XDG_RUNTIME_DIR=os.path.join(root, 'run'), QT_QPA_PLATFORM='xcb', LANG='C.UTF-8', LANGUAGE='',
               # Qt WebEngine frees with another size than it allocated (not ours).
               ASAN_OPTIONS='detect_leaks=0:new_delete_type_mismatch=0:alloc_dealloc_mismatch=0')
    env.pop('LC_ALL', None)
    # No session bus: without an address libdbus forks the program to run its
    # autolaunch helper, and a child forked from a program under ASan can spin
    # for ever in the allocator's lock while the parent waits for it.
    env['DBUS_SESSION_BUS_ADDRESS'] = 'unix:path=' + os.path.join(root, 'run', 'bus')
    os.makedirs(env['XDG_RUNTIME_DIR'], mode=0o700)
    os.makedirs(home)

    # A zip member equal to a plain file (the member the older, so the mark
    # falls on it and the plain file stays); three plain copies of another.
    write(os.path.join(tree, 'plain', 'a.txt'), b'a' * 3000, 2020)
    write(os.path.join(root, 'staging', 'docs', 'a.txt'), b'a' * 3000, 2005)
    write(os.path.join(tree, 'plain', 'b_old.txt'), b'b' * 5000, 2001)
    write(os.path.join(tree, 'plain', 'b_mid.txt'), b'b' * 5000, 2010)
    write(os.path.join(tree, 'plain', 'b_new.txt'), b'b' * 5000, 2022)
    write(os.path.join(tree, 'plain', 'lone.txt'), b'l' * 4000, 2010)
    # A fourth copy whose name takes 250 bytes: its trash entry would be 260.
    write(os.path.join(tree, 'plain', LONG_NAME), b'b' * 5000, 2003)
    subprocess.run(['7z', 'a', '-bd', '-spd', '--', os.path.join(tree, 'pack.zip'), 'docs/a.txt'],
                   cwd=os.path.join(root, 'staging'), capture_output=True, check=True, stdin=subprocess.DEVNULL)

    # --help: the switches, and nothing touched.
    p = subprocess.run([VELMOR, '--help'], capture_output=True, text=True, env=env, timeout=30)
    check(p.returncode == 0 and '-s9' in p.stdout and '--help' in p.stdout, '--help prints the switches, exit 0')
    check(not os.path.exists(data), '--help creates no data folder')

    wm = None
    if shutil.which('openbox'):
        wm = subprocess.Popen(['openbox'], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(1)
    log = open(os.path.join(OUT, 'velmor-1.log'), 'w')
    app = subprocess.Popen([VELMOR], env=env, stdout=log, stderr=subprocess.STDOUT, cwd=root)
    try:
        first_run(app, tree)
        rc = wait_exit(app)
        check(rc == 0, 'the program ends with 0 (got %s)' % rc)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()

    # What is on disk.
    plain = os.path.join(tree, 'plain')
    check(sorted(os.listdir(plain)) == ['a.txt', 'b_new.txt', 'lone.txt'],
          'the checked copies are gone, the newest and the rest stay: %s' % sorted(os.listdir(plain)))
    check(os.path.exists(os.path.join(tree, 'pack.zip')), 'the archive stays')
    files = sorted(os.listdir(os.path.join(trash, 'files'))) if os.path.isdir(os.path.join(trash, 'files')) else []
    short = [name for name in files if name.startswith('b_long_')]
    check(sorted(set(files) - set(short)) == ['b_mid.txt', 'b_old.txt'] and len(short) == 1,
          'the trash holds the three moved files: %s' % files)
    for name in files:
        info = os.path.join(trash, 'info', name + '.trashinfo')
        text = open(info).read() if os.path.exists(info) else ''
        original = LONG_NAME if name in short else name
        check('Path=' + urllib.parse.quote(os.path.join(plain, original), safe='/') + '\n' in text,
              'the trash knows where %s came from' % name[:20])
    if short:
        check(len(short[0].encode()) <= 245 and short[0].endswith('.txt'),
              'the long name has a shorter one in the trash, with its extension (%d bytes)' % len(short[0].encode()))
    # The desktop's trash reader lists it by its whole path (every byte above 127 as \\xNN).
    gio_env = dict(env)
    gio_env.pop('DBUS_SESSION_BUS_ADDRESS', None)
    listed = subprocess.run(['dbus-run-session', '--', 'gio', 'trash', '--list'], env=gio_env, capture_output=True,
                            timeout=60).stdout
    paths = [re.sub(rb'\\x([0-9a-f]{2})', lambda m: bytes([int(m.group(1), 16)]), line.split(b'\t', 1)[-1])
             for line in listed.splitlines()]
    check(os.fsencode(os.path.join(plain, LONG_NAME)) in paths, 'gio lists the long-named file by its path')
    # Its Path leads it back.
    if short:
        info = os.path.join(trash, 'info', short[0] + '.trashinfo')
        path = urllib.parse.unquote([l for l in open(info).read().splitlines() if l.startswith('Path=')][0][5:])
        os.rename(os.path.join(trash, 'files', short[0]), path)
        os.remove(info)
        back = os.path.join(plain, LONG_NAME)
        check(os.path.exists(back) and open(back, 'rb').read() == b'b' * 5000, 'the Path restores the long-named file')

    # The last search's log: the zip's member was compared and still has its twin.
    last = os.path.join(data, 'log', 'lastsearch.txt')
    text = open(last, 'rb').read().decode('utf-16', 'replace') if os.path.exists(last) else ''
    check('Files from archives: 1' in text and 'Groups: 1' in text,
          'the last search found the member beside its twin: %s' % [l for l in text.splitlines() if 'rchive' in l or 'Groups' in l])

    # What is stored.
    ini = os.path.join(data, 'config4.ini')
    sections = ini_sections(ini) if check(os.path.exists(ini), 'config4.ini is written') else {}
    folders = sections.get('Ordnerlist', {})
    row = [k[1:] for k, v in folders.items() if k.startswith('V') and v == tree]
    check(len(row) == 1 and folders.get('A' + row[0]) == '1', 'the added folder is stored ticked')
    dup = sections.get('DupVerz', {})
    check(dup.get('ScanArchives') == '1', 'searching archives is stored')
    check(dup.get('Suchkriterien3') == '1', 'the content criterion is stored')
    sound = dup.get('SoundFileAfterSearch', '')
    check(sound.endswith('/sound/4.mp3') and os.path.isfile(sound), 'the default sound file ships: %s' % sound)

    # A second start puts the main window where the first left it.
    log = open(os.path.join(OUT, 'velmor-2.log'), 'w')
    app = subprocess.Popen([VELMOR], env=env, stdout=log, stderr=subprocess.STDOUT, cwd=root)
    try:
        main_window = wait_window(r'^Velmor [0-9]', 60)
        if check(main_window is not None, 'the main window opens again'):
            again = geometry(main_window)
            check(again == LAST_MAIN_GEOMETRY[0],
                  'the main window comes back where it was: %s, was %s' % (again, LAST_MAIN_GEOMETRY[0]))
            # The quick-start window floats over the main window, above it.
            quick = wait_window('^Quick start$', 10)
            stacking = [int(w, 16) for w in re.findall(r'0x[0-9a-f]+', run('xprop', '-root', '_NET_CLIENT_LIST_STACKING'))]
            check(quick in stacking and main_window in stacking and stacking.index(quick) > stacking.index(main_window),
                  'the quick-start window is above the main window')
            close_window(main_window)
        rc = wait_exit(app)
        check(rc == 0, 'the second start ends with 0 (got %s)' % rc)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
    with open(ini, 'rb') as f:
        stored = f.read()

    # Words and switches the command line does not read are ignored, one line each on stderr, and the search
    # starts with the rest: here nothing, so the start check's box says so, as for a start from the file
    # manager's folder entry.
    args = ['-s4', '-c1', 'data', '--fast']
    log_path = os.path.join(OUT, 'velmor-cmdline.log')
    with open(log_path, 'w') as log:
        app = subprocess.Popen([VELMOR] + args, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=root)
    try:
        box = wait_window('^Velmor$', 60)
        if check(box is not None, '%s: the start check shows its box' % ' '.join(args)):
            key('Return')
        main_window = wait_window(r'^Velmor [0-9]', 30)
        if check(main_window is not None, 'the main window stays after the box'):
            close_window(main_window)
        rc = wait_exit(app)
        check(rc == 0, 'the command line start ends with 0 (got %s)' % rc)
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
    with open(log_path) as f:
        said = f.read()
    check("'data' ignored" in said and "'--fast' ignored" in said, 'the ignored words are named on stderr')
    # The main window's close stored the command line's unticked sources; the later steps start from the
    # first hour's settings.
    with open(ini, 'wb') as f:
        f.write(stored)
    # Without a display no box can be seen: the start check's text goes to stderr and the program ends with 2.
    offscreen = dict(env, QT_QPA_PLATFORM='offscreen')
    p = subprocess.run([VELMOR] + args, capture_output=True, text=True, env=offscreen, cwd=root, timeout=60,
                       stdin=subprocess.DEVNULL)
    ok = p.returncode == 2 and "'data' ignored" in p.stderr and 'No source folder is selected!' in p.stderr
    check(ok, '%s without a display: exit 2 and the reason on stderr%s'
          % (' '.join(args), '' if ok else ' (%s, %r)' % (p.returncode, p.stderr)))
    with open(ini, 'rb') as f:
        check(f.read() == stored, 'a command line start that fails leaves the settings as they were')

    second_instance(env, root, ini)

    with open(ini, 'rb') as f:
        stored = f.read()
    screen_fit(env, root, tree)
    keyboard_menus_and_find(env, root)
    arrow_keys(env, root, ini)
    trash_percent(env, root)
    installed_language_file(env, root)
    with open(ini, 'wb') as f:
        f.write(stored)

    language_switch(env, root, ini)

    if wm:
        wm.terminate()
        wm.wait()
    shutil.rmtree(root, ignore_errors=True)
    if failures:
        print('%d check(s) failed; grabs and logs in %s' % (len(failures), OUT))
        return 1
    return 0


class OwnDisplay:
    """An Xvfb display of a given size with its window manager, made the current one while in use."""

    def __init__(self, width, height, env):
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '%dx%dx24' % (width, height),
                                      '-nolisten', 'tcp'], pass_fds=(write,), stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(write)
        number = b''
        while not number.endswith(b'\n'):
            chunk = os.read(read, 16)
            if not chunk:
                break
            number += chunk
        os.close(read)
        self.display = ':' + number.decode().strip()
        self.env = dict(env, DISPLAY=self.display)
        self.wm = None
        self.outer = os.environ.get('DISPLAY')

    def __enter__(self):
        os.environ['DISPLAY'] = self.display
        if shutil.which('openbox'):
            self.wm = subprocess.Popen(['openbox'], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            time.sleep(1)
        return self

    def __exit__(self, *exc):
        if self.wm:
            self.wm.terminate()
            self.wm.wait()
        self.xvfb.terminate()
        self.xvfb.wait()
        if self.outer is not None:
            os.environ['DISPLAY'] = self.outer
        return False


def minimum_size(wid):
    hints = run('xprop', '-id', str(wid), 'WM_NORMAL_HINTS', check_rc=False)
    m = re.search(r'minimum size: (\d+) by (\d+)', hints)
    return (int(m.group(1)), int(m.group(2))) if m else (0, 0)


def check_windows_fit(pid, screen, seen, what):
    """Every visible window of the program lies inside the screen, and its minimum size fits there."""
    width, height = screen
    for wid in windows_of(pid, '.'):
        name = run('xdotool', 'getwindowname', str(wid), check_rc=False).strip()
        x, y, w, h = geometry(wid)
        if w <= 1 or h <= 1 or not name:
            continue
        key_ = (name, what)
        if key_ in seen:
            continue
        seen.add(key_)
        mw, mh = minimum_size(wid)
        check(x >= 0 and y >= 0 and x + w <= width and y + h <= height and mw <= width and mh <= height,
              '%s: %r fits the %dx%d screen: %s, minimum %dx%d' % (what, name, width, height, (x, y, w, h), mw, mh))


def screen_fit(env, root, tree):
    """On a 1600x1000 screen, at scale 1 and 2: the main window with its quick start and help, the result
    window and the file manager each open inside the screen, their minimum sizes too."""
    screen = (1600, 1000)
    for scale in (1, 2):
        with OwnDisplay(*screen, env) as display:
            senv = dict(display.env, QT_SCALE_FACTOR=str(scale))
            what = 'scale %d' % scale
            seen = set()
            log = open(os.path.join(OUT, 'velmor-scale%d.log' % scale), 'w')
            app = subprocess.Popen([VELMOR], env=senv, stdout=log, stderr=subprocess.STDOUT, cwd=root)
            try:
                main_window = wait_window_of(app.pid, r'^Velmor [0-9]', 60)
                if not check(main_window is not None, '%s: the main window opens' % what):
                    continue
                wait_window_of(app.pid, '^Quick start$', 10)
                check_windows_fit(app.pid, screen, seen, what)
                run('xdotool', 'windowactivate', '--sync', str(main_window), check_rc=False)
                known = set(windows_of(app.pid, '.'))
                key('F1')
                end = time.time() + 30
                while time.time() < end and not set(windows_of(app.pid, '.')) - known:
                    time.sleep(0.3)
                time.sleep(1)
                check(bool(set(windows_of(app.pid, '.')) - known), '%s: F1 opens the help' % what)
                check_windows_fit(app.pid, screen, seen, what)
                close_window(main_window)
                wait_exit(app, 60)
            finally:
                if app.poll() is None:
                    app.kill()
                    app.wait()
            # A search from the command line: its result window, and the file manager from its first menu.
            app, result = open_search(tree, senv, root, 'velmor-scale%d-search.log' % scale,
                                      '%s: the search opens its result window' % what)
            try:
                if result is None:
                    continue
                check_windows_fit(app.pid, screen, seen, what)
                # All but the newest checked, as in the first run; then the file manager.
                check_all_but_newest_and_manage(result, scale)
                manager = wait_window_of(app.pid, '^File manager', 20)
                if check(manager is not None, '%s: the file manager opens' % what):
                    check_windows_fit(app.pid, screen, seen, what)
            finally:
                app.kill()
                app.wait()


def differing(a, b, x0, y0, x1, y1):
    """How many pixels two grabs of one window differ in, inside the rectangle (every second pixel)."""
    n = 0
    for y in range(max(0, y0), min(a.h, b.h, y1), 2):
        for x in range(max(0, x0), min(a.w, b.w, x1), 2):
            n += a.at(x, y) != b.at(x, y)
    return n


def highlighted_rows(shot, x0, x1, y0, y1):
    """Lines of the grab where the selection colour fills a good part of the span."""
    return [y for y in range(y0, min(shot.h, y1)) if sum(1 for x in range(x0, x1, 4) if shot.at(x, y) == HIGHLIGHT) > (x1 - x0) // 16]


def keyboard_menus_and_find(env, root):
    """The result window from the keyboard: Alt and a menu's letter opens the menu, Escape closes it;
    Ctrl+F shows the find bar, and Return there finds a file inside a collapsed group, which opens."""
    tree = os.path.join(root, 'findtree')
    for g in range(3):
        for c in range(2):
            write(os.path.join(tree, 'copy%d' % c, 'group%d_file.txt' % g), bytes([97 + g]) * (2000 + 100 * g), 2015)
    app, result = open_search(tree, env, root, 'velmor-find.log', 'the search for the find steps opens its result window')
    try:
        if result is None:
            return
        run('xdotool', 'windowactivate', '--sync', str(result), check_rc=False)
        # A menu is a window of the program's own (its popups carry no pid).
        shown = lambda: set(run('xdotool', 'search', '--onlyvisible', '--class', 'velmor', check_rc=False).split())
        before = shown()
        key('alt+s')
        end = time.time() + 10
        while time.time() < end and not shown() - before:
            time.sleep(0.2)
        check(bool(shown() - before), 'Alt+S opens the first menu of the result window')
        key('Escape')
        end = time.time() + 10
        while time.time() < end and shown() - before:
            time.sleep(0.2)
        check(not shown() - before, 'Escape closes the menu')
        shot0 = Shot(result, '10-find-before')
        key('ctrl+f')
        time.sleep(1)
        shot1 = Shot(result, '11-find-bar')
        check(differing(shot0, shot1, 0, 0, shot1.w, shot1.h) > 200, 'Ctrl+F shows the find bar')
        run('xdotool', 'type', '--delay', '20', 'group1_file')
        key('Return')
        time.sleep(1.5)
        shot2 = Shot(result, '12-find-hit')
        grid = (0, shot2.w * 2 // 5)
        hit = highlighted_rows(shot2, grid[0], grid[1], 100, shot2.h - 60)
        check(bool(hit) and differing(shot1, shot2, grid[0], 100, grid[1], shot2.h - 60) > 200,
              'Return in the find box finds the file in its collapsed group, opened and selected (rows %s)'
              % (hit[:1] + hit[-1:]))
    finally:
        app.kill()
        app.wait()


def wav(path, seconds):
    import wave
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(8000)
        w.writeframes(b'\0\0' * 8000 * seconds)


def mixed_tree(tree):
    """Two copies of each kind, groups of differing sizes: text, web pages, pictures, SVG, a zip's
    member beside its plain twin, sound."""
    for c in ('one', 'two'):
        folder = os.path.join(tree, c)
        write(os.path.join(folder, 'note.txt'), b'plain words\n' * 300, 2015)
        write(os.path.join(folder, 'page.html'),
              b'<html><body><h1>a page</h1><p>' + b'w ' * 900 + b'</p><input autofocus></body></html>\n', 2015)
        write(os.path.join(folder, 'other.html'), b'<html><body><p>another page</p></body></html>\n' * 40, 2015)
        write(os.path.join(folder, 'dot.svg'), b"<svg xmlns='http://www.w3.org/2000/svg' width='40' height='40'>"
              b"<circle cx='20' cy='20' r='15' fill='red'/></svg>\n" + b' ' * 2500, 2015)
        wav(os.path.join(folder, 'tone.wav'), 1)
    run('convert', '-size', '160x120', 'plasma:blue', '-seed', '1', os.path.join(tree, 'one', 'pic.png'))
    shutil.copy(os.path.join(tree, 'one', 'pic.png'), os.path.join(tree, 'two', 'pic.png'))
    run('convert', '-size', '64x48', 'xc:purple', os.path.join(tree, 'member.png'))
    subprocess.run(['7z', 'a', '-bd', '--', os.path.join(tree, 'pack.zip'), 'member.png'], cwd=tree,
                   capture_output=True, check=True, stdin=subprocess.DEVNULL)


def arrow_keys(env, root, ini):
    """Down from row to row through a mixed result with every group open (text, web pages, a picture,
    SVG, a zip's member, sound): the selection goes on each time and the grid keeps the keyboard.
    The window is looked up for each grab: it gets a new X window once while the preview starts."""
    tree = os.path.join(root, 'mixedtree')
    mixed_tree(tree)
    ini_set(ini, 'DupVerz', {'ExpandAllGroups': '1'})
    app, result = open_search(tree, env, root, 'velmor-arrows.log', 'the search of the mixed folder opens its result window')
    try:
        if result is None:
            return
        run('xdotool', 'windowactivate', '--sync', str(result), check_rc=False)
        key('ctrl+Home')
        band = lambda shot: highlighted_rows(shot, 0, shot.w * 2 // 5, 100, shot.h - 60)
        top = band(Shot(result, '13-arrows-0'))
        rows = 1 + 7 * 3  # the root row, then each group's row and its two files
        stuck = [] if top else [0]
        for step in range(1, rows):
            key('Down')
            end = time.time() + 20
            while True:
                result = wait_window_of(app.pid, 'Search result', 10) or result
                shot = Shot(result, '13-arrows')
                now = band(shot)
                if now and top and now[0] > top[0] or time.time() > end or app.poll() is not None:
                    break
                time.sleep(0.3)
            if not (now and top and now[0] > top[0]):
                stuck.append(step)
                Shot(result, '13-arrows-stuck-%d' % step)
            top = now or top
            time.sleep(1)  # the preview shows the row; a focus it took would stop the next key
        web = bool(run('pgrep', '-P', str(app.pid), '-f', 'QtWebEngineProcess', check_rc=False).strip())
        check(not stuck and web, 'Down goes on from row to row through text, web pages, pictures, SVG, a member '
              'and sound (stuck at %s; web view started: %s)' % (stuck, web))
    finally:
        app.kill()
        app.wait()


def trash_percent(env, root):
    """The file manager's trash run over a few thousand checked files: its percent, read off the screen
    while the run goes, takes values between 0 and 100 and does not jump from one to the other.

    The label is not read as text: a two-digit percent is the one whose ink is wider than the run's
    first rendering ("0 %") and narrower than its last ("100%"), the digits being of one width."""
    tree = os.path.join(root, 'trashtree')
    pairs = 2400
    for n in range(pairs):
        data = b'%06d' % n * 4
        write(os.path.join(tree, 'old', '%04d.txt' % n), data, 2010)
        write(os.path.join(tree, 'new', '%04d.txt' % n), data, 2020)
    trash_files = os.path.join(env['XDG_DATA_HOME'], 'Trash', 'files')
    before = len(os.listdir(trash_files)) if os.path.isdir(trash_files) else 0
    app, result = open_search(tree, env, root, 'velmor-trash.log', 'the search for the trash run opens its result window', 120)
    try:
        if result is None:
            return
        check_all_but_newest_and_manage(result)
        manager = wait_window_of(app.pid, '^File manager', 30)
        if not check(manager is not None, 'the file manager opens for the trash run'):
            return
        click(manager, 28, 291)  # move local files to the trash
        click(manager, 661, 586)  # OK
        notice = wait_window_of(app.pid, '^IMPORTANT NOTICE$', 10)
        if not check(notice is not None, 'the safety notice asks before the trash run'):
            return
        run('xdotool', 'windowactivate', '--sync', str(notice), check_rc=False)
        run('xdotool', 'key', 'Return')
        label = (110, 26, 420, 46)  # "Progress :" and its value, measured at the default size
        samples = []
        end = time.time() + 120
        moved = lambda: (len(os.listdir(trash_files)) if os.path.isdir(trash_files) else 0) - before
        done_at = None
        while time.time() < end:
            w, h, pixels = grab(manager)
            ink = [x for x in range(label[0], min(w, label[2]))
                   if any(sum(pixels[(y * w + x) * 3:(y * w + x) * 3 + 3]) < 300 for y in range(label[1], label[3]))]
            # The value's ink (none before the page shows) and its pixels, to tell one value from the next.
            region = b''.join(pixels[(y * w + label[0]) * 3:(y * w + min(w, label[2])) * 3]
                              for y in range(label[1], min(h, label[3])))
            sample = (ink[0], ink[-1], region) if ink else None
            if sample and (not samples or samples[-1][0] != sample):
                samples.append((sample, moved()))
            if moved() >= pairs and done_at is None:
                done_at = time.time()
            if done_at is not None and time.time() > done_at + 2:
                break
            time.sleep(0.05)
        Shot(manager, '14-trash-done')
        widths = [(s[1] - s[0], n) for s, n in samples]
        print('percent label widths (ink, files moved):', widths)
        check(moved() == pairs, 'the trash run moves the %d checked files (%d)' % (pairs, moved()))
        first, last = (widths[0][0], widths[-1][0]) if widths else (0, 0)
        between = [n for wd, n in widths[1:-1] if first < wd < last]
        # More than one of them while files are left (the label is painted a moment after the files go):
        # the percent goes on, it does not stand and then jump.
        running = [n for n in between if 0 < n < pairs]
        check(len(running) > 1,
              'the percent shows two-digit values one after another while the run goes (at files %s)' % between)
    finally:
        app.kill()
        app.wait()


def installed_language_file(env, root):
    """"Create language file" in an installed copy: the file goes to the data folder's lang folder, and
    the program's own folder, which an installed program cannot write, is left as it was. The copy is
    the build's folder linked file by file (the sanitizer build is large) with the installed mark."""
    program = os.path.join(root, 'prefix', 'lib', 'velmor')
    os.makedirs(os.path.dirname(program))
    source = os.path.dirname(VELMOR)
    if subprocess.run(['cp', '-al', source, program], capture_output=True).returncode != 0:
        shutil.rmtree(program, ignore_errors=True)
        subprocess.run(['cp', '-a', source, program], check=True)
    for stale in ('config4.ini', os.path.join('lang', 'lang.txt')):
        if os.path.exists(os.path.join(program, stale)):
            os.remove(os.path.join(program, stale))
    with open(os.path.join(program, 'installed'), 'w') as f:
        f.write(program + '\n')
    before = sorted(os.listdir(os.path.join(program, 'lang')))
    made = os.path.join(env['XDG_DATA_HOME'], 'Velmor', 'lang', 'lang.txt')
    if os.path.exists(made):
        os.remove(made)
    log = open(os.path.join(OUT, 'velmor-installed.log'), 'w')
    app = subprocess.Popen([os.path.join(program, 'velmor')], env=env, stdout=log, stderr=subprocess.STDOUT,
                           cwd=root)
    try:
        main_window = wait_window_of(app.pid, r'^Velmor [0-9]', 60)
        if not check(main_window is not None, 'the installed copy opens its main window'):
            return
        run('xdotool', 'windowactivate', '--sync', str(main_window), check_rc=False)
        click(main_window, 381, 8)  # "Language"
        time.sleep(0.5)
        # German and English, then "Translate Velmor" and "Create language file 'lang.txt'".
        key('Down', 'Down', 'Down', 'Down', 'Return')
        end = time.time() + 20
        while time.time() < end and not os.path.exists(made):
            time.sleep(0.2)
        english = open(os.path.join(program, 'lang', 'lang_eng.txt'), 'rb').read()
        check(os.path.exists(made) and open(made, 'rb').read() == english,
              'the installed copy writes the language file into the data folder: %s' % made)
        check(sorted(os.listdir(os.path.join(program, 'lang'))) == before,
              "the installed copy's own lang folder stays as it was: %s" % sorted(os.listdir(os.path.join(program, 'lang'))))
        close_window(main_window)
        check(wait_exit(app, 60) == 0, 'the installed copy ends with 0')
        check(not os.path.exists(os.path.join(program, 'config4.ini')), 'the installed copy keeps no settings beside itself')
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()
        shutil.rmtree(os.path.join(root, 'prefix'), ignore_errors=True)


def windows_of(pid, pattern):
    out = run('xdotool', 'search', '--all', '--onlyvisible', '--pid', str(pid), '--name', pattern, check_rc=False)
    return [int(w) for w in out.split()]


def check_all_but_newest_and_manage(result, scale=1):
    """From the result window's menus: select all but the newest file of each group, then open the
    file manager."""
    click(result, 60 * scale, 10 * scale)
    key(*(['Right'] * 5 + ['Down'] * 6 + ['Right']))
    time.sleep(0.4)
    key('Return')
    time.sleep(1)
    click(result, 60 * scale, 10 * scale)
    key('Down', 'Return')


def open_search(tree, env, root, log_name, what, timeout=90):
    """A search of tree started from the command line, and its result window (None, and a failed
    check, when it did not open in time). The caller ends the program."""
    log = open(os.path.join(OUT, log_name), 'w')
    app = subprocess.Popen([VELMOR, '-s34', tree], env=env, stdout=log, stderr=subprocess.STDOUT, cwd=root)
    result = wait_window_of(app.pid, 'Search result', timeout)
    if check(result is not None, what):
        time.sleep(1)
    return app, result


def wait_window_of(pid, pattern, timeout=60):
    end = time.time() + timeout
    while time.time() < end:
        found = windows_of(pid, pattern)
        if found:
            time.sleep(0.5)
            return found[0]
        time.sleep(0.2)
    return None


def second_instance(env, root, ini):
    """A second start while the first runs: the first closes its quick start and ends, then the
    second ends; the quick start stays closed, and both main windows fit the screen."""
    first = subprocess.Popen([VELMOR], env=env, stdout=open(os.path.join(OUT, 'velmor-first.log'), 'w'),
                             stderr=subprocess.STDOUT, cwd=root)
    second = None
    try:
        main_first = wait_window_of(first.pid, r'^Velmor [0-9]', 60)
        quick = wait_window_of(first.pid, '^Quick start$', 10)
        if not check(main_first is not None and quick is not None, 'the first instance opens with its quick start'):
            return
        second = subprocess.Popen([VELMOR], env=env, stdout=open(os.path.join(OUT, 'velmor-second.log'), 'w'),
                                  stderr=subprocess.STDOUT, cwd=root)
        main_second = None
        end = time.time() + 60
        while time.time() < end and main_second is None:
            # The database's "already opened" message, answered.
            for box in windows_of(second.pid, '^Velmor$'):
                run('xdotool', 'windowactivate', '--sync', str(box), check_rc=False)
                key('Return')
            main_second = wait_window_of(second.pid, r'^Velmor [0-9]', 1)
        if not check(main_second is not None, 'the second instance opens its main window'):
            return
        screen = (0, 0, 1280, 1024)
        for name, wid in (('first', main_first), ('second', main_second)):
            x, y, w, h = geometry(wid)
            check(x >= screen[0] and y >= screen[1] and x + w <= screen[2] and y + h <= screen[3],
                  'the %s main window fits the screen: %s' % (name, (x, y, w, h)))
        close_window(quick)
        check(wait_gone(quick, 10), "the first instance's quick start closes")
        close_window(main_first)
        check(wait_exit(first, 60) == 0, 'the first instance ends with 0')
        close_window(main_second)
        check(wait_exit(second, 60) == 0, 'the second instance ends with 0')
        shown = ini_sections(ini).get('Start', {}).get('ShowWizard')
        check(shown == '0', 'the second instance leaves the quick start closed as the first stored it (%s)' % shown)
    finally:
        for app in (first, second):
            if app is not None and app.poll() is None:
                app.kill()
                app.wait()


LAST_MAIN_GEOMETRY = [None]


def pid_gone(pid, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        if not os.path.exists('/proc/%d' % pid) or open('/proc/%d/stat' % pid).read().split()[2] == 'Z':
            return True
        time.sleep(0.2)
    return False


def stored_language(ini):
    return ini_sections(ini).get('Allgemein', {}).get('Lang')


def search_title(main_window):
    """Starts a search from the menu bar and gives the result window's title; the window is closed again."""
    click(main_window, 46, 8)
    result = wait_window('Search result|Suchergebnis', 60)
    if result is None:
        return None
    title = run('xdotool', 'getwindowname', str(result)).strip()
    close_window(result)
    if wait_window('^Velmor$', 10):
        key('alt+n')  # no saving, in either language
    wait_gone(result)
    return title


def language_switch(env, root, ini):
    """The language menu offers German and English only; choosing German restarts the program in German. A
    stored language whose file does not ship starts in English."""
    log = open(os.path.join(OUT, 'velmor-3.log'), 'w')
    app = subprocess.Popen([VELMOR], env=env, stdout=log, stderr=subprocess.STDOUT, cwd=root)
    try:
        main_window = wait_window(r'^Velmor [0-9]', 60)
        if not check(main_window is not None, 'the main window opens for the language switch'):
            return
        click(main_window, 381, 8)  # "Language"
        time.sleep(0.5)
        # The menu is the window of the program's that is named "Velmor" and tall.
        menus = [w for w in run('xdotool', 'search', '--onlyvisible', '--class', 'velmor', check_rc=False).split()
                 if run('xdotool', 'getwindowname', w, check_rc=False).strip() == 'Velmor' and geometry(int(w))[3] > 300]
        if not check(len(menus) == 1, 'the language menu opens'):
            return
        x, y, _, _ = geometry(int(menus[0]))
        shot = Shot('root', '09-language-menu')
        darkest = lambda top: min(sum(shot.at(x + dx, y + dy)) for dx in range(28, 80) for dy in range(top, top + 13))
        # Deutsch (first) and English are offered; Français (the twelfth), whose file does not ship, is greyed.
        check(darkest(5) < 150 and darkest(204) > 250,
              'the language menu greys French (darkest text %d, German %d)' % (darkest(204), darkest(5)))
        key('Down', 'Return')  # the first entry: Deutsch
        rc = wait_exit(app)
        check(rc == 0, 'choosing German ends the first process with 0 (got %s)' % rc)
        check(wait_gone(main_window, pid=app.pid), 'the old main window goes')
        german = wait_window(r'^Velmor [0-9]', 60)
        if not check(german is not None, 'the program comes back after the switch'):
            return
        pid = int(run('xdotool', 'getwindowpid', str(german)).strip())
        check(stored_language(ini) == '7', 'German is stored: %s' % stored_language(ini))
        title = search_title(german)
        check(title is not None and ' - Suchergebnis ' in title, 'the program runs in German: %s' % title)
        close_window(german)
        check(pid_gone(pid), 'the German program ends')
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()

    # French was stored by an older version: its file does not ship, so the program runs in English.
    with open(ini, 'rb') as f:
        text = f.read().decode('utf-16')
    text = re.sub(r'(\[Allgemein\][^\[]*?\r\nLang=)[^\r\n]*', lambda m: m.group(1) + '12', text)
    with open(ini, 'wb') as f:
        f.write(text.encode('utf-16'))
    check(stored_language(ini) == '12', 'French is stored by hand')
    log = open(os.path.join(OUT, 'velmor-4.log'), 'w')
    app = subprocess.Popen([VELMOR], env=env, stdout=log, stderr=subprocess.STDOUT, cwd=root)
    try:
        main_window = wait_window(r'^Velmor [0-9]', 60)
        if not check(main_window is not None, 'the main window opens with French stored'):
            return
        title = search_title(main_window)
        check(title is not None and ' - Search result ' in title, 'a language without its file runs in English: %s' % title)
        close_window(main_window)
        rc = wait_exit(app)
        check(rc == 0, 'the English start ends with 0 (got %s)' % rc)
        check(stored_language(ini) == '9', 'English is stored in its place: %s' % stored_language(ini))
    finally:
        if app.poll() is None:
            app.kill()
            app.wait()


def first_run(app, tree):
    main_window = wait_window(r'^Velmor [0-9]', 60)
    if not check(main_window is not None, 'the main window opens'):
        return

    # Source page: "+" opens the add menu; its second entry asks for a path.
    box = None
    for _ in range(3):
        click(main_window, 49, 414)
        time.sleep(0.5)
        key('Down', 'Down', 'Return')
        box = wait_window('^Velmor$', 5)
        if box:
            break
        key('Escape')
    if not check(box is not None, 'the add menu asks for a folder'):
        return
    run('xdotool', 'type', '--delay', '10', tree)
    key('Return')
    time.sleep(1)

    # The new row is selected and ticked; its tick box follows a click and Space.
    shot = Shot(main_window, '01-source-added')
    tick = selected_row_tick_box(shot)
    if check(tick is not None, 'the added folder is the selected row'):
        check(ticked(shot, tick), 'the added folder is ticked')
        x0, y0, x1, y1 = tick
        middle = ((x0 + x1) // 2, (y0 + y1) // 2)
        click(main_window, *middle)
        check(not ticked(Shot(main_window, '02-source-clicked'), tick), 'a click on the tick box unticks the folder')
        key('space')
        time.sleep(0.5)
        check(ticked(Shot(main_window, '03-source-space'), tick), 'Space ticks the folder again')
        key('space')
        time.sleep(0.5)
        check(not ticked(Shot(main_window, '03-source-space-2'), tick), 'Space unticks it')
        click(main_window, *middle)
        check(ticked(Shot(main_window, '03-source-clicked-2'), tick), 'a click ticks it for the search')

    # Archive page: search archives, zip only. Method page: size and content.
    click(main_window, 459, 34)
    click(main_window, 29, 98)
    click(main_window, 89, 164)
    Shot(main_window, '04-archive-page')
    click(main_window, 212, 34)
    for y in (141, 193, 219):  # name off, size and content on
        click(main_window, 41, y)
    # The method switched to similar pictures and back from the keyboard: the method rule unticks the
    # criteria of file properties on the way; ticked again, they are the search's.
    box = lambda y: (34, y - 7, 48, y + 7)
    click(main_window, 450, 99)  # the method list opens
    key('Escape')
    key('Down', 'Down')
    time.sleep(1)
    Shot(main_window, '05-method-pictures')
    key('Up', 'Up')
    time.sleep(1)
    shot = Shot(main_window, '05-method-back')
    check(not any(ticked(shot, box(y)) for y in (141, 193, 219)),
          'similar pictures and back leaves the criteria unticked, as the method rule has it')
    for y in (193, 219):
        click(main_window, 41, y)
    shot = Shot(main_window, '05-method-page')
    check(not ticked(shot, box(141)) and ticked(shot, box(193)) and ticked(shot, box(219)),
          'size and content are ticked again')
    LAST_MAIN_GEOMETRY[0] = geometry(main_window)

    # First search.
    click(main_window, 46, 8)
    result = wait_window('Search result', 60)
    if not check(result is not None, 'the search opens its result window'):
        return
    title = run('xdotool', 'getwindowname', str(result)).strip()
    check("'File size + File content'" in title, 'the search runs by size and content: %s' % title)
    time.sleep(1.5)
    shot = Shot(result, '06-result')
    colours = shot.colours(10, 120, shot.w * 2 // 5, shot.h - 80)
    check(colours > 8, 'the result grid is drawn (%d colours)' % colours)

    # Check all but the newest file of each group (by date modified), then the file manager.
    check_all_but_newest_and_manage(result)
    manager = wait_window('^File manager', 20)
    if check(manager is not None, 'the file manager opens'):
        title = run('xdotool', 'getwindowname', str(manager)).strip()
        # the zip's a.txt (older than its plain twin), b_old.txt, b_mid.txt and the long-named one
        check(': 4 (' in title, 'four files are checked: %s' % title)
        Shot(manager, '07-file-manager')
        click(manager, 28, 291)  # move local files to the trash
        click(manager, 661, 586)  # OK
        notice = wait_window('^IMPORTANT NOTICE$', 10)
        if check(notice is not None, 'the safety notice asks'):
            key('Return')  # Yes
        time.sleep(2)
        Shot(manager, '08-file-manager-done')
        click(manager, 48, 119)  # Close
        check(wait_gone(manager), 'the file manager closes')

    # Close the result window without saving; the program goes on.
    closes = 3  # the teardown fault showed after the second or third close
    for n in range(1, closes + 1):
        close_window(result)
        question = wait_window('^Velmor$', 10)
        if check(question is not None, 'closing result window %d asks to save' % n):
            key('alt+n')
        check(wait_gone(result), 'result window %d closes' % n)
        time.sleep(1.5)
        check(app.poll() is None, 'the program still runs after result window %d closed' % n)
        if app.poll() is not None:
            return
        main_window = wait_window(r'^Velmor [0-9]', 10)
        if not check(main_window is not None, 'the main window is back'):
            return
        if n == closes:
            break
        click(main_window, 46, 8)
        result = wait_window('Search result', 60)
        if not check(result is not None, 'search %d opens its result window' % (n + 1)):
            return
        time.sleep(1.5)

    LAST_MAIN_GEOMETRY[0] = geometry(main_window)
    close_window(main_window)


if __name__ == '__main__':
    sys.exit(with_display(main))
