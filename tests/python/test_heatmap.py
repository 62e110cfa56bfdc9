# SPDX-License-Identifier: MIT
"""`heatmap` under the Agg backend: the figure holds the cells in leaf
order, both dendrograms with the library's branch colours, the cut lines,
the cluster rectangles, the annotation tracks with their legends, the
colour bar on the tool's limits and the title clear of the trees, and it
saves to PNG and PDF. HEATCLUST_PICTURE_DIR keeps the pictures to look at."""
import warnings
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


def axes_by_label(drawn):
    return {axes.get_label(): axes for axes in drawn.figure.axes}


class Figure(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)

    def tearDown(self):
        plt.close("all")

    def test_artists_follow_the_clustering(self):
        south = pd.Series(["tab:red" if s in ("Texas", "Georgia") else "tab:gray"
                           for s in self.frame.index], index=self.frame.index, name="south")
        figure = heatclust.heatmap(self.frame, z_score=1, row_k=4, col_k=2,
                                   branch_colors="rainbow", row_colors=south, col_colors=["red", "blue", "red", "green"])
        result = heatclust.cluster(self.frame, scale="column", row_k=4, col_k=2)
        self.assertEqual(figure.clustering.rows.merge.tolist(), result.rows.merge.tolist())
        self.assertEqual(figure.dendrogram_row.reordered_ind, (result.rows.order - 1).tolist())
        np.testing.assert_array_equal(figure.dendrogram_col.linkage, result.columns.linkage())
        self.assertIs(figure.ax_heatmap, axes_by_label(figure)["heatmap"])
        self.assertIs(figure.fig, figure.figure)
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
        with self.assertRaisesRegex(ValueError, "leave two_way=False to cluster each dimension"):
            heatclust.heatmap(frame, two_way=True)  # the two-way clustering needs every value
        keep = os.environ.get("HEATCLUST_PICTURE_DIR")
        if keep:
            figure.savefig(os.path.join(keep, "heatmap_missing.png"))

    def test_a_single_row_is_refused_as_the_tool_refuses_it(self):
        with self.assertRaisesRegex(ValueError, "at least 2 rows and 2 columns .* found 1 x 3"):
            heatclust.heatmap(np.array([[1.0, 5, 2]]), optimal_order=True)

    def test_bad_options_raise(self):
        cases = [
            (dict(z_score=0, standard_scale=1), "not both"),
            (dict(z_score=2), "z_score must be None, 0"),
            (dict(standard_scale=[0]), "standard_scale must be None, 0"),
            (dict(row_colors=["red"] * 3), "must have 50 entries per track (one per row)"),
            (dict(row_colors=pd.Series(["red", "blue"], index=["Atlantis", "Mu"])),
             "row_colors: none of its 2 names is one of the rows of the matrix: 'Atlantis', "
             "'Mu'"),
            (dict(col_colors=pd.Series([1, 2], index=["Rape", "Rape"])),
             "col_colors: 'Rape' is annotated twice"),
            (dict(metric="correlation", method="centroid"), "needs metric='euclidean'"),
            (dict(missing_color="nocolour"), "missing_color must be"),
            (dict(vmin=5, vmax=5), "the colour scale needs vmin below vmax, but they are 5"),
            (dict(vmin=1000), "(one of them from the data)"),
            (dict(robust="yes"), "robust must be True or False"),
            (dict(cmap="nomap"), "is not a matplotlib colour map"),
            (dict(dendrogram_ratio=0.9), "dendrogram_ratio must be between"),
            (dict(vmin="0"), "vmin must be a real number"),
        ]
        for options, message in cases:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    heatclust.heatmap(self.frame, **options)
                self.assertIn(message, str(caught.exception))


def mesh_of(drawn):
    return [c for c in drawn.ax_heatmap.collections if isinstance(c, QuadMesh)][0]


def legends_by_title(drawn):
    return {legend.get_title().get_text(): legend for legend in drawn.figure.legends}


def entries(legend):
    """(text, hex colour) of each entry of a legend."""
    return [(text.get_text(), matplotlib.colors.to_hex(patch.get_facecolor()))
            for text, patch in zip(legend.get_texts(), legend.get_patches())]


class Tracks(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)

    def tearDown(self):
        plt.close("all")

    def test_categorical_and_numeric_tracks_are_drawn_with_their_legends(self):
        states = list(self.frame.index)
        # 19 categories: the palette's 17, then its first two again.
        letters = [s[0] for s in states]
        annotation = pd.DataFrame({"initial": letters, "pop": np.arange(50) * 1.5 + 0.25},
                                  index=states).drop(index=["Texas", "Ohio"])
        annotation.loc["Iowa", "pop"] = np.nan
        with warnings.catch_warnings(record=True) as caught:
            warnings.simplefilter("always")
            drawn = heatclust.heatmap(self.frame, row_colors=annotation,
                                      col_colors=pd.Series(["crime", "people", "crime",
                                                            "crime"], index=self.frame.columns,
                                                           name="kind"))
        self.assertIn("row_colors: track 'initial' has 19 categories; past 17 the colours "
                      "repeat", [str(w.message) for w in caught])
        legends = legends_by_title(drawn)
        self.assertEqual(set(legends), {"initial", "pop", "kind"})
        categories = sorted(set(letters))
        palette = [c.lower() for c in heatclust.CATEGORICAL_PALETTE]
        want = [(c, palette[k % 17]) for k, c in enumerate(categories)] + [("missing", "#cccccc")]
        self.assertEqual(entries(legends["initial"]), want)
        self.assertEqual(entries(legends["kind"]), [("crime", palette[0]), ("people", palette[1])])
        # A numeric track: its ramp from one end of viridis to the other, and its range.
        viridis = matplotlib.colormaps["viridis"]
        pop = drawn.row_tracks[1].legend
        self.assertEqual([text for text, _ in pop], ["0.25 to 73.75", "missing"])
        self.assertEqual([t.get_text() for t in legends["pop"].get_texts()],
                         ["0.25 to 73.75", "missing"])
        np.testing.assert_array_equal(pop[0][1][[0, -1]], [viridis(0.0), viridis(1.0)])
        # The track's cells, leaf by leaf: Texas and Ohio are not annotated.
        track = drawn.ax_row_colors.images[0].get_array()
        for slot, state in enumerate(drawn.clustering.rows.leaf_labels()):
            colour = matplotlib.colors.to_hex(track[slot, 0])
            expected = "#cccccc" if state in ("Texas", "Ohio") else \
                palette[categories.index(state[0]) % 17]
            self.assertEqual(colour, expected, state)
        # Legends sit right of the row tree, one below the other.
        tree = drawn.ax_row_dendrogram.get_window_extent()
        boxes = [legends[t].get_window_extent() for t in ("initial", "pop", "kind")]
        self.assertTrue(all(box.x0 >= tree.x1 for box in boxes))
        self.assertTrue(all(a.y0 >= b.y1 for a, b in zip(boxes, boxes[1:])))
        keep = os.environ.get("HEATCLUST_PICTURE_DIR")
        if keep:
            drawn.savefig(os.path.join(keep, "heatmap_tracks.png"))

    def test_names_matching_nothing_are_refused_and_some_noted_as_the_tool_does(self):
        partly = pd.Series(["a"] * 50 + ["b", "b"], index=list(self.frame.index) + ["Mu", "Oz"])
        with self.assertWarns(UserWarning) as caught:
            drawn = heatclust.heatmap(self.frame, row_colors=partly)
        note = "row_colors: 2 of 52 names match no row of the matrix: 'Mu', 'Oz'"
        self.assertEqual(str(caught.warning), note)
        self.assertIn(note, drawn.notes)
        self.assertEqual(drawn.notes[:3], [
            "trees: each dimension clustered on its own, as R's hclust",
            "rows cut at height 83.4186: 3 clusters", "columns cut at height 754.49: 2 clusters"])
        # The picture says it too, below everything else.
        text = [t for t in drawn.figure.texts if t.get_label() == "notes"][0]
        self.assertEqual(text.get_text().split("\n"), drawn.notes)
        two_way = heatclust.heatmap(self.frame, two_way=True, method="centroid", row_k=9)
        self.assertEqual(two_way.notes[0], "trees: two-way clustering, rows and columns merged "
                         "in one sequence on cluster means")
        self.assertRegex(two_way.notes[1], r"rows cut at height \S+: 8 clusters \(9 asked "
                         r"for; the heights decrease, so no height gives that many\)")

    def test_colours_given_as_colours_are_drawn_as_given(self):
        drawn = heatclust.heatmap(self.frame, col_colors=["red", "blue", "red", "green"],
                                  col_cluster=False)
        track = drawn.ax_col_colors.images[0].get_array()
        self.assertEqual([matplotlib.colors.to_hex(c) for c in track[0]],
                         ["#ff0000", "#0000ff", "#ff0000", "#008000"])
        self.assertEqual(drawn.figure.legends, [])


class ColourScaleAndTitle(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)

    def tearDown(self):
        plt.close("all")

    def test_limits_are_the_tools(self):
        values = self.frame.to_numpy()
        p2, p98 = np.percentile(values, [2, 98])
        cases = [(dict(), (p2, p98), None),
                 (dict(robust=False), (values.min(), values.max()), None),
                 (dict(vmin=0.0), (0.0, p98), None),
                 (dict(vmin=0.0, vmax=100.0, center=80.0), (0.0, 100.0), 80.0)]
        for options, (low, high), center in cases:
            with self.subTest(**options):
                drawn = heatclust.heatmap(self.frame, **options)
                mesh = mesh_of(drawn)
                self.assertEqual(mesh.cmap.name, "RdBu_r")
                norm = mesh.norm
                probe = np.array([low - 1, low, high, high + 1, (low + high) / 2])
                if center is None:
                    expected = [0, 0, 1, 1, 0.5]
                else:  # the farther limit spans half the map
                    spread = max(high - center, center - low)
                    expected = np.clip(0.5 + (np.clip(probe, low, high) - center) / spread / 2,
                                       0, 1)
                np.testing.assert_allclose(norm(probe), expected, atol=1e-12)
        self.assertEqual(heatclust.color_limits(values), (p2, p98))

    def test_z_scores_are_centred_at_zero_and_equal_cells_take_the_middle(self):
        drawn = heatclust.heatmap(self.frame, z_score=1)
        norm = mesh_of(drawn).norm
        self.assertAlmostEqual(float(norm(0.0)), 0.5)
        flat = heatclust.heatmap(np.ones((3, 3)))
        self.assertEqual(float(mesh_of(flat).norm(1.0)), 0.5)

    def test_limits_at_the_ends_of_the_double_range_draw(self):
        big = np.finfo(float).max
        cases = [(np.arange(12.0).reshape(4, 3), dict(vmin=-big, vmax=big, center=0.0)),
                 (np.arange(12.0).reshape(4, 3), dict(vmin=-1e308)),
                 (np.full((3, 3), 1e308), dict()),
                 (np.array([[-big, big, 0.0], [1.0, 2.0, 3.0]]),
                  dict(robust=False, row_linkage=[[0, 1, 1.0, 2]],
                       col_linkage=[[0, 1, 1.0, 2], [2, 3, 2.0, 3]]))]
        for data, options in cases:
            with self.subTest(**{k: v for k, v in options.items() if "linkage" not in k}):
                with warnings.catch_warnings(), tempfile.TemporaryDirectory() as folder:
                    warnings.simplefilter("error", RuntimeWarning)
                    drawn = heatclust.heatmap(data, **options)
                    drawn.savefig(os.path.join(folder, "extreme.png"), dpi=30)
                labels = [t.get_text() for t in drawn.ax_cbar.get_yticklabels()]
                self.assertTrue(all("inf" not in t and "nan" not in t for t in labels), labels)
                plt.close("all")

    def test_the_title_is_clear_of_the_column_tree(self):
        for figsize in ((10, 10), (6, 4)):
            with self.subTest(figsize=figsize):
                drawn = heatclust.heatmap(self.frame, title="USArrests by state",
                                          figsize=figsize)
                renderer = drawn.figure.canvas.get_renderer()
                title = drawn.figure._suptitle.get_window_extent(renderer)
                tree = drawn.ax_col_dendrogram.get_window_extent(renderer)
                self.assertGreaterEqual(title.y0, tree.y1)
                self.assertLessEqual(title.y1, drawn.figure.bbox.height)


if __name__ == "__main__":
    unittest.main(verbosity=1)
