# SPDX-License-Identifier: MIT
"""The default trees are R's and scipy's: `cluster` on R's data sets and an
expression-like table, under every method, equals R's hclust(dist(x),
method) for both dimensions (centroid and median: scipy's, which are R's on
squared distances, reported as square roots) and scipy's linkage under
scipy's names. Also: the shared table of cut cases through the package's
cut; trees of your own (scipy linkages, Newick) in place of the clustering;
Newick written and read back; the two-way heights that never fall; and the
values near the double range that z-scores and the row clustering take.

    test_trees.py    (with PYTHONPATH and HEATCLUST_LIBRARY set)
"""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

import numpy as np
import pandas as pd
from scipy.cluster import hierarchy

import heatclust

HERE = os.path.dirname(os.path.abspath(__file__))
CUT_CASES = os.path.join(HERE, "..", "data", "cut_cases.json")

# R's data sets, none with tied distances under these methods, and an
# expression-like table: many genes on a log scale, few samples.
R_DATA = r'''
set.seed(20)
genes <- matrix(rnorm(300 * 24, mean = rep(rnorm(300, 8, 2), 24), sd = 1), 300, 24,
                dimnames = list(paste0("gene", 1:300), paste0("s", 1:24)))
sets <- list(USArrests = USArrests, mtcars = mtcars, swiss = swiss, longley = longley,
             LifeCycleSavings = LifeCycleSavings, expression = genes)
methods <- c("ward.D", "single", "complete", "average", "mcquitty", "median", "centroid",
             "ward.D2")
# JSON by hand (no R package needed), numbers in 17 digits, which read back
# as the same doubles.
numbers <- function(v) paste0("[", paste(sprintf("%.17g", v), collapse = ","), "]")
object <- function(names, values) {
  paste0("{", paste(sprintf('"%s":%s', names, values), collapse = ","), "}")
}
tree <- function(d, method) {
  # R's centroid and median are the geometric ones on squared distances.
  squared <- method %in% c("centroid", "median")
  h <- hclust(if (squared) d^2 else d, method)
  object(c("merge", "height", "order"),
         c(numbers(t(h$merge)), numbers(if (squared) sqrt(h$height) else h$height),
           numbers(h$order)))
}
one_set <- function(x) {
  x <- as.matrix(x)
  trees <- function(d) object(methods, vapply(methods, function(m) tree(d, m), ""))
  object(c("x", "rows", "columns"),
         c(paste0("[", paste(apply(x, 1, numbers), collapse = ","), "]"),
           trees(dist(x)), trees(dist(t(x)))))
}
writeLines(object(names(sets), vapply(sets, one_set, "")), "trees.json")
'''

SCIPY_NAMES = {"single": "single", "complete": "complete", "average": "average",
               "weighted": "mcquitty", "ward": "ward.D2", "centroid": "centroid",
               "median": "median"}


def r_trees(test):
    if not shutil.which("Rscript"):
        test.skipTest("Rscript missing (Debian package r-base-core)")
    folder = tempfile.mkdtemp()
    subprocess.run(["Rscript", "--vanilla", "-e", R_DATA], cwd=folder, check=True,
                   capture_output=True)
    with open(os.path.join(folder, "trees.json"), encoding="utf-8") as f:
        trees = json.load(f)
    shutil.rmtree(folder)
    return trees


class DefaultTreesAreRsAndScipys(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.trees = None

    def test_every_method_on_every_set_for_both_dimensions(self):
        trees = r_trees(self)
        for name, data in trees.items():
            x = np.array(data["x"], dtype=float)
            for method in data["rows"]:
                with self.subTest(data=name, method=method):
                    r = heatclust.cluster(x, method=method, threads=2)
                    self.assertEqual(r.clustering, "each dimension on its own")
                    for tree, theirs in ((r.rows, data["rows"][method]),
                                         (r.columns, data["columns"][method])):
                        merge = np.array(theirs["merge"]).reshape(-1, 2)
                        self.assertEqual(tree.merge.tolist(), merge.tolist())
                        self.assertEqual(tree.order.tolist(), theirs["order"])
                        height = theirs["height"]
                        np.testing.assert_allclose(tree.height, height, rtol=1e-13)
                        # R's own bits, but where R's dist rounds its sums of 24
                        # squares otherwise than a plain sum in order (the
                        # library's, and numpy's cumsum) and where the square
                        # roots of scipy's centroid and median come in.
                        if name != "expression" and method not in ("centroid", "median"):
                            self.assertEqual(tree.height.tolist(), height)

    def test_scipy_names_give_scipys_linkage(self):
        frame = pd.read_csv(os.path.join(HERE, "..", "..", "data", "usarrests.csv"), index_col=0)
        for scipy_name, r_name in SCIPY_NAMES.items():
            for metric in ("euclidean", "cityblock", "chebyshev", "cosine", "correlation"):
                if scipy_name in ("ward", "centroid", "median") and metric != "euclidean":
                    continue
                with self.subTest(method=scipy_name, metric=metric):
                    ours = heatclust.cluster(frame, method=scipy_name, metric=metric)
                    theirs = hierarchy.linkage(frame.to_numpy(), scipy_name, metric)
                    np.testing.assert_allclose(ours.rows.height, theirs[:, 2], rtol=1e-12,
                                               atol=1e-15)
                    for k in (2, 3, 5, 8):
                        np.testing.assert_array_equal(
                            partition(hierarchy.fcluster(ours.rows.linkage(), k, "maxclust")),
                            partition(hierarchy.fcluster(theirs, k, "maxclust")))
                    same = heatclust.cluster(frame, method=r_name, metric=metric)
                    self.assertEqual(same.rows.merge.tolist(), ours.rows.merge.tolist())


def partition(labels):
    """Cluster numbers renumbered by first appearance, to compare partitions."""
    first = {}
    return np.array([first.setdefault(c, len(first)) for c in labels])


class AgreesWithTheTool(unittest.TestCase):
    """The same data through the tool (HEATCLUST_TOOL) and `cluster`: the
    same trees to the bit, the same cuts and memberships."""
    CASES = [("average", "euclidean", None), ("complete", "cityblock", "column"),
             ("single", "chebyshev", None), ("mcquitty", "correlation", "row"),
             ("ward.D2", "euclidean", "row"), ("ward.D", "cosine", None)]
    TOOL_METRIC = {"cityblock": "manhattan", "chebyshev": "maximum"}

    def test_trees_cuts_and_memberships(self):
        tool = os.environ.get("HEATCLUST_TOOL")
        if not tool:
            self.skipTest("HEATCLUST_TOOL is not set")
        source = os.path.join(HERE, "..", "..", "data", "usarrests.csv")
        frame = pd.read_csv(source, index_col=0)
        folder = tempfile.mkdtemp()
        for method, metric, scale in self.CASES:
            with self.subTest(method=method, metric=metric, scale=scale):
                out = os.path.join(folder, "out.json")
                subprocess.run([tool, "--independent", "-m", method, "--metric",
                                self.TOOL_METRIC.get(metric, metric), "--row-k", "4",
                                "--col-k", "2", "--json", out, "-o",
                                os.path.join(folder, "out.svg")]
                               + (["--scale", scale] if scale else []) + [source],
                               check=True, capture_output=True)
                with open(out, encoding="utf-8") as f:
                    theirs = json.load(f)
                ours = heatclust.cluster(frame, method=method, metric=metric, scale=scale,
                                         row_k=4, col_k=2)
                for tree, key in ((ours.rows, "row_tree"), (ours.columns, "column_tree")):
                    other = theirs[key]
                    self.assertEqual(tree.merge.tolist(), np.array(other["merge"]).tolist())
                    self.assertEqual(tree.height.tolist(), other["height"])
                    self.assertEqual(tree.order.tolist(), other["order"])
                    self.assertEqual(tree.cut, other["cut"]["height"])
                    self.assertEqual(tree.membership.max(), other["cut"]["clusters"])
                    self.assertEqual(tree.membership.tolist(), other["membership"])
        shutil.rmtree(folder)


class Cuts(unittest.TestCase):
    def test_the_shared_table_of_cut_cases(self):
        with open(CUT_CASES, encoding="utf-8") as f:
            cases = json.load(f)["cases"]
        for case in cases:
            with self.subTest(case["name"]):
                height = np.array(case["height"], float)
                self.assertEqual(heatclust.cut_height(height, case["k"]), case["cut"])
                # A chain: merge t joins merge t - 1 and leaf t + 2.
                m = len(height)
                merge = np.array([[-1 if t == 0 else t, -(t + 2)] for t in range(m)])
                tree = heatclust.Hierarchy(merge, height, np.arange(1, m + 2, dtype=np.int32))
                cut = heatclust._cluster.cut_tree(tree, "row", k=case["k"])
                self.assertEqual(cut.cut, case["cut"])
                clusters = int(cut.membership.max())
                self.assertEqual(clusters, max(case["clusters"], 1))


class TwoWayHeights(unittest.TestCase):
    def test_heights_never_fall_but_under_centroid(self):
        rng = np.random.default_rng(20)
        fell = 0
        for trial in range(40):
            x = rng.integers(-2, 3, size=(7, 4)).astype(float)
            for method in heatclust.METHODS:
                r = heatclust.cluster(x, method=method, two_way=True)
                for tree, side in ((r.rows, r.merges.rows), (r.columns, r.merges.columns)):
                    if method == "centroid":
                        self.assertEqual(tree.height.tolist(), side.height.tolist())
                        continue
                    self.assertTrue((np.diff(tree.height) >= 0).all(), (trial, method))
                    self.assertEqual(tree.height.tolist(),
                                     np.maximum.accumulate(side.height).tolist())
                    fell += bool((np.diff(side.height) < 0).any())
        self.assertGreater(fell, 0, "no case exercises the rule")

    def test_the_single_linkage_case_of_one_ulp(self):
        x = [[-1, -1, 1], [0, -2, 1], [-1, 0, 1], [0, 0, 1]]
        for two_way in (False, True):
            r = heatclust.cluster(x, method="single", two_way=two_way, row_cut=1.5)
            self.assertEqual(r.rows.height[:2].tolist(), [1.0, 1.0])
            self.assertEqual(r.rows.membership.tolist(), [1, 1, 1, 1])


class OwnTrees(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(os.path.join(HERE, "..", "..", "data", "usarrests.csv"),
                                 index_col=0)

    def test_scipy_linkages_replace_the_clustering(self):
        x = self.frame.to_numpy()
        rows = hierarchy.linkage(x, "complete", "cityblock")
        cols = hierarchy.linkage(x.T, "single")
        r = heatclust.cluster(self.frame, row_linkage=rows, col_linkage=cols, row_k=4)
        self.assertEqual(r.rows.leaf_labels(),
                         [self.frame.index[i] for i in hierarchy.leaves_list(rows)])
        self.assertEqual((r.columns.order - 1).tolist(), hierarchy.leaves_list(cols).tolist())
        np.testing.assert_array_equal(r.rows.linkage(), rows[:, :4])
        np.testing.assert_array_equal(
            partition(r.rows.membership[r.rows.leaf_labels()]),
            partition(hierarchy.fcluster(rows, 4, "maxclust")[hierarchy.leaves_list(rows)]))
        drawn = heatclust.heatmap(self.frame, row_linkage=rows)
        self.assertEqual(drawn.dendrogram_row.reordered_ind, hierarchy.leaves_list(rows).tolist())

    def test_a_newick_tree_is_matched_to_the_data_by_name(self):
        tree = heatclust.cluster(self.frame, method="ward").rows
        text = heatclust.to_newick(tree)
        shuffled = self.frame.sample(frac=1.0, random_state=3)
        r = heatclust.cluster(shuffled, row_linkage=heatclust.read_newick(text), row_k=4)
        self.assertEqual(r.rows.leaf_labels(), tree.leaf_labels())
        np.testing.assert_allclose(r.rows.height, tree.height, rtol=1e-12)
        cut = heatclust.cluster(self.frame, method="ward", row_k=4).rows.membership
        self.assertEqual(r.rows.membership[cut.index].tolist(), cut.tolist())

    def test_bad_trees_are_refused(self):
        good = hierarchy.linkage(self.frame.to_numpy(), "average")
        wrong_leaf = heatclust.read_newick("(a:1,b:1);")
        cases = [
            (dict(row_linkage=good[:10]), "row_linkage has 11 leaves; the data have 50"),
            (dict(row_linkage=good[:, :3]), "(n - 1, 4) scipy linkage matrix"),
            (dict(row_linkage=np.vstack([good[:-1], [[0, 1, 1, 2]]])), "already merged"),
            (dict(col_linkage=np.array([[0, 1, 1, 2], [2, 5, 2, 3], [4, 3, 3, 4]])),
             "neither a leaf"),
            (dict(col_linkage=wrong_leaf), "col_linkage has 2 leaves; the data have 4"),
            (dict(col_linkage=heatclust.read_newick("((Murder:1,Rape:1):1,(x:1,y:1):1);")),
             "2 of its 4 leaves name no label of the data: 'x', 'y'"),
        ]
        for options, message in cases:
            with self.subTest(message):
                with self.assertRaises(ValueError) as caught:
                    heatclust.cluster(self.frame, **options)
                self.assertIn(message, str(caught.exception))


class Newick(unittest.TestCase):
    def test_labels_are_written_as_the_tool_writes_them(self):
        cases = {"plain": "plain", "under_score": "under_score", "two words": "'two words'",
                 "it's": "it\\x27s", "a,b": "'a,b'", "(x)": "'(x)'", "colon:1": "'colon:1'",
                 "[note]": "'[note]'", 'say "hi"': "'say \"hi\"'", "": "''",
                 "tab\there": "tab\\x09here", "back\\slash": "back\\\\slash",
                 "ünïcödé": "ünïcödé", "c1\u0085": "c1\\xc2\\x85",
                 b"\xff-byte".decode("utf-8", "surrogateescape"): "\\xff-byte"}
        for label, written in cases.items():
            with self.subTest(label=label):
                self.assertEqual(heatclust._trees.newick_label(label), written)

    def test_labels_that_need_no_escape_read_back(self):
        labels = ["plain", "under_score", "two words", "a,b", "(x)", "semi;colon", "colon:1",
                  "[note]", "ünïcödé", 'say "hi"']
        x = np.arange(len(labels) * 3, dtype=float).reshape(-1, 3) ** 1.5
        tree = heatclust.cluster(pd.DataFrame(x, index=labels)).rows
        back = heatclust.read_newick(heatclust.to_newick(tree))
        self.assertEqual(back.labels, tree.leaf_labels())
        self.assertEqual(heatclust.to_newick(back), heatclust.to_newick(tree))
        self.assertEqual(heatclust.read_newick("('it''s':1,b:1);").labels, ["it's", "b"])

    def test_heights_and_merges_round_trip(self):
        rng = np.random.default_rng(24)
        for method in ("single", "average", "ward", "weighted"):
            with self.subTest(method):
                tree = heatclust.cluster(rng.normal(size=(30, 5)), method=method).rows
                back = heatclust.read_newick(heatclust.to_newick(tree))
                np.testing.assert_allclose(back.height, tree.height, rtol=1e-12)
                # Leaves are numbered in the text's order, the leaf order.
                self.assertEqual(back.labels, [str(label) for label in tree.leaf_labels()])
                mine = heatclust.cluster(rng.normal(size=(30, 5)), row_linkage=back).rows
                np.testing.assert_array_equal(
                    partition(hierarchy.fcluster(mine.linkage(), 5, "maxclust")),
                    partition(hierarchy.fcluster(tree.linkage(), 5, "maxclust")))

    def test_lengths_are_half_heights_in_shortest_digits(self):
        z = np.array([[0, 1, 0.2, 2], [2, 3, 0.6000000000000001, 3]])
        self.assertEqual(heatclust.to_newick(z, ["a", "b", "c"]),
                         "(c:0.30000000000000004,(a:0.1,b:0.1):0.20000000000000004);")
        back = heatclust.read_newick("(c:0.30000000000000004,(a:0.1,b:0.1):0.20000000000000004);")
        self.assertEqual(back.height.tolist(), [0.2, 0.6000000000000001])
        self.assertEqual(back.merge.tolist(), [[-2, -3], [-1, 1]])

    def test_mutated_text_is_read_or_refused_never_anything_else(self):
        text = heatclust.to_newick(heatclust.cluster(
            pd.DataFrame(np.arange(24.0).reshape(8, 3) ** 1.3,
                         index=["a b", "it's", "c", "d_e", "f,g", "h", "ü", "j"])).rows)
        alphabet = "(),:;'[] \t\n0.5e-x_"
        rng = np.random.default_rng(20)
        read = 0
        for _ in range(3000):
            chars = list(text)
            for _ in range(int(rng.integers(1, 4))):
                at = int(rng.integers(0, len(chars)))
                action = rng.integers(0, 3)
                if action == 0:
                    del chars[at]
                elif action == 1:
                    chars.insert(at, alphabet[int(rng.integers(0, len(alphabet)))])
                else:
                    chars[at] = alphabet[int(rng.integers(0, len(alphabet)))]
            try:
                tree = heatclust.read_newick("".join(chars))
            except ValueError:
                continue
            read += 1
            heatclust._checks.tree_arrays(tree.merge, tree.height, tree.order)
            self.assertEqual(len(tree.labels), len(tree.order))
            self.assertTrue((np.asarray(tree.height) >= 0).all())
        self.assertGreater(read, 100)

    def test_malformed_text_is_refused(self):
        cases = [("((a:1,b:1,c:1):1,d:2);", "more than two children"),
                 ("((a:1):1,b:1);", "a node with one child"),
                 ("(a:1,b);", "every branch needs a length"),
                 ("(a:1,a:1);", "leaf 'a' is named twice"),
                 ("(a:1,b:1)", "ends before the tree's ';'"),
                 ("(a:1,b:1);(c:1,d:1);", "one tree per text"),
                 ("(a:1,(b:1,c:1):1;", "ends before each '(' is closed"),
                 ("(a:x,b:1);", "a branch length must be a finite number, 0 or more, not 'x'"),
                 ("(a:-1,b:1);", "0 or more, not '-1'"),
                 ("(a:inf,b:1);", "0 or more"),
                 ("(a:1e308,(b:1e308,c:1):1e308);", "beyond the largest double"),
                 ("('a:1,b:1);", "a quoted label is never closed"),
                 ("('':1,b:1);", "an empty quoted label"),
                 ("(a:1,:1);", "a leaf without a label"),
                 ("a;", "at least two leaves"),
                 ("(a:1,b:1)[x;", "comment"),
                 ("a)b;", "')' without its '('")]
        for text, message in cases:
            with self.subTest(text):
                with self.assertRaises(ValueError) as caught:
                    heatclust.read_newick(text)
                self.assertIn(message, str(caught.exception))


class NearTheDoubleRange(unittest.TestCase):
    def test_z_scores_of_huge_and_tiny_lines_are_their_ordinary_z_scores(self):
        base = np.array([[3.0, 1.0, 2.0, 6.0], [1.0, 1.0, 1.0, 1.0]])
        ordinary = heatclust.cluster(base, scale="row").data
        for factor in (2.0 ** 1000, 1e300, 2.0 ** -200):
            with self.subTest(factor=factor):
                r = heatclust.cluster(base * factor, scale="row")
                by_column = heatclust.cluster((base * factor).T, scale="column").data.T
                np.testing.assert_array_equal(by_column, r.data)
                if np.log2(factor) % 1 == 0:  # the same bits: powers of two scale exactly
                    np.testing.assert_array_equal(r.data, ordinary)
                np.testing.assert_allclose(r.data, ordinary, rtol=1e-15, atol=1e-15)
        mixed = heatclust.cluster([[1e308, 0.0], [3.0, 1.0], [1.0, 2.0]], scale="column").data[:, 0]
        np.testing.assert_allclose(mixed, [2 / np.sqrt(3), -1 / np.sqrt(3), -1 / np.sqrt(3)])
        wide = heatclust.cluster([[-1.7e308, 1.7e308, 0.0], [1, 2, 3]], scale="row").data
        np.testing.assert_allclose(wide, [[-1, 1, 0], [-1, 0, 1]])
        span = heatclust.heatmap(np.array([[-1.7e308, 1.7e308, 0.0], [1, 2, 3]]), standard_scale=0)
        np.testing.assert_allclose(span.data2d, [[0, 1, 0.5], [0, 0.5, 1]])

    def test_the_row_clustering_of_huge_values_has_finite_heights(self):
        tree = heatclust.biclust_tree([[-1e200, 0.0], [1e200, 0.0], [0.0, 3e200]])
        plain = heatclust.biclust_tree([[-1.0, 0.0], [1.0, 0.0], [0.0, 3.0]])
        self.assertEqual(tree.merge.tolist(), plain.merge.tolist())
        np.testing.assert_allclose(tree.height, plain.height * 1e200, rtol=1e-15)
        with self.assertRaisesRegex(ValueError, "exceed the double range"):
            heatclust.biclust_tree([[-1.7e308, 0.0], [1.7e308, 0.0]])


if __name__ == "__main__":
    unittest.main(verbosity=1)
