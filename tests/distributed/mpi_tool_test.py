# SPDX-License-Identifier: MIT
"""heatclust-mpi against heatclust: the same output files, bit for bit, at 1
to 4 ranks; the same refusals; the triangle really shared out; a rank that
dies mid-run ends the run with an error and leaves the old outputs as they
were.

Arguments: HEATCLUST HEATCLUST_MPI MPIRUN [MPIRUN FLAGS...]
"""
import os
import random
import signal
import subprocess
import sys
import tempfile
import time
import unittest

TOOL = os.path.abspath(sys.argv[1])
MPI_TOOL = os.path.abspath(sys.argv[2])
MPIRUN = sys.argv[3:]

# The bound on any one run of either tool. CI runs these as root on two
# cores with four ranks oversubscribed beside other jobs, where a run of a
# few seconds may take minutes: the bound only stops a hung run.
TIMEOUT = 900


def table(rows, cols, seed, kind="random"):
    rng = random.Random(seed)
    lines = ["name," + ",".join(f"c{j}" for j in range(cols))]
    for i in range(rows):
        if kind == "ties":
            cells = [str(rng.randint(0, 3)) for _ in range(cols)]
        elif kind == "missing":
            cells = ["NA" if rng.random() < 0.15 else str(rng.randint(0, 4)) for _ in range(cols)]
        else:
            cells = [repr(rng.gauss(0, 1)) for _ in range(cols)]
        lines.append(f"r{i}," + ",".join(cells))
    return "\n".join(lines) + "\n"


def mpirun(ranks, args, limit_kb=None, **kwargs):
    program = [MPI_TOOL] + args
    if limit_kb is not None:
        # The limit applies to each rank on its own.
        program = ["bash", "-c", f'ulimit -v {limit_kb}; exec "$@"', "rank"] + program
    return subprocess.run(MPIRUN + ["-np", str(ranks)] + program, capture_output=True,
                          timeout=TIMEOUT, **kwargs)


class MpiTool(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)

    def path(self, name):
        return os.path.join(self.dir.name, name)

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)
        return self.path(name)

    def outputs(self, stem):
        return ["-o", self.path(stem + ".svg"), "--json", self.path(stem + ".json"),
                "--csv", self.path(stem + ".csv"), "--quiet"]

    def read(self, stem):
        found = {}
        for ext in ("svg", "json", "csv"):
            with open(self.path(f"{stem}.{ext}"), "rb") as f:
                found[ext] = f.read()
        return found

    def test_same_files_at_every_rank_count(self):
        # Each table at 1 to 4 ranks, each dimension on its own and two-way;
        # the columns (2 to 7 of them) are fewer than the ranks in most, so
        # some ranks own no row of their triangle at all; missing cells in
        # the two-way mode are imputed, the one way it takes them.
        cases = [
            ("random", 37, 3, ["--independent", "-m", "average"]),
            ("ties", 41, 3, ["-m", "complete", "--metric", "manhattan", "--threads", "2"]),
            ("missing", 33, 6, ["-m", "ward.D2"]),
            ("ties", 29, 2, ["-m", "single", "--metric", "maximum", "--row-k", "3"]),
            ("random", 31, 5, ["-m", "median", "--metric", "correlation", "--row-k", "3"]),
            ("random", 2, 2, ["-m", "mcquitty"]),
            ("random", 9, 4, ["--independent", "-m", "centroid", "--row-k", "2", "--col-k", "2"]),
            ("random", 37, 7, ["--two-way", "-m", "average"]),
            ("ties", 41, 5, ["--two-way", "-m", "complete", "--threads", "2"]),
            ("missing", 33, 6, ["--two-way", "-m", "ward", "--impute", "row-mean", "--row-k", "3"]),
            ("ties", 29, 3, ["--two-way", "-m", "single", "--heights", "literal"]),
            ("random", 3, 2, ["--two-way", "-m", "centroid"]),
        ]
        for number, (kind, rows, cols, options) in enumerate(cases):
            data = self.write(f"t{number}.csv", table(rows, cols, number, kind))
            expected = subprocess.run([TOOL, data] + options + self.outputs("one"),
                                      capture_output=True, timeout=TIMEOUT)
            self.assertEqual(expected.returncode, 0, expected.stderr)
            want = self.read("one")
            for ranks in (1, 2, 3, 4):
                with self.subTest(kind=kind, options=options, ranks=ranks):
                    got = mpirun(ranks, [data] + options + self.outputs("many"))
                    self.assertEqual(got.returncode, 0, got.stderr)
                    self.assertEqual(self.read("many"), want)

    def test_refusals_match_and_write_nothing(self):
        good = self.write("good.csv", table(12, 4, 7))
        bad = self.write("bad.csv", "name,a,b\nx,1,2\ny,3,oops\nz,5,6\n")
        kept = self.path("kept.svg")
        # What heatclust refuses, heatclust-mpi refuses alike; it refuses
        # the optimal order too, which needs a whole triangle on one machine.
        for args, alike in (([bad, "-o", kept], True),
                            ([good, "-o", kept, "--metric", "nonsense"], True),
                            ([good, "-o", kept, "--independent", "--optimal-order"], False),
                            ([good, "-o", kept, "--two-way", "--optimal-order"], False)):
            with self.subTest(args=args[1:]):
                self.write("kept.svg", "old")
                got = mpirun(4, args)
                self.assertNotEqual(got.returncode, 0)
                if alike:
                    alone = subprocess.run([TOOL] + args, capture_output=True, timeout=TIMEOUT)
                    self.assertEqual(got.returncode, alone.returncode)
                    self.assertIn(alone.stderr.strip(), got.stderr)
                else:
                    self.assertIn(b"--optimal-order", got.stderr)
                with open(kept) as f:
                    self.assertEqual(f.read(), "old")
                self.assertEqual(sorted(os.listdir(self.dir.name)),
                                 ["bad.csv", "good.csv", "kept.svg"])

    # A triangle of 14,000 rows holds 784 MB: more than one rank may map,
    # while a quarter of it fits each of four ranks beside MPI's own memory.
    SPLIT_ROWS = 14000
    SPLIT_LIMIT_KB = 700 * 1024

    def test_triangle_larger_than_a_rank_is_shared_out(self):
        data = self.write("large.csv", table(self.SPLIT_ROWS, 4, 11))
        for args in ([data, "--no-col-tree"], [data, "--two-way", "-m", "average"]):
            with self.subTest(args=args[1:]):
                limited = subprocess.run(
                    ["bash", "-c", f'ulimit -v {self.SPLIT_LIMIT_KB}; exec "$@"', "one", TOOL] +
                    args + self.outputs("limited"), capture_output=True, timeout=TIMEOUT)
                self.assertNotEqual(limited.returncode, 0)
                self.assertIn(b"out of memory", limited.stderr)
                expected = subprocess.run([TOOL] + args + self.outputs("one"),
                                          capture_output=True, timeout=TIMEOUT)
                self.assertEqual(expected.returncode, 0, expected.stderr)
                got = mpirun(4, args + self.outputs("many"), limit_kb=self.SPLIT_LIMIT_KB)
                self.assertEqual(got.returncode, 0, got.stderr)
                self.assertEqual(self.read("many"), self.read("one"))

    def test_a_rank_out_of_memory_fails_the_run(self):
        # Rank 1 alone may not map its half of the triangle (392 MB).
        data = self.write("large.csv", table(self.SPLIT_ROWS, 4, 13))
        self.write("old.svg", "old")
        program = ["bash", "-c", 'if [ "$OMPI_COMM_WORLD_RANK" = 1 ]; then ulimit -v 450000; '
                   'fi; exec "$@"', "rank", MPI_TOOL, data, "--no-col-tree", "-o",
                   self.path("old.svg")]
        got = subprocess.run(MPIRUN + ["-np", "2"] + program, capture_output=True,
                             timeout=TIMEOUT)
        self.assertEqual(got.returncode, 1, got.stderr)
        self.assertIn(b"heatclust: out of memory on rank 1", got.stderr)
        with open(self.path("old.svg")) as f:
            self.assertEqual(f.read(), "old")
        self.assertEqual(sorted(os.listdir(self.dir.name)), ["large.csv", "old.svg"])

    def test_a_rank_killed_mid_run_fails_the_run(self):
        data = self.write("large.csv", table(self.SPLIT_ROWS, 4, 12))
        for ext in ("svg", "json", "csv"):
            self.write(f"old.{ext}", "old " + ext)
        run = subprocess.Popen(MPIRUN + ["-np", "4", MPI_TOOL, data, "--no-col-tree"] +
                               self.outputs("old"), stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
        victim = self.rank_holding_its_share(run, 2)
        os.kill(victim, signal.SIGKILL)
        _, stderr = run.communicate(timeout=TIMEOUT)
        self.assertNotEqual(run.returncode, 0)
        self.assertIn(b"rank 2", stderr)
        for ext in ("svg", "json", "csv"):
            with open(self.path(f"old.{ext}")) as f:
                self.assertEqual(f.read(), "old " + ext)
        self.assertEqual(sorted(os.listdir(self.dir.name)),
                         ["large.csv", "old.csv", "old.json", "old.svg"])

    def rank_holding_its_share(self, run, rank):
        """The process of `rank` once it holds most of its share of the
        triangle: then the clustering has begun and has not ended. Waits as
        long as the run goes on, however slow the machine."""
        share_kb = 4 * self.SPLIT_ROWS ** 2 / 4 / 1024
        deadline = time.monotonic() + TIMEOUT
        while run.poll() is None and time.monotonic() < deadline:
            for pid in filter(str.isdigit, os.listdir("/proc")):
                try:
                    with open(f"/proc/{pid}/stat") as f:
                        parent = int(f.read().rsplit(")", 1)[1].split()[1])
                    if parent != run.pid:
                        continue
                    with open(f"/proc/{pid}/environ", "rb") as f:
                        env = f.read().split(b"\0")
                    if f"OMPI_COMM_WORLD_RANK={rank}".encode() not in env:
                        continue
                    with open(f"/proc/{pid}/status") as f:
                        rss = [int(line.split()[1]) for line in f if line.startswith("VmRSS")]
                    if rss and rss[0] > 0.8 * share_kb:
                        return int(pid)
                except (OSError, ValueError, IndexError):
                    continue
            time.sleep(0.01)
        run.kill()
        run.communicate()
        self.fail("rank %d never held its share before the run ended (exit %s)" %
                  (rank, run.returncode))

if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
