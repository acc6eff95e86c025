"""What the end-to-end tests share: checks, commands, windows found through
xdotool, keys, and a display of their own (Xvfb) to run on."""

import ctypes
import ctypes.util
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


def ini_text(path):
    return open(path, 'rb').read().decode('utf-16')


def ini_value(path, section, name):
    current = None
    for line in ini_text(path).splitlines():
        line = line.strip()
        if line.startswith('[') and line.endswith(']'):
            current = line[1:-1]
        elif current == section and line.split('=', 1)[0] == name:
            v = line.split('=', 1)[1]
            return v[1:-1] if len(v) >= 2 and v[0] == '"' and v[-1] == '"' else v
    return None


def ini_set(path, section, values):
    """Sets keys of one section (written as the program writes them: UTF-16, quoted)."""
    lines, current, done = [], None, set()
    for line in ini_text(path).splitlines():
        stripped = line.strip()
        if stripped.startswith('[') and stripped.endswith(']'):
            if current == section:
                lines.extend('%s="%s"' % (k, v) for k, v in values.items() if k not in done)
                done.update(values)
            current = stripped[1:-1]
        elif current == section and stripped.split('=', 1)[0] in values:
            k = stripped.split('=', 1)[0]
            lines.append('%s="%s"' % (k, values[k]))
            done.add(k)
            continue
        lines.append(line)
    if current == section:
        lines.extend('%s="%s"' % (k, v) for k, v in values.items() if k not in done)
    with open(path, 'wb') as f:
        f.write(('\r\n'.join(lines) + '\r\n').encode('utf-16'))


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


class _XImage(ctypes.Structure):
    _fields_ = [('width', ctypes.c_int), ('height', ctypes.c_int), ('xoffset', ctypes.c_int),
                ('format', ctypes.c_int), ('data', ctypes.POINTER(ctypes.c_ubyte)), ('byte_order', ctypes.c_int),
                ('bitmap_unit', ctypes.c_int), ('bitmap_bit_order', ctypes.c_int), ('bitmap_pad', ctypes.c_int),
                ('depth', ctypes.c_int), ('bytes_per_line', ctypes.c_int), ('bits_per_pixel', ctypes.c_int)]


_xlib = None
_XErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
_ignore_x_errors = _XErrorHandler(lambda display, event: 0)


def grab(wid):
    """The screen's pixels under a window (or the whole screen for 'root') as (width, height, RGB bytes).

    Read from the root window with XGetImage: ImageMagick's import grabs the server and then waits
    for an event of the window's, which a window made anew meanwhile (the result window's is, once,
    while its preview starts) never sends, and every client of the display hangs with it."""
    global _xlib
    if _xlib is None:
        _xlib = ctypes.CDLL(ctypes.util.find_library('X11') or 'libX11.so.6')
        _xlib.XOpenDisplay.restype = ctypes.c_void_p
        _xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
        _xlib.XDefaultRootWindow.restype = ctypes.c_ulong
        _xlib.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        _xlib.XGetImage.restype = ctypes.POINTER(_XImage)
        _xlib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                    ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        _xlib.XDisplayWidth.argtypes = _xlib.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        _xlib.XFree.argtypes = [ctypes.c_void_p]
        _xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
        _xlib.XSetErrorHandler(_ignore_x_errors)
    display = _xlib.XOpenDisplay(os.environ.get('DISPLAY', '').encode())
    if not display:
        raise RuntimeError('cannot open display %s' % os.environ.get('DISPLAY'))
    try:
        sw, sh = _xlib.XDisplayWidth(display, 0), _xlib.XDisplayHeight(display, 0)
        x, y, w, h = (0, 0, sw, sh) if wid == 'root' else geometry(wid)
        # Only the part on the screen can be read; the rest stays black.
        x0, y0, x1, y1 = max(0, x), max(0, y), min(sw, x + w), min(sh, y + h)
        rgb = bytearray(w * h * 3)
        if x1 > x0 and y1 > y0:
            image = _xlib.XGetImage(display, _xlib.XDefaultRootWindow(display), x0, y0, x1 - x0, y1 - y0,
                                    0xFFFFFFFF, 2)  # ZPixmap
            if not image:
                raise RuntimeError('XGetImage failed for %s' % wid)
            img = image.contents
            try:
                if img.bits_per_pixel != 32 or img.byte_order != 0:
                    raise RuntimeError('unexpected image layout: %d bpp' % img.bits_per_pixel)
                raw = ctypes.string_at(img.data, img.bytes_per_line * img.height)
                for row in range(img.height):
                    line = raw[row * img.bytes_per_line:row * img.bytes_per_line + img.width * 4]
                    out = bytearray(img.width * 3)
                    out[0::3], out[1::3], out[2::3] = line[2::4], line[1::4], line[0::4]
                    start = ((y0 - y + row) * w + (x0 - x)) * 3
                    rgb[start:start + len(out)] = out
            finally:
                _xlib.XFree(img.data)
                _xlib.XFree(image)
        return w, h, bytes(rgb)
    finally:
        _xlib.XCloseDisplay(display)
