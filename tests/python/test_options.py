"""The package's one-dimension functions (python/heatclust/_options.py)
against scipy and the plain entries' documented behaviour, and a table of
bad arguments that must raise ValueError. Run with the package on
PYTHONPATH and HEATCLUST_LIBRARY naming the built library."""
import doctest
import unittest

import numpy as np
from scipy.cluster import hierarchy
from scipy.spatial.distance import pdist, squareform

import heatclust
from heatclust import _options


class OptionsTest(unittest.TestCase):
    def test_docstring_examples(self):
        self.assertEqual(doctest.testmod(_options).failed, 0)

    def test_distances_and_trees_agree_with_scipy(self):
        x = np.random.default_rng(2).normal(size=(60, 4))
        d = heatclust.distances(x, "cosine", threads=3)
        np.testing.assert_allclose(d, pdist(x, "cosine"), rtol=0, atol=1e-13)
        d = heatclust.distances(x)
        for ours, theirs in [("single", "single"), ("average", "average"),
                             ("mcquitty", "weighted"), ("ward.D2", "ward")]:
            tree = heatclust.hclust(squareform(d), ours, labels=range(60))
            z = hierarchy.linkage(d, theirs)
            np.testing.assert_allclose(tree.linkage()[:, 2], z[:, 2], rtol=1e-12)
            self.assertEqual(tree.labels[:2], ["0", "1"])
        order = heatclust.optimal_leaf_order(tree, d)
        self.assertEqual(sorted(order.tolist()), list(range(1, 61)))

    def test_inputs_are_not_modified_and_missing_values_are_kept(self):
        x = np.array([[1.0, np.nan, 3.0], [2.0, 4.0, np.nan], [0.0, 1.0, 2.0]])
        before = x.copy()
        d = heatclust.distances(x, "manhattan")
        np.testing.assert_array_equal(x, before)
        self.assertEqual(d[0], 1.0 * 3)  # one shared coordinate of three
        kept = d.copy()
        heatclust.hclust(d, "complete")
        np.testing.assert_array_equal(d, kept)
        self.assertTrue(np.isinf(heatclust.hclust([np.nan] * 3, "average").height).all())

    def test_every_bad_argument_raises_value_error(self):
        d = np.arange(1.0, 7.0)
        cases = {
            "metric": lambda: heatclust.distances([[1, 2], [3, 4]], "mahalanobis"),
            "one row": lambda: heatclust.distances([[1, 2]]),
            "strings": lambda: heatclust.distances([["a", "b"], ["c", "d"]]),
            "threads 0": lambda: heatclust.distances([[1], [2]], threads=0),
            "threads bool": lambda: heatclust.distances([[1], [2]], threads=True),
            "method": lambda: heatclust.hclust(d, "ward"),
            "not n(n-1)/2": lambda: heatclust.hclust([1.0, 2.0]),
            "not symmetric": lambda: heatclust.hclust([[0, 1], [2, 0]]),
            "labels": lambda: heatclust.hclust(d, labels=["a"]),
            "not a tree": lambda: heatclust.optimal_leaf_order([[-1, -2], [-1, -3], [1, 2]], d),
            "merge rows": lambda: heatclust.optimal_leaf_order([[-1, -2]], d),
            "merge reals": lambda: heatclust.optimal_leaf_order([[-1.0, -2.0]], [1.0]),
        }
        for name, call in cases.items():
            with self.subTest(name):
                self.assertRaises(ValueError, call)


if __name__ == "__main__":
    unittest.main()
