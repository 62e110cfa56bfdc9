# SPDX-License-Identifier: MIT
"""`cluster` on labelled data: labels travel into the trees and their
memberships, the trees and cuts equal the plain entries' results, and the
bad arguments are refused."""
import os
import unittest

import numpy as np
import pandas as pd

import heatclust

USARRESTS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "usarrests.csv")


def usarrests():
    return pd.read_csv(USARRESTS, index_col=0)


class Labels(unittest.TestCase):
    def test_data_frame_labels_come_back_in_leaf_order(self):
        frame = usarrests()
        r = heatclust.cluster(frame, row_k=4, col_k=2)
        for tree, names in ((r.rows, frame.index), (r.columns, frame.columns)):
            self.assertEqual(list(tree.labels), list(names))
            self.assertEqual(tree.leaf_labels(), [names[j - 1] for j in tree.order])
            self.assertEqual(list(tree.membership.index), list(names))
        # Cluster 1 is the one at the first leaf slot, and so on along the order.
        along = r.rows.membership[r.rows.leaf_labels()].tolist()
        self.assertEqual(along, sorted(along))
        self.assertEqual(along[0], 1)
        self.assertEqual(max(along), 4)

    def test_arrays_are_labelled_by_position(self):
        r = heatclust.cluster(usarrests().to_numpy(), col_k=2)
        self.assertEqual(r.rows.leaf_labels(), (r.rows.order - 1).tolist())
        self.assertIsInstance(r.columns.membership, np.ndarray)
        self.assertIsNone(r.rows.membership)  # not cut

    def test_mixed_column_types_name_the_bad_columns(self):
        frame = usarrests().assign(Region="south", Flag=True)
        with self.assertRaisesRegex(ValueError, "column\\(s\\) Region, Flag are not numeric"):
            heatclust.cluster(frame)
        with_na = usarrests().astype("Float64")
        with_na.iloc[3, 1] = pd.NA
        with self.assertRaisesRegex(ValueError, "entry \\(3, 1\\) is missing"):
            heatclust.cluster(with_na, two_way=True)


class AgreesWithThePlainEntries(unittest.TestCase):
    def test_two_way_trees_and_cuts_equal_agl_and_the_dendrogram_entries(self):
        frame = usarrests()
        for method in heatclust.METHODS:
            for scale, values in ((None, frame.to_numpy()),
                                  ("column", ((frame - frame.mean()) / frame.std()).to_numpy())):
                with self.subTest(method=method, scale=scale):
                    r = heatclust.cluster(frame, method=method, scale=scale, row_k=3,
                                          col_k=2, threads=2, two_way=True)
                    self.assertEqual(r.clustering, "two-way")
                    np.testing.assert_allclose(r.data, values, rtol=1e-13, atol=1e-15)
                    plain = heatclust.agl(r.data, method)
                    self.assertEqual(r.rows.merge.tolist(), plain.rows.merge.tolist())
                    # Heights never fall, but under centroid, where inversions are real.
                    rising = plain.rows.height if method == "centroid" \
                        else np.maximum.accumulate(plain.rows.height)
                    self.assertEqual(r.rows.height.tolist(), rising.tolist())
                    self.assertEqual(r.columns.order.tolist(), plain.columns.order.tolist())
                    for tree, side in ((r.rows, "row"), (r.columns, "column")):
                        _, limits = heatclust.dendrogram(tree.merge, tree.height, tree.order,
                                                         tree.cut, side)
                        starts = np.flatnonzero(limits == 1.0)
                        expected = np.zeros(len(tree.order), int)
                        for cluster, (a, b) in enumerate(zip(starts, [*starts[1:], None]), 1):
                            expected[tree.order[a:b] - 1] = cluster
                        self.assertEqual(tree.membership.tolist(), expected.tolist())
                    self.assertEqual(r.columns.membership.max(), 2)

    def test_independent_is_the_older_name_of_the_opposite_of_two_way(self):
        frame = usarrests()
        for independent, two_way in ((True, False), (False, True)):
            older = heatclust.cluster(frame, independent=independent)
            newer = heatclust.cluster(frame, two_way=two_way)
            self.assertEqual(older.clustering, newer.clustering)
            self.assertEqual(older.rows.merge.tolist(), newer.rows.merge.tolist())

    def test_cuts_by_k_and_height_follow_the_tools_rule(self):
        r = heatclust.cluster([[0, 0], [10, 0], [1, 0], [11, 0]], row_k=2, col_cut=100,
                              two_way=True)
        self.assertEqual(r.rows.cut, (1.0 + 10.0) / 2)
        self.assertEqual(r.rows.membership.tolist(), [1, 2, 1, 2])
        self.assertEqual(r.columns.membership.tolist(), [1, 1])  # one cluster above the root
        literal = heatclust.cluster([[0, 0], [10, 0], [1, 0]], heights="literal", two_way=True)
        self.assertEqual(literal.columns.height.tolist(), [10.5])
        self.assertEqual(literal.columns.literal_height.tolist(), [10.5])


BAD = [
    ("metric", dict(metric="mahalanobis"), "is not one this package computes exactly"),
    ("metric function", dict(metric=len), "metric must be a name"),
    ("method", dict(method="ward.d2"), "method must be one of"),
    ("two-way weighted", dict(two_way=True, method="weighted"), "two_way=True clusters by"),
    ("two-way metric", dict(two_way=True, metric="cityblock"), "by Euclidean distances alone"),
    ("two_way", dict(two_way="yes"), "two_way must be True or False"),
    ("independent", dict(independent="yes"), "independent must be True or False"),
    ("opposites", dict(independent=True, two_way=True), "not both: they are opposites"),
    ("centroid on cosine", dict(method="centroid", metric="cosine"), "needs metric='euclidean'"),
    ("literal alone", dict(metric="cosine", heights="literal"), "belongs to the two-way"),
    ("own tree two-way", dict(two_way=True, row_linkage=np.zeros((49, 4))), "replace one dim"),
    ("scale", dict(scale="rows"), "scale must be one of"),
    ("heights", dict(heights="merge"), "heights must be one of"),
    ("k and cut", dict(row_k=2, row_cut=1.0), "row_k or row_cut, not both"),
    ("k too large", dict(col_k=5), "cannot cut the columns into 5 clusters: there are only 4"),
    ("text cut", dict(row_cut="1.5"), "row_cut must be a real number"),
    ("bool k", dict(row_k=True), "row_k needs a whole number of clusters, 1 or more, not True"),
    ("height cut of a falling tree", dict(method="centroid", row_cut=30.0),
     "cannot cut the rows at a height: their merge heights decrease"),
    ("overflow", dict(), "whose dissimilarity exceeds the largest double"),
    ("overflow two-way", dict(two_way=True), "distances overflow"),
]


class FromTheData(unittest.TestCase):
    """memory="data": the trees ClusterData gives from the matrix are the
    stored path's trees; what it cannot run is refused, as the tool
    refuses it."""

    def test_the_data_path_gives_the_stored_trees(self):
        x = np.random.default_rng(5).normal(size=(400, 6))
        x[3, 2] = np.nan  # single linkage skips it pair by pair
        for method, metric in (("single", "euclidean"), ("single", "correlation"),
                               ("ward", "euclidean"), ("centroid", "euclidean"),
                               ("median", "euclidean")):
            with self.subTest(method=method, metric=metric):
                y = x if method == "single" else np.nan_to_num(x)
                data = heatclust.cluster(y, method=method, metric=metric, memory="data")
                stored = heatclust.cluster(y, method=method, metric=metric, memory="stored")
                for a, b in ((data.rows, stored.rows), (data.columns, stored.columns)):
                    np.testing.assert_array_equal(a.merge, b.merge)
                    np.testing.assert_array_equal(a.order, b.order)
                    np.testing.assert_allclose(a.height, b.height, rtol=1e-12)

    def test_what_the_data_path_cannot_run_is_refused(self):
        x = np.random.default_rng(6).normal(size=(30, 4))
        holes = x.copy()
        holes[1, 1] = np.nan
        for kwargs, data, message in [
                (dict(method="average"), x, "needs the stored dissimilarities"),
                (dict(method="ward", metric="cityblock"), x, "needs the stored"),
                (dict(method="single", optimal_order=True), x, "optimal_order needs the stored"),
                (dict(method="ward"), holes, "needs every value present"),
                (dict(two_way=True), x, "the two-way clustering stores them"),
                (dict(memory="disk"), x, "memory")]:
            with self.subTest(kwargs=kwargs):
                with self.assertRaises(ValueError) as caught:
                    heatclust.cluster(data, **{"memory": "data", **kwargs})
                self.assertIn(message, str(caught.exception))


class BadArguments(unittest.TestCase):
    def test_a_line_with_no_value_is_refused_as_the_tool_refuses_it(self):
        no_column, no_row = usarrests(), usarrests()
        no_column["UrbanPop"] = np.nan
        no_row.loc["Ohio"] = np.nan
        for data, message in (
                (no_column, "data: column 'UrbanPop' has no values, so no dissimilarity to the "
                 "other columns"),
                (no_row, "data: row 'Ohio' has no values, so no dissimilarity to the other rows")):
            with self.assertRaises(ValueError) as caught:
                heatclust.cluster(data)
            self.assertEqual(str(caught.exception), message)

    def test_each_raises_value_error(self):
        frame = usarrests()
        for name, options, message in BAD:
            with self.subTest(name):
                data = frame * 1e300 if name.startswith("overflow") else frame
                with self.assertRaises(ValueError) as caught:
                    heatclust.cluster(data, **options)
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main(verbosity=1)
