# SPDX-License-Identifier: MIT
"""The picture's layout and branch colours as users ask for them, checked
in the files they open: the parsed SVG, the PNG the tool writes, the SVG
rendered by rsvg-convert and the PDF rendered by pdftoppm, and the page's
input.

    layout_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import json
import os
import random
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

try:
    from PIL import Image
except ImportError:
    print("SKIP: PIL is missing (Debian package python3-pil)")
    sys.exit(77)

import cli_support
from cli_support import SVG, USARRESTS, group

# The category palette (cli/view/colors/qualitative.h): Okabe-Ito's eight, then
# Tol's muted nine.
# Okabe and Ito's colours without their black, the uncoloured branches' colour.
OKABE_ITO = ["#e69f00", "#56b4e9", "#009e73", "#f0e442", "#0072b2", "#d55e00", "#cc79a7"]
TOL_MUTED = ["#cc6677", "#332288", "#ddcc77", "#117733", "#88ccee", "#882255", "#44aa99",
             "#999933", "#aa4499"]
BLACK = "#000000"


def run(args):
    return cli_support.run(["-q"] + args)


def rgb(hex_colour):
    return tuple(int(hex_colour[k:k + 2], 16) for k in (1, 3, 5))


def page_data(path):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    start = text.index('id="heatclust-data">') + len('id="heatclust-data">')
    return json.loads(text[start:text.index("</script>", start)])


def merge_leaves(merges):
    """The leaf numbers under each merge of R's merge matrix."""
    leaves = []
    for first, second in merges:
        members = set()
        for m in (first, second):
            members |= {-m} if m < 0 else leaves[m - 1]
        leaves.append(members)
    return leaves


def merge_strokes(root, name):
    return [p.get("stroke").lower() for p in group(root, name).iter(SVG + "path")
            if p.get("class") == "merge"]


class Workspace(cli_support.Workspace):
    def path(self, name):
        return os.path.join(self.dir, name)

    def draw(self, args, source=USARRESTS, stem="map", ext="svg"):
        out = self.path(f"{stem}.{ext}")
        result = run([*args, "-o", out, source])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return out

    def svg(self, args, source=USARRESTS, stem="map"):
        return ElementTree.parse(self.draw(args, source, stem)).getroot()

    def renders(self, args, stem, source=USARRESTS):
        """The PNG, the SVG as rsvg-convert renders it and the PDF as
        pdftoppm does, all at 96 dpi; and the SVG's root."""
        for tool in ("rsvg-convert", "pdftoppm"):
            if shutil.which(tool) is None:
                self.skipTest(f"{tool} missing")
        root = self.svg(args, source, stem=stem)
        png = Image.open(self.draw(args, source, stem=stem, ext="png")).convert("RGB")
        svg_png = self.path(stem + "-svg.png")
        subprocess.run(["rsvg-convert", self.path(stem + ".svg"), "-o", svg_png], check=True,
                       timeout=120)
        pdf = self.draw(args, source, stem=stem, ext="pdf")
        subprocess.run(["pdftoppm", "-png", "-r", "96", "-singlefile", pdf,
                        self.path(stem + "-pdf")], check=True, timeout=120)
        images = [png, Image.open(svg_png).convert("RGB"),
                  Image.open(self.path(stem + "-pdf.png")).convert("RGB")]
        return images, root


def box_of(element):
    return [float(element.get(k)) for k in ("x", "y", "width", "height")]


def map_box(root):
    cells = [box_of(r) for r in group(root, "cells").iter(SVG + "rect")]
    x0 = min(c[0] for c in cells)
    y0 = min(c[1] for c in cells)
    return x0, y0, max(c[0] + c[2] for c in cells) - x0, max(c[1] + c[3] for c in cells) - y0


def ink_depth(image, map_x, map_w, top):
    """How far below `top` dark pixels (text) reach under the map's width."""
    deepest = 0
    for y in range(int(top), image.size[1]):
        for x in range(int(map_x), int(map_x + map_w)):
            if sum(image.getpixel((x, y))) < 200:
                deepest = y - top
                break
    return deepest


class TitleTest(Workspace):
    def test_default_names_the_file_and_title_replaces_it(self):
        nested = os.path.join(self.dir, "scratch", "run-17")
        os.makedirs(nested)
        source = os.path.join(nested, "arrests.csv")
        shutil.copy(USARRESTS, source)
        cases = [([], "arrests.csv: 50 rows x 4 columns, average linkage"),
                 (["--title", "US arrests <1973> & more"], "US arrests <1973> & more")]
        for args, expected in cases:
            with self.subTest(args=args):
                title = group(self.svg(args, source), "title").find(SVG + "text").text
                self.assertTrue(title.startswith(expected), title)
                self.assertNotIn("scratch", title)
                page = page_data(self.draw(args, source, ext="html"))
                self.assertEqual(page["title"], title)


class LegendTest(Workspace):
    def test_each_place_in_every_format(self):
        annotations = self.write("regions.csv", "state,region\n" + "".join(
            f"{line.split(',')[0]},{'ab'[k % 2]}\n"
            for k, line in enumerate(open(USARRESTS).read().splitlines()[1:])))
        base = ["--row-annotations", annotations, "--cells", "vector"]
        for place in ("right", "top", "bottom", "none"):
            with self.subTest(place=place):
                images, root = self.renders(base + ["--legend", place], place)
                x, y, w, h = map_box(root)
                legend = group(root, "legend")
                key = [g for g in root.iter(SVG + "g")
                       if "annotation-legend" in (g.get("id") or "")]
                if place == "none":
                    self.assertIsNone(legend)
                    self.assertEqual(key, [])
                    continue
                ramp = box_of([r for r in legend.iter(SVG + "rect")
                               if (r.get("fill") or "").startswith("url(")][0])
                if place == "right":
                    self.assertGreater(ramp[0], x + w)
                    self.assertLess(ramp[1], y)
                elif place == "top":
                    tree = group(root, "column-dendrogram")
                    top = min(float(v) for p in tree.iter(SVG + "path")
                              for v in re.findall(r"[\d.]+", p.get("d"))[1::2])
                    self.assertLess(ramp[1] + ramp[3], top)
                else:
                    self.assertGreater(ramp[1], y + h)
                # The ramp is drawn where the SVG puts it, in every format:
                # near its low end, the blend of its first two stops.
                stops = [rgb(s.get("stop-color")) for s in legend.iter(SVG + "stop")]
                px, py = int(ramp[0] + 3), int(ramp[1] + ramp[3] / 2)
                f = (px + 0.5 - ramp[0]) / ramp[2] * (len(stops) - 1)
                expected = [a + (b - a) * f for a, b in zip(stops[0], stops[1])]
                for image, name in zip(images, ("png", "svg", "pdf")):
                    pixel = image.getpixel((px, py))
                    self.assertTrue(all(abs(a - b) <= 6 for a, b in zip(pixel, expected)),
                                    (name, pixel, expected))
                self.assertEqual(images[0].size, images[2].size)


class LabelTest(Workspace):
    def test_column_label_angles_in_every_format(self):
        depths = {}
        for angle in ("90", "45", "0"):
            with self.subTest(angle=angle):
                images, root = self.renders(["--col-label-angle", angle, "--cells", "vector"],
                                            "angle" + angle)
                texts = group(root, "column-labels").findall(SVG + "text")
                self.assertEqual([t.text for t in texts],
                                 ["Assault", "UrbanPop", "Murder", "Rape"])
                for text in texts:
                    transform = text.get("transform") or ""
                    if angle == "0":
                        self.assertEqual(transform, "")
                        self.assertEqual(text.get("text-anchor"), "middle")
                    else:
                        self.assertTrue(transform.startswith(f"rotate(-{angle}"), transform)
                x, y, w, h = map_box(root)
                found = [ink_depth(image, x, w, y + h + 2) for image in images]
                # The three renderings agree on how far the labels reach.
                self.assertLessEqual(max(found) - min(found), 3, found)
                depths[angle] = found[0]
        self.assertGreater(depths["90"], depths["45"])
        self.assertGreater(depths["45"], depths["0"])
        self.assertLess(depths["0"], 20)

    def test_sizes_stay_legible(self):
        cases = [  # (rows, arguments, font of row labels, note part or None)
            (50, ["--label-size", "9"], 12, None),
            (50, ["--label-size", "30"], 16, "row labels drawn at 12 pt, not the 30 pt asked"),
            (400, [], None, "row labels left out: 400 rows are too many"),
            (400, ["--label-size", "8"], None, "row labels left out"),
        ]
        rng = random.Random(3)
        for rows, args, font, note in cases:
            with self.subTest(rows=rows, args=args):
                source = USARRESTS
                if rows != 50:
                    source = self.write("big.csv", "id,a,b,c\n" + "".join(
                        f"gene{k},{rng.random()},{rng.random()},{rng.random()}\n"
                        for k in range(rows)))
                root = self.svg(args, source)
                labels = group(root, "row-labels")
                if font is None:
                    self.assertIsNone(labels)
                else:
                    sizes = {float(t.get("font-size")) for t in labels.findall(SVG + "text")}
                    self.assertEqual(sizes, {font})
                notes = " ".join(t.text for t in group(root, "notes").findall(SVG + "text"))
                if note:
                    self.assertIn(note, notes)
                else:
                    self.assertNotIn("labels", notes)

    def test_refusals(self):
        for args, message in [
                (["--label-size", "3"], "--label-size needs a number from 5 to 150"),
                (["--label-size", "9", "--label-font", "12"], "both set the labels' size"),
                (["--label-font", "12", "--label-size", "9"], "both set the labels' size"),
                (["--col-label-angle", "30"], "--col-label-angle takes 90, 45 or 0"),
                (["--legend", "left"], "--legend takes right, top, bottom or none"),
                (["--title", ""], "--title needs a value"),
                (["--branch-colors", "viridis"],
                 "--branch-colors takes okabe-ito, tol-muted, rainbow or annotation:TRACK"),
                (["--branch-colors", "annotation:region"], "no annotation track 'region'")]:
            with self.subTest(args=args):
                result = run([*args, "-o", self.path("x.svg"), USARRESTS])
                self.assertEqual(result.returncode, 2, result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
                self.assertFalse(os.path.exists(self.path("x.svg")))


class BranchColourTest(Workspace):
    def test_sets_colour_the_clusters_in_leaf_order(self):
        cases = [([], OKABE_ITO), (["--branch-colors", "okabe-ito"], OKABE_ITO),
                 (["--branch-colors", "tol-muted"], TOL_MUTED)]
        for args, palette in cases:
            with self.subTest(args=args):
                out = self.draw(args + ["--row-k", "4", "--json", self.path("tree.json")])
                strokes = merge_strokes(ElementTree.parse(out).getroot(), "row-dendrogram")
                with open(self.path("tree.json")) as f:
                    tree = json.load(f)["row_tree"]
                # Clusters are numbered along the leaf order; the k-th takes
                # the set's k-th colour, merges above the cut none.
                self.assertEqual(max(tree["membership"]), 4)
                first_slot = {}
                for slot, leaf in enumerate(tree["order"]):
                    first_slot.setdefault(tree["membership"][leaf - 1], slot)
                self.assertEqual(sorted(first_slot, key=first_slot.get), [1, 2, 3, 4])
                for members, stroke in zip(merge_leaves(tree["merge"]), strokes):
                    clusters = {tree["membership"][leaf - 1] for leaf in members}
                    expected = palette[clusters.pop() - 1] if len(clusters) == 1 else BLACK
                    self.assertEqual(stroke, expected)
                self.assertEqual(strokes.count(BLACK), 3)
                page = page_data(self.draw(args + ["--row-k", "4"], ext="html"))
                self.assertEqual([c.lower() for c in page["branch_colours"]["colours"]], palette)
                self.assertIsNone(page["row_tree"]["merge_colours"])

    def test_rainbow_is_the_library_palette(self):
        root = self.svg(["--branch-colors", "rainbow", "--row-k", "3"])
        coloured = set(merge_strokes(root, "row-dendrogram")) - {BLACK}
        self.assertEqual(coloured, {"#ff0000", "#00ff00", "#0000ff"})
        page = page_data(self.draw(["--branch-colors", "rainbow"], ext="html"))
        self.assertEqual(page["branch_colours"], {"set": "rainbow", "colours": []})

    def test_annotation_colours_branches_whose_leaves_agree(self):
        # Three well-apart groups of five rows; one row of group b is
        # annotated c, so b's top merges mix two values.
        rng = random.Random(5)
        lines, notes = ["id,x,y,z"], ["id,kind,score"]
        for g, centre in (("a", 0), ("b", 50), ("c", 100)):
            for k in range(5):
                name = f"{g}{k}"
                lines.append(f"{name}," + ",".join(str(centre + rng.random()) for _ in range(3)))
                notes.append(f"{name},{'c' if name == 'b4' else g},{k}")
        source = self.write("groups.csv", "\n".join(lines) + "\n")
        annotations = self.write("kinds.csv", "\n".join(notes) + "\n")
        args = ["--row-annotations", annotations, "--branch-colors", "annotation:kind",
                "--json", self.path("tree.json")]
        root = self.svg(args, source)
        strokes = merge_strokes(root, "row-dendrogram")
        with open(self.path("tree.json")) as f:
            tree = json.load(f)["row_tree"]
        kind = {f"{g}{k}": ("c" if f"{g}{k}" == "b4" else g) for g in "abc" for k in range(5)}
        names = tree["labels"]
        colour_of = dict(zip("abc", OKABE_ITO))
        leaves = [{names[leaf - 1] for leaf in members} for members in merge_leaves(tree["merge"])]
        self.assertEqual(len(strokes), len(leaves))
        for members, stroke in zip(leaves, strokes):
            values = {kind[n] for n in members}
            expected = colour_of[values.pop()] if len(values) == 1 else BLACK
            self.assertEqual(stroke, expected, sorted(members))
        self.assertIn(BLACK, strokes)
        page = page_data(self.draw(args, source, ext="html"))
        self.assertEqual([c.lower() for c in page["row_tree"]["merge_colours"]], strokes)
        # The columns have no such track: coloured by cluster.
        self.assertIsNone(page["col_tree"]["merge_colours"])
        numeric = run(["--row-annotations", annotations, "--branch-colors", "annotation:score",
                       "-o", self.path("x.svg"), source])
        self.assertEqual(numeric.returncode, 2)
        self.assertIn("numeric", numeric.stderr.decode())


class SplitTest(Workspace):
    """Rows split into three interleaved groups, columns into two."""

    def setUp(self):
        super().setUp()
        rng = random.Random(11)
        self.groups = {"t-cell": [], "b-cell": [], "nk": []}
        names = list(self.groups)
        lines, kinds = ["gene," + ",".join(f"s{j}" for j in range(8))], ["gene,cell type"]
        self.rows = []
        for i in range(27):
            kind = names[(i * 7) % 3] if i else "b-cell"  # b-cell first, then t-cell, nk
            name = f"g{i:02d}"
            self.rows.append((name, [round(rng.gauss(3 * names.index(kind), 1), 6)
                                     for _ in range(8)]))
            self.groups[kind].append(i)
            lines.append(name + "," + ",".join(repr(v) for v in self.rows[-1][1]))
            kinds.append(f"{name},{kind}")
        self.source = self.write("genes.csv", "\n".join(lines) + "\n")
        self.annotations = self.write("types.csv", "\n".join(kinds) + "\n")
        self.col_annotations = self.write("arms.csv", "sample,arm\n" + "".join(
            f"s{j},{'treated' if j % 3 else 'control'}\n" for j in range(8)))

    def solo(self, kind):
        """The group's rows alone, clustered by the tool: its row tree."""
        rows = [self.rows[i] for i in self.groups[kind]]
        source = self.write(f"{kind}.csv", "gene," + ",".join(f"s{j}" for j in range(8)) + "\n" +
                            "".join(n + "," + ",".join(repr(v) for v in values) + "\n"
                                    for n, values in rows))
        result = run(["--json", self.path(f"{kind}.json"), "-o", self.path(f"{kind}.svg"),
                      source])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(self.path(f"{kind}.json")) as f:
            return json.load(f)["row_tree"]

    def test_blocks_are_the_groups_clustered_alone_in_every_format(self):
        for order, expected in [([], ["b-cell", "nk", "t-cell"]),
                                (["--row-split-order", "nk,t-cell"], ["nk", "t-cell", "b-cell"])]:
            with self.subTest(order=order):
                args = ["--row-annotations", self.annotations, "--row-split", "cell type",
                        *order, "--json", self.path("split.json"), "--cells", "vector"]
                images, root = self.renders(args, "split", self.source)
                with open(self.path("split.json")) as f:
                    tree = json.load(f)["row_tree"]
                self.assertEqual(tree["merge"], [])
                blocks = tree["blocks"]
                self.assertEqual([b["name"] for b in blocks], expected)
                shown = []
                for block in blocks:
                    alone = self.solo(block["name"])
                    for key in ("merge", "height", "order", "labels"):
                        self.assertEqual(block[key], alone[key], (block["name"], key))
                    shown += [alone["labels"][leaf - 1] for leaf in alone["order"]]
                labels = [t.text for t in group(root, "row-labels").findall(SVG + "text")]
                self.assertEqual(labels, shown)
                # One tree per block, as many merges as the groups have.
                merges = merge_strokes(root, "row-dendrogram")
                self.assertEqual(len(merges), sum(len(b["leaves"]) - 1 for b in blocks))
                # A white gap between the blocks in every format.
                cells = [box_of(r) for r in group(root, "cells").iter(SVG + "rect")]
                x = int(cells[0][0] + cells[0][2] / 2)
                tops = sorted({c[1] for c in cells if c[0] == cells[0][0]})
                h = cells[0][3]
                gaps = [b for a, b in zip(tops, tops[1:]) if b - a > h + 1]
                self.assertEqual(len(gaps), len(blocks) - 1)
                for top in gaps:
                    for image, name in zip(images, ("png", "svg", "pdf")):
                        self.assertEqual(image.getpixel((x, int(top) - 2)), (255, 255, 255),
                                         name)
                        self.assertNotEqual(image.getpixel((x, int(top + h / 2))),
                                            (255, 255, 255), name)
                page = page_data(self.draw(args, self.source, ext="html"))
                self.assertEqual([b["name"] for b in page["row_tree"]["blocks"]], expected)
                self.assertEqual([b["order"] for b in page["row_tree"]["blocks"]],
                                 [b["order"] for b in blocks])

    def test_both_dimensions_split_and_cut_within_blocks(self):
        args = ["--row-annotations", self.annotations, "--row-split", "cell type",
                "--col-annotations", self.col_annotations, "--col-split", "arm",
                "--row-k", "2", "--branch-colors", "tol-muted", "--json", self.path("both.json")]
        root = self.svg(args, self.source)
        with open(self.path("both.json")) as f:
            document = json.load(f)
        rows, cols = document["row_tree"], document["column_tree"]
        self.assertEqual([b["name"] for b in cols["blocks"]], ["control", "treated"])
        # Each row block cut in two, clusters numbered on across blocks.
        self.assertEqual([b["cut"]["clusters"] for b in rows["blocks"]], [2, 2, 2])
        self.assertEqual(max(rows["membership"]), 6)
        # Block by block, each merge in its cluster's colour of the set.
        expected = []
        for block in rows["blocks"]:
            for members in merge_leaves(block["merge"]):
                clusters = {rows["membership"][block["leaves"][m - 1] - 1] for m in members}
                expected.append(TOL_MUTED[clusters.pop() - 1] if len(clusters) == 1 else BLACK)
        self.assertEqual(merge_strokes(root, "row-dendrogram"), expected)
        self.assertEqual(expected.count(BLACK), 3)  # each block's top merge
        rectangles = group(root, "clusters").findall(SVG + "rect")
        self.assertEqual(len(rectangles), 6 * 2)
        # The row track's name reads upwards from over the column track,
        # whose name runs to the right of the map: the two never cross.
        row_name = group(root, "row-annotation-cell_type").find(SVG + "text")
        column_bar = group(root, "column-annotation-arm")
        self.assertLess(float(row_name.get("y")),
                        min(float(r.get("y")) for r in column_bar.iter(SVG + "rect")))

    def test_refusals(self):
        base = ["--row-annotations", self.annotations]
        partial = self.write("partial.csv", "gene,cell type\ng00,b-cell\ng01,nk\n")
        for args, message in [
                (base + ["--row-split", "kind"], "--row-split 'kind': no such track"),
                (["--row-annotations", partial, "--row-split", "cell type"],
                 "the row 'g02' has no value in that track"),
                (base + ["--row-split", "cell type", "--row-split-order", "nk,mast"],
                 "no group 'mast'"),
                (base + ["--row-split", "cell type", "--row-split-order", "nk,nk"],
                 "the group 'nk' given twice"),
                (base + ["--row-split-order", "nk"], "--row-split-order needs --row-split"),
                (base + ["--row-split", "cell type", "--two-way"], "cannot be combined with"),
                (base + ["--row-split", "cell type", "--row-newick", self.path("t.nwk")],
                 "cannot be combined with --row-newick")]:
            with self.subTest(args=args):
                result = run([*args, "-o", self.path("x.svg"), self.source])
                self.assertEqual(result.returncode, 2, result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
                self.assertFalse(os.path.exists(self.path("x.svg")))


if __name__ == "__main__":
    cli_support.main()
