# SPDX-License-Identifier: MIT
"""Times the one-dimension entries against their peers on the same inputs,
each measurement in a fresh process after a warm-up call, ours at each
count of --threads (default 1; the peers are single-threaded):

  clustering   ClusterDistances vs fastcluster.linkage on one pdist array,
               for every method both offer; peak memory is the rise of the
               process's high-water mark over the array's own size, divided
               by that size (the array itself counts once)
  distances    RowDistances vs scipy's pdist, correlation and others
  leaf order   OptimalLeafOrder vs scipy's optimal_leaf_ordering

    /usr/bin/python3 bench/one_dimension_peers.py [--quick] [--repeat N] [--threads 1,8]
      [--rows 20000] [--methods single,centroid]

Needs Debian's python3-scipy and python3-fastcluster and a Release build in
build/. Prints one Markdown table per task."""
import argparse
import ctypes
import json
import os
import resource
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
LIBRARY = os.environ.get("HEATCLUST_LIBRARY") or os.path.join(HERE, "..", "build", "libheatclust.so")
# Our codes and fastcluster's names of the methods both have.
METHODS = {"single": (2, "single"), "complete": (3, "complete"), "average": (4, "average"),
           "mcquitty": (5, "weighted"), "ward.D2": (8, "ward"), "centroid": (7, "centroid"),
           "median": (6, "median")}
METRICS = {"euclidean": (0, "euclidean"), "manhattan": (2, "cityblock"),
           "correlation": (4, "correlation"), "cosine": (7, "cosine")}


def peak_bytes():
    return resource.getrusage(resource.RUSAGE_SELF).ru_maxrss * 1024


def data(rows, cols, seed=1):
    import numpy as np
    return np.random.default_rng(seed).normal(size=(rows, cols))


def library():
    import numpy as np
    lib = ctypes.CDLL(LIBRARY)
    ints = np.ctypeslib.ndpointer(dtype=np.int32, flags="C_CONTIGUOUS")
    reals = np.ctypeslib.ndpointer(dtype=np.float64, flags="C_CONTIGUOUS")
    reals_f = np.ctypeslib.ndpointer(dtype=np.float64, flags="F_CONTIGUOUS")
    lib.ClusterDistances.argtypes = [ints, ints, reals, ints, reals, ints, ints]
    lib.RowDistances.argtypes = [ints, reals_f, ints, reals, ints]
    lib.OptimalLeafOrder.argtypes = [ints, ints, reals, ints]
    return lib


def one(v):
    import numpy as np
    return np.array([v], np.int32)


def child_cluster(tool, method, rows, threads=1):
    """In a fresh process: seconds and peak-memory ratio of one clustering."""
    import numpy as np
    from scipy.spatial.distance import pdist
    d = pdist(data(rows, 20))
    warm = pdist(data(200, 20, 2))
    code, name = METHODS[method]
    if tool == "ours":
        lib = library()
        n = rows
        merge = np.empty(2 * (n - 1), np.int32)
        height = np.empty(n - 1)
        order = np.empty(n, np.int32)
        wm, wh, wo = np.empty(2 * 199, np.int32), np.empty(199), np.empty(200, np.int32)
        lib.ClusterDistances(one(200), one(code), warm.copy(), wm, wh, wo, one(1))
        before = peak_bytes()
        start = time.perf_counter()
        lib.ClusterDistances(one(n), one(code), d, merge, height, order, one(threads))
        seconds = time.perf_counter() - start
    else:
        import fastcluster
        fastcluster.linkage(warm, name)
        before = peak_bytes()
        start = time.perf_counter()
        fastcluster.linkage(d, name)
        seconds = time.perf_counter() - start
    rise = max(0, peak_bytes() - before)
    return {"seconds": seconds, "memory": (d.nbytes + rise) / d.nbytes}


def child_distances(tool, metric, rows, cols, threads=1):
    from scipy.spatial.distance import pdist
    import numpy as np
    x = data(rows, cols)
    code, name = METRICS[metric]
    if tool == "ours":
        lib = library()
        xf = np.asfortranarray(x)
        out = np.empty(rows * (rows - 1) // 2)
        warm = np.asfortranarray(data(100, cols, 2))
        lib.RowDistances(np.array([100, cols], np.int32), warm, one(code), np.empty(4950), one(1))
        start = time.perf_counter()
        lib.RowDistances(np.array([rows, cols], np.int32), xf, one(code), out, one(threads))
    else:
        pdist(data(100, cols, 2), name)
        start = time.perf_counter()
        pdist(x, name)
    return {"seconds": time.perf_counter() - start}


def child_leaf_order(tool, rows):
    import numpy as np
    from scipy.cluster import hierarchy
    from scipy.spatial.distance import pdist
    d = pdist(data(rows, 20))
    z = hierarchy.linkage(d, "average")
    if tool == "ours":
        lib = library()
        n = rows
        merge = np.empty(2 * (n - 1), np.int32)
        work = d.copy()
        lib.ClusterDistances(one(n), one(4), work, merge, np.empty(n - 1), np.empty(n, np.int32),
                             one(1))
        order = np.empty(n, np.int32)
        start = time.perf_counter()
        lib.OptimalLeafOrder(one(n), merge, d, order)
    else:
        start = time.perf_counter()
        hierarchy.optimal_leaf_ordering(z, d)
    return {"seconds": time.perf_counter() - start}


def measure(args, repeat):
    """The best of `repeat` fresh processes."""
    runs = []
    for _ in range(repeat):
        out = subprocess.run([sys.executable, __file__, "--child", json.dumps(args)],
                             check=True, capture_output=True, text=True).stdout
        runs.append(json.loads(out))
    return min(runs, key=lambda r: r["seconds"])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--quick", action="store_true", help="small sizes only")
    parser.add_argument("--repeat", type=int, default=1)
    parser.add_argument("--only", choices=["clustering", "distances", "leaf-order"])
    parser.add_argument("--threads", default="1", help="our thread counts, comma-separated")
    parser.add_argument("--rows", help="clustering row counts, comma-separated")
    parser.add_argument("--methods", help="clustering methods, comma-separated (default all)")
    parser.add_argument("--child")
    options = parser.parse_args()
    if options.child:
        kind, *rest = json.loads(options.child)
        function = {"cluster": child_cluster, "distances": child_distances,
                    "leaf": child_leaf_order}[kind]
        print(json.dumps(function(*rest)))
        return
    print(f"machine: {os.uname().machine}, {os.cpu_count()} CPUs, load {os.getloadavg()[0]:.1f}")
    counts = [int(t) for t in options.threads.split(",")]
    if options.only in (None, "clustering"):
        print("\n| rows | method | threads | ours (s) | fastcluster (s) | ours / fastcluster"
              " | ours peak / array | fastcluster peak / array |\n|---|---|---|---|---|---|---|---|")
        sizes = [2000] if options.quick else [5000, 20000]
        if options.rows:
            sizes = [int(r) for r in options.rows.split(",")]
        methods = options.methods.split(",") if options.methods else list(METHODS)
        for rows in sizes:
            for method in methods:
                peer = measure(["cluster", "fastcluster", method, rows], options.repeat)
                for threads in counts:
                    ours = measure(["cluster", "ours", method, rows, threads], options.repeat)
                    print(f"| {rows} | {method} | {threads} | {ours['seconds']:.3f} | "
                          f"{peer['seconds']:.3f} | {ours['seconds'] / peer['seconds']:.2f} | "
                          f"{ours['memory']:.3f} | {peer['memory']:.3f} |", flush=True)
    if options.only in (None, "distances"):
        print("\n| shape | metric | threads | ours (s) | scipy pdist (s) | ours / scipy |\n"
              "|---|---|---|---|---|---|")
        rows, cols = (2000, 50) if options.quick else (20000, 50)
        for metric in METRICS:
            peer = measure(["distances", "scipy", metric, rows, cols], options.repeat)
            for threads in counts:
                ours = measure(["distances", "ours", metric, rows, cols, threads], options.repeat)
                print(f"| {rows}x{cols} | {metric} | {threads} | {ours['seconds']:.3f} | "
                      f"{peer['seconds']:.3f} | {ours['seconds'] / peer['seconds']:.2f} |",
                      flush=True)
    if options.only in (None, "leaf-order"):
        print("\n| leaves | ours (s) | scipy (s) | ours / scipy |\n|---|---|---|---|")
        for rows in ([500] if options.quick else [500, 2000]):
            ours = measure(["leaf", "ours", rows], options.repeat)
            peer = measure(["leaf", "scipy", rows], options.repeat)
            print(f"| {rows} | {ours['seconds']:.3f} | {peer['seconds']:.3f} | "
                  f"{ours['seconds'] / peer['seconds']:.2f} |", flush=True)


if __name__ == "__main__":
    main()
