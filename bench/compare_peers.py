#!/usr/bin/env python3
"""Times heatclust's two-way Agl against peers clustering rows and columns.

Every tool runs in a fresh process on the same matrix (random normal, fixed
seed), the tools interleaved shape by shape and method by method, each
single-threaded. A tool's time covers its distances and its clustering of
the rows and of the columns; its peak working memory is the rise of the
process's high-water mark (VmHWM) over the call. The literal reference is
timed by build/bench/agl_benchmark at sizes it finishes quickly and
extrapolated along a power law in the size.

Usage: /usr/bin/python3 bench/compare_peers.py [--quick] [--repeat R]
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
TOOLS = ["heatclust", "heatclust_thp", "scipy", "fastcluster", "fastcluster_vector", "R"]
# numpy asks the kernel for transparent huge pages on its large arrays, which
# spares the peers most TLB misses on their distance matrices. The library
# only allocates; a host can give it the same pages through glibc's malloc.
THP_ENV = {"GLIBC_TUNABLES": "glibc.malloc.hugetlb=1"}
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
    if tool == "heatclust":
        import ctypes
        lib = ctypes.CDLL(LIBRARY)
        data = np.asfortranarray(x).copy(order="F")
        total = n + m - 2
        outs = [np.zeros(total, np.int32), np.zeros(2 * total, np.int32),
                np.zeros(total, np.float64), np.zeros(n, np.int32), np.zeros(m, np.int32)]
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
        lib.Agl(ptr(outs[0]), ctypes.byref(code), ptr(outs[1]), ptr(outs[2]), ptr(dims),
                ptr(outs[3]), ptr(outs[4]), ptr(data))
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
    if tool == "heatclust_thp":
        env.update(THP_ENV)
        tool = "heatclust"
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--worker", nargs=5)
    parser.add_argument("--quick", action="store_true", help="small shapes only")
    parser.add_argument("--shapes", help="e.g. 1000x50,5000x50z2000 (z: all-zero rows)")
    parser.add_argument("--repeat", type=int, default=1, help="runs per tool; the fastest counts")
    parser.add_argument("--timeout", type=float, default=600.0)
    parser.add_argument("--no-literal", action="store_true")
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
    shapes = QUICK_SHAPES if args.quick else SHAPES
    if args.shapes:
        shapes = []
        for item in args.shapes.split(","):
            size, _, zeros = item.partition("z")
            n, m = size.split("x")
            shapes.append((int(n), int(m), int(zeros or 0)))
    header = ("%-13s %-8s %8s %8s %8s %8s %8s %8s  %-22s %6s %6s %8s %6s" %
              ("shape", "method", "ours", "ours+THP", "scipy", "fc", "fc_vec", "R",
               "fastest peer", "ratio", "r+THP", "peak MB", "/lit"))
    print(header)
    print("-" * len(header))
    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for n, m, zeros in shapes:
            path = os.path.join(tmp, "x.bin")
            make_matrix(n, m, zeros).ravel(order="F").tofile(path)
            literal_mb = (n * n + m * m) * 8 / 2**20
            for code, name in METHODS:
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
                ours = best.get("heatclust")
                ours_thp = best.get("heatclust_thp")
                ratio = ours / peers[fastest] if ours and fastest else float("nan")
                ratio_thp = ours_thp / peers[fastest] if ours_thp and fastest else float("nan")
                cell = lambda t: "%8.3f" % best[t] if t in best else "%8s" % "-"
                label = "%dx%d" % (n, m) + ("/%dz" % zeros if zeros else "")
                print("%-13s %-8s %s %s %s %s %s %s  %-22s %6.2f %6.2f %8.1f %6.3f" %
                      (label, name, cell("heatclust"), cell("heatclust_thp"), cell("scipy"),
                       cell("fastcluster"), cell("fastcluster_vector"), cell("R"),
                       "%s %.3f" % (fastest, peers[fastest]) if fastest else "-", ratio,
                       ratio_thp, memory.get("heatclust", float("nan")),
                       memory.get("heatclust", float("nan")) / literal_mb), flush=True)
                rows.append((n, m, zeros, code, name, ours))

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
