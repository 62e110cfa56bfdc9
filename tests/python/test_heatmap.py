# SPDX-License-Identifier: MIT
"""`heatmap` under the Agg backend: the figure holds the cells in leaf
order, both dendrograms with the library's branch colours, the cut lines,
the cluster rectangles, the annotation tracks and the colour bar, and it
saves to PNG and PDF. HEATCLUST_PICTURE_DIR keeps the pictures to look at."""
import os
import tempfile
import unittest

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
from matplotlib.collections import LineCollection, QuadMesh  # noqa: E402
from matplotlib.patches import Rectangle  # noqa: E402

import heatclust  # noqa: E402

USARRESTS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "usarrests.csv")


def axes_by_label(figure):
    return {axes.get_label(): axes for axes in figure.axes}


class Figure(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)

    def tearDown(self):
        plt.close("all")

    def test_artists_follow_the_clustering(self):
        south = pd.Series(["tab:red" if s in ("Texas", "Georgia") else "tab:gray"
                           for s in self.frame.index], index=self.frame.index, name="south")
        figure = heatclust.heatmap(self.frame, z_score=1, row_k=4, col_k=2,
                                   row_colors=south, col_colors=["red", "blue", "red", "green"])
        result = heatclust.cluster(self.frame, scale="column", row_k=4, col_k=2)
        parts = axes_by_label(figure)
        self.assertLessEqual({"heatmap", "row_dendrogram", "column_dendrogram", "colorbar",
                              "row_colors", "col_colors"}, set(parts))

        mesh = [a for a in parts["heatmap"].collections if isinstance(a, QuadMesh)]
        self.assertEqual(len(mesh), 1)
        rows, cols = result.rows.order - 1, result.columns.order - 1
        np.testing.assert_array_equal(mesh[0].get_array().reshape(50, 4),
                                      result.data[np.ix_(rows, cols)])
        labels = [t.get_text() for t in parts["heatmap"].get_yticklabels()]
        self.assertEqual(labels, result.rows.leaf_labels())

        for side, tree in (("row", result.rows), ("column", result.columns)):
            lines, _ = heatclust.dendrogram(tree.merge, tree.height, tree.order, tree.cut, side)
            drawn = [c for c in parts[f"{side}_dendrogram"].collections
                     if isinstance(c, LineCollection)]
            self.assertEqual(len(drawn), 1)
            np.testing.assert_array_equal(np.array(drawn[0].get_segments()).reshape(-1, 12),
                                          lines[:, :12])
            np.testing.assert_array_equal(drawn[0].get_colors()[::3], lines[:, 12:16])
            self.assertEqual(len(parts[f"{side}_dendrogram"].lines), 1, "the dashed cut")

        rectangles = [p for p in parts["heatmap"].patches if isinstance(p, Rectangle)]
        self.assertEqual(len(rectangles), 4 * 2)
        self.assertEqual(sum(r.get_width() * r.get_height() for r in rectangles), 50 * 4)
        track = parts["row_colors"].images[0].get_array()
        red = [label in ("Texas", "Georgia") for label in result.rows.leaf_labels()]
        self.assertEqual((track[:, 0, 0] - track[:, 0, 1] > 0.3).tolist(), red)

    def test_saves_to_png_and_pdf(self):
        keep = os.environ.get("HEATCLUST_PICTURE_DIR")
        folder = keep or tempfile.mkdtemp()
        figure = heatclust.heatmap(self.frame, standard_scale=1, cmap="magma",
                                   title="USArrests")
        for suffix, magic in (("png", b"\x89PNG"), ("pdf", b"%PDF")):
            path = os.path.join(folder, f"usarrests-heatmap.{suffix}")
            figure.savefig(path)
            with open(path, "rb") as f:
                self.assertEqual(f.read(4), magic)
            self.assertGreater(os.path.getsize(path), 10000)

    def test_unclustered_dimensions_keep_their_order_and_draw_no_tree(self):
        figure = heatclust.heatmap(self.frame, col_cluster=False, xticklabels=True)
        parts = axes_by_label(figure)
        self.assertNotIn("column_dendrogram", parts)
        self.assertEqual([t.get_text() for t in parts["heatmap"].get_xticklabels()],
                         list(self.frame.columns))
        rectangles = [p for p in parts["heatmap"].patches if isinstance(p, Rectangle)]
        self.assertEqual(len(rectangles), 3)  # three row clusters, one column band

    def test_missing_values_are_drawn_in_the_missing_colour(self):
        frame = self.frame.copy()
        frame.iloc[[3, 10], [1, 2]] = np.nan
        figure = heatclust.heatmap(frame, metric="correlation", optimal_order=True)
        mesh = [c for c in axes_by_label(figure)["heatmap"].collections
                if isinstance(c, QuadMesh)][0]
        self.assertEqual(int(np.ma.getmaskarray(mesh.get_array()).sum()), 4)
        self.assertEqual(mesh.cmap.get_bad().tolist(),
                         list(matplotlib.colors.to_rgba(heatclust.MISSING_COLOR)))
        with self.assertRaisesRegex(ValueError, "independent=True clusters each dimension"):
            heatclust.heatmap(frame)  # the two-way clustering needs every value
        keep = os.environ.get("HEATCLUST_PICTURE_DIR")
        if keep:
            figure.savefig(os.path.join(keep, "heatmap_missing.png"))

    def test_a_single_row_draws_only_the_column_tree(self):
        parts = axes_by_label(heatclust.heatmap(np.array([[1.0, 5, 2]]), optimal_order=True))
        self.assertNotIn("row_dendrogram", parts)
        self.assertIn("column_dendrogram", parts)

    def test_bad_options_raise(self):
        cases = [
            (dict(z_score=0, standard_scale=1), "not both"),
            (dict(z_score=2), "z_score must be None, 0"),
            (dict(standard_scale=[0]), "standard_scale must be None, 0"),
            (dict(row_colors=["red"] * 3), "must have 50 colours per track"),
            (dict(col_colors=["red", "blue", "nocolour", "red"]), "col_colors"),
            (dict(row_colors=pd.Series(["red"], index=["Atlantis"])), "shares no label"),
            (dict(metric="correlation", method="ward"), "choose 'ward.D' or 'ward.D2'"),
            (dict(independent=True, missing_color="nocolour"), "missing_color must be"),
            (dict(cmap="nomap"), "is not a matplotlib colour map"),
            (dict(dendrogram_ratio=0.9), "dendrogram_ratio must be between"),
            (dict(vmin="0"), "vmin must be a real number"),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    heatclust.heatmap(self.frame, **options)
                self.assertIn(message, str(caught.exception))


if __name__ == "__main__":
    unittest.main(verbosity=1)
