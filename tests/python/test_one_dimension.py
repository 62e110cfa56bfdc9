# SPDX-License-Identifier: MIT
"""Each dimension on its own: `distances`, `hclust`, `optimal_leaf_order`
and `cluster` (each dimension on its own, the default) against scipy and pandas on R's USArrests
(with and without missing values), labels kept, and a table of bad
arguments. Run with the package on PYTHONPATH and HEATCLUST_LIBRARY naming
the built library."""
import doctest
import os
import unittest

import numpy as np
import pandas as pd
from scipy.cluster import hierarchy
from scipy.spatial.distance import pdist, squareform
from scipy.stats import spearmanr

import heatclust
from heatclust import _one_dimension

USARRESTS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "usarrests.csv")


def usarrests():
    return pd.read_csv(USARRESTS, index_col=0)


def neighbour_sum(order, d):
    square = squareform(d)
    leaves = np.asarray(order) - 1
    return float(square[leaves[:-1], leaves[1:]].sum())


def allowed(tree):
    """Whether the tree's leaf order is one its merges allow: every
    cluster's leaves side by side."""
    position = {leaf: slot for slot, leaf in enumerate(tree.order.tolist())}
    members = []
    for a, b in tree.merge.tolist():
        leaves = [leaf for m in (a, b) for leaf in ([-m] if m < 0 else members[m - 1])]
        members.append(leaves)
        slots = [position[leaf] for leaf in leaves]
        if max(slots) - min(slots) != len(leaves) - 1:
            return False
    return True


def at_most_scipys(test, tree, d):
    """The order is allowed and no worse than scipy's optimal_leaf_ordering
    (which can miss the optimum; the library's host test shows a case)."""
    test.assertTrue(allowed(tree))
    z = hierarchy.optimal_leaf_ordering(tree.linkage(), d)
    test.assertLessEqual(neighbour_sum(tree.order, d),
                         neighbour_sum(hierarchy.leaves_list(z) + 1, d) * (1 + 1e-12))


def partitions(z, k):
    return hierarchy.fcluster(z, k, "maxclust")


def same_partition(a, b):
    pairs = set(zip(a.tolist(), b.tolist()))
    return len(pairs) == len(set(a.tolist())) == len(set(b.tolist()))


class Distances(unittest.TestCase):
    def test_docstring_examples(self):
        self.assertEqual(doctest.testmod(_one_dimension).failed, 0)

    def test_every_metric_equals_scipy(self):
        x = usarrests().to_numpy(float)
        rho = spearmanr(x.T).correlation
        pearson = np.corrcoef(x)
        upper = np.triu_indices(len(x), 1)
        expected = {"euclidean": pdist(x), "sqeuclidean": pdist(x, "sqeuclidean"),
                    "manhattan": pdist(x, "cityblock"), "maximum": pdist(x, "chebyshev"),
                    "correlation": pdist(x, "correlation"), "cosine": pdist(x, "cosine"),
                    "abscorrelation": 1 - np.abs(pearson[upper]), "spearman": 1 - rho[upper]}
        self.assertEqual(set(expected), set(heatclust.METRICS))
        for metric, theirs in expected.items():
            with self.subTest(metric):
                np.testing.assert_allclose(heatclust.distances(x, metric, threads=3), theirs,
                                           rtol=1e-13, atol=1e-14)

    def test_missing_values_are_skipped_pair_by_pair(self):
        frame = usarrests()
        frame.iloc[[0, 5, 9], [1, 3, 2]] = np.nan
        x = frame.to_numpy()
        # pandas' corr is Pearson over each pair's complete observations.
        pearson = frame.T.corr().to_numpy()[np.triu_indices(len(x), 1)]
        np.testing.assert_allclose(heatclust.distances(frame, "correlation"), 1 - pearson,
                                   rtol=1e-13, atol=1e-14)
        # R's dist: the sum over shared coordinates scaled by c / shared.
        shared = (~np.isnan(x[0]) & ~np.isnan(x[5]))
        manhattan = np.abs(x[0] - x[5])[shared].sum() * 4 / shared.sum()
        self.assertAlmostEqual(heatclust.distances(x, "manhattan")[4], manhattan, places=12)


class Trees(unittest.TestCase):
    def test_methods_equal_scipy_on_the_same_array(self):
        frame = usarrests()
        d = heatclust.distances(frame)
        for ours, theirs in [("single", "single"), ("complete", "complete"),
                             ("average", "average"), ("mcquitty", "weighted"),
                             ("ward.D2", "ward")]:
            with self.subTest(ours):
                tree = heatclust.hclust(pd.DataFrame(squareform(d), index=frame.index), ours)
                z = hierarchy.linkage(d, theirs)
                np.testing.assert_allclose(tree.height, z[:, 2], rtol=1e-12)
                mine = tree.linkage()
                for k in range(2, 12):
                    self.assertTrue(same_partition(partitions(mine, k), partitions(z, k)))
                self.assertEqual(tree.labels, list(frame.index))

    def test_cluster_alone_equals_distances_then_hclust_for_both_dimensions(self):
        frame = usarrests()
        r = heatclust.cluster(frame, method="ward.D", metric="manhattan", row_k=3)
        self.assertIsNone(r.merges)
        for tree, part, names in ((r.rows, frame, frame.index), (r.columns, frame.T,
                                                                  frame.columns)):
            plain = heatclust.hclust(heatclust.distances(part, "manhattan"), "ward.D")
            self.assertEqual(tree.merge.tolist(), plain.merge.tolist())
            self.assertEqual(tree.height.tolist(), plain.height.tolist())
            self.assertEqual(tree.leaf_labels(), [names[j - 1] for j in plain.order])
        self.assertEqual(list(r.rows.membership.index), list(frame.index))
        self.assertEqual(r.rows.membership.max(), 3)

    def test_missing_values_cluster_alone_and_are_refused_two_way(self):
        frame = usarrests()
        frame.iloc[4, 2] = np.nan
        r = heatclust.cluster(frame, scale="column")
        self.assertTrue(np.isnan(r.data[4, 2]))
        expected = heatclust.hclust(heatclust.distances(r.data), "average")
        self.assertEqual(r.rows.merge.tolist(), expected.merge.tolist())
        with self.assertRaisesRegex(ValueError, r"entry \(4, 2\) is missing"):
            heatclust.cluster(frame, two_way=True)
        # Rows with no value in common leave the tree no finite top.
        with self.assertRaisesRegex(ValueError, "no defined dissimilarity between them"):
            heatclust.cluster([[1, np.nan], [np.nan, 2], [1, 2]])


class OptimalOrder(unittest.TestCase):
    def test_order_is_allowed_no_worse_than_scipys_and_the_tree_is_kept(self):
        frame = usarrests()
        d = heatclust.distances(frame, "correlation")
        tree = heatclust.hclust(d, "average", labels=frame.index)
        best = heatclust.optimal_leaf_order(tree, d)
        at_most_scipys(self, best, d)
        self.assertLess(neighbour_sum(best.order, d), neighbour_sum(tree.order, d))
        self.assertEqual(best.merge.tolist(), tree.merge.tolist())
        self.assertEqual(best.labels, tree.labels)

    def test_cluster_orders_both_the_two_way_and_the_independent_trees(self):
        frame = usarrests()
        for options in (dict(two_way=True), dict(metric="cosine")):
            with self.subTest(**options):
                plain = heatclust.cluster(frame, **options)
                best = heatclust.cluster(frame, optimal_order=True, **options)
                self.assertEqual(best.rows.merge.tolist(), plain.rows.merge.tolist())
                d = heatclust.distances(frame, options.get("metric", "euclidean"))
                at_most_scipys(self, best.rows, d)
                self.assertEqual(best.rows.order.tolist(),
                                 heatclust.optimal_leaf_order(plain.rows, d).order.tolist())


class BadArguments(unittest.TestCase):
    def test_every_bad_argument_raises_value_error(self):
        d = np.arange(1.0, 7.0)
        tree = heatclust.hclust(d)
        cases = {
            "metric": lambda: heatclust.distances([[1, 2], [3, 4]], "mahalanobis"),
            "one row": lambda: heatclust.distances([[1, 2]]),
            "strings": lambda: heatclust.distances([["a", "b"], ["c", "d"]]),
            "infinite": lambda: heatclust.distances([[1, np.inf], [3, 4]]),
            "masked": lambda: heatclust.distances(np.ma.masked_equal([[1, 2], [3, 4]], 2)),
            "threads -1": lambda: heatclust.distances([[1], [2]], threads=-1),
            "threads bool": lambda: heatclust.distances([[1], [2]], threads=True),
            "method": lambda: heatclust.hclust(d, "ward"),
            "not n(n-1)/2": lambda: heatclust.hclust([1.0, 2.0]),
            "not symmetric": lambda: heatclust.hclust([[0, 1], [2, 0]]),
            "labels": lambda: heatclust.hclust(d, labels=["a"]),
            "not a tree": lambda: heatclust.optimal_leaf_order(
                tree._replace(merge=np.array([[-1, -2], [-1, -3], [1, 2]])), d),
            "tree size": lambda: heatclust.optimal_leaf_order(tree, [1.0]),
            "merge reals": lambda: heatclust.optimal_leaf_order(
                tree._replace(merge=tree.merge.astype(float)), d),
            "not a tree object": lambda: heatclust.optimal_leaf_order([[-1, -2]], [1.0]),
        }
        for name, call in cases.items():
            with self.subTest(name):
                self.assertRaises(ValueError, call)


if __name__ == "__main__":
    unittest.main(verbosity=1)
