# SPDX-License-Identifier: MIT
"""The tool's row trees against R's on R's data sets: wherever the rows are
merged in the sequence R's hclust(dist(x), method) merges them, the tree's
heights are R's heights, --row-cut H gives as many clusters as
cutree(h = H), and --row-k K the clusters of cutree(k = K) where the
heights around that cut are distinct; where R's heights decrease (centroid) and R refuses to cut
at a height, the tool refuses too.

    r_agreement_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import json
import os
import shutil
import subprocess
import sys
import unittest

from cli_support import Workspace, main, run

# For each data set and method, R writes the data (write.csv), its merges
# and heights, and for a few cut heights the cluster count, or NA where it
# refuses to cut because the heights are not sorted.
R_SCRIPT = r'''
sets <- list(iris = iris[1:4], USArrests = USArrests, mtcars = mtcars, longley = longley,
             swiss = swiss)
methods <- c(average = "average", complete = "complete", single = "single", ward = "ward.D",
             centroid = "centroid")
out <- file("cases.txt", "w")
for (s in names(sets)) {
  x <- sets[[s]]
  write.csv(x, paste0(s, ".csv"))
  for (m in names(methods)) {
    h <- hclust(dist(x), methods[[m]])
    levels <- sort(unique(h$height))
    picks <- unique(pmax(1, floor(length(levels) * c(0.3, 0.6, 0.9))))
    cuts <- (levels[picks] + levels[picks + 1]) / 2
    if (s == "iris") cuts <- c(cuts, 1.5)
    for (cut in cuts) {
      k <- tryCatch(max(cutree(h, h = cut)), error = function(e) NA)
      writeLines(sprintf("cut %s %s %.17g %s", s, m, cut, k), out)
    }
    for (k in c(2, 4, 7)) {
      writeLines(sprintf("members %s %s %d %s", s, m, k,
                         paste(cutree(h, k = k), collapse = ",")), out)
    }
    for (i in seq_len(nrow(h$merge))) {
      writeLines(sprintf("merge %s %s %d %d %.17g", s, m, h$merge[i, 1], h$merge[i, 2],
                         h$height[i]), out)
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
                merges.setdefault(key, []).append(
                    (frozenset((int(rest[0]), int(rest[1]))), float(rest[2])))
            else:
                cuts.setdefault(key, []).append(
                    (rest[0], None if rest[1] == "NA" else int(rest[1])))
    return merges, cuts, members


class RAgreementTest(Workspace):
    def test_row_trees_and_cuts_agree_with_r(self):
        rscript = shutil.which("Rscript")
        if rscript is None:
            self.skipTest("Rscript missing (Debian package r-base-core)")
        subprocess.run([rscript, "--vanilla", "-e", R_SCRIPT], cwd=self.dir, check=True,
                       capture_output=True, timeout=300)
        merges, cuts, members = read_cases(os.path.join(self.dir, "cases.txt"))
        agreeing = 0
        for (data_set, method), r_merges in sorted(merges.items()):
            data = os.path.join(self.dir, data_set + ".csv")
            tree_json = os.path.join(self.out, "tree.json")
            result = run(["-q", "-m", method, "-o", os.path.join(self.out, "t.svg"),
                          "--json", tree_json, data])
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            with open(tree_json) as f:
                tree = json.load(f)["row_tree"]
            ours = [frozenset(pair) for pair in tree["merge"]]
            if ours != [pair for pair, _ in r_merges]:
                continue  # column merges came first and changed the rows' distances
            agreeing += 1
            with self.subTest(data_set=data_set, method=method):
                for height, (_, r_height) in zip(tree["height"], r_merges):
                    self.assertAlmostEqual(height, r_height, delta=1e-12 * max(1.0, r_height))
                for cut, r_count in cuts[(data_set, method)]:
                    result = run(["-q", "-m", method, "--row-cut", cut, "-o", "-",
                                  "--json", tree_json, data])
                    if r_count is None:
                        self.assertEqual(result.returncode, 2, f"R refuses to cut at {cut}")
                        self.assertIn(b"heights decrease", result.stderr)
                        continue
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    with open(tree_json) as f:
                        clusters = json.load(f)["row_tree"]["cut"]["clusters"]
                    self.assertEqual(clusters, r_count, f"cut at {cut}")
                # A cut into k clusters is R's cutree(k = ) wherever the
                # merge heights around it are increasing and distinct.
                heights = [h for _, h in r_merges]
                for k, r_membership in members[(data_set, method)]:
                    boundary = len(heights) - k + 1  # the first merge left above the cut
                    if not (tree_increasing(heights) and heights[boundary - 1] < heights[boundary]):
                        continue
                    result = run(["-q", "-m", method, "--row-k", str(k), "-o", "-",
                                  "--json", tree_json, data])
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    with open(tree_json) as f:
                        membership = json.load(f)["row_tree"]["membership"]
                    self.assertEqual(partition(membership), partition(r_membership), f"k = {k}")
        # Most of these trees are R's; a change that broke that would show here.
        self.assertGreaterEqual(agreeing, 20, "too few row trees in R's merge sequence")


if __name__ == "__main__":
    main()
