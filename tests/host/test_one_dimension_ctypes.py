# SPDX-License-Identifier: MIT
"""Loads libheatclust with ctypes, as a Python host does, and checks the
one-dimension entries against scipy on the same condensed arrays: linkage
(merges and heights), pdist's cosine and correlation, and the optimal leaf
order: an order the tree allows, whose sum of neighbouring dissimilarities
equals that of a small dynamic program written here with numpy, and is
never above scipy's optimal_leaf_ordering (which can miss the optimum: it
returns 2-1-3-4 where 1-2-3-4 is allowed and cheaper, see
test_scipy_misses_the_optimum)."""
import ctypes
import os
import sys
import unittest

import numpy as np

LIBRARY = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("HEATCLUST_LIBRARY")
HERE = os.path.dirname(os.path.abspath(__file__))
USARRESTS = os.path.join(HERE, "..", "..", "data", "usarrests.csv")

INT_P = np.ctypeslib.ndpointer(dtype=np.int32, flags="C_CONTIGUOUS")
REAL_P = np.ctypeslib.ndpointer(dtype=np.float64, flags="C_CONTIGUOUS")
REAL_F = np.ctypeslib.ndpointer(dtype=np.float64, flags="F_CONTIGUOUS")
METHODS = {"ward.D": 1, "single": 2, "complete": 3, "average": 4, "mcquitty": 5, "median": 6,
           "centroid": 7, "ward.D2": 8}
SCIPY_METHOD = {"single": "single", "complete": "complete", "average": "average",
                "mcquitty": "weighted", "ward.D2": "ward"}


def load():
    lib = ctypes.CDLL(LIBRARY)
    lib.RowDistances.argtypes = [INT_P, REAL_F, INT_P, REAL_P, INT_P]
    lib.ClusterDistances.argtypes = [INT_P, INT_P, REAL_P, INT_P, REAL_P, INT_P, INT_P]
    lib.OptimalLeafOrder.argtypes = [INT_P, INT_P, REAL_P, INT_P]
    for entry in (lib.RowDistances, lib.ClusterDistances, lib.OptimalLeafOrder):
        entry.restype = None
    lib.WorkspaceCreate.argtypes = []
    lib.WorkspaceCreate.restype = ctypes.c_void_p
    lib.WorkspaceFree.argtypes = [ctypes.c_void_p]
    lib.WorkspaceFree.restype = ctypes.c_int
    lib.ClusterDistancesInWorkspace.argtypes = [ctypes.c_void_p, INT_P, INT_P, REAL_P, INT_P,
                                                REAL_P, INT_P, INT_P]
    lib.ClusterDistancesInWorkspace.restype = ctypes.c_int
    return lib


def one(value):
    return np.array([value], np.int32)


def row_distances(lib, x, metric):
    x = np.asfortranarray(x, dtype=np.float64)
    out = np.full(x.shape[0] * (x.shape[0] - 1) // 2, -9.0)
    lib.RowDistances(np.array(x.shape, np.int32), x, one(metric), out, one(1))
    return out


def cluster(lib, d, method):
    n = int(round((1 + np.sqrt(1 + 8 * len(d))) / 2))
    work = np.array(d, dtype=np.float64)
    merge = np.full(2 * (n - 1), -9, np.int32)
    height = np.full(n - 1, -9.0)
    order = np.full(n, -9, np.int32)
    lib.ClusterDistances(one(n), one(METHODS[method]), work, merge, height, order, one(1))
    return merge.reshape(2, n - 1).T, height, order


def optimal_order(lib, merge, d):
    n = merge.shape[0] + 1
    order = np.full(n, -9, np.int32)
    lib.OptimalLeafOrder(one(n), np.ascontiguousarray(merge.T.ravel(), np.int32),
                         np.asarray(d, np.float64), order)
    return order


def to_linkage(merge, height):
    n = merge.shape[0] + 1
    ids = np.where(merge < 0, -merge - 1, merge + n - 1)
    sizes = np.ones(2 * n - 1)
    z = np.zeros((n - 1, 4))
    for r, (a, b) in enumerate(ids):
        sizes[n + r] = sizes[a] + sizes[b]
        z[r] = (a, b, height[r], sizes[n + r])
    return z


def path_cost(order, square):
    leaves = np.asarray(order) - 1
    return float(np.sum(square[leaves[:-1], leaves[1:]]))


def least_cost(merge, square):
    """The least sum over allowed orders, by the textbook recurrence: best[i, j]
    is the cheapest order of the subtree whose ends are leaves i and j."""
    n = merge.shape[0] + 1
    best = np.full((n, n), np.inf)
    np.fill_diagonal(best, 0.0)
    leaves, halves = {}, {}

    def members(m):
        return [-m - 1] if m < 0 else leaves[m]

    def inner(m, i):
        """The ends a subtree's order may reach from leaf i."""
        if m < 0:
            return [i]
        first, second = halves[m]
        return second if i in first else first

    for r, (a, b) in enumerate(merge, start=1):
        left, right = members(a), members(b)
        halves[r] = (left, right)
        leaves[r] = left + right
        for i in left:
            for j in right:
                ks, ls = inner(a, i), inner(b, j)
                cost = (best[i, ks][:, None] + square[np.ix_(ks, ls)] + best[ls, j][None, :]).min()
                best[i, j] = best[j, i] = cost
    a, b = merge[-1]
    return min(best[i, j] for i in members(a) for j in members(b))


def allowed(order, merge):
    """Whether every merge's leaves sit together in `order`."""
    position = {leaf: p for p, leaf in enumerate(order)}
    spans = {}
    for r, (a, b) in enumerate(merge, start=1):
        leaves = []
        for m in (a, b):
            leaves += [-m] if m < 0 else spans[m]
        spans[r] = leaves
        where = sorted(position[leaf] for leaf in leaves)
        if where[-1] - where[0] != len(where) - 1:
            return False
    return True


class OneDimensionTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = load()
        data = np.genfromtxt(USARRESTS, delimiter=",", skip_header=1)[:, 1:]
        cls.x = (data - data.mean(axis=0)) / data.std(axis=0, ddof=1)

    def test_clustering_equals_scipy_linkage(self):
        from scipy.cluster import hierarchy
        from scipy.spatial.distance import pdist
        d = pdist(self.x)
        for method, theirs in SCIPY_METHOD.items():
            with self.subTest(method=method):
                merge, height, _ = cluster(self.lib, d, method)
                z = hierarchy.linkage(d, theirs)
                ours = to_linkage(merge, height)
                self.assertTrue(np.array_equal(np.sort(ours[:, :2], axis=1),
                                               np.sort(z[:, :2], axis=1)))
                np.testing.assert_allclose(ours[:, 2], z[:, 2], rtol=1e-12)

    def test_cosine_equals_pdist(self):
        from scipy.spatial.distance import pdist
        x = self.x + 1.5  # not centred, so that cosine and correlation differ
        np.testing.assert_allclose(row_distances(self.lib, x, 7), pdist(x, "cosine"),
                                   rtol=0, atol=1e-13)
        np.testing.assert_allclose(row_distances(self.lib, x, 4), pdist(x, "correlation"),
                                   rtol=0, atol=1e-13)

    def test_optimal_order_matches_scipy(self):
        from scipy.cluster import hierarchy
        from scipy.spatial.distance import pdist, squareform
        rng = np.random.default_rng(5)
        cases = [("USArrests", self.x, "average"), ("USArrests", self.x, "single"),
                 ("random 200 x 6", rng.normal(size=(200, 6)), "complete"),
                 ("random 120 x 3", rng.normal(size=(120, 3)), "ward.D2")]
        for name, x, method in cases:
            with self.subTest(data=name, method=method):
                d = pdist(x)
                merge, height, _ = cluster(self.lib, d, method)
                order = optimal_order(self.lib, merge, d)
                z = hierarchy.optimal_leaf_ordering(to_linkage(merge, height), d)
                square = squareform(d)
                theirs = hierarchy.leaves_list(z) + 1
                cost = path_cost(order, square)
                self.assertTrue(allowed(order, merge))
                self.assertEqual(sorted(order), list(range(1, len(order) + 1)))
                self.assertLessEqual(cost, path_cost(theirs, square) * (1 + 1e-12))
                if len(order) <= 120:
                    self.assertAlmostEqual(cost, least_cost(merge, square), delta=1e-12 * cost)

    def test_scipy_misses_the_optimum(self):
        from scipy.cluster import hierarchy
        from scipy.spatial.distance import squareform
        square = np.array([[0, 0.46680166, 0.7747411, 0.79942054],
                           [0.46680166, 0, 0.28626558, 0.68441929],
                           [0.7747411, 0.28626558, 0, 0.74692541],
                           [0.79942054, 0.68441929, 0.74692541, 0]])
        d = squareform(square)
        merge, height, _ = cluster(self.lib, d, "complete")
        order = optimal_order(self.lib, merge, d)
        theirs = hierarchy.leaves_list(hierarchy.linkage(d, "complete", optimal_ordering=True)) + 1
        self.assertEqual(order.tolist(), [1, 2, 3, 4])
        self.assertLess(path_cost(order, square), path_cost(theirs, square))

    def test_a_workspace_gives_the_plain_entrys_tree(self):
        # One handle through calls of growing and shrinking sizes; the
        # host's array is only read.
        from scipy.spatial.distance import pdist
        rng = np.random.default_rng(27)
        workspace = self.lib.WorkspaceCreate()
        self.assertTrue(workspace)
        try:
            for rows, method in ((50, "average"), (1200, "complete"), (30, "ward.D2"),
                                 (700, "single")):
                with self.subTest(rows=rows, method=method):
                    d = pdist(rng.normal(size=(rows, 4)))
                    kept = d.copy()
                    merge = np.full(2 * (rows - 1), -9, np.int32)
                    height = np.full(rows - 1, -9.0)
                    order = np.full(rows, -9, np.int32)
                    status = self.lib.ClusterDistancesInWorkspace(
                        workspace, one(rows), one(METHODS[method]), d, merge, height, order,
                        one(3))
                    self.assertEqual(status, 0)
                    self.assertTrue(np.array_equal(d, kept))
                    plain_merge, plain_height, plain_order = cluster(self.lib, d, method)
                    self.assertTrue(np.array_equal(merge.reshape(2, rows - 1).T, plain_merge))
                    self.assertEqual(height.tobytes(), plain_height.tobytes())
                    self.assertTrue(np.array_equal(order, plain_order))
        finally:
            self.assertEqual(self.lib.WorkspaceFree(workspace), 0)

    def test_not_a_tree_gives_zeros(self):
        d = np.arange(1.0, 7.0)
        for merge in ([[-1, -2], [-1, -3], [1, 2]], [[-1, -2], [-3, -4], [1, 3]],
                      [[-1, -2], [-3, -5], [1, 2]]):
            with self.subTest(merge=merge):
                order = optimal_order(self.lib, np.array(merge, np.int32), d)
                self.assertEqual(order.tolist(), [0, 0, 0, 0])


if __name__ == "__main__":
    try:
        import scipy  # noqa: F401
    except ImportError:
        print("SKIP: scipy is missing (Debian package python3-scipy)")
        sys.exit(77)
    unittest.main(argv=sys.argv[:1])
