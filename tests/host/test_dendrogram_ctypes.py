# SPDX-License-Identifier: MIT
"""Loads libheatclust with ctypes, as a Python host does, and drives the
dendrogram and rectangle entries with numpy buffers: the worked examples
bit for bit, then one drawing of a clustered heat map of a real data set,
from Agl to the cluster rectangles."""
import ctypes
import os
import sys
import unittest

try:
    import numpy as np
except ImportError:
    print("SKIP: numpy is missing (Debian package python3-numpy)")
    sys.exit(77)

HERE = os.path.dirname(os.path.abspath(__file__))
USARRESTS = os.path.join(HERE, "..", "..", "data", "usarrests.csv")
LIBRARY = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("HEATCLUST_LIBRARY")

INT_P = np.ctypeslib.ndpointer(dtype=np.int32, flags="C_CONTIGUOUS")
REAL_P = np.ctypeslib.ndpointer(dtype=np.float64, flags="C_CONTIGUOUS")
MATRIX_P = np.ctypeslib.ndpointer(dtype=np.float64, flags="F_CONTIGUOUS")
LEAF3 = 0.8333333333333333  # 2/3 + 1/6, one unit below the double 5/6


def load():
    lib = ctypes.CDLL(LIBRARY)
    lib.Agl.restype = None
    lib.Agl.argtypes = [INT_P, INT_P, INT_P, REAL_P, INT_P, INT_P, INT_P, MATRIX_P]
    for name in ("ProcessColDendrogram", "ProcessRightSideDendrogram"):
        fn = getattr(lib, name)
        fn.restype = None
        fn.argtypes = [INT_P, MATRIX_P, REAL_P, INT_P, REAL_P, MATRIX_P, REAL_P]
    lib.ProcessClusterOnRect.restype = None
    lib.ProcessClusterOnRect.argtypes = [INT_P, REAL_P, REAL_P, REAL_P, REAL_P, MATRIX_P, INT_P]
    return lib


def dendrogram(fn, merge, heights, order, cut):
    """merge: m x 2 member numbers. Returns the m x 16 line matrix and the
    cluster limits."""
    merge = np.asfortranarray(merge, dtype=np.float64)
    m = merge.shape[0]
    lines = np.full((m, 16), -7.25, order="F")
    limits = np.full(m + 1, -7.25)
    fn(np.array([m], np.int32), merge, np.asarray(heights, np.float64),
       np.asarray(order, np.int32), np.array([cut], np.float64), lines, limits)
    return lines, limits


def rectangles(lib, dims, extent, origin, row_marks, col_marks, colors, count):
    rects = np.full((count, 7), -7.25, order="F")
    lib.ProcessClusterOnRect(np.asarray(dims, np.int32), np.asarray(extent, np.float64),
                             np.asarray(origin, np.float64), np.asarray(row_marks, np.float64),
                             np.asarray(col_marks, np.float64), rects,
                             np.array([colors], np.int32))
    return rects


def agl(lib, data, method):
    data = np.array(data, dtype=np.float64, order="F")
    n, m = data.shape
    total = n + m - 2
    dimension = np.zeros(total, np.int32)
    merge = np.zeros(2 * total, np.int32)
    height = np.zeros(total)
    rows = np.zeros(n, np.int32)
    cols = np.zeros(m, np.int32)
    lib.Agl(dimension, np.array([method], np.int32), merge, height, np.array([n, m], np.int32),
            rows, cols, data)
    merge = merge.reshape(2, total).T
    split = {}
    for flag, order in ((0, rows), (1, cols)):
        pick = dimension == flag
        split[flag] = (merge[pick].astype(np.float64), height[pick], order)
    return split


class DendrogramCtypesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = load()

    def test_column_worked_example_bit_for_bit(self):
        lines, limits = dendrogram(self.lib.ProcessColDendrogram, [[-1, -2], [-3, 1]], [1, 2],
                                   [1, 2, 3], 1.5)
        self.assertEqual(lines[0].tolist(), [0.5, 0, 0.5, 0.5, 1 / 6, 0, 1 / 6, 0.5,
                                             0.5, 0.5, 1 / 6, 0.5, 0, 1, 1, 1])
        self.assertEqual(lines[1].tolist(), [LEAF3, 0, LEAF3, 1, 1 / 3, 0.5, 1 / 3, 1,
                                             LEAF3, 1, 1 / 3, 1, 0, 0, 0, 1])
        self.assertEqual(limits.tolist(), [1, 0, 1])

    def test_rows_exchange_x_and_y(self):
        args = ([[-1, -2], [-3, 1]], [1, 2], [1, 2, 3], 1.5)
        col, col_limits = dendrogram(self.lib.ProcessColDendrogram, *args)
        row, row_limits = dendrogram(self.lib.ProcessRightSideDendrogram, *args)
        swapped = col.copy()
        swapped[:, 0:12:2], swapped[:, 1:12:2] = col[:, 1:12:2], col[:, 0:12:2]
        self.assertEqual(row.tolist(), swapped.tolist())
        self.assertEqual(row_limits.tolist(), col_limits.tolist())

    def test_no_merge_writes_nothing(self):
        lines = np.full((1, 16), -7.25, order="F")
        limits = np.full(1, -7.25)
        self.lib.ProcessColDendrogram(np.array([0], np.int32), np.zeros((1, 2), order="F"),
                                      np.zeros(1), np.zeros(1, np.int32), np.zeros(1), lines,
                                      limits)
        self.assertTrue((lines == -7.25).all() and (limits == -7.25).all())

    def test_rectangles_worked_example_bit_for_bit(self):
        rects = rectangles(self.lib, [4, 3], [10, 6], [100, 200], [1, 0, 1, 0], [1, 0, 0], 0, 2)
        self.assertEqual(rects.ravel(order="F").tolist(),
                         [200, 200, 100, 105, 206, 206, 105, 110, 1, 0, 0, 1, 0, 1])
        rects = rectangles(self.lib, [4, 3], [10, 6], [100, 200], [1, 0, 1, 0], [1, 0, 0], 1, 2)
        self.assertEqual(rects[:, 4:].tolist(), [[1, 0, 0], [1, 0, 0]])

    def test_usarrests_heat_map(self):
        data = np.loadtxt(USARRESTS, delimiter=",", skiprows=1, usecols=(1, 2, 3, 4))
        n, m = data.shape
        split = agl(self.lib, data, 1)
        marks = {}
        for flag, fn, clusters in ((0, self.lib.ProcessRightSideDendrogram, 6),
                                   (1, self.lib.ProcessColDendrogram, 2)):
            merge, heights, order = split[flag]
            self.assertTrue((np.diff(heights) >= 0).all())
            cut = 0.5 * (heights[-clusters] + heights[-clusters + 1])
            lines, limits = dendrogram(fn, merge, heights, order, cut)
            self.assertTrue(np.isfinite(lines).all())
            self.assertTrue((lines[:, 15] == 1).all())
            self.assertEqual(int((limits == 1).sum()), clusters)
            # Merges at or below the cut are coloured, those above stay black.
            black = (lines[:, 12:15] == 0).all(axis=1)
            self.assertEqual(black.tolist(), (heights > cut).tolist())
            marks[flag] = limits
        count = 6 * 2
        extent, origin = [500.0, 40.0], [-3.0, 7.0]
        rects = rectangles(self.lib, [n, m], extent, origin, marks[0], marks[1], 0, count)
        self.assertFalse((rects == -7.25).any())
        # Every cell centre of the heat map lies in exactly one rectangle.
        ys = (np.arange(n) + 0.5) / n * extent[0] + origin[0]
        xs = (np.arange(m) + 0.5) / m * extent[1] + origin[1]
        cover = np.zeros((n, m), int)
        for x0, y0, x1, y1 in rects[:, :4]:
            inside_y = (y0 <= ys) & (ys < y1)
            inside_x = (x0 <= xs) & (xs < x1)
            cover += np.outer(inside_y, inside_x)
        self.assertTrue((cover == 1).all())


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=2)
