# SPDX-License-Identifier: MIT
"""The Python package's entry wrappers against the library's plain calls
and against scipy, and a table of bad arguments that must raise ValueError
before any buffer reaches the library. Runs against the library the
package loads (HEATCLUST_LIBRARY in the build tree, the bundled one in an
installed wheel)."""
import doctest
import os
import subprocess
import sys
import time
import unittest

import numpy as np
from scipy.cluster import hierarchy as sch
from scipy.spatial.distance import pdist

import heatclust

LIBRARY = heatclust._library.library()
INT_P = np.ctypeslib.ndpointer(dtype=np.int32, flags="C_CONTIGUOUS")
REAL_P = np.ctypeslib.ndpointer(dtype=np.float64)
USARRESTS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "usarrests.csv")


def usarrests():
    return np.loadtxt(USARRESTS, delimiter=",", skiprows=1, usecols=(1, 2, 3, 4))


def plain_agl_distances(x, code):
    """dimension, merge, literal height, distance, row order, column order."""
    data = np.array(x, np.float64, order="F")
    n, m = data.shape
    total = n + m - 2
    out = [np.zeros(total, np.int32), np.zeros(2 * total, np.int32), np.zeros(total),
           np.zeros(total), np.zeros(n, np.int32), np.zeros(m, np.int32)]
    entry = LIBRARY.AglDistances
    entry.argtypes = [INT_P, INT_P, INT_P, REAL_P, REAL_P, INT_P, INT_P, INT_P, REAL_P, INT_P]
    entry(out[0], np.array([code], np.int32), out[1], out[2], out[3],
          np.array([n, m], np.int32), out[4], out[5], data, np.array([1], np.int32))
    return out


def random_matrix(rows, cols, seed):
    return np.random.default_rng(seed).normal(size=(rows, cols))


def same_partition(a, b):
    pairs = set(zip(a.tolist(), b.tolist()))
    return len(pairs) == len(set(a.tolist())) == len(set(b.tolist()))


class AgreesWithTheLibrary(unittest.TestCase):
    def test_agl_equals_the_plain_call_for_every_method(self):
        x = usarrests()
        for method, code in heatclust.METHODS.items():
            with self.subTest(method=method):
                dimension, merge, height, distance, rows, cols = plain_agl_distances(x, code)
                r = heatclust.agl(x, method, threads=3)
                self.assertEqual(r.dimension.tolist(), dimension.tolist())
                self.assertEqual(r.merge.ravel(order="F").tolist(), merge.tolist())
                self.assertEqual(r.height.tolist(), height.tolist())
                self.assertEqual(r.distance.tolist(), distance.tolist())
                self.assertEqual(r.rows.order.tolist(), rows.tolist())
                self.assertEqual(r.columns.order.tolist(), cols.tolist())
                # The trees take the distances as heights, the literal ones beside.
                self.assertEqual(r.rows.height.tolist(), distance[dimension == 0].tolist())
                self.assertEqual(r.rows.literal_height.tolist(), height[dimension == 0].tolist())
                self.assertEqual(r.columns.height.tolist(), distance[dimension == 1].tolist())
                self.assertEqual(r.columns.merge.tolist(),
                                 merge.reshape(2, -1).T[dimension == 1].tolist())

    def test_decreasing_distances_stay_in_merge_order(self):
        # Centroid on an equilateral-like triangle: the second merge is closer.
        r = heatclust.agl([[0, 0], [1, 0], [0.5, 0.866]], "centroid")
        self.assertEqual(r.rows.merge.tolist(), [[-1, -3], [-2, 1]])
        self.assertGreater(r.rows.height[0], r.rows.height[1])
        self.assertLess(r.rows.literal_height[0], r.rows.literal_height[1])
        self.assertEqual(r.rows.linkage()[:, 2].tolist(), r.rows.height.tolist())

    def test_dendrograms_rectangles_and_tree_equal_the_plain_calls(self):
        x = usarrests()
        r = heatclust.agl(x, "complete")
        limits = {}
        for side, name, h in (("row", "ProcessRightSideDendrogram", r.rows),
                              ("column", "ProcessColDendrogram", r.columns)):
            m = h.merge.shape[0]
            cut = float(np.sort(h.height)[-3])  # three clusters
            plain_lines, plain_limits = np.zeros(16 * m), np.zeros(m + 1)
            entry = getattr(LIBRARY, name)
            entry.argtypes = [INT_P, REAL_P, REAL_P, INT_P, REAL_P, REAL_P, REAL_P]
            entry(np.array([m], np.int32), np.asfortranarray(h.merge, np.float64), h.height,
                  h.order, np.array([cut]), plain_lines, plain_limits)
            lines, limits[side] = heatclust.dendrogram(h.merge, h.height, h.order, cut, side)
            self.assertEqual(lines.T.ravel().tolist(), plain_lines.tolist())
            self.assertEqual(limits[side].tolist(), plain_limits.tolist())
        rows, cols = limits["row"], limits["column"]
        count = int((rows == 1).sum() * (cols == 1).sum())
        plain = np.zeros(7 * count)
        LIBRARY.ProcessClusterOnRect.argtypes = [INT_P, REAL_P, REAL_P, REAL_P, REAL_P, REAL_P,
                                                 INT_P]
        LIBRARY.ProcessClusterOnRect(np.array([50, 4], np.int32), np.array([500.0, 40]),
                                     np.array([10.0, 20]), rows, cols, plain,
                                     np.array([0], np.int32))
        rects = heatclust.cluster_rectangles(rows, cols, (500, 40), (10, 20))
        self.assertEqual(rects.T.ravel().tolist(), plain.tolist())
        merge, height, order = np.zeros(98, np.int32), np.zeros(49), np.zeros(50, np.int32)
        LIBRARY.ProcessBiClusteringTree.argtypes = [INT_P, REAL_P, INT_P, REAL_P, INT_P]
        LIBRARY.ProcessBiClusteringTree(np.array([50, 4], np.int32), np.asfortranarray(x),
                                        merge, height, order)
        tree = heatclust.biclust_tree(x)
        self.assertEqual(tree.merge.ravel(order="F").tolist(), merge.tolist())
        self.assertEqual(tree.height.tolist(), height.tolist())
        self.assertEqual(tree.order.tolist(), order.tolist())

    def test_input_is_not_modified_and_views_are_copied(self):
        x = random_matrix(8, 10, seed=1)
        kept = x.copy()
        strided = x[:, ::2]  # not contiguous
        self.assertFalse(strided.flags.c_contiguous or strided.flags.f_contiguous)
        r = heatclust.agl(strided, "complete")
        c = heatclust.agl(np.ascontiguousarray(strided), "complete")
        self.assertEqual(r.height.tolist(), c.height.tolist())
        self.assertEqual(r.merge.tolist(), c.merge.tolist())
        self.assertTrue((x == kept).all())
        ints = heatclust.agl(np.arange(12, dtype=np.int64).reshape(4, 3) ** 2)
        floats = heatclust.agl(np.arange(12, dtype=np.float64).reshape(4, 3) ** 2)
        self.assertEqual(ints.height.tolist(), floats.height.tolist())

    def test_dendrogram_and_rectangles_worked_example(self):
        lines, limits = heatclust.dendrogram([[-1, -2], [-3, 1]], [1, 2], [1, 2, 3], 1.5)
        self.assertEqual(lines[0, :12].tolist(),
                         [1 / 2, 0, 1 / 2, 0.5, 1 / 6, 0, 1 / 6, 0.5, 1 / 2, 0.5, 1 / 6, 0.5])
        self.assertEqual(lines[0, 12:].tolist(), [0, 1, 1, 1])  # second rainbow colour of 2
        self.assertEqual(lines[1, 12:].tolist(), [0, 0, 0, 1])
        self.assertEqual(limits.tolist(), [1, 0, 1])
        row_lines, row_limits = heatclust.dendrogram([[-1, -2], [-3, 1]], [1, 2], [1, 2, 3], 1.5,
                                                     side="row")
        self.assertEqual(row_lines[:, 0:12:2].tolist(), lines[:, 1:12:2].tolist())
        self.assertEqual(row_limits.tolist(), limits.tolist())
        rects = heatclust.cluster_rectangles([1, 0, 1, 0], [1, 0, 0], (10, 6), (100, 200))
        self.assertEqual(rects.T.ravel().tolist(),
                         [200, 200, 100, 105, 206, 206, 105, 110, 1, 0, 0, 1, 0, 1])
        self.assertEqual(heatclust.cluster_rectangles([0, 0], [1, 1]).shape, (0, 7))

    def test_palettes(self):
        self.assertEqual(heatclust.rainbow(3)[:, :3].tolist(),
                         [[1, 0, 0], [0, 1, 0], [0, 2.220446049250313e-16, 1]])
        self.assertEqual(heatclust.rainbow(12)[11].tolist(), [1, 0, 0.4999999999999991, 1])
        self.assertEqual(heatclust.heat(4)[:, 1].tolist(), [0, 0.25, 0.5, 0.75])
        self.assertEqual(heatclust.rainbow(0).shape, (0, 4))
        self.assertEqual(heatclust.heat(0).shape, (0, 4))
        self.assertTrue((heatclust.heat(7)[:, 3] == 1).all())

    def test_biclust_tree_is_complete_and_agrees_with_scipy_average(self):
        x = random_matrix(15, 4, seed=7)
        tree = heatclust.biclust_tree(x)
        self.assertEqual(sorted(tree.order.tolist()), list(range(1, 16)))
        z = tree.linkage()
        self.assertTrue(sch.is_valid_linkage(z))
        reference = sch.linkage(pdist(x), "average")
        np.testing.assert_allclose(np.sort(z[:, 2]), np.sort(reference[:, 2]), rtol=1e-12)
        for k in range(2, 15):
            self.assertTrue(same_partition(sch.fcluster(z, k, "maxclust"),
                                           sch.fcluster(reference, k, "maxclust")))


class ScipyConversion(unittest.TestCase):
    def test_rows_match_scipy_linkage_when_the_first_merge_joins_rows(self):
        for seed in range(4):
            x = random_matrix(14, 5, seed=seed)
            for method in ("average", "complete", "single"):
                with self.subTest(seed=seed, method=method):
                    r = heatclust.agl(x, method)
                    self.assertEqual(r.dimension[0], 0, "the fixture must start with a row merge")
                    z = r.rows.linkage()
                    self.assertTrue(sch.is_valid_linkage(z, throw=True))
                    reference = sch.linkage(x, method)
                    np.testing.assert_allclose(z[:, 2], reference[:, 2], rtol=1e-12)
                    for k in range(1, 15):
                        self.assertTrue(same_partition(sch.fcluster(z, k, "maxclust"),
                                                       sch.fcluster(reference, k, "maxclust")),
                                        f"k = {k}")
                    middles = (reference[1:, 2] + reference[:-1, 2]) / 2
                    for h in middles[reference[1:, 2] > reference[:-1, 2]]:
                        self.assertTrue(same_partition(sch.fcluster(z, h, "distance"),
                                                       sch.fcluster(reference, h, "distance")))

    def test_scipy_draws_the_library_leaf_order(self):
        r = heatclust.agl(random_matrix(9, 3, seed=4), "average")
        for hierarchy in (r.rows, r.columns):
            leaves = sch.dendrogram(hierarchy.linkage(), no_plot=True)["leaves"]
            self.assertEqual([leaf + 1 for leaf in leaves], hierarchy.order.tolist())


M = np.array([[1.0, 2], [3, 5], [4, 4]])
TREE = ([[-1, -2], [-3, 1]], [1.0, 2.0], [1, 2, 3])
NAN_M = M.copy()
NAN_M[1, 1] = np.nan
INF_M = M.copy()
INF_M[0, 0] = np.inf

# (call, message part): each must raise ValueError.
BAD_ARGUMENTS = [
    ("agl 1-D", lambda: heatclust.agl([1.0, 2, 3]), "2-dimensional"),
    ("agl 3-D", lambda: heatclust.agl(np.zeros((2, 2, 2))), "2-dimensional"),
    ("agl no rows", lambda: heatclust.agl(np.zeros((0, 3))), "empty"),
    ("agl no columns", lambda: heatclust.agl(np.zeros((3, 0))), "empty"),
    ("agl strings", lambda: heatclust.agl(np.array([["a", "b"], ["c", "d"]])), "dtype <U1"),
    ("agl objects", lambda: heatclust.agl(np.array([[1, None], [2, 3]])), "dtype object"),
    ("agl complex", lambda: heatclust.agl(M + 1j), "dtype complex128"),
    ("agl bool", lambda: heatclust.agl(M > 2), "dtype bool"),
    ("agl ragged list", lambda: heatclust.agl([[1, 2], [3]]), "not a regular numeric array"),
    ("agl None", lambda: heatclust.agl(None), "must be a numeric array"),
    ("agl NaN", lambda: heatclust.agl(NAN_M), "entry (1, 1) is nan"),
    ("agl infinity", lambda: heatclust.agl(INF_M), "entry (0, 0) is inf"),
    ("agl unknown method", lambda: heatclust.agl(M, "median"), "method must be one of"),
    ("agl method code", lambda: heatclust.agl(M, 1), "method must be one of"),
    ("agl masked", lambda: heatclust.agl(np.ma.masked_array(M, M > 3)), "masked array"),
    ("agl negative threads", lambda: heatclust.agl(M, threads=-1), "threads must be between 0"),
    ("agl text threads", lambda: heatclust.agl(M, threads="2"), "threads must be an integer"),
    *[(f"agl overflow {v:g}", lambda v=v: heatclust.agl([[v, 0], [0, 1], [1, -v]]),
       "distances overflow") for v in (1e39, 1e153, 1e300, np.finfo(float).max)],
    ("agl 2**30 rows, not copied", lambda: heatclust.agl(np.broadcast_to(0.0, (2**30, 2))),
     "too many rows and columns"),
    ("dendrogram 3 columns", lambda: heatclust.dendrogram([[-1, -2, 0]], [1.0], [1, 2], 0.5),
     "2 columns"),
    ("dendrogram no merge", lambda: heatclust.dendrogram(np.zeros((0, 2)), [], [1], 0.5),
     "empty"),
    ("dendrogram fraction", lambda: heatclust.dendrogram([[-1, -1.5]], [1.0], [1, 2], 0.5),
     "whole member numbers"),
    ("dendrogram leaf out of range",
     lambda: heatclust.dendrogram([[-1, -3]], [1.0], [1, 2], 0.5), "member -3"),
    ("dendrogram later merge", lambda: heatclust.dendrogram([[-1, 2], [-2, -3]], [1.0, 2.0],
                                                            [1, 2, 3], 0.5), "member 2"),
    ("dendrogram member 0", lambda: heatclust.dendrogram([[0, -1]], [1.0], [1, 2], 0.5),
     "member 0"),
    ("dendrogram leaf twice", lambda: heatclust.dendrogram([[-1, -2], [-1, 1]], [1.0, 2.0],
                                                           [1, 2, 3], 0.5), "already merged"),
    ("dendrogram heights length", lambda: heatclust.dendrogram(TREE[0], [1.0], TREE[2], 0.5),
     "height must have 2 entries"),
    ("dendrogram NaN height", lambda: heatclust.dendrogram(TREE[0], [1.0, np.nan], TREE[2], 0.5),
     "height must be finite"),
    ("dendrogram order length", lambda: heatclust.dendrogram(TREE[0], TREE[1], [1, 2], 0.5),
     "order must have 3 entries"),
    ("dendrogram order repeats", lambda: heatclust.dendrogram(TREE[0], TREE[1], [1, 1, 2], 0.5),
     "exactly once"),
    ("dendrogram NaN cut", lambda: heatclust.dendrogram(*TREE, np.nan), "cut must be finite"),
    ("dendrogram text cut", lambda: heatclust.dendrogram(*TREE, "high"), "cut must be a real"),
    ("dendrogram numeric text cut", lambda: heatclust.dendrogram(*TREE, "1.5"),
     "cut must be a real"),
    ("dendrogram side", lambda: heatclust.dendrogram(*TREE, 0.5, side="left"), "side must be"),
    ("rectangles 2-D marks", lambda: heatclust.cluster_rectangles(np.eye(2), [1.0]),
     "row_marks must be 1-dimensional"),
    ("rectangles NaN mark", lambda: heatclust.cluster_rectangles([1.0, np.nan], [1.0]),
     "row_marks must be finite"),
    ("rectangles no marks", lambda: heatclust.cluster_rectangles([], [1.0]), "empty"),
    ("rectangles extent", lambda: heatclust.cluster_rectangles([1.0], [1.0], extent=(1, 2, 3)),
     "extent must have 2 entries"),
    ("rectangles negative colours",
     lambda: heatclust.cluster_rectangles([1.0], [1.0], color_count=-1), "color_count must be"),
    ("rainbow negative", lambda: heatclust.rainbow(-1), "n must be between 0"),
    ("rainbow fraction", lambda: heatclust.rainbow(2.5), "n must be an integer"),
    ("heat bool", lambda: heatclust.heat(True), "not a bool"),
    ("heat too many", lambda: heatclust.heat(2**31), "n must be between 0"),
    ("biclust 1-D", lambda: heatclust.biclust_tree([1.0, 2.0]), "2-dimensional"),
    ("biclust NaN", lambda: heatclust.biclust_tree(NAN_M), "must be finite"),
    ("linkage heights length", lambda: heatclust.to_linkage(TREE[0], [1.0]),
     "height must have 2 entries"),
    ("linkage negative height", lambda: heatclust.to_linkage(TREE[0], [-1.0, 2.0]),
     "must not be negative"),
]


class BadArguments(unittest.TestCase):
    def test_every_bad_argument_raises_value_error(self):
        for name, call, message in BAD_ARGUMENTS:
            with self.subTest(name):
                with self.assertRaises(ValueError) as caught:
                    call()
                self.assertIn(message, str(caught.exception))


class Limits(unittest.TestCase):
    def test_data_just_inside_the_single_precision_range_cluster(self):
        r = heatclust.agl(M * [[1e38], [0], [-0.5]])
        self.assertTrue(np.isfinite(r.distance).all())

    def test_a_huge_view_is_refused_before_it_is_copied(self):
        # 2**28 x 2 passes the count check; its triangle (2.9e17 bytes) does not.
        view = np.broadcast_to(0.0, (2**28, 2))
        start = time.monotonic()
        with self.assertRaises(MemoryError):
            heatclust.agl(view)
        self.assertLess(time.monotonic() - start, 5)

    @unittest.skipIf("asan" in os.environ.get("LD_PRELOAD", ""),
                     "an address-space limit does not leave AddressSanitizer room to work")
    def test_a_call_that_runs_out_of_memory_raises(self):
        # The dendrogram's own buffers fit under the address-space limit, the
        # entry's working memory does not; the sentinel shows nothing was written.
        code = """
import resource, numpy as np, heatclust
m = 300000
merge = np.column_stack([-np.arange(2, m + 2), np.r_[-1, np.arange(1, m)]])
height, order = np.arange(1.0, m + 1), np.arange(1, m + 2)
heatclust.dendrogram(merge[:2], height[:2], order[:3], 1.0)  # load the library
with open("/proc/self/statm") as f:
    used = int(f.read().split()[0]) * resource.getpagesize()
resource.setrlimit(resource.RLIMIT_AS, (used + 64 * 2**20,) * 2)
try:
    heatclust.dendrogram(merge, height, order, 2.0, side="row")
except MemoryError as error:
    print("MemoryError:", error)
"""
        result = subprocess.run([sys.executable, "-c", code], capture_output=True, text=True,
                                timeout=300)
        self.assertIn("MemoryError: ProcessRightSideDendrogram could not obtain", result.stdout,
                      result.stderr)


class LibraryLookup(unittest.TestCase):
    def run_python(self, env_library):
        env = dict(os.environ)
        env.pop("HEATCLUST_LIBRARY", None)
        if env_library is not None:
            env["HEATCLUST_LIBRARY"] = env_library
        code = "import heatclust; heatclust.agl([[0, 1], [2, 3]]); print(heatclust._library.library()._name)"
        return subprocess.run([sys.executable, "-c", code], env=env, capture_output=True, text=True)

    def test_the_environment_variable_comes_first_and_is_not_second_guessed(self):
        result = self.run_python(LIBRARY._name)
        self.assertEqual(result.stdout.strip(), LIBRARY._name)
        result = self.run_python("/nonexistent/libheatclust.so")
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("/nonexistent/libheatclust.so", result.stderr)

    def test_the_bundled_library_then_the_build_tree_come_next(self):
        found = [p for p in (heatclust._library._packaged_library(),
                             heatclust._library._build_tree_library()) if p.is_file()]
        if not found:
            self.skipTest("neither a bundled library nor a build tree")
        self.assertEqual(self.run_python(None).stdout.strip(), str(found[0]))


class Docstrings(unittest.TestCase):
    def test_examples_in_docstrings(self):
        for module in (heatclust, heatclust._entries, heatclust._cluster, heatclust._trees):
            failures, tried = doctest.testmod(module)
            self.assertGreater(tried, 0, module.__name__)
            self.assertEqual(failures, 0, module.__name__)


if __name__ == "__main__":
    print(f"{len(BAD_ARGUMENTS)} bad arguments tried", file=sys.stderr)
    unittest.main(verbosity=1)
