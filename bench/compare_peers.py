#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Times heatclust's two-way Agl against peers clustering rows and columns.

Every tool runs in a fresh process on the same matrix (random normal, fixed
seed), the tools interleaved shape by shape and method by method. The peers
run single-threaded; heatclust runs AglDistances with 1 thread and with 8. A tool's time covers its distances and its clustering of
the rows and of the columns; its peak working memory is the rise of the
process's high-water mark (VmHWM) over the call. The literal reference is
timed by build/bench/agl_benchmark at sizes it finishes quickly and
extrapolated along a power law in the size.

Usage: /usr/bin/python3 bench/compare_peers.py [--quick] [--repeat R]
       /usr/bin/python3 bench/compare_peers.py --sweep 1,2,4,8,15 \
           --shapes 20000x20,10000x50,2000x2000 --plot docs/speedup.png
The sweep times heatclust alone at each thread count (average linkage
unless --methods says otherwise) and draws the speed-up over 1 thread.
"""
import argparse
import json
import math
import os
import platform
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
LIBRARY = os.path.join(ROOT, "build", "libheatclust.so")
BENCHMARK = os.path.join(ROOT, "build", "bench", "agl_benchmark")

# (rows, columns, all-zero rows)
SHAPES = [(1000, 50, 0), (5000, 50, 0), (10000, 50, 0), (20000, 20, 0), (2000, 2000, 0),
          (5000, 50, 2000)]
QUICK_SHAPES = [(1000, 50, 0), (400, 400, 0), (2000, 50, 500)]
# The library's method codes (agglomerative/internal/linkage.h), copied as in
# cli/, python/ and r/; tests/interface/copies_agree_test.py checks them.
METHODS = [(1, "average"), (5, "complete"), (4, "single"), (2, "centroid"), (0, "ward")]
VECTOR_METHODS = {"single", "centroid", "ward"}
R_METHOD = {"average": "average", "complete": "complete", "single": "single",
            "centroid": "centroid", "ward": "ward.D"}
TOOLS = ["heatclust1", "heatclust8", "scipy", "fastcluster", "fastcluster_vector", "R"]
SINGLE_THREAD = {"OMP_NUM_THREADS": "1", "OPENBLAS_NUM_THREADS": "1", "MKL_NUM_THREADS": "1"}


def high_water_kb():
    with open("/proc/self/status") as status:
        for line in status:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def make_matrix(n, m, zero_rows):
    import numpy as np
    rng = np.random.default_rng(20261222)
    x = rng.standard_normal((n, m))
    x[:zero_rows, :] = 0.0
    return x


def worker(tool, method, path, n, m):
    """Runs one tool once and prints its time and memory as JSON."""
    import numpy as np
    x = np.fromfile(path, dtype=np.float64).reshape((n, m), order="F")
    name = dict(METHODS)[method]
    if tool.startswith("heatclust"):
        import ctypes
        threads = ctypes.c_int(int(tool[len("heatclust"):]))
        lib = ctypes.CDLL(LIBRARY)
        data = np.asfortranarray(x).copy(order="F")
        total = n + m - 2
        outs = [np.zeros(total, np.int32), np.zeros(2 * total, np.int32),
                np.zeros(total, np.float64), np.zeros(n, np.int32), np.zeros(m, np.int32),
                np.zeros(total, np.float64)]
        dims = np.array([n, m], np.int32)
        code = ctypes.c_int(method)
        ptr = lambda a: a.ctypes.data_as(ctypes.c_void_p)
        # Warm-up on a small matrix: loading and first-call costs are not timed.
        small = np.asfortranarray(make_matrix(12, 5, 0))
        w = [np.zeros(15, np.int32), np.zeros(30, np.int32), np.zeros(15), np.zeros(12, np.int32),
             np.zeros(5, np.int32)]
        lib.Agl(ptr(w[0]), ctypes.byref(code), ptr(w[1]), ptr(w[2]),
                ptr(np.array([12, 5], np.int32)), ptr(w[3]), ptr(w[4]), ptr(small))
        base = high_water_kb()
        start = time.perf_counter()
        lib.AglDistances(ptr(outs[0]), ctypes.byref(code), ptr(outs[1]), ptr(outs[2]),
                         ptr(outs[5]), ptr(dims), ptr(outs[3]), ptr(outs[4]), ptr(data),
                         ctypes.byref(threads))
        seconds = time.perf_counter() - start
    else:
        from scipy.spatial.distance import pdist
        rows = np.ascontiguousarray(x)
        cols = np.ascontiguousarray(x.T)
        if tool == "scipy":
            from scipy.cluster.hierarchy import linkage
            run = lambda y: linkage(pdist(y), name)
        elif tool == "fastcluster":
            import fastcluster
            run = lambda y: fastcluster.linkage(pdist(y), name, preserve_input=False)
        else:
            import fastcluster
            run = lambda y: fastcluster.linkage_vector(y, name)
        run(make_matrix(12, 5, 0))  # warm-up, not timed
        base = high_water_kb()
        start = time.perf_counter()
        run(rows)
        run(cols)
        seconds = time.perf_counter() - start
    print(json.dumps({"seconds": seconds, "peak_mb": (high_water_kb() - base) / 1024.0}))


R_SCRIPT = r"""
args <- commandArgs(trailingOnly = TRUE)
n <- as.integer(args[2]); m <- as.integer(args[3])
x <- matrix(readBin(args[1], "double", n * m), nrow = n)
tx <- t(x)
suppressPackageStartupMessages(library(fastcluster))
hwm <- function() {
  s <- readLines("/proc/self/status"); v <- s[startsWith(s, "VmHWM:")]
  as.numeric(strsplit(trimws(sub("VmHWM:", "", v)), " +")[[1]][1])
}
w <- matrix(rnorm(60), nrow = 12)
invisible(fastcluster::hclust(dist(w), method = args[4]))  # warm-up, not timed
base <- hwm()
start <- proc.time()[["elapsed"]]
a <- fastcluster::hclust(dist(x), method = args[4])
b <- fastcluster::hclust(dist(tx), method = args[4])
seconds <- proc.time()[["elapsed"]] - start
cat(sprintf('{"seconds": %.6f, "peak_mb": %.3f}\n', seconds, (hwm() - base) / 1024))
"""


def run_tool(tool, method, path, n, m, timeout):
    env = dict(os.environ, **SINGLE_THREAD)
    name = dict(METHODS)[method]
    if tool == "R":
        cmd = ["Rscript", "-e", R_SCRIPT, path, str(n), str(m), R_METHOD[name]]
    else:
        cmd = ["/usr/bin/python3", os.path.abspath(__file__), "--worker", tool, str(method), path,
               str(n), str(m)]
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, env=env, timeout=timeout,
                             check=True).stdout
        return json.loads(out.strip().splitlines()[-1])
    except (subprocess.SubprocessError, ValueError, IndexError) as error:
        sys.stderr.write("%s %s %dx%d failed: %s\n" % (tool, name, n, m, error))
        return None


def literal_reference(timeout):
    """Literal times at small sizes: {method: {(n, m): seconds}}."""
    if not os.path.exists(BENCHMARK):
        return {}
    out = subprocess.run([BENCHMARK, "--benchmark_filter=AglLiteral", "--benchmark_format=json"],
                         capture_output=True, text=True, timeout=timeout).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        fields = dict(part.split(":") for part in b["name"].split("/")[1:] if ":" in part)
        key = (int(fields["n"]), int(fields["m"]))
        times.setdefault(int(fields["method"]), {})[key] = b["real_time"] / 1000.0
    return times


def extrapolate(points, target):
    """Power law through the two largest sizes of a series of one shape."""
    if len(points) < 2:
        return None
    (s1, t1), (s2, t2) = sorted(points)[-2:]
    slope = math.log(t2 / t1) / math.log(s2 / s1)
    return t2 * (target / s2) ** slope, slope


def sweep(shapes, methods, counts, args):
    """heatclust alone at each thread count; the fastest of --repeat runs."""
    results = {}
    with tempfile.TemporaryDirectory() as tmp:
        for n, m, zeros in shapes:
            path = os.path.join(tmp, "x.bin")
            make_matrix(n, m, zeros).ravel(order="F").tofile(path)
            literal_mb = (n * n + m * m) * 8 / 2**20
            for code, name in methods:
                times = {}
                for rep in range(args.repeat):
                    for t in counts:
                        r = run_tool("heatclust%d" % t, code, path, n, m, args.timeout)
                        if r and (t not in times or r["seconds"] < times[t][0]):
                            times[t] = (r["seconds"], r["peak_mb"] / literal_mb)
                label = "%dx%d %s" % (n, m, name)
                results[label] = times
                print("%-18s " % label + "  ".join(
                    "%d: %.3f s (x%.2f, mem/l %.3f)" % (t, times[t][0], times[counts[0]][0] /
                                                         times[t][0], times[t][1])
                    for t in counts if t in times), flush=True)
    if args.plot:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        fig, ax = plt.subplots(figsize=(6, 4.2), dpi=120)
        for label, times in results.items():
            ts = [t for t in counts if t in times]
            ax.plot(ts, [times[ts[0]][0] / times[t][0] for t in ts], marker="o", label=label)
        ax.plot(counts, counts, color="0.7", linestyle="--", label="ideal")
        ax.set_xlabel("threads")
        ax.set_ylabel("speed-up over 1 thread")
        ax.set_title("AglDistances, %d-core machine (load %.0f)" % (os.cpu_count(),
                                                                  os.getloadavg()[0]))
        ax.set_xticks(counts)
        ax.grid(alpha=0.3)
        ax.legend()
        fig.tight_layout()
        fig.savefig(args.plot)
        print("speed-up picture:", args.plot)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--worker", nargs=5)
    parser.add_argument("--quick", action="store_true", help="small shapes only")
    parser.add_argument("--shapes", help="e.g. 1000x50,5000x50z2000 (z: all-zero rows)")
    parser.add_argument("--repeat", type=int, default=1, help="runs per tool; the fastest counts")
    parser.add_argument("--timeout", type=float, default=600.0)
    parser.add_argument("--no-literal", action="store_true")
    parser.add_argument("--methods", help="e.g. average,single (default: all)")
    parser.add_argument("--sweep", help="thread counts to time heatclust at, e.g. 1,2,4,8,15")
    parser.add_argument("--plot", help="with --sweep: where to draw the speed-up (PNG)")
    parser.add_argument("--r-max-cells", type=float, default=1e6,
                        help="skip R above this many matrix cells (its dist() is very slow)")
    args = parser.parse_args()
    if args.worker:
        tool, method, path, n, m = args.worker
        worker(tool, int(method), path, int(n), int(m))
        return

    print("date:", time.strftime("%Y-%m-%d %H:%M UTC", time.gmtime()))
    print("machine:", platform.processor() or platform.machine(), "nproc", os.cpu_count())
    lscpu = subprocess.run(["lscpu"], capture_output=True, text=True).stdout.splitlines()
    for line in lscpu:
        if line.startswith(("Model name", "L2 cache", "L3 cache")):
            print("  " + " ".join(line.split()))
    print("load average:", " ".join("%.1f" % v for v in os.getloadavg()))
    methods = METHODS
    if args.methods:
        methods = [(c, n) for c, n in METHODS if n in args.methods.split(",")]
    shapes = QUICK_SHAPES if args.quick else SHAPES
    if args.shapes:
        shapes = []
        for item in args.shapes.split(","):
            size, _, zeros = item.partition("z")
            n, m = size.split("x")
            shapes.append((int(n), int(m), int(zeros or 0)))
    if args.sweep:
        sweep(shapes, methods if args.methods else [(1, "average")],
              [int(t) for t in args.sweep.split(",")], args)
        return
    header = ("%-13s %-8s %8s %8s %8s %8s %8s %8s  %-22s %6s %6s %6s %6s %6s %6s" %
              ("shape", "method", "ours1", "ours8", "scipy", "fc", "fc_vec", "R",
               "fastest peer", "1/fc", "8/fc", "1/vec", "8/vec", "8vs1", "mem/l"))
    print(header)
    print("-" * len(header))
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for n, m, zeros in shapes:
            path = os.path.join(tmp, "x.bin")
            make_matrix(n, m, zeros).ravel(order="F").tofile(path)
            literal_mb = (n * n + m * m) * 8 / 2**20
            for code, name in methods:
                best = {}
                memory = {}
                for rep in range(args.repeat):
                    order = TOOLS[rep % len(TOOLS):] + TOOLS[:rep % len(TOOLS)]
                    for tool in order:
                        if tool == "fastcluster_vector" and name not in VECTOR_METHODS:
                            continue
                        if tool == "R" and n * m > args.r_max_cells:
                            continue
                        result = run_tool(tool, code, path, n, m, args.timeout)
                        if result is None:
                            continue
                        if tool not in best or result["seconds"] < best[tool]:
                            best[tool] = result["seconds"]
                        memory[tool] = max(memory.get(tool, 0.0), result["peak_mb"])
                peers = {t: s for t, s in best.items() if not t.startswith("heatclust")}
                fastest = min(peers, key=peers.get) if peers else None
                ours1 = best.get("heatclust1")
                ours8 = best.get("heatclust8")
                over = lambda a, b: a / b if a and b else float("nan")
                cell = lambda t: "%8.3f" % best[t] if t in best else "%8s" % "-"
                label = "%dx%d" % (n, m) + ("/%dz" % zeros if zeros else "")
                peak = max(memory.get("heatclust1", float("nan")),
                           memory.get("heatclust8", float("nan")))
                print("%-13s %-8s %s %s %s %s %s %s  %-22s %6.2f %6.2f %6.2f %6.2f %6.2f %6.3f" %
                      (label, name, cell("heatclust1"), cell("heatclust8"), cell("scipy"),
                       cell("fastcluster"), cell("fastcluster_vector"), cell("R"),
                       "%s %.3f" % (fastest, peers[fastest]) if fastest else "-",
                       over(ours1, best.get("fastcluster")), over(ours8, best.get("fastcluster")),
                       over(ours1, best.get("fastcluster_vector")),
                       over(ours8, best.get("fastcluster_vector")), over(ours1, ours8),
                       peak / literal_mb), flush=True)
                rows.append((n, m, zeros, code, name, ours1))

    if args.no_literal:
        return
    literal = literal_reference(args.timeout * 4)
    if not literal:
        print("literal reference: build/bench/agl_benchmark not built")
        return
    print()
    print("literal reference (measured at small sizes, extrapolated as a power law):")
    for n, m, zeros, code, name, ours in rows:
        if zeros or not ours:
            continue
        series = [(k[0], t) for k, t in literal.get(code, {}).items()
                  if (k[1] == m) if n != m] if n != m else \
                 [(k[0], t) for k, t in literal.get(code, {}).items() if k[0] == k[1]]
        fit = extrapolate(series, n)
        if fit:
            est, slope = fit
            print("  %5dx%-5d %-9s literal ~%10.1f s (exponent %.2f)   speed-up ~%8.0fx" %
                  (n, m, name, est, slope, est / ours))


if __name__ == "__main__":
    main()
