# SPDX-License-Identifier: MIT
"""`heatmap`'s layout controls, splits and branch colours under the Agg
backend: each block of a split is the clustering of its group alone, drawn
at its place with gaps between; branches take their cluster's colour from
the chosen set, or an annotation's colour where all their leaves share it;
shown labels never overlap nor leave the figure, and hidden ones are
noted; the colour bar goes where asked, clear of the rest; the title comes
from a path. HEATCLUST_PICTURE_DIR keeps the pictures to look at."""
import os
import tempfile
import unittest

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pandas as pd  # noqa: E402
from matplotlib.collections import LineCollection, QuadMesh  # noqa: E402

import heatclust  # noqa: E402

USARRESTS = os.path.join(os.path.dirname(__file__), "..", "..", "data", "usarrests.csv")
KEEP = os.environ.get("HEATCLUST_PICTURE_DIR")


def keep(drawn, name):
    if KEEP:
        drawn.savefig(os.path.join(KEEP, name), dpi=80)


def meshes(drawn):
    return [c for c in drawn.ax_heatmap.collections if isinstance(c, QuadMesh)]


def tree_lines(axes):
    return [c for c in axes.collections if isinstance(c, LineCollection)]


def leaves_of(tree):
    """The leaf numbers under each merge, by walking the merges."""
    below = []
    for a, b in np.asarray(tree.merge).tolist():
        below.append({-x for x in (a, b) if x < 0}.union(*[below[x - 1] for x in (a, b)
                                                             if x > 0]))
    return below


def hex_colours(rgba):
    return [matplotlib.colors.to_hex(c) for c in rgba]


class Splits(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)
        urban = np.where(self.frame.UrbanPop > 65, "urban", "rural")
        self.annotation = pd.DataFrame({
            "urban": pd.Categorical(urban, categories=["urban", "rural", "none"]),
            "half": np.where(self.frame.index.str[0] < "M", "A-L", "M-Z")},
            index=self.frame.index)

    def tearDown(self):
        plt.close("all")

    def test_each_block_is_the_clustering_of_its_group_alone(self):
        frame = self.frame
        crime = ["violent", "people", "violent", "other"]  # first appearance: violent first
        cases = [
            ("rows by a Categorical annotation", dict(row_colors=self.annotation,
                                                      row_split="urban", z_score=1),
             "row", ["urban", "rural"]),
            ("rows by labels, with a cut in each", dict(row_split=list(self.annotation.half),
                                                        row_k=2, method="complete"),
             "row", ["A-L", "M-Z"]),
            ("columns by labels", dict(col_split=crime, metric="correlation"), "col",
             ["violent", "people", "other"]),
        ]
        for name, options, side, order in cases:
            with self.subTest(name):
                drawn = heatclust.heatmap(frame, **options)
                keep(drawn, f"split_{side}_{len(order)}.png")
                split = drawn.dendrogram_row if side == "row" else drawn.dendrogram_col
                self.assertEqual([b.group for b in split.blocks], order)
                if "row_k" in options:
                    self.assertIn("each group of rows cut into at most 2 clusters: A-L 2, M-Z 2",
                                  drawn.notes)
                names = [a for a in drawn.figure.axes if a.get_label() == f"{side}_groups"][0]
                self.assertEqual([t.get_text() for t in names.texts], order)
                scale = {"z_score": 1} if "z_score" in options else {}
                for block in split.blocks:
                    members = np.sort(block.indices)  # the group in the data's order
                    part = frame.iloc[members] if side == "row" else frame.iloc[:, members]
                    if len(members) < 2:
                        continue
                    alone = heatclust.cluster(part, method=options.get("method", "average"),
                                              metric=options.get("metric", "euclidean"),
                                              scale="column" if scale else None)
                    # z-scores come from the whole matrix, so the group is
                    # clustered on the whole matrix's z-scores.
                    if scale:
                        z = heatclust.cluster(frame, scale="column").data
                        alone = heatclust.cluster(pd.DataFrame(z, index=frame.index,
                                                               columns=frame.columns)
                                                  .iloc[members])
                    tree = alone.rows if side == "row" else alone.columns
                    np.testing.assert_array_equal(block.tree.merge, tree.merge)
                    np.testing.assert_array_equal(block.tree.height, tree.height)
                    self.assertEqual(block.tree.leaf_labels(), tree.leaf_labels())
                    # the block's positions are its tree's leaves in leaf order
                    labels = frame.index if side == "row" else frame.columns
                    self.assertEqual([labels[i] for i in block.indices], tree.leaf_labels())
                # One mesh per block pair, each block's cells at its place,
                # a gap between blocks.
                blocks = len(split.blocks)
                self.assertEqual(len(meshes(drawn)), blocks)
                spans = []
                for mesh, block in zip(meshes(drawn), split.blocks):
                    cells = mesh.get_coordinates()
                    along = cells[:, 0, 1] if side == "row" else cells[0, :, 0]
                    spans.append((along[0], along[-1]))
                    self.assertEqual(along[-1] - along[0], len(block.indices))
                    shown = mesh.get_array().reshape(cells.shape[0] - 1, cells.shape[1] - 1)
                    rows = block.indices if side == "row" else \
                        np.asarray(drawn.dendrogram_row.reordered_ind)
                    cols = np.asarray(drawn.dendrogram_col.reordered_ind) if side == "row" \
                        else block.indices
                    np.testing.assert_array_equal(shown, drawn.clustering.data[np.ix_(rows,
                                                                                       cols)])
                for (_, end), (start, _) in zip(spans, spans[1:]):
                    self.assertGreater(start, end)
                # one tree per block of two or more, within the block's share
                axes = drawn.ax_row_dendrogram if side == "row" else drawn.ax_col_dendrogram
                drawn_trees = tree_lines(axes)
                self.assertEqual(len(drawn_trees), sum(len(b.indices) > 1 for b in split.blocks))
                total = spans[-1][1]
                for lines, (start, end) in zip(drawn_trees, spans):
                    xy = np.array(lines.get_segments()).reshape(-1, 2)
                    leaf = xy[:, 1] if side == "row" else xy[:, 0]
                    self.assertTrue(((leaf > start / total) & (leaf < end / total)).all())

    def test_split_groups_need_a_group_each_and_their_own_clustering(self):
        cases = [
            (dict(row_split="town"), "row_split 'town' names no annotation of the rows"),
            (dict(row_colors=self.annotation, row_split="town"), "(they are urban, half)"),
            (dict(row_split=["a", "b"]), "row_split must have 50 entries (one per row), got 2"),
            (dict(col_split=["a", None, "b", "b"]), "col_split: column 'Assault' has no group"),
            (dict(row_split=list(self.annotation.half), two_way=True),
             "which the two-way clustering cannot do"),
            (dict(col_split=[1, 1, 2, 2], col_linkage=[[0, 1, 1, 2], [2, 3, 2, 2],
                                                       [4, 5, 3, 4]]),
             "give col_split or col_linkage, not both"),
            (dict(row_split=3), "row_split must name an annotation"),
        ]
        for options, message in cases:
            with self.subTest(options=list(options)):
                with self.assertRaises(ValueError) as caught:
                    heatclust.heatmap(self.frame, **options)
                self.assertIn(message, str(caught.exception))

    def test_a_group_of_one_draws_no_tree(self):
        groups = ["alone"] + ["rest"] * 49
        drawn = heatclust.heatmap(self.frame, row_split=groups)
        self.assertIsNone(drawn.dendrogram_row.blocks[0].tree)
        self.assertEqual(len(tree_lines(drawn.ax_row_dendrogram)), 1)
        self.assertIn("rows split into 2 groups, each clustered on its own: alone (1), rest (49)",
                      drawn.notes)


class BranchColours(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)

    def tearDown(self):
        plt.close("all")

    def test_sets_colour_each_cluster_in_cluster_order(self):
        sets = heatclust.BRANCH_COLOR_SETS
        # Okabe and Ito's black is left out: it is the uncoloured branches' colour.
        palette = list(heatclust.CATEGORICAL_PALETTE)
        self.assertEqual(list(sets["okabe-ito"]), palette[:7])
        self.assertEqual(list(sets["tol-muted"]), palette[8:])
        self.assertNotIn("#000000", list(sets["okabe-ito"]) + list(sets["tol-muted"]))
        for name in ("okabe-ito", None, "tol-muted", "TOL-MUTED"):
            with self.subTest(name=name):
                drawn = heatclust.heatmap(self.frame, row_k=4, branch_colors=name)
                palette = sets[(name or "okabe-ito").lower()]
                tree = drawn.clustering.rows
                lines, _ = heatclust.dendrogram(tree.merge, tree.height, tree.order, tree.cut,
                                                "row")
                colours = hex_colours(tree_lines(drawn.ax_row_dendrogram)[0].get_colors()[::3])
                slot = {leaf: s for s, leaf in enumerate(tree.order.tolist())}
                cluster = np.asarray(tree.membership)
                for t, leaves in enumerate(leaves_of(tree)):
                    inside = {cluster[leaf - 1] for leaf in leaves}
                    # the library draws black exactly the branches that span clusters
                    self.assertEqual(len(inside) == 1, tuple(lines[t, 12:15]) != (0, 0, 0), t)
                    want = palette[(inside.pop() - 1) % len(palette)].lower() \
                        if len(inside) == 1 else "#000000"
                    self.assertEqual(colours[t], want, (t, sorted(slot[x] for x in leaves)))
        rainbow = heatclust.heatmap(self.frame, branch_colors="rainbow")
        tree = rainbow.clustering.columns
        lines, _ = heatclust.dendrogram(tree.merge, tree.height, tree.order, tree.cut, "column")
        np.testing.assert_array_equal(
            tree_lines(rainbow.ax_col_dendrogram)[0].get_colors()[::3], lines[:, 12:16])

    def test_an_annotation_colours_the_branches_whose_leaves_share_it(self):
        half = pd.Series(np.where(self.frame.index.str[0] < "M", "A-L", "M-Z"),
                         index=self.frame.index, name="half")
        half.iloc[5] = None  # a leaf without a value: its branches stay black
        drawn = heatclust.heatmap(self.frame, row_colors=half, branch_colors="half",
                                  row_split=np.where(self.frame.Murder > 8, "high", "low"))
        keep(drawn, "branches_by_annotation.png")
        track = {"A-L": heatclust.CATEGORICAL_PALETTE[0].lower(),
                 "M-Z": heatclust.CATEGORICAL_PALETTE[1].lower()}
        for block, lines in zip(drawn.dendrogram_row.blocks,
                                tree_lines(drawn.ax_row_dendrogram)):
            names = block.tree.labels
            colours = hex_colours(lines.get_colors()[::3])
            for t, leaves in enumerate(leaves_of(block.tree)):
                values = {half[names[leaf - 1]] for leaf in leaves}
                shared = values.pop() if len(values) == 1 else None
                self.assertEqual(colours[t], track.get(shared, "#000000"))
        # the columns have no such track: they keep the default set
        first = tree_lines(drawn.ax_col_dendrogram)[0].get_colors()
        self.assertTrue(set(hex_colours(first)) <= {c.lower() for c in
                                                    heatclust.BRANCH_COLOR_SETS["okabe-ito"]}
                        | {"#000000"})

    def test_unknown_choices_are_refused(self):
        cases = [("viridis", "branch_colors 'viridis' is neither a set of colours (okabe-ito, "
                             "tol-muted, rainbow) nor an annotation track"),
                 (("rainbow", "half"), "branch_colors 'half' is neither"),
                 (("rainbow",), "a pair (rows, columns)"),
                 (3, "must name a set of colours or an annotation track")]
        for choice, message in cases:
            with self.subTest(choice=choice):
                with self.assertRaises(ValueError) as caught:
                    heatclust.heatmap(self.frame, branch_colors=choice)
                self.assertIn(message, str(caught.exception))


def label_boxes(drawn, axis):
    renderer = drawn.figure.canvas.get_renderer()
    texts = drawn.ax_heatmap.get_yticklabels() if axis == "y" else \
        drawn.ax_heatmap.get_xticklabels()
    return [t.get_window_extent(renderer) for t in texts if t.get_text()], texts


class Labels(unittest.TestCase):
    def tearDown(self):
        plt.close("all")

    def assert_legible(self, drawn, axis):
        """Shown labels at the minimum size or more, apart, inside the figure."""
        boxes, texts = label_boxes(drawn, axis)
        figure = drawn.figure.bbox
        for text in texts:
            self.assertGreaterEqual(text.get_fontsize(), 4.0)
        for box in boxes:
            self.assertTrue(box.x0 >= -0.5 and box.y0 >= -0.5 and box.x1 <= figure.width + 0.5
                            and box.y1 <= figure.height + 0.5, box)
        ordered = sorted(boxes, key=lambda b: (b.y0 if axis == "y" else b.x0))
        slanted = axis == "x" and texts and texts[0].get_rotation() == 45
        for a, b in zip(ordered, ordered[1:]):
            if axis == "y":
                self.assertLessEqual(a.y1, b.y0 + 0.5)
            elif slanted:  # parallel lines a slot apart along x: slot / sqrt(2) across
                pixels = texts[0].get_fontsize() * drawn.figure.dpi / 72
                self.assertGreaterEqual((b.x0 - a.x0) / np.sqrt(2), pixels)
            else:
                self.assertFalse(a.overlaps(b), (a, b))

    def test_shown_labels_stay_legible_and_hidden_ones_are_noted(self):
        rng = np.random.default_rng(7)
        long_names = [f"gene-{k:03d}-with-a-long-name" for k in range(12)]
        cases = [
            ("few short labels", (12, 6), {}, 10.0, 10.0, False),
            ("many rows", (300, 6), {}, None, 10.0, "row"),
            ("long column labels at 0 degrees", (12, 12),
             dict(col_label_rotation=0, columns=long_names), 10.0, None, "column"),
            ("long column labels at 45 degrees", (12, 12),
             dict(col_label_rotation=45, columns=long_names), 10.0, None, False),
            ("a size asked for", (12, 6), dict(label_size=7), 7.0, 7.0, False),
            ("a size too large for the rows", (60, 6), dict(label_size=(12, 30)), None, 12.0,
             False),
        ]
        for name, shape, options, row_size, col_size, hidden in cases:
            with self.subTest(name):
                columns = options.pop("columns", [f"c{j}" for j in range(shape[1])])
                frame = pd.DataFrame(rng.normal(size=shape), columns=columns,
                                     index=[f"row{k}" for k in range(shape[0])])
                drawn = heatclust.heatmap(frame, figsize=(8, 8), **options)
                keep(drawn, f"labels_{name.replace(' ', '_')}.png")
                for axis in ("x", "y"):
                    self.assert_legible(drawn, axis)
                rows = [t for t in drawn.ax_heatmap.get_yticklabels() if t.get_text()]
                columns_shown = [t for t in drawn.ax_heatmap.get_xticklabels() if t.get_text()]
                shown = {"row": rows, "column": columns_shown}
                for what, count in (("row", shape[0]), ("column", shape[1])):
                    if hidden == what:
                        self.assertEqual(shown[what], [])
                        self.assertTrue(any(n.startswith(f"{what} labels hidden: {count} of "
                                                         "them") for n in drawn.notes),
                                        drawn.notes)
                    else:
                        self.assertEqual(len(shown[what]), count)
                if hidden:
                    continue
                if row_size is not None:
                    self.assertEqual(rows[0].get_fontsize(), row_size)
                if col_size is not None:
                    self.assertEqual(columns_shown[0].get_fontsize(), col_size)
                if name == "a size too large for the rows":
                    self.assertLess(rows[0].get_fontsize(), 30)
                    self.assertTrue(any(n.startswith("row labels at ") and "not the 30 asked"
                                        in n for n in drawn.notes), drawn.notes)
                if "degrees" in name:
                    self.assertEqual(columns_shown[0].get_rotation(),
                                     options["col_label_rotation"])

    def test_seaborns_tick_label_choices(self):
        frame = pd.read_csv(USARRESTS, index_col=0)
        drawn = heatclust.heatmap(frame, yticklabels=5, xticklabels=["a", "b", "c", "d"],
                                  col_cluster=False)
        rows = [t.get_text() for t in drawn.ax_heatmap.get_yticklabels()]
        self.assertEqual(rows, drawn.clustering.rows.leaf_labels()[::5])
        self.assertEqual([t.get_text() for t in drawn.ax_heatmap.get_xticklabels()],
                         ["a", "b", "c", "d"])
        big = pd.DataFrame(np.random.default_rng(1).normal(size=(400, 3)))
        drawn = heatclust.heatmap(big, yticklabels=True)
        self.assertEqual(len(drawn.ax_heatmap.get_yticklabels()), 400)
        self.assertEqual(drawn.ax_heatmap.get_yticklabels()[0].get_fontsize(), 4.0)
        self.assertIn("row labels at the 4-point minimum: 400 of them overlap or leave the "
                      "figure", drawn.notes)
        for options, message in [(dict(yticklabels=0), "n must be 1 or more"),
                                 (dict(xticklabels=["a"]), "xticklabels must have 4 labels"),
                                 (dict(xticklabels="some"), "xticklabels must be \"auto\""),
                                 (dict(col_label_rotation=30), "must be one of 90, 45, 0"),
                                 (dict(label_size=-1), "label_size must be positive")]:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    heatclust.heatmap(frame, **options)
                self.assertIn(message, str(caught.exception))


class ColourBarAndTitle(unittest.TestCase):
    def setUp(self):
        self.frame = pd.read_csv(USARRESTS, index_col=0)

    def tearDown(self):
        plt.close("all")

    def test_the_colour_bar_goes_where_asked_clear_of_the_rest(self):
        for legend in ("right", "top", "bottom", None):
            with self.subTest(legend=legend):
                drawn = heatclust.heatmap(self.frame, legend=legend, title="USArrests",
                                          row_colors=pd.Series(self.frame.index.str[0] < "M",
                                                               index=self.frame.index,
                                                               name="first half").astype(str))
                keep(drawn, f"legend_{legend}.png")
                renderer = drawn.figure.canvas.get_renderer()
                bar = drawn.ax_cbar.get_window_extent(renderer)
                horizontal = bar.width > bar.height
                self.assertEqual(horizontal, legend in ("top", "bottom"))
                others = [drawn.ax_heatmap, drawn.ax_row_dendrogram, drawn.ax_col_dendrogram,
                          drawn.ax_row_colors]
                for axes in others:
                    self.assertFalse(bar.overlaps(axes.get_window_extent(renderer)), axes)
                for text in drawn.ax_heatmap.get_xticklabels() + [drawn.figure._suptitle]:
                    self.assertFalse(bar.overlaps(text.get_window_extent(renderer)),
                                     text.get_text())
                for track_legend in drawn.figure.legends:
                    self.assertFalse(bar.overlaps(track_legend.get_window_extent(renderer)))
                cells = drawn.ax_heatmap.get_window_extent(renderer)
                if legend == "right":
                    self.assertGreater(bar.x0, cells.x1)
                if legend == "top":
                    self.assertGreater(bar.y0, drawn.ax_col_dendrogram.get_window_extent(
                        renderer).y1)
                if legend == "bottom":
                    self.assertLess(bar.y1, min(t.get_window_extent(renderer).y0 for t in
                                                drawn.ax_heatmap.get_xticklabels()))
        self.assertIsNone(heatclust.heatmap(self.frame, legend="none").ax_cbar)
        self.assertIsNone(heatclust.heatmap(self.frame, cbar_pos=None).ax_cbar)
        given = heatclust.heatmap(self.frame, cbar_pos=(0.02, 0.8, 0.05, 0.18))
        np.testing.assert_allclose(given.ax_cbar.get_position().bounds, (0.02, 0.8, 0.05, 0.18))
        for options, message in [(dict(legend="left"), "legend must be one of"),
                                 (dict(legend="top", cbar_pos=None), "not both"),
                                 (dict(cbar_pos=(0, 1)), "cbar_pos must be (left, bottom")]:
            with self.subTest(options=options):
                with self.assertRaises(ValueError) as caught:
                    heatclust.heatmap(self.frame, **options)
                self.assertIn(message, str(caught.exception))

    def test_the_title_is_the_file_name_of_a_path_else_none(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "arrests.tsv")
            self.frame.to_csv(path, sep="\t")
            from_path = heatclust.heatmap(path)
            self.assertEqual(from_path.figure._suptitle.get_text(), "arrests.tsv")
            np.testing.assert_array_equal(from_path.data2d, self.frame.to_numpy(float))
            self.assertEqual(list(from_path.data2d.index), list(self.frame.index))
            self.assertIsNone(heatclust.heatmap(path, title="").figure._suptitle)
            self.assertEqual(heatclust.heatmap(path, title="Mine").figure._suptitle.get_text(),
                             "Mine")
            self.assertIsNone(heatclust.heatmap(self.frame).figure._suptitle)
            # gzip is told by the content, not by the name
            import gzip
            for name in ("packed.csv", "packed.tsv.gz"):
                packed = os.path.join(folder, name)
                with gzip.open(packed, "wt") as f:
                    f.write(self.frame.to_csv(sep="\t" if ".tsv" in name else ","))
                read = heatclust.cluster(packed)
                np.testing.assert_array_equal(read.data, self.frame.to_numpy(float))
                self.assertEqual(read.rows.labels, list(self.frame.index))
            with self.assertRaisesRegex(ValueError, "cannot read .*nothing.csv"):
                heatclust.heatmap(os.path.join(folder, "nothing.csv"))

    def test_an_excel_workbook_reads_as_its_first_sheet(self):
        try:
            import openpyxl
        except ImportError:
            self.skipTest("openpyxl (python3-openpyxl) is not installed")
        with tempfile.TemporaryDirectory() as folder:
            # Written cell by cell by the spreadsheet library, named as a CSV:
            # the content, not the name, says it is a workbook.
            book = openpyxl.Workbook()
            sheet = book.active
            sheet.append(["state"] + list(self.frame.columns))
            for label, row in self.frame.iterrows():
                sheet.append([label] + [float(v) for v in row])
            book.create_sheet("notes").append(["not", "read"])
            path = os.path.join(folder, "arrests.csv")
            book.save(path)
            read = heatclust.cluster(path)
            np.testing.assert_array_equal(read.data, self.frame.to_numpy(float))
            self.assertEqual(read.rows.labels, list(self.frame.index))
            self.assertEqual(read.columns.labels, list(self.frame.columns))
            damaged = os.path.join(folder, "damaged.xlsx")
            with open(path, "rb") as f, open(damaged, "wb") as out:
                out.write(f.read()[:200])
            with self.assertRaisesRegex(ValueError, "cannot read .*damaged.xlsx.* Excel"):
                heatclust.cluster(damaged)


if __name__ == "__main__":
    unittest.main(verbosity=1)
