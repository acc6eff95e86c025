#!/usr/bin/env python3
"""Times the program as a user starts it: `velmor -s4 -c1 DIR` with a fresh
home on the offscreen platform, from the start to the search log's
"Time taken" line. Rounds alternate with jdupes when it is installed.

usage: search_start_bench.py VELMOR DIR [--rounds N]
prints: velmor_s: <median>, velmor_rss_mb: <median peak RSS at that line>
        (and jdupes_s: <median>, ratio: <velmor/jdupes>),
        velmor_main_cpu_s: <median CPU time of the main thread at that line>
        (the floor of the start on a loaded machine: the windows, the
        dispatch and the search's bookkeeping all run there),
        velmor_libraries: <median count of shared objects mapped at that line>
"""
import argparse
import glob
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

MARK = "Time taken".encode("utf-16-le")


def log_done(home):
    folder = os.path.join(home, ".local", "share", "Velmor", "temp")
    for path in glob.glob(os.path.join(folder, "*.txt")):
        try:
            with open(path, "rb") as f:
                if MARK in f.read():
                    return True
        except OSError:
            pass
    return False


def peak_rss_mb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1]) / 1024.0
    except OSError:
        pass
    return 0.0


def main_thread_cpu_s(pid):
    # The first field of schedstat: nanoseconds on a CPU.
    try:
        with open(f"/proc/{pid}/task/{pid}/schedstat") as f:
            return int(f.read().split()[0]) / 1e9
    except (OSError, ValueError, IndexError):
        return 0.0


def mapped_libraries(pid):
    names = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                parts = line.split(maxsplit=5)
                if len(parts) == 6 and ".so" in os.path.basename(parts[5]):
                    names.add(parts[5].rstrip("\n"))
    except OSError:
        pass
    return len(names)


def run_velmor(velmor, folder, timeout=60.0):
    home = tempfile.mkdtemp(prefix="velmor-bench-home-")
    env = dict(os.environ, HOME=home, QT_QPA_PLATFORM="offscreen",
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CONFIG_HOME=os.path.join(home, ".config"))
    start = time.perf_counter()
    proc = subprocess.Popen([velmor, "-s4", "-c1", folder], env=env, cwd=home,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = None
    rss = 0.0
    cpu = 0.0
    libraries = 0
    try:
        while time.perf_counter() - start < timeout:
            if log_done(home):
                elapsed = time.perf_counter() - start
                rss = peak_rss_mb(proc.pid)
                cpu = main_thread_cpu_s(proc.pid)
                libraries = mapped_libraries(proc.pid)
                break
            if proc.poll() is not None and log_done(home):
                elapsed = time.perf_counter() - start
                break
            time.sleep(0.002)
    finally:
        proc.kill()
        proc.wait()
        shutil.rmtree(home, ignore_errors=True)
    return elapsed, rss, cpu, libraries


def run_jdupes(folder):
    start = time.perf_counter()
    subprocess.run(["jdupes", "-r", "-q", folder], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return time.perf_counter() - start


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("velmor")
    ap.add_argument("folder")
    ap.add_argument("--rounds", type=int, default=5)
    a = ap.parse_args()
    folder = os.path.abspath(a.folder)
    a.velmor = os.path.abspath(a.velmor)
    jd = shutil.which("jdupes")
    vs, js, rs, cs, ls = [], [], [], [], []
    for _ in range(a.rounds):
        t, rss, cpu, libraries = run_velmor(a.velmor, folder)
        if t is None:
            print("velmor: no 'Time taken' line", file=sys.stderr)
            return 1
        vs.append(t)
        rs.append(rss)
        cs.append(cpu)
        ls.append(libraries)
        if jd:
            js.append(run_jdupes(folder))
    v = statistics.median(vs)
    print(f"velmor_s: {v:.3f}")
    print(f"velmor_rss_mb: {statistics.median(rs):.0f}")
    if js:
        j = statistics.median(js)
        print(f"jdupes_s: {j:.3f}")
        print(f"ratio: {v / j:.2f}")
    print(f"velmor_main_cpu_s: {statistics.median(cs):.3f}")
    print(f"velmor_libraries: {statistics.median(ls):.0f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
