# SPDX-License-Identifier: MIT
"""The containers of users' pipelines as data for `cluster` and `heatmap`:
an AnnData object (X dense or sparse, its names as labels, obs and var as
tracks and split groups) and a scipy sparse matrix (dense when it fits in
memory, else refused naming the shape and the memory needed) give what
the same matrix as a DataFrame gives."""
import unittest
import warnings

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
import scipy.sparse as sparse  # noqa: E402

try:
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # anndata's import warns about its dependencies' versions
        import anndata  # noqa: E402
except ImportError:  # CTest skips the file without it; the wheel's run skips the cases
    anndata = None

import heatclust  # noqa: E402
from heatclust import _checks  # noqa: E402


def counts(rows=30, cols=8, seed=3):
    """A sparse count matrix, as single-cell data come, most entries zero."""
    rng = np.random.default_rng(seed)
    x = rng.poisson(0.6, size=(rows, cols)).astype(float)
    x[:, 0] += np.arange(rows) % 3  # something for the clustering to find
    return x


def annotated(x, sparse_x):
    obs = pd.DataFrame({"cell_type": pd.Categorical(np.array(["T", "B", "NK"])[
        np.arange(x.shape[0]) % 3], categories=["NK", "B", "T"]),
        "depth": x.sum(axis=1)}, index=[f"cell{k}" for k in range(x.shape[0])])
    var = pd.DataFrame({"kind": ["marker" if j < 3 else "other" for j in range(x.shape[1])]},
                       index=[f"gene{j}" for j in range(x.shape[1])])
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        return anndata.AnnData(sparse.csr_matrix(x) if sparse_x else x, obs=obs, var=var)


@unittest.skipIf(anndata is None, "needs anndata (Debian python3-anndata)")
class AnnDataInput(unittest.TestCase):
    def tearDown(self):
        plt.close("all")

    def test_anndata_clusters_as_its_matrix_with_its_names_and_annotations(self):
        x = counts()
        for sparse_x in (False, True):
            with self.subTest(sparse=sparse_x):
                data = annotated(x, sparse_x)
                frame = pd.DataFrame(x, index=data.obs_names, columns=data.var_names)
                got = heatclust.cluster(data, row_k=3)
                want = heatclust.cluster(frame, row_k=3)
                np.testing.assert_array_equal(got.rows.merge, want.rows.merge)
                np.testing.assert_array_equal(got.columns.height, want.columns.height)
                self.assertEqual(got.rows.leaf_labels(), want.rows.leaf_labels())
                pd.testing.assert_series_equal(got.rows.membership, want.rows.membership)
                drawn = heatclust.heatmap(data, row_split="cell_type",
                                          branch_colors=("okabe-ito", "kind"))
                # obs and var columns are the tracks, obs a row's, var a column's
                self.assertEqual([t.name for t in drawn.row_tracks], ["cell_type", "depth"])
                self.assertEqual([t.name for t in drawn.col_tracks], ["kind"])
                # the split takes the Categorical's order, each group alone
                blocks = drawn.dendrogram_row.blocks
                self.assertEqual([b.group for b in blocks], ["NK", "B", "T"])
                for block in blocks:
                    alone = heatclust.cluster(frame.iloc[np.sort(block.indices)])
                    self.assertEqual(block.tree.leaf_labels(), alone.rows.leaf_labels())
                    np.testing.assert_array_equal(block.tree.height, alone.rows.height)
                pd.testing.assert_frame_equal(drawn.data2d, frame)
        only = heatclust.heatmap(annotated(x, False), row_colors="depth", col_colors=False)
        self.assertEqual([t.name for t in only.row_tracks], ["depth"])
        self.assertEqual(only.col_tracks, [])
        with self.assertRaisesRegex(ValueError, "'age' is not a column of the annotations "
                                                r"\(cell_type, depth\)"):
            heatclust.heatmap(annotated(x, False), row_colors=["age"])

    def test_sparse_matrices_are_dense_when_they_fit_and_refused_when_not(self):
        x = counts(12, 5)
        for kind in (sparse.csr_matrix, sparse.csc_matrix, sparse.coo_matrix):
            with self.subTest(kind=kind.__name__):
                got = heatclust.cluster(kind(x), method="ward")
                want = heatclust.cluster(x, method="ward")
                np.testing.assert_array_equal(got.rows.merge, want.rows.merge)
                np.testing.assert_array_equal(got.data, want.data)
        # As seen from a machine of 1 MB: 2,000 x 100 doubles are 1.6 MB.
        machine = _checks._machine_bytes
        _checks._machine_bytes = lambda: 1_000_000
        try:
            big = sparse.random(2000, 100, density=0.01, format="csr", random_state=1)
            for call in (heatclust.cluster, heatclust.heatmap):
                with self.subTest(call=call.__name__):
                    with self.assertRaises(MemoryError) as caught:
                        call(big)
                    self.assertIn("data is a sparse 2000 x 100 matrix; clustering it needs it "
                                  "dense, 0.0016 GB, more than the 0.001 GB of this machine",
                                  str(caught.exception))
                    with self.assertRaisesRegex(MemoryError, r"data\.X is a sparse 2000 x 100"):
                        with warnings.catch_warnings():
                            warnings.simplefilter("ignore")
                            call(anndata.AnnData(big))
        finally:
            _checks._machine_bytes = machine

    def test_what_a_matrix_refuses_an_anndata_refuses(self):
        with warnings.catch_warnings():
            warnings.simplefilter("ignore")
            one = anndata.AnnData(np.array([[1.0, 2.0, 3.0]]))
            gap = anndata.AnnData(np.array([[1.0, np.inf], [2.0, 3.0]]))
        with self.assertRaisesRegex(ValueError, "at least 2 rows and 2 columns .* found 1 x 3"):
            heatclust.heatmap(one)
        with self.assertRaisesRegex(ValueError, "must be finite or NaN"):
            heatclust.cluster(gap)


if __name__ == "__main__":
    unittest.main(verbosity=1)
