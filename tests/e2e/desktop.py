"""What the end-to-end tests share: checks, commands, windows found through
xdotool, keys, and a display of their own (Xvfb) to run on."""

import os
import re
import subprocess
import time

failures = []


def check(ok, what):
    print(('ok    ' if ok else 'FAIL  ') + what, flush=True)
    if not ok:
        failures.append(what)
    return ok


def run(*args, check_rc=True, env=None):
    p = subprocess.run(list(args), capture_output=True, text=True, env=env)
    if check_rc and p.returncode != 0:
        raise RuntimeError('%s: %s' % (' '.join(args), p.stderr.strip()))
    return p.stdout


def windows(pattern):
    out = run('xdotool', 'search', '--onlyvisible', '--name', pattern, check_rc=False)
    return [int(w) for w in out.split()]


def wait_window(pattern, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        found = windows(pattern)
        if found:
            time.sleep(0.5)  # let it draw
            return found[0]
        time.sleep(0.2)
    return None


def wait_gone(wid, timeout=20, pid=None):
    """True once the window is gone. Given the pid that owned it, a window of
    the same id owned by another process counts as gone: the X server hands a
    new client the id range of one that left, so a program that starts itself
    again can get the very same window id."""
    end = time.time() + timeout
    while time.time() < end:
        if wid not in windows('.'):
            return True
        if pid is not None:
            owner = run('xdotool', 'getwindowpid', str(wid), check_rc=False).strip()
            if owner and owner != str(pid):
                return True
        time.sleep(0.2)
    return False


def geometry(wid):
    out = run('xwininfo', '-id', str(wid))
    field = lambda name: int(re.search(name + r':\s+(-?\d+)', out).group(1))
    return (field('Absolute upper-left X'), field('Absolute upper-left Y'), field('Width'), field('Height'))


def key(*keys):
    for k in keys:
        run('xdotool', 'key', k)
        time.sleep(0.25)


def wait_exit(app, timeout=30):
    try:
        return app.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        app.kill()
        app.wait()
        return 'still running after %d s' % timeout


def with_display(main):
    """Runs main on an Xvfb display of its own, the first free one."""
    read, write = os.pipe()
    xvfb = subprocess.Popen(['Xvfb', '-displayfd', str(write), '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'],
                            pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    number = b''
    while not number.endswith(b'\n'):
        chunk = os.read(read, 16)
        if not chunk:
            break
        number += chunk
    os.close(read)
    if not number.strip():
        print('Xvfb did not start')
        return 1
    os.environ['DISPLAY'] = ':' + number.decode().strip()
    os.environ.pop('XAUTHORITY', None)
    try:
        return main()
    finally:
        xvfb.terminate()
        xvfb.wait()
