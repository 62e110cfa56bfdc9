# SPDX-License-Identifier: MIT
"""Size and load time of the interactive page at the shapes it is made for.

    /usr/bin/python3 bench/page_benchmark.py [--shapes 2000x2000,20000x50] [--repeat 3]

For each shape and kind of data it writes a CSV, runs build/heatclust -o
page.html, and reports the page's size, the bytes per cell of the embedded
values (the base64 text of the deflated planes), and, through
bench/page_load.mjs in headless Chromium, the time until the page is
interactive and the cost of a re-cut, a frame and a zoom step. Needs the build,
chromium, node and 'npm ci' in tests/page.
"""
import argparse
import json
import os
import re
import subprocess
import tempfile
import time

import numpy as np

PROJECT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BINARY = os.path.join(PROJECT, "build", "heatclust")


def normal(rows, cols, rng):
    return rng.standard_normal((rows, cols)), "%r"


def expression_like(rows, cols, rng):
    """log2 intensities to 3 decimals: gene levels, a few sample groups."""
    gene = rng.normal(8, 2, (rows, 1))
    group = rng.integers(0, 4, cols)
    effect = rng.normal(0, 1, (rows, 4))[:, group]
    return np.round(gene + effect + rng.normal(0, 0.5, (rows, cols)), 3), "%.3f"


def write_csv(path, values, form):
    rows, cols = values.shape
    with open(path, "w") as f:
        f.write("gene," + ",".join(f"s{j}" for j in range(cols)) + "\n")
        for i in range(rows):
            f.write(f"g{i}," + ",".join(form % v for v in values[i]) + "\n")


def measure(shape, kind, maker, repeat, workdir):
    rows, cols = shape
    values, form = maker(rows, cols, np.random.default_rng(1))
    csv = os.path.join(workdir, "data.csv")
    page = os.path.join(workdir, "page.html")
    write_csv(csv, values, form)
    start = time.perf_counter()
    subprocess.run([BINARY, "-q", "-o", page, csv], check=True)
    seconds = time.perf_counter() - start
    with open(page) as f:
        text = f.read()
    encoded = re.search(r'id="heatclust-values">([^<]*)<', text).group(1)
    load = subprocess.run(["node", os.path.join(PROJECT, "bench", "page_load.mjs"), page,
                           str(repeat)], check=True, capture_output=True, text=True)
    runs = json.loads(load.stdout)
    best = {key: min(run[key] for run in runs)
            for key in ("readyMs", "rowRecutMs", "colRecutMs", "frameMs", "zoomMs")}
    return {"shape": f"{rows}x{cols}", "data": kind, "page_mb": len(text.encode()) / 1e6,
            "value_bytes_per_cell": len(encoded) / (rows * cols), "tool_s": seconds,
            "errors": max(run["errors"] for run in runs), **best}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--shapes", default="2000x2000,20000x50")
    parser.add_argument("--repeat", type=int, default=3)
    args = parser.parse_args()
    shapes = [tuple(int(v) for v in s.split("x")) for s in args.shapes.split(",")]
    print("| shape | data | page (MB) | values (bytes/cell) | tool (s) | interactive (ms) "
          "| row re-cut (ms) | column re-cut (ms) | frame (ms) | zoom step (ms) | console errors |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as workdir:
        for shape in shapes:
            for kind, maker in (("normal", normal), ("expression-like", expression_like)):
                r = measure(shape, kind, maker, args.repeat, workdir)
                print(f"| {r['shape']} | {r['data']} | {r['page_mb']:.2f} | "
                      f"{r['value_bytes_per_cell']:.2f} | {r['tool_s']:.2f} | {r['readyMs']:.0f} | "
                      f"{r['rowRecutMs']:.0f} | {r['colRecutMs']:.0f} | {r['frameMs']:.0f} | "
                      f"{r['zoomMs']:.0f} | "
                      f"{r['errors']} |", flush=True)


if __name__ == "__main__":
    main()
