# SPDX-License-Identifier: MIT
"""Loads libheatclust with ctypes, as a Python host does, and checks
ClusterData against scipy's linkage and fastcluster's linkage_vector on
the methods they define alike: single linkage under their metrics, Ward
(ward.D2) on Euclidean data, centroid and median (whose heights they give
as Euclidean distances, the square roots of ClusterData's under the
squared Euclidean). Data without ties, so every merge is decided."""
import ctypes
import os
import sys
import unittest

import fastcluster
import numpy as np
from scipy.cluster.hierarchy import linkage

LIBRARY = sys.argv[1] if len(sys.argv) > 1 else os.environ.get("HEATCLUST_LIBRARY")
INT_P = np.ctypeslib.ndpointer(dtype=np.int32, flags="C_CONTIGUOUS")
REAL_P = np.ctypeslib.ndpointer(dtype=np.float64, flags="C_CONTIGUOUS")
REAL_F = np.ctypeslib.ndpointer(dtype=np.float64, flags="F_CONTIGUOUS")

# (ClusterData's linkage, metric, the peers' method, metric, heights squared)
CASES = [
    (2, 0, "single", "euclidean", False),
    (2, 1, "single", "sqeuclidean", False),
    (2, 2, "single", "cityblock", False),
    (2, 3, "single", "chebyshev", False),
    (2, 4, "single", "correlation", False),
    (2, 7, "single", "cosine", False),
    (8, 0, "ward", "euclidean", False),
    (7, 1, "centroid", "euclidean", True),
    (6, 1, "median", "euclidean", True),
]


def cluster_data(lib, x, linkage_code, metric, threads):
    n = x.shape[0]
    merge = np.zeros(2 * (n - 1), np.int32)
    height = np.zeros(n - 1)
    order = np.zeros(n, np.int32)
    lib.ClusterData(np.array(x.shape, np.int32), np.asfortranarray(x),
                    np.array([metric], np.int32), np.array([linkage_code], np.int32), merge,
                    height, order, np.array([threads], np.int32))
    return merge.reshape(2, n - 1).T, height, order


def as_scipy(merge, n):
    """R's member numbers as scipy's cluster ids, each pair ascending."""
    ids = np.where(merge < 0, -merge - 1, n + merge - 1)
    return np.sort(ids, axis=1)


class PeersTest(unittest.TestCase):
    def setUp(self):
        self.lib = ctypes.CDLL(LIBRARY)
        self.lib.ClusterData.argtypes = [INT_P, REAL_F, INT_P, INT_P, INT_P, REAL_P, INT_P, INT_P]
        self.lib.ClusterData.restype = None

    def test_the_peers_trees(self):
        rng = np.random.default_rng(4)
        for n, m in [(40, 3), (700, 7)]:
            x = rng.standard_normal((n, m))
            for code, metric, method, peer_metric, squared in CASES:
                with self.subTest(n=n, method=method, metric=peer_metric):
                    merge, height, order = cluster_data(self.lib, x, code, metric, 4)
                    self.assertEqual(sorted(order), list(range(1, n + 1)))
                    ours = np.sqrt(height) if squared else height
                    # fastcluster spells one metric its own way.
                    vector_metric = {"chebyshev": "chebychev"}.get(peer_metric, peer_metric)
                    peers = [linkage(x, method, metric=peer_metric),
                             fastcluster.linkage_vector(x, method, metric=vector_metric)]
                    for z in peers:
                        np.testing.assert_array_equal(as_scipy(merge, n),
                                                      np.sort(z[:, :2].astype(int), axis=1))
                        np.testing.assert_allclose(ours, z[:, 2], rtol=1e-12, atol=1e-15)
                        sizes = z[:, 3]
                        self.assertEqual(sizes[-1], n)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
