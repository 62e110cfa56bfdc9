# SPDX-License-Identifier: MIT
"""Loads libheatclust with ctypes, as a Python host does, and drives Agl
with numpy buffers: the worked example bit for bit, then a real data set
whose row hierarchy must agree with scipy's own clustering."""
import ctypes
import os
import sys
import unittest

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
USARRESTS = os.path.join(HERE, "..", "..", "data", "usarrests.csv")
LIBRARY = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("HEATCLUST_LIBRARY")

INT_P = np.ctypeslib.ndpointer(dtype=np.int32, flags="C_CONTIGUOUS")
REAL_P = np.ctypeslib.ndpointer(dtype=np.float64, flags="F_CONTIGUOUS")


def load():
    lib = ctypes.CDLL(LIBRARY)
    lib.Agl.restype = None
    lib.Agl.argtypes = [INT_P, INT_P, INT_P,
                        np.ctypeslib.ndpointer(dtype=np.float64, flags="C_CONTIGUOUS"),
                        INT_P, INT_P, INT_P, REAL_P]
    return lib


def agl(lib, x, method):
    data = np.array(x, dtype=np.float64, order="F")
    n, m = data.shape
    total = n + m - 2
    out = dict(dimension=np.full(total, -9, np.int32), merge=np.full(2 * total, -9, np.int32),
               height=np.full(total, -9.0), rows=np.full(n, -9, np.int32),
               cols=np.full(m, -9, np.int32))
    lib.Agl(out["dimension"], np.array([method], np.int32), out["merge"], out["height"],
            np.array([n, m], np.int32), out["rows"], out["cols"], data)
    out["merge"] = out["merge"].reshape(2, total).T  # column-major N x 2
    out["data"] = data
    return out


def read_usarrests():
    return np.loadtxt(USARRESTS, delimiter=",", skiprows=1, usecols=(1, 2, 3, 4))


class AglCtypesTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.lib = load()

    def test_worked_example_bit_for_bit(self):
        r = agl(self.lib, [[0, 0], [10, 0], [1, 0]], 1)
        self.assertEqual(r["merge"].tolist(), [[-1, -3], [-2, 1], [-1, -2]])
        self.assertEqual(r["height"].tolist(), [1.0, 9.5, 10.5])
        self.assertEqual(r["dimension"].tolist(), [0, 0, 1])
        self.assertEqual(r["rows"].tolist(), [2, 1, 3])
        self.assertEqual(r["cols"].tolist(), [1, 2])
        self.assertEqual(r["data"].ravel(order="F").tolist(), [0, 10, 11 / 3, 0, 5, 11 / 6])

    def test_real_data_gives_complete_repeatable_hierarchies(self):
        x = read_usarrests()
        n, m = x.shape
        for method in (0, 1, 2, 4, 5):
            first = agl(self.lib, x, method)
            again = agl(self.lib, x, method)
            self.assertEqual(first["merge"].tolist(), again["merge"].tolist())
            self.assertEqual(first["height"].tobytes(), again["height"].tobytes())
            self.assertEqual(int((first["dimension"] == 0).sum()), n - 1)
            self.assertEqual(sorted(first["rows"].tolist()), list(range(1, n + 1)))
            self.assertEqual(sorted(first["cols"].tolist()), list(range(1, m + 1)))

    def test_row_hierarchy_matches_scipy(self):
        try:
            from scipy.cluster import hierarchy
        except ImportError:
            self.skipTest("python3-scipy is missing")
        x = read_usarrests()
        n = x.shape[0]
        for method, name in ((1, "average"), (5, "complete"), (4, "single")):
            r = agl(self.lib, x, method)
            self.assertEqual(r["dimension"][0], 0, "the first merge must join rows")
            row_merges = r["merge"][r["dimension"] == 0]
            reference = hierarchy.linkage(x, method=name)
            # scipy numbers leaf i as i and its r-th merge as n + r - 1.
            theirs = [[-(v + 1) if v < n else v - n + 1 for v in row[:2].astype(int)]
                      for row in reference]
            for k in range(1, n + 1):
                self.assertTrue(same_partition(partition_from_merges(row_merges, n, k),
                                               partition_from_merges(theirs, n, k)),
                                f"{name}, k = {k}")


def partition_from_merges(merges, n, k):
    """Cluster labels after the first n - k merges (member numbering: -j the
    leaf j, r the r-th merge)."""
    label = list(range(n))
    members = {}
    for r, (a, b) in enumerate(merges[: n - k], start=1):
        leaves = []
        for v in (a, b):
            leaves += [-v - 1] if v < 0 else members.pop(v)
        members[r] = leaves
        for leaf in leaves:
            label[leaf] = leaves[0]
    return label


def same_partition(a, b):
    pairs = set(zip(a, b))
    return len(pairs) == len(set(a)) == len(set(b))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
