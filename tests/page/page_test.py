# SPDX-License-Identifier: MIT
"""The interactive page (-o map.html) in a real browser: Debian's Chromium,
headless, driven by playwright-core (drive.mjs). The tool writes the page
with the JSON and CSV beside it; what the page shows is checked against
those and against the library's own dendrogram entries through ctypes.

    page_test.py HEATCLUST_BINARY PROJECT_DIR
"""
import base64
import csv
import io
import json
import os
import re
import random
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

BINARY = os.path.abspath(sys.argv[1])
PROJECT = os.path.abspath(sys.argv[2])
HERE = os.path.dirname(os.path.abspath(__file__))
USARRESTS = os.path.join(PROJECT, "data", "usarrests.csv")
IRIS_PETALS = os.path.join(PROJECT, "tests", "cli", "data", "iris_petals.csv")
IRIS_ANNOTATIONS = os.path.join(PROJECT, "tests", "cli", "data", "iris_annotations.csv")
CUT_CASES = os.path.join(PROJECT, "tests", "data", "cut_cases.json")
LARGEST = "1.7976931348623157e308"
SVG = "{http://www.w3.org/2000/svg}"
sys.path.insert(0, os.path.join(PROJECT, "python"))

import numpy as np  # noqa: E402  (run_python.sh checks it is there)
import heatclust  # noqa: E402


def missing_tools():
    if shutil.which("chromium") is None:
        return "chromium is not on PATH (Debian package chromium)"
    if shutil.which("node") is None:
        return "node is missing (Debian packages nodejs and npm)"
    if not os.path.isdir(os.path.join(HERE, "node_modules", "playwright-core")):
        return f"playwright-core is not installed: run 'npm ci' in {HERE}"
    return None


def drive(plan, workdir):
    path = os.path.join(workdir, "plan.json")
    with open(path, "w") as f:
        json.dump(plan, f)
    # Sanitizer runs preload their runtimes for Python; the browser gets none.
    env = {key: value for key, value in os.environ.items() if key != "LD_PRELOAD"}
    result = subprocess.run(["node", os.path.join(HERE, "drive.mjs"), path],
                            capture_output=True, text=True, timeout=300, env=env)
    if result.returncode != 0:
        raise AssertionError(f"drive.mjs failed:\n{result.stderr}")
    return json.loads(result.stdout)


def svg_group(root, name):
    found = [g for g in root.iter(SVG + "g") if g.get("id") == name]
    return found[0] if found else None


def hex_colour(pixel):
    return "#%02x%02x%02x" % pixel[:3]


def rgb_of(hex_text):
    return tuple(int(hex_text[k:k + 2], 16) for k in (1, 3, 5))


def colour_distance(a, b):
    return max(abs(x - y) for x, y in zip(a[:3], b[:3]))


def ramp_colour(stops, fraction):
    """The colour at `fraction` of a ramp of evenly spaced stops."""
    at = fraction * (len(stops) - 1)
    k = min(int(at), len(stops) - 2)
    low, high = rgb_of(stops[k]), rgb_of(stops[k + 1])
    return tuple(a + (b - a) * (at - k) for a, b in zip(low, high))


def six_digits(text):
    return float("%.6g" % float(text))


def library_cut(tree, cut, side):
    """The library's (lines, limits) for a tree of the tool's JSON."""
    return heatclust.dendrogram(np.array(tree["merge"], float), tree["height"],
                                tree["order"], cut, side)


def page_lines(flat, m):
    return np.array(flat).reshape(16, m).T


def leaves_under(tree, merge):
    leaves, stack = [], [merge]
    while stack:
        for member in tree["merge"][stack.pop() - 1]:
            if member < 0:
                leaves.append(-member)
            else:
                stack.append(member)
    slot = {leaf: k for k, leaf in enumerate(tree["order"])}
    return sorted(leaves, key=slot.get)


class PageCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        reason = missing_tools()
        if reason:
            raise unittest.SkipTest(reason)
        cls.dir = tempfile.mkdtemp(prefix="heatclust-page-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir)

    @classmethod
    def make_page(cls, stem, args):
        page, js, csv = (os.path.join(cls.dir, stem + ext)
                         for ext in (".html", ".json", "-ordered.csv"))
        subprocess.run([BINARY, "-q", "-o", page, "--json", js, "--csv", csv] + args,
                       check=True, timeout=300)
        with open(js, errors="replace") as f:  # labels keep the input's bytes
            doc = json.load(f)
        with open(csv, errors="replace") as f:
            table = [line.rstrip("\n").split(",") for line in f]
        return page, doc, table


class UsArrestsPageTest(PageCase):
    """The README's job, drawn as a page."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.args = ["--scale", "column", "--row-k", "4", "--col-k", "2", USARRESTS]
        cls.page, cls.doc, cls.table = cls.make_page("usarrests", cls.args)
        cls.rows, cls.cols = cls.doc["row_tree"], cls.doc["column_tree"]

    def test_loads_cleanly_and_draws_the_map(self):
        from PIL import Image
        shot = os.path.join(self.dir, "shot.png")
        result = drive({"page": self.page, "screenshot": shot}, self.dir)
        self.assertEqual(result["errors"], [])
        image = Image.open(shot).convert("RGB")
        self.assertEqual(image.size, (1200, 900))
        colours = image.getcolors(1 << 20)
        self.assertGreater(len(colours), 100)
        # Both ends of the scale are on the map, not only white.
        reds = sum(n for n, (r, g, b) in colours if r > 150 and g < 110 and b < 120)
        blues = sum(n for n, (r, g, b) in colours if b > 150 and r < 110)
        self.assertGreater(reds, 500)
        self.assertGreater(blues, 500)

    def test_hover_reports_the_cell_and_its_clusters(self):
        cells = [(0, 0), (17, 2), (49, 3)]
        result = drive({"page": self.page, "hover": cells}, self.dir)
        slot_of = {leaf: k for k, leaf in enumerate(self.rows["order"])}
        for (row, col), shown in zip(cells, result["hover"]):
            with self.subTest(row=row, col=col):
                line = self.table[1 + row]
                self.assertTrue(shown["shown"])
                self.assertEqual(shown["row"], line[0])
                self.assertEqual(shown["col"], self.table[0][1 + col])
                self.assertEqual(float(shown["value"]), six_digits(line[1 + col]))
                digits = shown["value"].split("e")[0].replace("-", "").replace(".", "")
                self.assertLessEqual(len(digits.lstrip("0")), 6)
                row_leaf = self.rows["order"][row]
                col_leaf = self.cols["order"][col]
                self.assertEqual(slot_of[row_leaf], row)
                self.assertEqual(shown["clusters"],
                                 f"row {self.rows['membership'][row_leaf - 1]} of 4, "
                                 f"column {self.cols['membership'][col_leaf - 1]} of 2")

    def test_zoom_and_pan_keep_the_cell_under_the_pointer(self):
        result = drive({"page": self.page, "zoom": [20, 1]}, self.dir)["zoom"]
        self.assertEqual((result["before"]["row"], result["before"]["col"]),
                         (self.table[21][0], self.table[0][2]))
        self.assertLess(result["zoomed"]["view"]["rs"], 50)
        # Zooming about the pointer keeps its cell; a drag takes the cell along.
        for stage in ("zoomed", "panned"):
            self.assertEqual((result[stage]["row"], result[stage]["col"]),
                             (result["before"]["row"], result["before"]["col"]), stage)
        self.assertEqual(result["reset"], {"r0": 0, "rs": 50, "c0": 0, "cs": 4})

    def test_recut_colours_branches_as_the_library_does(self):
        cuts = [{"which": "rows", "drag": 0.3}, {"which": "rows", "drag": 0.62},
                {"which": "rows", "k": 7}, {"which": "cols", "k": 3},
                {"which": "cols", "drag": 0.1}]
        result = drive({"page": self.page, "cuts": cuts}, self.dir)
        seen = set()
        for asked, shown in zip(cuts, result["cuts"]):
            with self.subTest(**asked):
                tree = self.rows if asked["which"] == "rows" else self.cols
                side = "row" if asked["which"] == "rows" else "column"
                m = len(tree["merge"])
                lines, limits = library_cut(tree, shown["cut"], side)
                np.testing.assert_array_equal(page_lines(shown["lines"], m), lines)
                np.testing.assert_array_equal(shown["limits"], limits)
                count = max(1, int(limits.sum()))
                self.assertEqual((shown["clusters"], shown["k"]), (count, count))
                if "k" in asked:
                    self.assertEqual(count, asked["k"])
                    option = self.args.index("--row-k" if side == "row" else "--col-k")
                    args = list(self.args)
                    args[option + 1] = str(asked["k"])
                    _, doc, _ = self.make_page("by-k", args)
                    key = "row_tree" if side == "row" else "column_tree"
                    self.assertEqual(shown["cut"], doc[key]["cut"]["height"])
                seen.add((asked["which"], count))
                # The note under the figure follows the cut, in the tool's words.
                what = "rows" if side == "row" else "columns"
                self.assertIn(f"{what} cut at height {'%g' % shown['cut']}: {count} clusters",
                              shown["notes"])
        self.assertEqual(len(seen), len(cuts), "every cut should give another partition")
        # Cut back to the tool's k, the notes read as the tool wrote them.
        back = drive({"page": self.page, "layers": True, "cuts": [{"which": "rows", "k": 7},
                                                                  {"which": "rows", "k": 4}]},
                     self.dir)
        self.assertEqual(back["cuts"][-1]["notes"], back["layers"]["notes"])
        self.assertNotEqual(back["cuts"][0]["notes"], back["layers"]["notes"])

    def test_branch_selection_lists_its_names(self):
        merges = [len(self.rows["merge"]) - 2, 5]
        plan = {"page": self.page, "select": [{"which": "rows", "merge": r} for r in merges]
                + [{"which": "cols", "merge": 2}]}
        for shown in drive(plan, self.dir)["select"]:
            with self.subTest(which=shown["which"], merge=shown["merge"]):
                tree = self.rows if shown["which"] == "rows" else self.cols
                expected = [tree["labels"][leaf - 1] for leaf in leaves_under(tree, shown["merge"])]
                self.assertEqual(shown["names"].split("\n"), expected)
                self.assertEqual(shown["downloaded"], "\n".join(expected) + "\n")
                self.assertTrue(shown["file"].endswith(".txt"))

    def test_search_highlights_rows_by_name(self):
        result = drive({"page": self.page, "search": "new "}, self.dir)["search"]
        names = [self.table[1 + slot][0] for slot in result["rows"]]
        self.assertEqual(sorted(names), ["New Hampshire", "New Jersey", "New Mexico", "New York"])
        self.assertEqual((result["cols"], result["summary"]), ([], "4 rows, 0 columns"))

    def test_search_hits_stay_on_the_map(self):
        from PIL import Image
        shot = os.path.join(self.dir, "search.png")
        result = drive({"page": self.page, "search": "new ", "screenshotAfter": shot,
                        "layers": True}, self.dir)
        image = Image.open(shot).convert("RGB")
        box = result["layers"]["boxes"]["map"]
        amber = lambda p: p[0] > 200 and 150 < p[1] < 235 and p[2] < 80  # noqa: E731
        left, top = int(box["x"]), int(box["y"])
        # Beyond the map's left edge, between the labels and the cells.
        beside = [image.getpixel((x, y)) for x in range(left - 8, left - 1)
                  for y in range(top, top + int(box["h"]))]
        self.assertFalse(any(amber(p) for p in beside))
        inside = [image.getpixel((left + 3, y)) for y in range(top, top + int(box["h"]))]
        self.assertTrue(any(amber(p) for p in inside))


class AnnotationsPageTest(PageCase):
    def test_hover_shows_the_annotations_of_the_cell(self):
        rows = os.path.join(self.dir, "states.csv")
        with open(rows, "w") as f:
            f.write("state,region,coast\nAlabama,South,yes\nOhio,Midwest,\n")
        cols = os.path.join(self.dir, "measures.csv")
        with open(cols, "w") as f:
            f.write("measure,kind\nMurder,crime\nAssault,crime\nUrbanPop,people\nRape,crime\n")
        page, doc, table = self.make_page("annotated", ["--row-annotations", rows,
                                                        "--col-annotations", cols, USARRESTS])
        names = [line[0] for line in table[1:]]
        wanted = [(names.index(state), col) for state in ("Alabama", "Ohio", "Texas")
                  for col in (0, 2)]
        result = drive({"page": page, "hover": wanted}, self.dir)
        region = {"Alabama": ("South", "yes"), "Ohio": ("Midwest", "missing")}
        for (row, col), shown in zip(wanted, result["hover"]):
            with self.subTest(row=names[row], col=col):
                r, c = region.get(names[row], ("missing", "missing"))
                kind = "people" if table[0][1 + col] == "UrbanPop" else "crime"
                self.assertEqual(shown["annotations"], f"region: {r}; coast: {c}; kind: {kind}")


class ExtrasPageTest(PageCase):
    """What the pictures draw beyond cells and trees, drawn by the page as
    the SVG draws it: annotation bars and their legends, gaps at the cut,
    numbers in cells, chosen labels."""

    def picture(self, stem, args):
        """The page and, for the same arguments, the SVG's root."""
        page, doc, table = self.make_page(stem, args)
        svg = os.path.join(self.dir, stem + ".svg")
        subprocess.run([BINARY, "-q", "-o", svg] + args, check=True, timeout=300)
        return page, doc, table, ElementTree.parse(svg).getroot()

    def screenshot_of(self, page, plan):
        from PIL import Image
        shot = os.path.join(self.dir, "extras.png")
        result = drive(dict(plan, page=page, screenshot=shot), self.dir)
        self.assertEqual(result["errors"], [])
        return result, Image.open(shot).convert("RGB")

    def test_tracks_and_their_legends_match_the_picture(self):
        # The iris petals, plus one flower the annotation file does not know.
        with open(IRIS_PETALS) as f:
            source = os.path.join(self.dir, "petals.csv")
            with open(source, "w") as out:
                out.write(f.read() + "f151,5,2\n")
        columns = os.path.join(self.dir, "parts.csv")
        with open(columns, "w") as f:
            f.write("measure,part\nPetal.Length,length\nPetal.Width,width\nSepal.Width,sepal\n")
        page, doc, _, root = self.picture("iris", ["--row-annotations", IRIS_ANNOTATIONS,
                                                   "--col-annotations", columns, source])
        bars = {("rows", 0): "row-annotation-Species", ("rows", 1): "row-annotation-Sepal.Length",
                ("cols", 0): "column-annotation-part"}
        wanted = {key: [r.get("fill") for r in svg_group(root, name).findall(SVG + "rect")]
                  for key, name in bars.items()}
        leaf_names = [doc["row_tree"]["labels"][k - 1] for k in doc["row_tree"]["order"]]
        unknown = leaf_names.index("f151")
        self.assertEqual(wanted[("rows", 0)][unknown], "#cccccc")
        points = [(which, k, slot) for (which, k), fills in wanted.items()
                  for slot in sorted(set(range(0, len(fills), 7)) | {unknown, len(fills) - 1})
                  if slot < len(fills)]
        result, image = self.screenshot_of(page, {"trackPoints": points, "layers": True})
        for (which, k, slot), point in zip(points, result["trackPoints"]):
            with self.subTest(track=bars[(which, k)], slot=slot):
                shown = image.getpixel((int(point["x"]), int(point["y"])))
                self.assertEqual(hex_colour(shown), wanted[(which, k)][slot])
        # The legends: the SVG's entries, each swatch drawn in its colour.
        keys = result["layers"]["keys"]
        for key in keys:
            name = ("row-annotation-legend-" if key["name"] != "part"
                    else "column-annotation-legend-") + key["name"]
            legend = svg_group(root, name)
            texts = [t.text for t in legend.findall(SVG + "text")]
            swatches = [r.get("fill") for r in legend.findall(SVG + "rect")
                        if not r.get("fill").startswith("url(")]  # a numeric track's ramp
            with self.subTest(legend=key["name"]):
                self.assertEqual([key["name"]] + ([key["range"]] if key["range"] else []) +
                                 [e["label"] for e in key["entries"]], texts)
                self.assertEqual([e["colour"] for e in key["entries"]], swatches)
                for entry in key["entries"]:
                    self.assertEqual(hex_colour(image.getpixel((int(entry["x"]), int(entry["y"])))),
                                     entry["colour"])
        self.assertEqual([k["name"] for k in keys], ["Species", "Sepal.Length", "part"])
        # The names the file does not know are said on the page.
        self.assertTrue(any("Sepal.Width" in note for note in result["layers"]["notes"]),
                        result["layers"]["notes"])

    def test_gaps_follow_the_cut_and_keep_cells_under_the_pointer(self):
        page, doc, table, _ = self.picture("gaps", ["--scale", "column", "--row-k", "4",
                                                    "--col-k", "2", "--gaps", "both",
                                                    "--gap-size", "6", USARRESTS])

        def runs(tree, cut):
            _, limits = library_cut(tree, cut, "row")
            starts = [k for k, flag in enumerate(limits) if flag == 1.0]
            return list(zip(starts, starts[1:] + [len(limits)]))

        def check_blocks(blocks, expected, gap):
            self.assertEqual([(b["s0"], b["s1"]) for b in blocks], expected)
            for a, b in zip(blocks, blocks[1:]):
                self.assertAlmostEqual(b["p0"] - a["p1"], gap, places=6)

        rows, cols = doc["row_tree"], doc["column_tree"]
        # Cells either side of each row gap, and a point in the gap itself.
        row_runs = runs(rows, rows["cut"]["height"])
        edges = [(end - 1, 0) for _, end in row_runs[:-1]] + [(start, 0) for start, _ in row_runs[1:]]
        plan = {"layers": True, "hover": edges, "cuts": [{"which": "rows", "k": 6}],
                "layersAfter": True, "zoomIn": {"at": [row_runs[1][0], 1], "wheel": -500,
                                                "hover": [(row_runs[1][0], 1)]}}
        result, image = self.screenshot_of(page, plan)
        blocks = result["layers"]["blocks"]
        check_blocks(blocks["rows"], row_runs, 6)
        check_blocks(blocks["cols"], runs(cols, cols["cut"]["height"]), 6)
        names = [line[0] for line in table[1:]]
        for (row, _), shown in zip(edges, result["hover"]):
            self.assertEqual(shown["row"], names[row])
        # Nothing is drawn in a gap across the map but the background.
        x = int((blocks["cols"][0]["p0"] + blocks["cols"][0]["p1"]) / 2)
        for a, b in zip(blocks["rows"], blocks["rows"][1:]):
            self.assertEqual(image.getpixel((x, int((a["p1"] + b["p0"]) / 2))), (255, 255, 255))
        # Zoomed in, the cell under the pointer is still the one aimed at.
        self.assertEqual(result["zoomIn"]["hover"][0]["row"], names[row_runs[1][0]])
        self.assertLess(result["zoomIn"]["view"]["rs"], 50)
        # A re-cut moves the gaps to the new clusters (those in the zoomed view).
        first = result["zoomIn"]["view"]["r0"]
        last = first + result["zoomIn"]["view"]["rs"]
        check_blocks(result["layersAfter"]["blocks"]["rows"],
                     [(max(a, first), min(b, last)) for a, b in runs(rows, result["cuts"][0]["cut"])
                      if b > first and a < last], 6)

    def test_numbers_in_cells_as_the_picture_writes_them(self):
        args = ["--scale", "column", "--numbers", "--number-format", "%+.1f%%"]
        page, doc, table, root = self.picture("numbers", args + [USARRESTS])
        texts = svg_group(root, "cell-numbers").findall(SVG + "text")
        rows = len(table) - 1
        # Black text takes the SVG's default fill.
        wanted = {(k % rows, k // rows): (t.text, t.get("fill", "#000000"))
                  for k, t in enumerate(texts)}
        result = drive({"page": page, "layers": True}, self.dir)
        shown = result["layers"]["numbers"]
        self.assertEqual(len(shown), len(wanted))
        for number in shown:
            text, fill = wanted[(number["row"], number["col"])]
            self.assertEqual(number["text"], text)
            self.assertEqual({"#fff": "#ffffff", "#000": "#000000"}[number["colour"]], fill)
        # On a map too big for numbers, they appear once zoomed in.
        csv = os.path.join(self.dir, "many.csv")
        with open(csv, "w") as f:
            f.write("name," + ",".join(f"c{j}" for j in range(30)) + "\n")
            for i in range(400):
                f.write(f"r{i}," + ",".join(str((i * j) % 7) for j in range(30)) + "\n")
        page, _, table = self.make_page("many", ["--numbers", "--number-format", "%.0f", csv])
        result = drive({"page": page, "layers": True,
                        "zoomIn": {"at": [200, 15], "wheel": -1500}}, self.dir)
        self.assertEqual(result["layers"]["numbers"], [])
        zoomed = result["zoomIn"]["layers"]["numbers"]
        self.assertGreater(len(zoomed), 20)
        for number in zoomed:
            self.assertEqual(number["text"], table[1 + number["row"]][1 + number["col"]])

    def test_chosen_labels_on_a_map_of_5000_rows(self):
        csv = os.path.join(self.dir, "big.csv")
        with open(csv, "w") as f:
            f.write("name," + ",".join(f"c{j}" for j in range(8)) + "\n")
            for i in range(5000):
                f.write(f"transcript_variant_{i:04d}_x," + ",".join(
                    str((i * 7919 + j * 104729) % 1000 / 100 + (i % 3) * 5) for j in range(8)) + "\n")
        chosen = [f"transcript_variant_{i:04d}_x" for i in (0, 1, 2, 3, 17, 18, 3000, 4999)]
        # Cut to 12 characters, the chosen labels coincide and must stay apart.
        args = ["--label-rows", ",".join(chosen), "--label-chars", "12", csv]
        page, doc, _, root = self.picture("chosen", args)
        svg_texts = [t.text for t in svg_group(root, "row-labels").findall(SVG + "text")]
        order = doc["row_tree"]["order"]
        labels = doc["row_tree"]["labels"]
        result = drive({"page": page, "layers": True,
                        "zoomIn": {"at": [order.index(1 + 3000), 0], "wheel": -400}}, self.dir)
        drawn = result["layers"]["labels"]["rows"]
        self.assertEqual(sorted(labels[order[d["slot"]] - 1] for d in drawn), sorted(chosen))
        # The same texts as the picture's, in the same (leaf) order.
        self.assertEqual([d["text"] for d in drawn], svg_texts)
        self.assertEqual(len(set(svg_texts)), len(chosen))
        positions = [d["position"] for d in drawn]
        self.assertTrue(all(b - a >= 1.2 * d["font"] - 1e-9
                            for a, b, d in zip(positions, positions[1:], drawn)), positions)
        self.assertTrue(any(d["leader"] for d in drawn))
        # Zoomed in, only the chosen ones in view are drawn.
        view = result["zoomIn"]["view"]
        zoomed = [d["slot"] for d in result["zoomIn"]["layers"]["labels"]["rows"]]
        self.assertEqual(zoomed, [d["slot"] for d in drawn
                                  if view["r0"] <= d["slot"] + 0.5 <= view["r0"] + view["rs"]])
        self.assertIn(order.index(1 + 3000), zoomed)


class ColouringRulesTest(PageCase):
    """The page's own cut of a tree, against the library's, where the rules
    have their corners: heights that fall, cuts on a merge's height, below
    the first merge or above the last, heights that are all 0."""

    def test_page_cuts_match_the_library(self):
        page, _, _ = self.make_page("small", [USARRESTS])
        falling = {"merge": [[-1, -2], [-3, -4], [1, 2], [-5, 3], [-6, 4]],
                   "height": [1.0, 3.0, 2.0, 2.5, 4.0], "order": [1, 2, 3, 4, 5, 6]}
        chain = {"merge": [[-3, -1], [-2, 1], [2, -4]], "height": [0.5, 1.5, 1.5],
                 "order": [3, 1, 2, 4]}
        flat = {"merge": [[-2, -1], [1, -3]], "height": [0.0, 0.0], "order": [2, 1, 3]}
        cases = [(falling, cut) for cut in (0.5, 1.0, 2.2, 2.75, 3.5, 9.0)]
        cases += [(chain, cut) for cut in (0.5, 1.0, 1.5, -1.0)]
        cases += [(flat, cut) for cut in (0.0, -1.0)]
        plan = [{"tree": dict(tree, labels=[""] * len(tree["order"]), cut=0,
                              requested_clusters=0), "cut": cut, "side": side}
                for tree, cut in cases for side in ("row", "column")]
        result = drive({"page": page, "trees": plan}, self.dir)
        self.assertEqual(result["errors"], [])
        for asked, shown in zip(plan, result["trees"]):
            tree = asked["tree"]
            with self.subTest(tree=tree["height"], cut=asked["cut"], side=asked["side"]):
                lines, limits = library_cut(tree, asked["cut"], asked["side"])
                np.testing.assert_array_equal(page_lines(shown["lines"], len(tree["merge"])),
                                              lines)
                np.testing.assert_array_equal(shown["limits"], limits)


def svg_numbers(path_data):
    return [float(v) for v in path_data.replace("M", " ").replace("L", " ").split()]


def is_blend(pixel, colour, least=0.45):
    """Whether pixel is colour laid over white with coverage >= least, as an
    antialiased line of that colour shows."""
    k = max(range(3), key=lambda c: 255 - colour[c])
    if colour[k] == 255:
        return False
    w = (255 - pixel[k]) / (255 - colour[k])
    return least <= w <= 1.05 and all(abs(w * c + (1 - w) * 255 - p) <= 10
                                      for c, p in zip(colour, pixel))


def saturated(pixel):
    return max(pixel[:3]) - min(pixel[:3]) > 60


class PageAgainstPictureTest(PageCase):
    """One run drawn by the tool as a PNG and as the page, screenshotted in
    Chromium at the PNG's size: cells (a missing one among them), cluster
    rectangles, branches and the legend's ticks show the same colours at
    corresponding places. Places in the PNG come from the SVG of the same
    run (one layout for both), places on the page from its own layout."""

    def test_sampled_pixels_agree(self):
        from PIL import Image
        source = os.path.join(self.dir, "one-missing.csv")
        with open(USARRESTS) as f:
            lines = f.read().splitlines()
        fields = lines[5].split(",")
        fields[2] = "NaN"
        lines[5] = ",".join(fields)
        with open(source, "w") as f:
            f.write("\n".join(lines) + "\n")
        args = ["--independent", "--scale", "column", "--row-k", "4", "--col-k", "2", source]
        page, doc, table = self.make_page("same-run", args)
        png, svg = (os.path.join(self.dir, "same-run" + ext) for ext in (".png", ".svg"))
        for out in (png, svg):
            subprocess.run([BINARY, "-q", "-o", out] + args, check=True, timeout=300)
        picture = Image.open(png).convert("RGB")
        root = ElementTree.parse(svg).getroot()
        self.assertEqual(picture.size, (round(float(root.get("width"))),
                                        round(float(root.get("height")))))
        rows, cols = len(table) - 1, len(table[0]) - 1
        missing = [(i, j) for i in range(rows) for j in range(cols) if table[1 + i][1 + j] == "NA"]
        self.assertEqual(len(missing), 1)
        cell_rects = svg_group(root, "cells").findall(SVG + "rect")  # column-major
        first = cell_rects[0]
        map_x, map_y = float(first.get("x")), float(first.get("y"))
        cell_w, cell_h = float(first.get("width")), float(first.get("height"))

        def picture_cell(i, j):
            rect = cell_rects[j * rows + i]
            return (float(rect.get("x")) + cell_w / 2, float(rect.get("y")) + cell_h / 2)

        # The row clusters' first slots, from the picture's rectangles.
        tops = sorted({float(r.get("y")) for r in svg_group(root, "clusters").findall(SVG + "rect")})
        row_starts = [round((y - map_y) / cell_h) for y in tops[1:]]
        lefts = sorted({float(r.get("x")) for r in svg_group(root, "clusters").findall(SVG + "rect")})
        col_starts = [round((x - map_x) / cell_w) for x in lefts[1:]]
        self.assertEqual((len(row_starts), len(col_starts)), (3, 1))
        samples = missing + [(0, 0), (17, 2), (30, 1), (49, 3)]
        edges = [(s - 1, 0) for s in row_starts] + [(s, 0) for s in row_starts]
        edges += [(0, s - 1) for s in col_starts] + [(0, s) for s in col_starts]
        shot = os.path.join(self.dir, "same-run-page.png")
        result = drive({"page": page, "viewport": {"width": picture.size[0],
                                                   "height": picture.size[1]},
                        "screenshot": shot, "layers": True, "pixels": samples + edges}, self.dir)
        self.assertEqual(result["errors"], [])
        shown = Image.open(shot).convert("RGB")
        self.assertEqual(shown.size, picture.size)
        points = [(p["point"]["x"], p["point"]["y"]) for p in result["pixels"]]

        def pixel(image, x, y):
            return image.getpixel((int(x), int(y)))

        with self.subTest("cells"):
            for (i, j), at in zip(samples, points):
                a, b = pixel(picture, *picture_cell(i, j)), pixel(shown, *at)
                self.assertLessEqual(colour_distance(a, b), 2, (i, j, a, b))
            self.assertEqual(pixel(picture, *picture_cell(*missing[0])), (128, 128, 128))
            self.assertEqual(pixel(shown, *points[0]), (128, 128, 128))

        def darkest(image, x, y, across_rows):
            window = [(x, y + d) if across_rows else (x + d, y) for d in range(-3, 4)]
            return min((image.getpixel((int(px), int(py))) for px, py in window), key=sum)

        with self.subTest("rectangles"):
            edge_points = points[len(samples):]
            half = len(row_starts)
            for k, start in enumerate(row_starts):
                x, y = picture_cell(start, 0)
                a = darkest(picture, x, y - cell_h / 2, True)
                above, below = edge_points[k], edge_points[half + k]
                b = darkest(shown, above[0], (above[1] + below[1]) / 2, True)
                for colour in (a, b):
                    self.assertLessEqual(max(colour), 0x50, (start, a, b))
                    self.assertFalse(saturated(colour), (start, a, b))
                self.assertLessEqual(colour_distance(a, b), 40, (start, a, b))
            before, after = edge_points[2 * half], edge_points[2 * half + 1]
            x, y = picture_cell(0, col_starts[0])
            a = darkest(picture, x - cell_w / 2, y, False)
            b = darkest(shown, (before[0] + after[0]) / 2, before[1], False)
            self.assertLessEqual(max(a + b), 0x50, (a, b))
            self.assertLessEqual(colour_distance(a, b), 40, (a, b))

        boxes = result["layers"]["boxes"]
        for group, box in (("row-dendrogram", boxes["rowTree"]),
                           ("column-dendrogram", boxes["colTree"])):
            with self.subTest(group):
                paths = svg_group(root, group).findall(SVG + "path")
                colours = {rgb_of(p.get("stroke")) for p in paths if p.get("class") == "merge"}
                branch_colours = [c for c in colours if saturated(c)]
                self.assertTrue(branch_colours)
                xs, ys = [], []
                for p in paths:
                    if p.get("class") != "merge":
                        continue
                    numbers = svg_numbers(p.get("d"))
                    xs += numbers[0::2]
                    ys += numbers[1::2]
                # The page's box less its last 12 pixels, where the legend's
                # clip mark reaches in (as in the picture, past its last branch).
                regions = [(picture, (min(xs) - 2, min(ys) - 2, max(xs) + 2, max(ys) + 2)),
                           (shown, (box["x"] - 2, box["y"] - 2, box["x"] + box["w"] - 12,
                                    box["y"] + box["h"] + 2))]
                for image, region in regions:
                    found = [p for p in image.crop(tuple(int(v) for v in region)).getdata()
                             if saturated(p)]
                    for colour in branch_colours:
                        self.assertGreater(sum(is_blend(p, colour) for p in found), 20, colour)
                    # No branch in a colour the picture does not use.
                    strays = [p for p in found
                              if not any(is_blend(p, c, 0.2) for c in branch_colours)]
                    self.assertLessEqual(len(strays), 0.02 * len(found), strays[:5])

        with self.subTest("legend"):
            legend = svg_group(root, "legend")
            ramp_rect = [r for r in legend.findall(SVG + "rect") if r.get("fill", "").startswith("url(")][0]
            rx, ry, rw = (float(ramp_rect.get(k)) for k in ("x", "y", "width"))
            rh = float(ramp_rect.get("height"))
            ticks = [svg_numbers(p.get("d"))[0] for p in legend.findall(SVG + "path")
                     if p.get("class") == "tick"]
            texts = [t.text for t in legend.findall(SVG + "text") if t.get("text-anchor") == "middle"]
            page_ticks = result["layers"]["ticks"]
            ramp = boxes["ramp"]
            self.assertEqual([t["text"] for t in page_ticks], texts)
            self.assertEqual(ramp["w"], rw)
            for x, tick in zip(ticks, page_ticks):
                # The SVG writes two decimals.
                self.assertAlmostEqual(x - rx, (tick["x"] - ramp["x"]) / ramp["w"] * rw, delta=0.01)
                for image, at, y in ((picture, x, ry + rh + 1.5), (shown, tick["x"], tick["y"])):
                    mark = min((image.getpixel((int(at) + d, int(y))) for d in (-1, 0, 1)), key=sum)
                    self.assertLess(max(mark), 200, (tick["text"], mark))
                    self.assertFalse(saturated(mark))
            for fraction in (0.1, 0.3, 0.5, 0.7, 0.9):
                a = pixel(picture, rx + fraction * rw, ry + rh / 2)
                b = pixel(shown, ramp["x"] + fraction * ramp["w"], ramp["y"] + ramp["h"] / 2)
                self.assertLessEqual(colour_distance(a, b), 8, (fraction, a, b))


class CutCasesTest(PageCase):
    """The page's cut into k clusters on the table of cut cases the library's
    CutHeight is checked against: the same height, bit for bit, and the
    clusters it shows."""

    def test_shared_table_of_cut_cases(self):
        page, _, _ = self.make_page("cuts", [USARRESTS])
        with open(CUT_CASES) as f:
            cases = json.load(f)["cases"]
        self.assertTrue(cases)

        def chain(height):
            # Merge 1 joins leaves 1 and 2, merge t merge t - 1 and leaf t + 1.
            m = len(height)
            return {"merge": [[-1, -2]] + [[t, -(t + 2)] for t in range(1, m)], "height": height,
                    "order": list(range(1, m + 2)), "labels": [""] * (m + 1), "cut": 0,
                    "requested_clusters": 0}

        trees = [chain(case["height"]) for case in cases]
        result = drive({"page": page, "cutCases": [{"tree": tree, "k": case["k"]}
                                                   for tree, case in zip(trees, cases)]}, self.dir)
        drawn = drive({"page": page, "trees": [{"tree": tree, "cut": cut, "side": "column"}
                                               for tree, cut in zip(trees, result["cutCases"])]},
                      self.dir)
        for case, cut, shown in zip(cases, result["cutCases"], drawn["trees"]):
            with self.subTest(case["name"]):
                self.assertEqual(float(cut).hex(), float(case["cut"]).hex())
                self.assertEqual(sum(flag == 1.0 for flag in shown["limits"]), case["clusters"])


class DegenerateScaleTest(PageCase):
    """Scales of no width, and as wide as doubles go: the page draws the
    pictures' legend for them without an error."""

    def test_flat_and_widest_scales(self):
        flat = os.path.join(self.dir, "flat.csv")
        with open(flat, "w") as f:
            f.write("id,a,b,c\n" + "".join(f"r{i},2.5,2.5,2.5\n" for i in range(5)))
        cases = {"every cell equal": [flat],
                 "every cell equal, a centre": ["--center", "0", flat],
                 "widest limits": ["--vmin", "-" + LARGEST, "--vmax", LARGEST, "--center", "0",
                                   USARRESTS]}
        from PIL import Image
        for name, args in cases.items():
            with self.subTest(name):
                stem = name.replace(" ", "-").replace(",", "")
                page, _, _ = self.make_page(stem, args)
                svg = os.path.join(self.dir, stem + ".svg")
                subprocess.run([BINARY, "-q", "-o", svg] + args, check=True, timeout=300)
                legend = svg_group(ElementTree.parse(svg).getroot(), "legend")
                wanted = [t.text for t in legend.findall(SVG + "text")
                          if t.get("text-anchor") == "middle"]
                shot = os.path.join(self.dir, stem + ".png")
                result = drive({"page": page, "screenshot": shot, "layers": True}, self.dir)
                self.assertEqual(result["errors"], [])
                ticks = result["layers"]["ticks"]
                self.assertEqual([t["text"] for t in ticks], wanted)
                self.assertTrue(ticks)
                # The ramp is drawn, in the picture's colours.
                ramp = result["layers"]["boxes"]["ramp"]
                stops = [stop.get("stop-color") for stop in legend.iter(SVG + "stop")]
                image = Image.open(shot).convert("RGB")
                for fraction in (0.1, 0.5, 0.9):
                    x = int(ramp["x"] + fraction * ramp["w"]) + 0.5
                    pixel = image.getpixel((int(x), int(ramp["y"] + ramp["h"] / 2)))
                    self.assertLessEqual(colour_distance(pixel, ramp_colour(
                        stops, (x - ramp["x"]) / ramp["w"])), 6, (fraction, pixel))


class TreeShapesTest(PageCase):
    """Trees the tool's JSON allows beyond Agl's: a last merge lower than an
    earlier one (inversions of merge distances) stays inside its box and can
    be cut above its highest merge; a dimension without a tree is one
    cluster with nothing to cut."""

    def rewrite(self, name, change):
        page, _, _ = self.make_page(name, ["--scale", "column", USARRESTS])
        with open(page) as f:
            text = f.read()
        start = text.index('id="heatclust-data">') + len('id="heatclust-data">')
        end = text.index("</script>", start)
        data = json.loads(text[start:end])
        change(data)
        with open(page, "w") as f:
            f.write(text[:start] + json.dumps(data).replace("<", "\\u003c") + text[end:])
        return page, data

    def test_inverted_and_missing_trees(self):
        def invert(data):
            heights = data["row_tree"]["height"]
            heights[-1] = heights[-3] / 2  # below two earlier merges

        def drop_columns_tree(data):
            data["col_tree"].update(merge=[], height=[], cut=0, requested_clusters=0)

        page, data = self.rewrite("inverted", invert)
        result = drive({"page": page, "bounds": True, "hover": [[3, 1]],
                        "cuts": [{"which": "rows", "drag": 1.0}]}, self.dir)
        self.assertEqual(result["errors"], [])
        for which, b in result["bounds"].items():
            box = b["box"]
            with self.subTest(which=which):
                self.assertGreaterEqual(b["x"][0], box["x"] - 0.5)
                self.assertLessEqual(b["x"][1], box["x"] + box["w"] + 0.5)
                self.assertGreaterEqual(b["y"][0], box["y"] - 0.5)
                self.assertLessEqual(b["y"][1], box["y"] + box["h"] + 0.5)
        top = result["cuts"][0]
        self.assertEqual((top["cut"], top["clusters"]), (max(data["row_tree"]["height"]), 1))

        page, _ = self.rewrite("no-column-tree", drop_columns_tree)
        result = drive({"page": page, "bounds": True, "hover": [[3, 1]]}, self.dir)
        self.assertEqual(result["errors"], [])
        self.assertTrue(result["bounds"]["cols"]["kDisabled"])
        self.assertTrue(result["hover"][0]["clusters"].endswith("column 1 of 1"))


class ValuesTest(PageCase):
    """Values of every magnitude survive the page's compact encoding (the
    hover shows each to 6 significant digits), and labels that are markup
    or not UTF-8 cannot break the page."""

    def test_extreme_values_and_hostile_labels_read_back(self):
        values = [[4.2e18, -2.5e-300, 0.0], [123456.7, 999999.5, -0.000123456789],
                  [13.2, -7.0, 3.0000004], [3e17, 1.5e-22, 2 ** 0.5]]
        rows = [b"</script><script>bad()</script>", b"r1", b"<!--", b"r3"]
        cols = [b"caf\xe9", b"b", b"c"]
        csv = os.path.join(self.dir, "extreme.csv")
        with open(csv, "wb") as f:
            f.write(b"name," + b",".join(cols) + b"\n")
            for name, row in zip(rows, values):
                f.write(name + b"," + ",".join(repr(v) for v in row).encode() + b"\n")
        page, doc, _ = self.make_page("extreme", [csv])
        row_slot = {leaf: k for k, leaf in enumerate(doc["row_tree"]["order"])}
        col_slot = {leaf: k for k, leaf in enumerate(doc["column_tree"]["order"])}
        cells = [(row_slot[i + 1], col_slot[j + 1]) for i in range(4) for j in range(3)]
        result = drive({"page": page, "hover": cells}, self.dir)
        self.assertEqual(result["errors"], [])
        for k, shown in enumerate(result["hover"]):
            i, j = divmod(k, 3)
            with self.subTest(value=values[i][j]):
                self.assertEqual(shown["value"], "%.6g" % values[i][j])
                self.assertEqual(shown["row"], rows[i].decode())
                self.assertEqual(shown["col"], cols[j].decode("utf-8", "replace"))


def raw_fields(line):
    """A CSV line's fields as written, quotes kept."""
    fields, field, quoted = [], "", False
    for c in line:
        if c == '"':
            quoted = not quoted
        if c == "," and not quoted:
            fields.append(field)
            field = ""
        else:
            field += c
    return fields + [field]


def csv_lines(text):
    """The fields of a CSV whose quoted fields hold no line breaks."""
    return [raw_fields(line) for line in text.rstrip("\n").split("\n")]


def write_table(path, row_names, col_names, rows):
    with open(path, "w", newline="") as f:
        writer = csv.writer(f, lineterminator="\n")
        writer.writerow(["name"] + col_names)
        for name, row in zip(row_names, rows):
            writer.writerow([name] + row)


class HandingOnTest(PageCase):
    """What the page hands on: a selection's values as the tool's CSV holds
    them, labels as links that open a web page and nothing else, and the
    view saved as PNG and SVG."""

    HOSTILE = ['"><script>window.heatclustRan=true</script>',
               '<img src=x onerror="window.heatclustRan=true">',
               "javascript:window.heatclustRan=true",
               "a b/c?d#e&f=g%41",
               "caf\u00e9 \u4e2d"]
    # Values the shortest form writes in fixed or in scientific notation,
    # whole numbers past 2^53, the extremes of the doubles, and a missing one.
    VALUES = ["0.1", "-0", "1e+21", "1e-07", "123456789012345683968", "5e-324",
              "1.5e+150", "0.30000000000000004", "100", "1e+16",
              "12345678.9", "NA", "1.4142135623730951", "1e+22", "9007199254740992", "4.35",
              "-2.5e-300", "1234567", "0.000123", "-7"]
    ROW_NAMES = HOSTILE + ["12", "NA", " padded", "quote\"d", "semi;colon", "plain"]
    COL_NAMES = ["c,1", "2", "c3", "c\"4"]

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        rng = random.Random(5)
        rows = [[rng.choice(cls.VALUES) if rng.random() < 0.6 else "%.3f" % rng.gauss(0, 3)
                 for _ in cls.COL_NAMES] for _ in cls.ROW_NAMES]
        # Every value of the list somewhere.
        for k, value in enumerate(cls.VALUES):
            rows[k % len(rows)][k % len(cls.COL_NAMES)] = value
        cls.input = os.path.join(cls.dir, "handing-on.csv")
        write_table(cls.input, cls.ROW_NAMES, cls.COL_NAMES, rows)
        cls.link = "https://genes.example.org/g/{label}?from=heatclust"
        cls.page, cls.doc, _ = cls.make_page(
            "handing-on", ["--row-link", cls.link, "--col-link", "http://example.org/c={label}",
                           "--row-k", "3", "--col-k", "2", cls.input])
        with open(os.path.join(cls.dir, "handing-on-ordered.csv"), encoding="utf-8") as f:
            cls.tool_csv = csv_lines(f.read())

    def expected_csv(self, row_slots, col_slots):
        header, body = self.tool_csv[0], self.tool_csv[1:]
        lines = [[header[0]] + [header[1 + j] for j in col_slots]]
        for i in row_slots:
            lines.append([body[i][0]] + [body[i][1 + j] for j in col_slots])
        return lines

    def test_selections_download_the_values_as_the_tool_writes_them(self):
        rows, cols = self.doc["row_tree"], self.doc["column_tree"]
        n_rows, n_cols = len(rows["order"]), len(cols["order"])
        slot_of_row = {leaf: k for k, leaf in enumerate(rows["order"])}
        slot_of_col = {leaf: k for k, leaf in enumerate(cols["order"])}
        row_merge, col_merge = len(rows["merge"]) - 1, len(cols["merge"])
        result = drive({"page": self.page, "csv": [
            {"which": "rows", "merge": row_merge}, {"which": "cols", "merge": col_merge},
            {"block": [n_rows - 1, 0]}, {"block": [0, n_cols - 1]}]}, self.dir)
        self.assertEqual(result["errors"], [])
        row_branch = [slot_of_row[leaf] for leaf in leaves_under(rows, row_merge)]
        col_branch = [slot_of_col[leaf] for leaf in leaves_under(cols, col_merge)]

        def cluster_of(tree, slot):
            """The slots of the cluster at the tool's cut that holds `slot`."""
            member = tree["membership"]
            order = tree["order"]
            return [k for k in range(len(order))
                    if member[order[k] - 1] == member[order[slot] - 1]]
        cases = [(row_branch, list(range(n_cols))), (list(range(n_rows)), col_branch),
                 (cluster_of(rows, n_rows - 1), cluster_of(cols, 0)),
                 (cluster_of(rows, 0), cluster_of(cols, n_cols - 1))]
        for (row_slots, col_slots), got in zip(cases, result["csv"]):
            with self.subTest(title=got["title"]):
                self.assertTrue(got["file"].endswith(".csv"))
                self.assertEqual(csv_lines(got["csv"]), self.expected_csv(row_slots, col_slots))
        # Every value of the list came back in the tool's own words.
        whole = result["csv"][0]["csv"] + result["csv"][1]["csv"]
        for value in self.VALUES:
            self.assertIn(value, re.split(r"[,\n]", whole), value)

    def test_labels_link_to_their_encoded_url_and_run_nothing(self):
        from urllib.parse import quote
        rows = self.doc["row_tree"]
        names = [self.ROW_NAMES[leaf - 1] for leaf in rows["order"]]
        slots = [names.index(name) for name in self.HOSTILE]
        result = drive({"page": self.page, "links": [{"which": "rows", "slot": s} for s in slots]
                        + [{"which": "cols", "slot": 0}]}, self.dir)
        self.assertEqual(result["errors"], [])
        self.assertFalse(result["ranScript"])
        for slot, link in zip(slots, result["links"]):
            with self.subTest(label=names[slot]):
                self.assertTrue(link["drawn"])
                encoded = quote(names[slot].encode("utf-8"), safe="-_.~")
                self.assertEqual(link["url"], self.link.replace("{label}", encoded))
                self.assertFalse(link["opener"])
        col_label = self.COL_NAMES[self.doc["column_tree"]["order"][0] - 1]
        self.assertEqual(result["links"][-1]["url"],
                         "http://example.org/c=" + quote(col_label, safe="-_.~"))

    def test_link_templates_that_are_not_web_addresses_are_refused(self):
        cases = {"javascript:alert(1)//{label}": "http:// or https://",
                 "data:text/html,{label}": "http:// or https://",
                 "HTTPS://example.org/{label}": None,
                 "https://example.org/gene": "{label}",
                 "https:///{label}": "host",
                 'https://example.org/{label}" onclick="x': "quotes",
                 "https://example.org/{label}<script>": "angle brackets",
                 "https://example.org/a b/{label}": "blanks"}
        out = os.path.join(self.dir, "refused.html")
        for template, reason in cases.items():
            with self.subTest(template=template):
                run = subprocess.run([BINARY, "-q", "-o", out, "--row-link", template, self.input],
                                     capture_output=True, text=True, timeout=60)
                if reason is None:
                    self.assertEqual(run.returncode, 0, run.stderr)
                    continue
                self.assertNotEqual(run.returncode, 0)
                self.assertIn("--row-link", run.stderr)
                self.assertIn(reason, run.stderr)

    def test_the_view_saves_as_png_and_svg(self):
        from PIL import Image
        png, svg = (os.path.join(self.dir, "view." + ext) for ext in ("png", "svg"))
        cells = [[3, 1], [5, 2], [7, 2]]
        result = drive({"page": self.page, "pixels": cells,
                        "zoomIn": {"at": [5, 2], "wheel": -300},
                        "saves": {"png": png, "svg": svg, "cells": cells}}, self.dir)
        self.assertEqual(result["errors"], [])
        self.assertEqual(result["saves"]["png"], "handing-on.png")
        self.assertEqual(result["saves"]["svg"], "handing-on.svg")
        self.assertLess(result["zoomIn"]["view"]["rs"], len(self.ROW_NAMES))
        # The PNG is the canvas as it is in view: each cell where the page
        # shows it, in its colour.
        canvas = result["canvas"]
        image = Image.open(png).convert("RGB")
        self.assertEqual(image.size, (canvas["width"], canvas["height"]))
        for point, cell in zip(result["saves"]["points"], result["pixels"]):
            x = round((point["x"] - canvas["left"]) * canvas["ratio"])
            y = round((point["y"] - canvas["top"]) * canvas["ratio"])
            self.assertLessEqual(colour_distance(image.getpixel((x, y)), cell["rgb"]), 3)
        root = ElementTree.parse(svg).getroot()
        self.assertEqual(root.tag, SVG + "svg")
        self.assertEqual(float(root.get("width")), canvas["width"] / canvas["ratio"])
        # Labels in view, markup and all, are text: none became an element.
        texts = {"".join(t.itertext()) for t in root.iter(SVG + "text")}
        self.assertTrue(texts & set(self.ROW_NAMES))
        self.assertTrue(texts & set(self.COL_NAMES))
        self.assertEqual([e.tag for e in root.iter() if not e.tag.startswith(SVG)], [])
        self.assertFalse([e for e in root.iter() if e.tag in (SVG + "script", SVG + "foreignObject")])
        # The cells: the embedded image is the matrix, a pixel a cell.
        href = next(root.iter(SVG + "image")).get("href")
        self.assertTrue(href.startswith("data:image/png;base64,"))
        matrix = Image.open(io.BytesIO(base64.b64decode(href.split(",", 1)[1]))).convert("RGB")
        self.assertEqual(matrix.size, (len(self.COL_NAMES), len(self.ROW_NAMES)))
        for (row, col), cell in zip(cells, result["pixels"]):
            self.assertEqual(list(matrix.getpixel((col, row))), cell["rgb"])

class ReducedCellsTest(PageCase):
    """Where many rows share a screen pixel, the pixel shows their mean
    colour, and no colour bleeds into the next column."""

    def test_columns_stay_apart_when_rows_are_reduced(self):
        from PIL import Image
        rng = random.Random(3)
        csv = os.path.join(self.dir, "tall.csv")
        levels = [-3, -1, 0, 1, 3, 2]
        with open(csv, "w") as f:
            f.write("name," + ",".join(f"c{j}" for j in range(6)) + "\n")
            for i in range(4000):
                f.write(f"r{i}," + ",".join("%.4f" % (v + rng.uniform(-0.01, 0.01))
                                            for v in levels) + "\n")
        page, _, _ = self.make_page("tall", [csv])
        shot = os.path.join(self.dir, "tall.png")
        cells = [(row, col) for row in (100, 2000, 3900) for col in range(6)]
        result = drive({"page": page, "screenshot": shot, "pixels": cells, "layers": True,
                        "zoomIn": {"at": [2000, 2], "wheel": -3000}}, self.dir)
        # Rows far below a label's size draw none; zoomed in, those in view.
        self.assertEqual(result["layers"]["labels"]["rows"], [])
        self.assertEqual([d["slot"] for d in result["layers"]["labels"]["cols"]], list(range(6)))
        view = result["zoomIn"]["view"]
        zoomed = result["zoomIn"]["layers"]["labels"]["rows"]
        self.assertTrue(zoomed)
        for label in zoomed:
            self.assertGreaterEqual(label["font"], 6)
            self.assertTrue(view["r0"] - 1 < label["slot"] < view["r0"] + view["rs"], label)
        image = Image.open(shot).convert("RGB")
        for (row, col), cell in zip(cells, result["pixels"]):
            with self.subTest(row=row, col=col):
                shown = image.getpixel((round(cell["point"]["x"]), round(cell["point"]["y"])))
                self.assertLessEqual(max(abs(a - b) for a, b in zip(shown, cell["rgb"])), 3)


class LargePageTest(PageCase):
    """A page of 2,000 x 2,000: it loads without error and reads right."""

    def test_large_page(self):
        rng = random.Random(7)
        csv = os.path.join(self.dir, "large.csv")
        with open(csv, "w") as f:
            f.write("name," + ",".join(f"c{j}" for j in range(2000)) + "\n")
            for i in range(2000):
                f.write(f"r{i}," + ",".join("%.4f" % rng.gauss(0, 1) for _ in range(2000)) + "\n")
        page, _, table = self.make_page("large", [csv])
        self.assertLess(os.path.getsize(page), 20e6)
        cells = [(0, 0), (1234, 567), (1999, 1999)]
        result = drive({"page": page, "hover": cells}, self.dir)
        self.assertEqual(result["errors"], [])
        # Cells are smaller than a pixel here: the pointer lands on one
        # next to the one aimed at, and the tooltip must describe that one.
        row_slot = {line[0]: k for k, line in enumerate(table[1:])}
        col_slot = {name: k for k, name in enumerate(table[0][1:])}
        for (i, j), shown in zip(cells, result["hover"]):
            row, col = row_slot[shown["row"]], col_slot[shown["col"]]
            self.assertLessEqual(max(abs(row - i), abs(col - j)), 2)
            self.assertEqual(float(shown["value"]), six_digits(table[1 + row][1 + col]))


def forest_lines(block, cut, side, first_slot, leaves, reach):
    """A block's lines as the library cuts its tree, moved into the stretch
    and the share of heights the split dimension's tree box gives it."""
    lines, limits = library_cut(block, cut, side)
    lines = lines.copy()
    along, across = ((0, 2, 4, 6, 8, 10), (1, 3, 5, 7, 9, 11))
    if side == "row":
        along, across = across, along
    size = len(block["order"])
    lines[:, along] = (first_slot + lines[:, along] * size) / leaves
    lines[:, across] *= reach
    return lines, limits


def stroke_hex(css):
    """A canvas colour as the SVG writes it: "#rrggbb"."""
    found = re.fullmatch(r"rgb\((\d+),(\d+),(\d+)\)", css)
    return "#%02x%02x%02x" % tuple(map(int, found.groups())) if found else css.lower()


class SplitPageTest(PageCase):
    """Rows split into three interleaved groups, columns into two: each
    block drawn with its own tree as the pictures draw it, cut on its own."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        rng = random.Random(11)
        names = ["t-cell", "b-cell", "nk"]
        source, kinds = os.path.join(cls.dir, "genes.csv"), os.path.join(cls.dir, "types.csv")
        arms = os.path.join(cls.dir, "arms.csv")
        with open(source, "w") as f, open(kinds, "w") as k:
            f.write("gene," + ",".join(f"sample{j}" for j in range(8)) + "\n")
            k.write("gene,cell type\n")
            for i in range(28):
                kind = names[(i * 7) % 3] if i < 27 else "mast"  # a group of one row
                f.write(f"g{i:02d}," + ",".join(repr(round(rng.gauss(3 * names.index(kind)
                                                                      if kind in names else 0, 1), 6))
                                                 for _ in range(8)) + "\n")
                k.write(f"g{i:02d},{kind}\n")
        with open(arms, "w") as f:
            f.write("sample,arm\n" + "".join(f"sample{j},{'treated' if j % 3 else 'control'}\n"
                                             for j in range(8)))
        cls.base = ["--row-annotations", kinds, "--row-split", "cell type",
                    "--col-annotations", arms, "--col-split", "arm"]
        cls.source = source
        cls.args = cls.base + ["--row-k", "2", "--branch-colors", "tol-muted", source]
        cls.page, cls.doc, _ = cls.make_page("split", cls.args)
        svg = os.path.join(cls.dir, "split.svg")
        subprocess.run([BINARY, "-q", "-o", svg] + cls.args, check=True, timeout=300)
        cls.root = ElementTree.parse(svg).getroot()

    def check_blocks(self, shown, tree, side, cuts):
        """The page's tree of a split dimension: its blocks' trees, each cut
        at its height as the library cuts it, on one scale of heights."""
        blocks = tree["blocks"]
        leaves = len(tree["order"])
        top = max(b["height"][-1] for b in blocks if b["merge"])
        lines = page_lines(shown["lines"], sum(len(b["merge"]) for b in blocks))
        offset, counts, first = 0, [], 0
        for block, cut in zip(blocks, cuts):
            m = len(block["merge"])
            first_slot, first = first, first + m + 1
            if m == 0:
                counts.append(1)
                continue
            expected, limits = forest_lines(block, cut, side, first_slot, leaves,
                                            block["height"][-1] / top)
            np.testing.assert_allclose(lines[offset:offset + m], expected, rtol=0, atol=1e-12)
            np.testing.assert_array_equal(shown["limits"][first_slot + 1:first_slot + m + 1],
                                          limits[1:])
            counts.append(max(1, int(limits.sum())))
            offset += m
        self.assertEqual([b["count"] for b in shown["blocks"]], counts)
        self.assertEqual(shown["clusters"], sum(counts))
        return counts

    def test_blocks_their_trees_and_cuts_are_the_tools(self):
        rows, cols = self.doc["row_tree"], self.doc["column_tree"]
        names = [b["name"] for b in rows["blocks"]]
        self.assertEqual(names, ["t-cell", "b-cell", "nk", "mast"])
        plan = {"page": self.page, "layers": True,
                "cuts": [{"which": "rows", "k": 2}, {"which": "cols", "k": 1},
                         {"which": "rows", "k": 3}, {"which": "rows", "drag": 0.55}],
                "select": [{"which": "rows", "merge": 2 * 8 + 7}]}
        result = drive(plan, self.dir)
        self.assertEqual(result["errors"], [])
        by_k2, cols_shown, by_k3, dragged = result["cuts"]
        page_input = {"rows": self.data("split")["row_tree"]["blocks"]}
        # As sent: each row block cut in two, the column blocks left whole.
        counts = self.check_blocks(by_k2, rows, "row", [b["cut"] for b in page_input["rows"]])
        self.assertEqual(counts, [2, 2, 2, 1])
        self.assertEqual(by_k2["k"], 2)
        self.assertEqual([b["cut"]["height"] for b in rows["blocks"][:3]],
                         [b["cut"] for b in page_input["rows"][:3]])
        self.assertEqual(self.check_blocks(cols_shown, cols, "column",
                                           [b["cut"]["height"] for b in cols["blocks"]]), [1, 1])
        # The branches in the picture's colours, cluster numbers running on.
        strokes = [p.get("stroke").lower() for p in svg_group(self.root, "row-dendrogram")
                   .iter(SVG + "path") if p.get("class") == "merge"]
        self.assertEqual([stroke_hex(c) for c in by_k2["css"]], strokes)
        # Gaps between the blocks alone, none between the clusters.
        ends = np.cumsum([len(b["order"]) for b in rows["blocks"]]).tolist()
        self.assertEqual([(b["s0"], b["s1"]) for b in result["layers"]["blocks"]["rows"]],
                         list(zip([0] + ends[:-1], ends)))
        # k = 3 in each block is the tool's --row-k 3, block by block.
        _, by_tool, _ = self.make_page("split-k3", self.base + ["--row-k", "3", self.source])
        self.check_blocks(by_k3, rows, "row",
                          [b["cut"]["height"] for b in by_tool["row_tree"]["blocks"]])
        self.assertEqual([b["cut"] for b in by_k3["blocks"][:3]],
                         [b["cut"]["height"] for b in by_tool["row_tree"]["blocks"][:3]])
        # Dragged, every block is cut at the one height.
        self.check_blocks(dragged, rows, "row", [dragged["cut"]] * 4)
        self.assertTrue(all(b["cut"] == dragged["cut"] for b in dragged["blocks"][:3]))
        # The third block's merge 7 selects its rows under that merge.
        third = rows["blocks"][2]
        self.assertEqual(result["select"][0]["names"].split("\n"),
                         [third["labels"][leaf - 1] for leaf in leaves_under(third, 7)])
        self.assertIn("under merge 7 of block nk", result["select"][0]["title"])

    def data(self, stem):
        with open(os.path.join(self.dir, stem + ".html"), encoding="utf-8") as f:
            text = f.read()
        start = text.index('id="heatclust-data">') + len('id="heatclust-data">')
        return json.loads(text[start:text.index("</script>", start)])

    def test_label_angles_and_legend_places(self):
        from PIL import Image
        reach = {}
        for angle, place in [("90", "right"), ("45", "top"), ("0", "bottom"), ("90", "none")]:
            with self.subTest(angle=angle, place=place):
                page, _, _ = self.make_page("placed", self.base + [
                    "--col-label-angle", angle, "--legend", place, "--title", "Split genes",
                    self.source])
                shot = os.path.join(self.dir, "placed.png")
                result = drive({"page": page, "layers": True, "screenshot": shot}, self.dir)
                self.assertEqual(result["errors"], [])
                self.assertEqual(self.data("placed")["title"], "Split genes")
                boxes = result["layers"]["boxes"]
                legend, keys, tree = boxes["legend"], boxes["keys"], boxes["colTree"]
                labels = boxes["colLabels"]
                if place == "none":
                    self.assertIsNone(legend)
                    self.assertIsNone(keys)
                    self.assertIsNone(boxes["ramp"])
                    continue
                if place == "right":
                    self.assertGreater(legend["x"], boxes["map"]["x"] + boxes["map"]["w"])
                elif place == "top":
                    self.assertLess(legend["y"] + legend["h"], tree["y"])
                else:
                    self.assertGreater(legend["y"], labels["y"] + labels["h"])
                if place != "right":
                    self.assertEqual(keys["y"], legend["y"])
                    self.assertGreater(keys["x"], legend["x"] + legend["w"])
                # How far the labels' ink reaches under the map.
                image = Image.open(shot).convert("L")
                ink = [y for y in range(int(labels["y"]), int(labels["y"] + labels["h"]) + 1)
                       if any(image.getpixel((x, y)) < 128
                              for x in range(int(labels["x"]), int(labels["x"] + labels["w"])))]
                reach[angle] = max(ink) - min(ink)
        # Across, slanted and upwards: the labels reach further down.
        self.assertLess(reach["0"], 14)
        self.assertLess(reach["0"] + 10, reach["45"])
        self.assertLess(reach["45"] + 5, reach["90"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
