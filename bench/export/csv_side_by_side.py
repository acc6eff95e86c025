#!/usr/bin/env python3
"""Times the whole `export_bench --synthetic N --format csv` process beside
Python's csv module writing the same bytes: a whole Python process that
makes the synthetic rows and writes them, and the write alone of rows read
back from the bench's file. Rounds alternate; medians.

usage: csv_side_by_side.py EXPORT_BENCH [--synthetic N] [--rounds N] [--temp DIR]
prints: export_bench_s: <median>, python_process_s: <median>,
        python_write_s: <median>, ratio: <bench/python process>,
        ratio_to_write: <bench/python write>, same_bytes: yes|no
"""
import argparse
import csv
import filecmp
import os
import statistics
import subprocess
import tempfile
import sys
import time

HEADER = ["Gruppen-Nr.", "Gruppe - Dateigr\u00f6\u00dfe (Bytes)", "Gruppe - Duplikate",
          "Gruppe - Gr\u00f6\u00dfe (Bytes)", "Selektiert", "Datei", "Dateipfad",
          "Gr\u00f6\u00dfe (Bytes)"]


def write_synthetic(n, out):
    # The rows export_bench --synthetic makes: groups of 2 to 5 files of one size.
    with open(out, "w", newline="", encoding="utf-16") as f:
        w = csv.writer(f, delimiter="\t", quoting=csv.QUOTE_ALL, lineterminator="\r\n")
        w.writerow(HEADER)
        made, g = 0, 0
        while made < n:
            count = min(2 + g % 4, n - made)
            size = 1000 + g * 17
            shown = f"{size:,}"
            head = [str(g + 1), shown, str(count), str(size * count)]
            folder = f"/daten/ordner{g % 997}/unter"
            w.writerows(head + ["1" if k else "0", f"Datei {made + k} \u00e4.dat", folder + str(k), shown]
                        for k in range(count))
            made += count
            g += 1


def run_python(n, out):
    start = time.perf_counter()
    subprocess.run([sys.executable, __file__, "--write-synthetic", str(n), out], check=True)
    return time.perf_counter() - start


def run_bench(bench, n, out):
    start = time.perf_counter()
    subprocess.run([bench, "--synthetic", str(n), "--format", "csv", "--out", out],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   env=dict(os.environ, QT_QPA_PLATFORM="offscreen"), cwd=os.path.dirname(out))
    return time.perf_counter() - start


def read_rows(path):
    with open(path, newline="", encoding="utf-16") as f:
        return list(csv.reader(f, delimiter="\t"))


def write_rows(rows, out):
    start = time.perf_counter()
    with open(out, "w", newline="", encoding="utf-16") as f:
        csv.writer(f, delimiter="\t", quoting=csv.QUOTE_ALL, lineterminator="\r\n").writerows(rows)
    return time.perf_counter() - start


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--write-synthetic":
        write_synthetic(int(sys.argv[2]), sys.argv[3])
        return
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("--synthetic", type=int, default=1000000)
    ap.add_argument("--rounds", type=int, default=3)
    ap.add_argument("--temp")
    a = ap.parse_args()
    with tempfile.TemporaryDirectory(dir=a.temp, prefix="csv-side-") as tmp:
        ours = os.path.join(tmp, "bench.csv")
        theirs = os.path.join(tmp, "python.csv")
        run_bench(a.bench, a.synthetic, ours)
        rows = read_rows(ours)
        whole = os.path.join(tmp, "python-process.csv")
        bs, ps, ws = [], [], []
        for _ in range(a.rounds):
            bs.append(run_bench(a.bench, a.synthetic, ours))
            ps.append(run_python(a.synthetic, whole))
            ws.append(write_rows(rows, theirs))
        b, p, w = statistics.median(bs), statistics.median(ps), statistics.median(ws)
        same = all(filecmp.cmp(ours, f, shallow=False) for f in (theirs, whole))
        print(f"export_bench_s: {b:.3f}")
        print(f"python_process_s: {p:.3f}")
        print(f"python_write_s: {w:.3f}")
        print(f"ratio: {b / p:.2f}")
        print(f"ratio_to_write: {b / w:.2f}")
        print(f"same_bytes: {'yes' if same else 'no'}")


if __name__ == "__main__":
    main()
