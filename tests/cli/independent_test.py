# SPDX-License-Identifier: MIT
"""Each dimension clustered on its own: the tool's trees are R's
hclust(as.dist(D), method) trees for its metrics (R's dist and 1 - cor) on
R's data sets, with and without missing values, and cutree's clusters;
precomputed dissimilarities read square or condensed give the same trees;
a dimension without a tree keeps its input order; the optimal leaf order is
the best the tree allows; bad dissimilarity files and option mixes are
refused.

    independent_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import csv
import itertools
import json
import math
import os
import shutil
import subprocess
import xml.etree.ElementTree as ET

from cli_support import USARRESTS, Workspace, group, main, random_table, run

# (data set, tool metric, R dissimilarity of the rows of x, method). No
# merge here meets tied dissimilarities, so R's choice among ties never
# decides one: hence longley under maximum (the whole numbers of USArrests
# and the two decimals of swiss tie there) and, for spearman, a random
# table whose rows rank 60 values each.
CASES = [
    ("USArrests", "euclidean", 'dist(x)', "average"),
    ("USArrests", "manhattan", 'dist(x, "manhattan")', "complete"),
    ("longley", "maximum", 'dist(x, "maximum")', "single"),
    ("mtcars", "correlation", "as.dist(1 - cor(t(x)))", "average"),
    ("wide", "spearman", 'as.dist(1 - cor(t(x), method = "spearman"))', "mcquitty"),
    ("swiss", "abscorrelation", "as.dist(1 - abs(cor(t(x))))", "complete"),
    ("swiss", "sqeuclidean", "dist(x)^2", "centroid"),
    ("longley", "euclidean", "dist(x)", "ward.D2"),
    ("longley", "manhattan", 'dist(x, "manhattan")', "ward.D"),
    ("USArrests", "sqeuclidean", "dist(x)^2", "median"),
    ("swiss", "cosine", "as.dist(1 - tcrossprod(x / sqrt(rowSums(x^2))))", "average"),
]

# Missing values at fixed places, R's pairwise rules on both sides.
MISSING_CASES = [
    ("USArrests", "euclidean", "dist(x)", "average"),
    ("mtcars", "correlation", 'as.dist(1 - cor(t(x), use = "pairwise.complete.obs"))', "complete"),
    ("swiss", "manhattan", 'dist(x, "manhattan")', "ward.D2"),
]

R_PRELUDE = r'''
set.seed(14)
sets <- list(USArrests = USArrests, mtcars = mtcars, swiss = swiss, longley = longley,
             wide = matrix(rnorm(12 * 60), 12, 60, dimnames = list(paste0("g", 1:12), NULL)))
with_missing <- function(x) {
  x <- as.matrix(x)
  x[cbind(c(2, 5, 9, 9, 14), c(1, 2, 1, 3, 4))] <- NA
  x
}
out <- file("trees.txt", "w")
tree <- function(key, side, d, method) {
  h <- hclust(d, method)
  writeLines(sprintf("%s %s merge %s", key, side, paste(t(h$merge), collapse = ",")), out)
  writeLines(sprintf("%s %s height %s", key, side, paste(sprintf("%.17g", h$height),
                                                          collapse = ",")), out)
  writeLines(sprintf("%s %s order %s", key, side, paste(h$order, collapse = ",")), out)
  for (k in 2:4) {
    writeLines(sprintf("%s %s k%d %s", key, side, k, paste(cutree(h, k = k), collapse = ",")),
               out)
  }
}
'''


def r_script(cases, missing):
    lines = [R_PRELUDE]
    for index, (data_set, _, dissimilarity, method) in enumerate(cases):
        key = f"case{index}"
        x = f"with_missing(sets${data_set})" if missing else f"as.matrix(sets${data_set})"
        lines.append(f'x <- {x}; write.csv(x, "{key}.csv")')
        lines.append(f'tree("{key}", "row", {dissimilarity}, "{method}")')
        lines.append(f'x <- t(x); tree("{key}", "column", {dissimilarity}, "{method}")')
    lines.append("close(out)")
    return "\n".join(lines)


def read_trees(path):
    trees = {}
    with open(path) as f:
        for line in f:
            key, side, field, values = line.split()
            convert = float if field == "height" else int
            trees.setdefault((key, side), {})[field] = [convert(v) for v in values.split(",")]
    return trees


def partition(membership):
    clusters = {}
    for leaf, cluster in enumerate(membership):
        clusters.setdefault(cluster, set()).add(leaf)
    return sorted(map(sorted, clusters.values()))


def increasing_around(heights, k):
    """The cut into k clusters separates distinct, increasing heights."""
    boundary = len(heights) - k + 1
    return (all(a <= b for a, b in zip(heights, heights[1:]))
            and heights[boundary - 1] < heights[boundary])


def rscript_or_skip(test):
    rscript = shutil.which("Rscript")
    if rscript is None:
        test.skipTest("Rscript missing (Debian package r-base-core)")
    return rscript


class RAgreementTest(Workspace):
    def check_against_r(self, cases, missing):
        subprocess.run([rscript_or_skip(self), "--vanilla", "-e", r_script(cases, missing)],
                       cwd=self.dir, check=True, capture_output=True, timeout=300)
        trees = read_trees(os.path.join(self.dir, "trees.txt"))
        tree_json = os.path.join(self.out, "t.json")
        for index, (data_set, metric, _, method) in enumerate(cases):
            key = f"case{index}"
            data = os.path.join(self.dir, key + ".csv")
            base = ["-q", "-o", os.path.join(self.out, "t.svg"), "--json", tree_json,
                    "--metric", metric, "-m", method, "--independent", data]
            with self.subTest(data_set=data_set, metric=metric, method=method):
                for k in (2, 3, 4):
                    result = run(base + ["--row-k", str(k), "--col-k", str(k)])
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    with open(tree_json) as f:
                        doc = json.load(f)
                    # The wide table's 60 columns rank only 12 values each: ties.
                    for side in ("row",) if data_set == "wide" else ("row", "column"):
                        ours, theirs = doc[side + "_tree"], trees[(key, side)]
                        self.assertEqual((ours["metric"], ours["method"], ours["independent"]),
                                         (metric, method, True))
                        self.assertEqual(sum(ours["merge"], []), theirs["merge"], side)
                        self.assertEqual(ours["order"], theirs["order"], side)
                        for a, b in zip(ours["height"], theirs["height"]):
                            self.assertAlmostEqual(a, b, delta=1e-12 * max(1.0, abs(b)))
                        if increasing_around(theirs["height"], k):
                            self.assertEqual(partition(ours["membership"]),
                                             partition(theirs[f"k{k}"]), f"{side} k = {k}")

    def test_trees_are_rs_for_every_metric_and_method(self):
        self.check_against_r(CASES, missing=False)

    def test_missing_values_are_skipped_pair_by_pair_as_r_does(self):
        self.check_against_r(MISSING_CASES, missing=True)


class MissingValuesTest(Workspace):
    def test_missing_cells_drawn_grey_written_na_and_scaled_around(self):
        rscript = rscript_or_skip(self)
        script = ('x <- as.matrix(USArrests); x[cbind(c(2, 7, 30), c(1, 3, 3))] <- NA; '
                  'write.csv(x, "na.csv"); write.csv(t(scale(t(x))), "scaled.csv")')
        subprocess.run([rscript, "--vanilla", "-e", script], cwd=self.dir, check=True,
                       capture_output=True, timeout=120)
        svg, _, table = self.outputs()
        result = run(["-q", "--independent", "--scale", "row", "-o", svg, "--csv", table,
                      os.path.join(self.dir, "na.csv")])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        cells = group(ET.parse(svg).getroot(), "cells")
        fills = [cell.get("fill") for cell in cells]
        self.assertEqual(fills.count("#808080"), 3)
        self.assertNotIn("nan", " ".join(fills))
        # The scaled values are R's scale() of each row over its present values.
        ours, r = read_table(table), read_table(os.path.join(self.dir, "scaled.csv"))
        self.assertEqual(sorted(ours), sorted(r))
        for (row, column), value in r.items():
            if value is None:
                self.assertIsNone(ours[(row, column)])
            else:
                self.assertAlmostEqual(ours[(row, column)], value, delta=1e-12)

    def test_missing_values_outside_independent_are_refused_with_the_ways_out(self):
        data = self.write("na.csv", "x,a,b,c\nr1,1,,3\nr2,4,5,6\nr3,7,8,10\n")
        self.expect_refusal(["--two-way", data], "--impute row-mean to replace missing values "
                                                 "by their row's mean, or drop --two-way")


def read_table(path):
    """{(row label, column label): value or None} of a CSV with labels."""
    with open(path, newline="") as f:
        rows = list(csv.reader(f))
    values = {}
    for line in rows[1:]:
        for column, text in zip(rows[0][1:], line[1:]):
            values[(line[0], column)] = None if text == "NA" else float(text)
    return values


class PrecomputedTest(Workspace):
    def test_square_and_condensed_files_give_rs_trees(self):
        script = ('x <- as.matrix(mtcars); '
                  'write.csv(x, "mtcars.csv"); '
                  'write.csv(as.matrix(dist(x, "manhattan")), "square.csv"); '
                  'write.csv(as.vector(dist(x, "manhattan")), "condensed.csv"); '
                  'write.table(t(as.vector(dist(t(x)))), "columns.txt", row.names = FALSE, '
                  'col.names = FALSE); '
                  'writeLines(paste(t(hclust(dist(x, "manhattan"), "complete")$merge), '
                  'collapse = ","), "merge.txt")')
        subprocess.run([rscript_or_skip(self), "--vanilla", "-e", script], cwd=self.dir,
                       check=True, capture_output=True, timeout=120)
        data = os.path.join(self.dir, "mtcars.csv")

        def trees(*options):
            tree_json = os.path.join(self.out, "t.json")
            result = run(["-q", "-o", "-", "--json", tree_json, "-m", "complete", *options, data])
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            with open(tree_json) as f:
                doc = json.load(f)
            return [{k: doc[side][k] for k in ("merge", "height", "order", "metric")}
                    for side in ("row_tree", "column_tree")]

        measured = trees("--row-metric", "manhattan", "--independent")
        with open(os.path.join(self.dir, "merge.txt")) as f:
            r_merge = [int(v) for v in f.read().split(",")]
        self.assertEqual(sum(measured[0]["merge"], []), r_merge)
        for name in ("square.csv", "condensed.csv"):
            with self.subTest(name):
                rows, cols = trees("--row-distances", os.path.join(self.dir, name),
                                   "--col-distances", os.path.join(self.dir, "columns.txt"))
                self.assertEqual(rows["metric"], "precomputed")
                for field in ("merge", "order"):
                    self.assertEqual(rows[field], measured[0][field])
                    self.assertEqual(cols[field], measured[1][field])
                for ours, theirs in ((rows, measured[0]), (cols, measured[1])):
                    for a, b in zip(ours["height"], theirs["height"]):
                        self.assertAlmostEqual(a, b, delta=1e-12 * b)

    def test_bad_dissimilarity_files_are_refused(self):
        # USArrests has 50 rows and 4 columns; the column files below are 4 x 4.
        def square(values):
            return "\n".join(",".join(str(v) for v in row) for row in values) + "\n"

        good = [[0, 1, 2, 3], [1, 0, 4, 5], [2, 4, 0, 6], [3, 5, 6, 0]]
        asymmetric = [row[:] for row in good]
        asymmetric[0][2] = 2.5
        diagonal = [row[:] for row in good]
        diagonal[3][3] = 1e-9
        negative = [row[:] for row in good]
        negative[1][0] = negative[0][1] = -1
        cases = [
            ("not symmetric", square(asymmetric), "the matrix is not symmetric"),
            ("diagonal", square(diagonal), "the diagonal must be 0"),
            ("negative", square(negative), "negative dissimilarity -1"),
            ("missing", "0,1,2\n1,0,NA\n2,3,0\n", "a dissimilarity is missing"),
            ("wrong square", square([row[:3] for row in good[:3]]),
             "3 x 3 values do not fit the 4 columns"),
            ("wrong count", "1,2,3,4,5\n", "1 x 5 values do not fit the 4 columns"),
            ("not a number", "0,1,2\n1,0,x\n2,3,0\n", "not a number"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                path = self.write("d.csv", text)
                self.expect_refusal(["--col-distances", path, "-o", "x.svg", USARRESTS], message)
        self.expect_refusal(["--row-distances", os.path.join(self.dir, "none.csv"), "-o",
                             "x.svg", USARRESTS], "cannot open")
        path = self.write("d.csv", square(good))
        # The same dissimilarities as a square, in one row, in one column
        # under a name (quoted or not).
        for text in (square(good), "1,2,3,4,5,6\n", "d\n1\n2\n3\n4\n5\n6\n",
                     '"d"\n1\n2\n3\n4\n5\n6\n'):
            with self.subTest(accepted=text):
                accepted = self.write("accepted.csv", text)
                result = run(["-q", "--col-distances", accepted, "-o",
                              os.path.join(self.out, "x.svg"), USARRESTS])
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                os.remove(os.path.join(self.out, "x.svg"))
        # A dissimilarity file is an input: no output may replace it.
        self.expect_refusal(["--col-distances", path, "-o", "x.svg", "--json", path, USARRESTS],
                            "is the input file")
        with open(path) as f:
            self.assertEqual(f.read(), square(good))
        self.expect_refusal(["--col-distances", "-", "-o", "x.svg", "-"],
                            "standard input can be read once")


class NoTreeTest(Workspace):
    def test_a_dimension_without_tree_keeps_its_input_order(self):
        svg, tree_json, table = self.outputs()
        result = run(["-q", "--no-row-tree", "-o", svg, "--json", tree_json, "--csv", table,
                      USARRESTS])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(tree_json) as f:
            doc = json.load(f)
        rows, cols = doc["row_tree"], doc["column_tree"]
        self.assertEqual(rows["order"], list(range(1, 51)))
        self.assertEqual((rows["merge"], rows["height"], rows["tree"]), ([], [], False))
        self.assertEqual((rows["membership"], rows["cut"]["clusters"]), ([1] * 50, 1))
        self.assertTrue(doc["independent"])
        self.assertNotIn("merges", doc)
        self.assertEqual(len(cols["merge"]), 3)  # the columns are still clustered
        self.assertEqual(cols["metric"], "euclidean")
        root = ET.parse(svg).getroot()
        self.assertIsNone(group(root, "row-dendrogram"))
        self.assertEqual(len(group(root, "column-dendrogram").findall("*")), 4)  # 3 merges, cut
        with open(table, newline="") as f:
            labels = [line[0] for line in list(csv.reader(f))[1:]]
        with open(USARRESTS, newline="") as f:
            self.assertEqual(labels, [line[0] for line in list(csv.reader(f))[1:]])

    def test_neither_dimension_clustered_writes_the_input_as_it_is(self):
        svg, _, table = self.outputs()
        result = run(["-q", "--no-row-tree", "--no-col-tree", "-o", svg, "--csv", table,
                      USARRESTS])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        ours, theirs = read_table(table), read_table(USARRESTS)
        self.assertEqual(ours, theirs)
        with open(table, newline="") as f:
            self.assertEqual(next(csv.reader(f))[1:], ["Murder", "Assault", "UrbanPop", "Rape"])


def allowed_orders(merge, n):
    """Every leaf order the tree allows (each merge's members either way)."""
    orders = []
    def expand(member):
        if member < 0:
            return [[-member]]
        first, second = merge[member - 1]
        return [a + b for a in expand(first) for b in expand(second)] + \
               [b + a for a in expand(first) for b in expand(second)]
    return expand(len(merge)) if n > 1 else [[1]]


def euclidean(a, b):
    return math.sqrt(sum((x - y) ** 2 for x, y in zip(a, b)))


class OptimalOrderTest(Workspace):
    def test_the_order_is_the_cheapest_the_tree_allows(self):
        # The columns of a 12 x 9 table: 2^8 allowed orders, enumerated.
        import random
        rng = random.Random(7)
        columns = [[rng.gauss(0, 1) + 0.3 * j for _ in range(12)] for j in range(9)]
        lines = ["id," + ",".join(f"c{j}" for j in range(9))]
        lines += [f"r{i}," + ",".join(repr(columns[j][i]) for j in range(9)) for i in range(12)]
        data = self.write("t.csv", "\n".join(lines) + "\n")
        tree_json = os.path.join(self.out, "t.json")
        for mode in (["--independent"], ["--two-way"]):  # each dimension on its own, two-way
            with self.subTest(mode=mode):
                def tree(*options):
                    result = run(["-q", "-o", "-", "--json", tree_json, *mode, *options, data])
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    with open(tree_json) as f:
                        return json.load(f)["column_tree"]
                plain, ordered = tree(), tree("--optimal-order")
                self.assertEqual((ordered["merge"], ordered["height"]),
                                 (plain["merge"], plain["height"]))
                self.assertTrue(ordered["optimal_order"])

                def cost(order):
                    return sum(euclidean(columns[a - 1], columns[b - 1])
                               for a, b in zip(order, order[1:]))
                orders = allowed_orders(ordered["merge"], 9)
                self.assertIn(ordered["order"], orders)
                self.assertAlmostEqual(cost(ordered["order"]), min(map(cost, orders)),
                                       delta=1e-12)
                self.assertLess(cost(ordered["order"]), cost(plain["order"]))


class RefusalTest(Workspace):
    def test_mixes_that_cannot_be_honoured_are_refused(self):
        constant = self.write("c.csv", "x,a,b,c\nr1,1,2,3\nr2,5,5,5\nr3,1,3,2\n")
        empty_row = self.write("e.csv", "x,a,b,c\nr1,1,2,3\nr2,,,\nr3,1,3,2\n")
        cases = [
            (["--metric", "chebyshev", USARRESTS], "--metric takes euclidean, sqeuclidean"),
            (["--two-way", "--independent", USARRESTS], "give one"),
            (["--two-way", "--metric", "cosine", "-m", "ward", USARRESTS],
             "the cosine metric needs each dimension clustered on its own"),
            (["--two-way", "-m", "mcquitty", USARRESTS], "the mcquitty method needs"),
            (["--two-way", "--no-row-tree", USARRESTS], "--no-row-tree needs"),
            (["--metric", "correlation", "--heights", "literal", USARRESTS],
             "--heights literal is the two-way"),
            (["--no-row-tree", "--row-k", "3", USARRESTS], "leaves no row tree to cut"),
            (["--no-col-tree", "--col-distances", USARRESTS, USARRESTS],
             "no use for --col-distances"),
            (["--row-distances", USARRESTS, "--row-metric", "cosine", USARRESTS], "excludes"),
            (["--row-metric", "correlation", constant],
             "1 of their merges join groups with no defined dissimilarity"),
            (["--independent", empty_row], "row 'r2' has no values"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.expect_refusal(["-o", "x.svg"] + args, message)


class MemoryPathTest(Workspace):
    """--memory data clusters from the matrix (ClusterData): the trees of
    the stored path, said in a note; what it cannot run is refused."""

    def trees(self, args):
        tree_json = os.path.join(self.out, "t.json")
        result = run(["-o", os.path.join(self.out, "t.svg"), "--json", tree_json,
                      "--independent"] + args)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(tree_json) as f:
            doc = json.load(f)
        return doc, result.stderr.decode()

    def test_data_path_gives_the_stored_trees(self):
        data = self.write("r.csv", random_table(300, 6, 5))
        for method, metric in [("single", "euclidean"), ("single", "correlation"),
                               ("single", "maximum"), ("ward.D2", "euclidean"),
                               ("centroid", "sqeuclidean"), ("median", "sqeuclidean")]:
            with self.subTest(method=method, metric=metric):
                base = ["-m", method, "--metric", metric, data]
                stored, quiet = self.trees(base + ["--memory", "stored"])
                computed, note = self.trees(base + ["--memory", "data"])
                self.assertNotIn("clustered from the data", quiet)
                self.assertIn("rows clustered from the data", note)
                self.assertIn("columns clustered from the data", note)
                for side in ("row_tree", "column_tree"):
                    ours, theirs = computed[side], stored[side]
                    self.assertEqual(ours["merge"], theirs["merge"], side)
                    self.assertEqual(ours["order"], theirs["order"], side)
                    for a, b in zip(ours["height"], theirs["height"]):
                        self.assertAlmostEqual(a, b, delta=1e-12 * max(1.0, abs(b)))
        # auto takes single linkage from the data only from 5,000 rows on.
        _, note = self.trees(["-m", "single", data])
        self.assertNotIn("clustered from the data", note)

    def test_a_triangle_beyond_memory_is_refused_with_what_would_run(self):
        # 1,000,000 rows: the triangle needs 4,000 GB, beyond any machine.
        lines = ["name,a,b"] + [f"r{i},{i % 977},{i % 631}" for i in range(1000000)]
        data = self.write("huge.csv", "\n".join(lines) + "\n")
        result = run(["-o", os.path.join(self.out, "x.svg"), "--independent", "-m", "average",
                      data])
        stderr = result.stderr.decode()
        self.assertEqual(result.returncode, 1, stderr)
        for part in ("needs 4000.0 GB for its distances", "from the data (--memory data",
                     "single linkage with any metric", "average needs the distances",
                     "heatclust-mpi"):
            self.assertIn(part, stderr)
        self.assertEqual(os.listdir(self.out), [])

    def test_what_the_data_path_cannot_run_is_refused(self):
        data = self.write("r.csv", random_table(20, 4, 6))
        holes = self.write("na.csv", "x,a,b,c\nr1,1,,3\nr2,4,5,6\nr3,7,8,10\n")
        cases = [
            (["-m", "average", data], "average linkage with the euclidean metric needs the "
                                      "stored dissimilarities"),
            (["-m", "ward.D2", "--metric", "manhattan", data], "needs the stored"),
            (["-m", "single", "--optimal-order", data], "--optimal-order needs the stored"),
            (["-m", "ward.D2", holes], "needs every value present (try --impute row-mean)"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                self.expect_refusal(["-o", "x.svg", "--independent", "--memory", "data"] + args,
                                    message)
        self.expect_refusal(["-o", "x.svg", "--two-way", "--memory", "data", data],
                            "the two-way clustering stores them")
        self.expect_refusal(["-o", "x.svg", "--memory", "disk", data], "--memory")


if __name__ == "__main__":
    main()
