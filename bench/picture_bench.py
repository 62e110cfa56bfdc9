#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""What the picture costs on top of the clustering, and how large it is.

End to end, build/heatclust reads a 20,000 x 20 CSV and writes a PNG; the
clustering alone is what the tool's default asks of the library on the same
matrix, through the Python package: RowDistances and ClusterDistances for
the rows and for the columns (the same calls, without reading, cutting,
drawing or writing). Each is timed in a fresh process, interleaved, best of --repeat.
Then the 2,000 x 2,000 matrix is drawn in every format and the files'
sizes reported. The matrices are random normal with a block structure,
from a fixed seed.

Usage: /usr/bin/python3 bench/picture_bench.py [--repeat R]
"""
import argparse
import os
import random
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
TOOL = os.path.join(ROOT, "build", "heatclust")

CLUSTER_ONLY = """
import sys, numpy as np
sys.path.insert(0, {python!r})
import heatclust
x = np.loadtxt({path!r}, delimiter=",", skiprows=1, usecols=range(1, {cols} + 1))
import time
start = time.perf_counter()
for side in (x, x.T):
    heatclust.hclust(heatclust.distances(side), "average")
print(time.perf_counter() - start)
"""


def write_table(path, rows, cols, seed):
    rng = random.Random(seed)
    with open(path, "w") as f:
        f.write("name," + ",".join(f"c{j}" for j in range(cols)) + "\n")
        for i in range(rows):
            shift = 2.0 if i < rows // 3 else -1.0 if i > rows // 2 else 0.0
            values = (rng.gauss(shift if j < cols // 2 else 0.0, 1) for j in range(cols))
            f.write(f"r{i}," + ",".join(f"{v:.5f}" for v in values) + "\n")


def end_to_end(source, output):
    start = time.perf_counter()
    subprocess.run([TOOL, "-q", "-o", output, source], check=True)
    return time.perf_counter() - start


def cluster_only(source, cols):
    script = CLUSTER_ONLY.format(python=os.path.join(ROOT, "python"), path=source, cols=cols)
    result = subprocess.run(["/usr/bin/python3", "-c", script], check=True,
                            capture_output=True, text=True)
    return float(result.stdout)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    if not os.access(TOOL, os.X_OK):
        sys.exit(f"{TOOL} is missing: build first (bash scripts/run.sh)")
    with tempfile.TemporaryDirectory(prefix="heatclust-picture-bench-") as work:
        tall = os.path.join(work, "tall.csv")
        write_table(tall, 20000, 20, seed=1)
        totals, clusterings = [], []
        for _ in range(args.repeat):
            totals.append(end_to_end(tall, os.path.join(work, "tall.png")))
            clusterings.append(cluster_only(tall, 20))
        ratio = min(totals) / min(clusterings)
        print("| what | figure | target |")
        print("|---|---|---|")
        print(f"| 20,000 x 20, CSV to PNG end to end | {min(totals):.2f} s | |")
        print(f"| 20,000 x 20, clustering alone | {min(clusterings):.2f} s | |")
        print(f"| ratio | {ratio:.3f} | at most 1.15: {'met' if ratio <= 1.15 else 'MISSED'} |")
        print(f"| 20,000 x 20 PNG | {os.path.getsize(os.path.join(work, 'tall.png')) / 1e6:.2f}"
              " MB | |")

        square = os.path.join(work, "square.csv")
        write_table(square, 2000, 2000, seed=2)
        for ext in ("svg", "pdf", "png"):
            output = os.path.join(work, "square." + ext)
            seconds = end_to_end(square, output)
            size = os.path.getsize(output) / 1e6
            verdict = "" if ext == "png" else f"at most 10 MB: {'met' if size <= 10 else 'MISSED'}"
            print(f"| 2,000 x 2,000 {ext.upper()} | {size:.2f} MB in {seconds:.2f} s | {verdict} |")


if __name__ == "__main__":
    main()
