# SPDX-License-Identifier: MIT
"""ClusterData (build/bench/cluster_data_benchmark) against fastcluster's
linkage_vector, side by side, each call in its own process on the same
random normal data (the same generator seed in ours; numpy's in the peer,
which clusters data of the same law): time and the process's peak memory.

    python3 bench/cluster_data_peers.py BUILD_DIR [--rows 100000] [--cols 20]
        [--methods single,ward] [--threads 1,8] [--growth 25000,50000,100000,200000]

--growth times single linkage on 8 threads at each size (and fits the
exponent of n); without it the side-by-side table is printed.
"""
import argparse
import math
import os
import subprocess
import sys

CODES = {"single": 2, "ward": 8, "centroid": 7, "median": 6}
PEER = r"""
import sys, time, resource, numpy as np, fastcluster
n, m, method = int(sys.argv[1]), int(sys.argv[2]), sys.argv[3]
x = np.random.default_rng(1).standard_normal((n, m))
base = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
t = time.perf_counter()
fastcluster.linkage_vector(x, method=method)
print(time.perf_counter() - t, resource.getrusage(resource.RUSAGE_SELF).ru_maxrss / 1024)
"""


def ours(build, n, m, method, threads):
    out = subprocess.run([os.path.join(build, "bench", "cluster_data_benchmark"), str(n), str(m),
                          str(CODES[method]), str(threads)], capture_output=True, text=True,
                         check=True).stdout.split()
    return float(out[4]), float(out[5])


def peer(n, m, method):
    out = subprocess.run(["/usr/bin/python3", "-c", PEER, str(n), str(m), method],
                         capture_output=True, text=True, check=True).stdout.split()
    return float(out[0]), float(out[1])


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--rows", type=int, default=100000)
    parser.add_argument("--cols", type=int, default=20)
    parser.add_argument("--methods", default="single,ward")
    parser.add_argument("--threads", default="1,8")
    parser.add_argument("--growth", default="")
    args = parser.parse_args()
    print(f"cores: {os.cpu_count()}, load: {os.getloadavg()[0]:.1f}")
    if args.growth:
        sizes = [int(v) for v in args.growth.split(",")]
        print("| rows | seconds (single, 8 threads) | peak MB |\n|---|---|---|")
        times = []
        for n in sizes:
            seconds, peak = ours(args.build, n, args.cols, "single", 8)
            times.append(seconds)
            print(f"| {n} | {seconds:.2f} | {peak:.0f} |", flush=True)
        xs = [math.log(n) for n in sizes]
        ys = [math.log(t) for t in times]
        mx, my = sum(xs) / len(xs), sum(ys) / len(ys)
        slope = sum((a - mx) * (b - my) for a, b in zip(xs, ys)) / sum((a - mx) ** 2 for a in xs)
        print(f"fitted: time ~ n^{slope:.2f}")
        return
    matrix_mb = args.rows * args.cols * 8 / 2 ** 20
    print(f"matrix: {matrix_mb:.1f} MB; bound: matrix + 200 B/row = "
          f"{matrix_mb + args.rows * 200 / 2 ** 20:.1f} MB")
    print("| method | threads | ours (s) | linkage_vector (s) | ratio | ours peak MB | "
          "linkage_vector peak MB |\n|---|---|---|---|---|---|---|")
    for method in args.methods.split(","):
        theirs, their_peak = peer(args.rows, args.cols, method)
        for threads in [int(v) for v in args.threads.split(",")]:
            seconds, peak = ours(args.build, args.rows, args.cols, method, threads)
            print(f"| {method} | {threads} | {seconds:.2f} | {theirs:.2f} | "
                  f"{seconds / theirs:.2f} | {peak:.0f} | {their_peak:.0f} |", flush=True)


if __name__ == "__main__":
    sys.exit(main())
