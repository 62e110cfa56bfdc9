# SPDX-License-Identifier: MIT
"""The tool's default trees against R's hclust(dist(x), method) on R's data
sets, for the rows and the columns, under R's eight methods: the same
merges in the same sequence at R's heights; --row-cut H gives as many
clusters as cutree(h = H), and --row-k K the clusters of cutree(k = K)
where the heights around that cut are distinct; where R's heights decrease
(centroid, median) and R refuses to cut at a height, the tool refuses too.
The sets have no tied dissimilarities (with ties, equal merges may come in
another sequence: iris's duplicate rows, for one), plus an expression-like
shape: many rows, a few columns, values around row levels.

    r_agreement_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import json
import os
import shutil
import subprocess
import unittest

from cli_support import Workspace, main, run

# For each data set and method, R writes the data (write.csv), the merges
# and heights of both trees, and for a few cut heights of the row tree the
# cluster count, or NA where it refuses to cut because the heights are not
# sorted.
R_SCRIPT = r'''
set.seed(20)
expression <- matrix(rnorm(300 * 12, mean = rep(rnorm(300, 8, 2), 12), sd = 1), 300, 12,
                     dimnames = list(paste0("g", 1:300), paste0("s", 1:12)))
sets <- list(USArrests = USArrests, mtcars = mtcars, swiss = swiss, longley = longley,
             state = as.data.frame(state.x77), savings = LifeCycleSavings,
             expression = as.data.frame(expression))
methods <- c("ward.D", "ward.D2", "single", "complete", "average", "mcquitty", "median",
             "centroid")
out <- file("cases.txt", "w")
for (s in names(sets)) {
  x <- sets[[s]]
  write.csv(x, paste0(s, ".csv"))
  for (m in methods) {
    h <- hclust(dist(x), m)
    levels <- sort(unique(h$height))
    picks <- unique(pmax(1, floor(length(levels) * c(0.3, 0.6, 0.9))))
    cuts <- (levels[picks] + levels[picks + 1]) / 2
    for (cut in cuts) {
      k <- tryCatch(max(cutree(h, h = cut)), error = function(e) NA)
      writeLines(sprintf("cut %s %s %.17g %s", s, m, cut, k), out)
    }
    for (k in c(2, 4, 7)) {
      writeLines(sprintf("members %s %s %d %s", s, m, k,
                         paste(cutree(h, k = k), collapse = ",")), out)
    }
    for (side in c("row", "column")) {
      if (side == "column") h <- hclust(dist(t(x)), m)
      for (i in seq_len(nrow(h$merge))) {
        writeLines(sprintf("merge %s %s %s %d %d %.17g", s, m, side, h$merge[i, 1],
                           h$merge[i, 2], h$height[i]), out)
      }
    }
  }
}
close(out)
'''


def tree_increasing(heights):
    return all(a <= b for a, b in zip(heights, heights[1:]))


def partition(membership):
    """The clusters as sets of leaves, whatever their numbers."""
    clusters = {}
    for leaf, cluster in enumerate(membership):
        clusters.setdefault(cluster, set()).add(leaf)
    return sorted(map(sorted, clusters.values()))


def read_cases(path):
    merges, cuts, members = {}, {}, {}
    with open(path) as f:
        for line in f:
            kind, data_set, method, *rest = line.split()
            key = (data_set, method)
            if kind == "members":
                members.setdefault(key, []).append(
                    (int(rest[0]), [int(c) for c in rest[1].split(",")]))
            elif kind == "merge":
                side = merges.setdefault(key, {}).setdefault(rest[0], [])
                side.append((frozenset((int(rest[1]), int(rest[2]))), float(rest[3])))
            else:
                cuts.setdefault(key, []).append(
                    (rest[0], None if rest[1] == "NA" else int(rest[1])))
    return merges, cuts, members


class RAgreementTest(Workspace):
    def setUp(self):
        super().setUp()
        rscript = shutil.which("Rscript")
        if rscript is None:
            self.skipTest("Rscript missing (Debian package r-base-core)")
        subprocess.run([rscript, "--vanilla", "-e", R_SCRIPT], cwd=self.dir, check=True,
                       capture_output=True, timeout=300)
        self.merges, self.cuts, self.members = read_cases(os.path.join(self.dir, "cases.txt"))
        self.tree_json = os.path.join(self.out, "tree.json")

    def trees(self, data_set, *args):
        result = run(["-q", "-o", os.path.join(self.out, "t.svg"), "--json", self.tree_json]
                     + list(args) + [os.path.join(self.dir, data_set + ".csv")])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(self.tree_json) as f:
            document = json.load(f)
        return document["row_tree"], document["column_tree"]

    def assert_tree_is_rs(self, tree, r_merges):
        self.assertEqual([frozenset(pair) for pair in tree["merge"]],
                         [pair for pair, _ in r_merges])
        for height, (_, r_height) in zip(tree["height"], r_merges):
            self.assertAlmostEqual(height, r_height, delta=1e-12 * max(1.0, r_height))

    def test_default_trees_are_rs_for_every_method(self):
        for (data_set, method), r_trees in sorted(self.merges.items()):
            with self.subTest(data_set=data_set, method=method):
                rows, columns = self.trees(data_set, "-m", method)
                self.assert_tree_is_rs(rows, r_trees["row"])
                self.assert_tree_is_rs(columns, r_trees["column"])
        # ward is Ward's minimum variance, as scipy and seaborn mean it.
        rows, columns = self.trees("mtcars", "-m", "ward")
        self.assert_tree_is_rs(rows, self.merges[("mtcars", "ward.D2")]["row"])
        self.assert_tree_is_rs(columns, self.merges[("mtcars", "ward.D2")]["column"])

    def test_cuts_are_rs(self):
        for (data_set, method), r_trees in sorted(self.merges.items()):
            data = os.path.join(self.dir, data_set + ".csv")
            with self.subTest(data_set=data_set, method=method):
                for cut, r_count in self.cuts[(data_set, method)]:
                    if r_count is None:
                        result = run(["-q", "-m", method, "--row-cut", cut, "-o", "-", data])
                        self.assertEqual(result.returncode, 2, f"R refuses to cut at {cut}")
                        self.assertIn(b"heights decrease", result.stderr)
                        continue
                    rows, _ = self.trees(data_set, "-m", method, "--row-cut", cut)
                    self.assertEqual(rows["cut"]["clusters"], r_count, f"cut at {cut}")
                # A cut into k clusters is R's cutree(k = ) wherever the
                # merge heights around it are increasing and distinct.
                heights = [h for _, h in r_trees["row"]]
                for k, r_membership in self.members[(data_set, method)]:
                    boundary = len(heights) - k + 1  # the first merge left above the cut
                    if not (tree_increasing(heights) and heights[boundary - 1] < heights[boundary]):
                        continue
                    rows, _ = self.trees(data_set, "-m", method, "--row-k", str(k))
                    self.assertEqual(partition(rows["membership"]), partition(r_membership),
                                     f"k = {k}")


if __name__ == "__main__":
    main()
