# SPDX-License-Identifier: MIT
"""The tool's tree exports and the checks behind its picture options, driven
as a user drives them: Newick files read back (by a small parser here and by
R's ape) into the trees the JSON describes, CDT/GTR/ATR files that agree
with each other, and annotation, label and colour options that are refused
with a clear message (and no file written) when they cannot be met.

    extras_test.py HEATCLUST_BINARY PROJECT_DIR
"""
import csv
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import xml.etree.ElementTree as ElementTree

BINARY = os.path.abspath(sys.argv[1])
PROJECT = os.path.abspath(sys.argv[2])
USARRESTS = os.path.join(PROJECT, "data", "usarrests.csv")
IRIS_ANNOTATIONS = os.path.join(PROJECT, "tests", "cli", "data", "iris_annotations.csv")
IRIS_PETALS = os.path.join(PROJECT, "tests", "cli", "data", "iris_petals.csv")
SVG = "{http://www.w3.org/2000/svg}"


def group(root, name):
    found = [g for g in root.iter(SVG + "g") if g.get("id") == name]
    return found[0] if found else None


def run(args):
    return subprocess.run([BINARY] + args, capture_output=True, text=True, timeout=120)


def parse_newick(text):
    """(label or None, length or None, children) nested tuples; quoted labels
    with doubled quotes; iterative, so deep trees parse."""
    assert text.endswith(";\n"), text[-20:]
    stack = [[None, None, []]]  # a dummy holding the root
    at, last = 0, None
    while text[at] != ";":
        c = text[at]
        if c == "(":
            node = [None, None, []]
            stack[-1][2].append(node)
            stack.append(node)
            at += 1
        elif c == ",":
            at += 1
        elif c == ")":
            last = stack.pop()
            at += 1
        elif c == ":":
            end = at + 1
            while text[end] not in ",);":
                end += 1
            last[1] = float(text[at + 1:end])
            at = end
        else:
            if c == "'":
                label, at = "", at + 1
                while not (text[at] == "'" and text[at + 1] != "'"):
                    if text[at] == "'":
                        at += 1
                    label += text[at]
                    at += 1
                at += 1
            else:
                end = at
                while text[end] not in "(),:;":
                    end += 1
                label, at = text[at:end], end
                assert " " not in label and "_" not in label, label
            last = [label, None, []]
            stack[-1][2].append(last)
    assert len(stack) == 1 and len(stack[0][2]) == 1
    return stack[0][2][0]


def shape(root):
    """Leaves left to right and {frozenset of leaves: branch length}."""
    leaves, lengths = [], {}
    work = [(root, False)]
    below = {}
    while work:
        node, done = work.pop()
        if not node[2]:
            leaves.append(node[0])
            below[id(node)] = frozenset([node[0]])
        elif done:
            below[id(node)] = frozenset().union(*(below[id(c)] for c in node[2]))
        else:
            work.append((node, True))
            work.extend((c, False) for c in reversed(node[2]))
            continue
        lengths[below[id(node)]] = node[1]
    return leaves, lengths


def expected_shape(tree):
    """The same from a tree of the tool's JSON (hclust numbering)."""
    labels, heights = tree["labels"], tree["height"]
    members, lengths = [], {}
    for (a, b), h in zip(tree["merge"], heights):
        sets = []
        for m in (a, b):
            s = frozenset([labels[-m - 1]]) if m < 0 else members[m - 1]
            lengths[s] = (h - (0.0 if m < 0 else heights[m - 1])) / 2  # as ape's as.phylo
            sets.append(s)
        members.append(sets[0] | sets[1])
    lengths[members[-1]] = None
    return [labels[k - 1] for k in tree["order"]], lengths


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="heatclust-extras-")

    def tearDown(self):
        shutil.rmtree(self.dir)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, text):
        with open(self.path(name), "w") as f:
            f.write(text)
        return self.path(name)

    def cluster(self, args, source=USARRESTS):
        result = run(["-o", self.path("map.svg"), "--json", self.path("map.json"),
                      "--row-newick", self.path("rows.nwk"), "--col-newick", self.path("cols.nwk"),
                      "--cdt", self.path("map"), "--csv", self.path("map.csv")] + args + [source])
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(self.path("map.json")) as f:
            return json.load(f), result


class NewickTest(Workspace):
    def test_reads_back_into_the_same_trees(self):
        for method in ("average", "ward", "centroid", "single"):
            doc, _ = self.cluster(["-q", "-m", method, "--scale", "column"])
            for name, key in (("rows.nwk", "row_tree"), ("cols.nwk", "column_tree")):
                with self.subTest(method=method, tree=key), open(self.path(name)) as f:
                    text = f.read()
                    got = shape(parse_newick(text))
                    # Same leaves in leaf order, same clusters, lengths equal
                    # to half the height differences bit for bit.
                    self.assertEqual(got, expected_shape(doc[key]))
                    if key == "row_tree":
                        self.assertIn("'North Carolina'", text)

    def test_ape_reads_the_same_trees(self):
        if shutil.which("Rscript") is None:
            self.skipTest("Rscript missing (Debian package r-base-core)")
        if subprocess.run(["Rscript", "-e", "library(ape)"], capture_output=True).returncode:
            self.skipTest("R package ape missing (Debian package r-cran-ape)")
        doc, _ = self.cluster(["-q", "-m", "complete"])
        # ape's tree against an hclust built from the JSON: same tips in the
        # same order, binary, and the same cophenetic distances.
        check = r"""
suppressMessages(library(ape))
args <- commandArgs(trailingOnly = TRUE)
t <- read.tree(args[1])
# ape keeps a quoted label's quotes; Newick readers drop them.
quoted <- grepl("^'.*'$", t$tip.label)
t$tip.label[quoted] <- sub("^'(.*)'$", "\\1", t$tip.label[quoted])
labels <- readLines(args[2], encoding = "UTF-8")
merge <- as.matrix(read.csv(args[3], header = FALSE))
h <- structure(list(merge = unname(merge), height = scan(args[4], quiet = TRUE),
                    order = scan(args[5], quiet = TRUE), labels = labels), class = "hclust")
stopifnot(is.binary(t), Ntip(t) == length(labels))
tips <- t$tip.label[t$edge[t$edge[, 2] <= Ntip(t), 2]]
stopifnot(identical(tips, labels[h$order]))
a <- cophenetic(t)[labels, labels]
b <- as.matrix(cophenetic(h))[labels, labels]
stopifnot(isTRUE(all.equal(a, b, tolerance = 1e-12, check.attributes = FALSE)))
# and ape's hclust of the tree has the tool's heights.
stopifnot(isTRUE(all.equal(sort(as.hclust(t)$height), sort(h$height), tolerance = 1e-12)))
cat("ok", Ntip(t), "\n")
"""
        script = self.write("check.R", check)
        for name, key in (("rows.nwk", "row_tree"), ("cols.nwk", "column_tree")):
            tree = doc[key]
            files = [self.write("labels.txt", "\n".join(tree["labels"]) + "\n"),
                     self.write("merge.csv", "".join(f"{a},{b}\n" for a, b in tree["merge"])),
                     self.write("height.txt", " ".join(repr(x) for x in tree["height"])),
                     self.write("order.txt", " ".join(str(k) for k in tree["order"]))]
            result = subprocess.run(["Rscript", "--vanilla", script, self.path(name)] + files,
                                    capture_output=True, text=True, timeout=120)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertIn(f"ok {len(tree['labels'])}", result.stdout)

    def test_ape_reads_hostile_labels_back_by_the_documented_rule(self):
        if shutil.which("Rscript") is None or subprocess.run(
                ["Rscript", "-e", "library(ape)"], capture_output=True).returncode:
            self.skipTest("R's ape missing (Debian packages r-base-core, r-cran-ape)")
        # (the name in the table, as bytes; the name ape gives back, its
        # quotes dropped where the Newick needed them)
        cases = [(b"plain", b"plain"), (b"under_score", b"under_score"), (b"two words", b"two words"),
                 (b"it's", b"it\\x27s"), (b"caf\xe9", b"caf\\xe9"), (b"caf\xc3\xa9", b"caf\xc3\xa9"),
                 (b"x(y):z", b"x(y):z"), (b"semi;colon", b"semi;colon"), (b"back\\slash", b"back\\\\slash"),
                 (b"[note]", b"[note]"), (b"bell\x07", b"bell\\x07"), (b'say "hi"', b'say "hi"')]
        lines = [b"id,a,b,c"] + [b'"' + name.replace(b'"', b'""') + b'",' +
                                 b",".join(str((i * 5 + j) % 7).encode() for j in range(3))
                                 for i, (name, _) in enumerate(cases)]
        with open(self.path("hostile.csv"), "wb") as f:
            f.write(b"\n".join(lines) + b"\n")
        result = run(["-q", "-o", self.path("x.svg"), "--row-newick", self.path("rows.nwk"),
                      self.path("hostile.csv")])
        self.assertEqual(result.returncode, 0, result.stderr)
        script = self.write("tips.R", """
suppressMessages(library(ape))
args <- commandArgs(trailingOnly = TRUE)
lab <- read.tree(args[1])$tip.label
quoted <- grepl("^'.*'$", lab)
lab[quoted] <- sub("^'(.*)'$", "\\\\1", lab[quoted])
writeLines(lab, args[2], useBytes = TRUE)
""")
        got = subprocess.run(["Rscript", "--vanilla", script, self.path("rows.nwk"),
                              self.path("tips.txt")], capture_output=True, text=True, timeout=120)
        self.assertEqual(got.returncode, 0, got.stderr)
        with open(self.path("tips.txt"), "rb") as f:
            tips = f.read().split(b"\n")[:-1]
        self.assertEqual(sorted(tips), sorted(expected for _, expected in cases))
        # The tool reads the same file back into the same tree, every name
        # matched.
        again = run(["-q", "-o", self.path("y.svg"), "--row-tree", self.path("rows.nwk"),
                     "--row-newick", self.path("again.nwk"), self.path("hostile.csv")])
        self.assertEqual(again.returncode, 0, again.stderr)
        with open(self.path("rows.nwk"), "rb") as a, open(self.path("again.nwk"), "rb") as b:
            self.assertEqual(a.read(), b.read())


class CdtTest(Workspace):
    def read_tsv(self, name):
        with open(self.path(name), newline="") as f:
            return list(csv.reader(f, delimiter="\t"))

    def test_cdt_gtr_atr_agree(self):
        doc, _ = self.cluster(["-q", "--scale", "column"])
        cdt, gtr, atr = (self.read_tsv("map." + ext) for ext in ("cdt", "gtr", "atr"))
        rows, cols = doc["row_tree"], doc["column_tree"]
        self.assertEqual(cdt[0][:4], ["GID", "UNIQID", "NAME", "GWEIGHT"])
        self.assertEqual(cdt[0][4:], [cols["labels"][k - 1] for k in cols["order"]])
        self.assertEqual(cdt[1][4:], [f"ARRY{k - 1}X" for k in cols["order"]])
        self.assertEqual(cdt[2][4:], ["1"] * len(cols["order"]))
        self.assertEqual([line[0] for line in cdt[3:]], [f"GENE{k - 1}X" for k in rows["order"]])
        self.assertEqual([line[1] for line in cdt[3:]], [rows["labels"][k - 1] for k in rows["order"]])
        with open(self.path("map.csv")) as f:
            reordered = list(csv.reader(f))
        self.assertEqual([line[4:] for line in cdt[3:]], [line[1:] for line in reordered[1:]])

        for tree, lines, leaf in ((rows, gtr, "GENE"), (cols, atr, "ARRY")):
            # No header; the similarity Java TreeView draws node heights by.
            body = lines
            n = len(tree["labels"])
            self.assertEqual([l[0] for l in body], [f"NODE{r}X" for r in range(1, n)])
            top = max(tree["height"])
            self.assertEqual([float(l[3]) for l in body], [1 - h / top for h in tree["height"]])
            # Every leaf and every node but the root is a member exactly once.
            members = sorted(m for l in body for m in l[1:3])
            self.assertEqual(members, sorted([f"{leaf}{j}X" for j in range(n)] +
                                             [f"NODE{r}X" for r in range(1, n - 1)]))
            # Read left to right, the tree gives the CDT's order.
            children = {l[0]: (l[1], l[2]) for l in body}
            order, work = [], [f"NODE{n - 1}X"]
            while work:
                node = work.pop()
                if node in children:
                    work.extend(reversed(children[node]))
                else:
                    order.append(node)
            self.assertEqual(order, [f"{leaf}{k - 1}X" for k in tree["order"]])


class PictureTest(Workspace):
    def test_cells_take_the_colour_map_with_robust_limits(self):
        try:
            import numpy
            from matplotlib import _cm, _cm_listed
        except ImportError as error:
            self.skipTest(f"{error.name} missing (Debian packages python3-numpy, python3-matplotlib)")
        # Two outliers among the USArrests values: the default robust limits
        # clip them instead of washing the rest out.
        with open(USARRESTS) as f:
            text = f.read()
        for row in ("Maine,2.1,", "Iowa,2.2,"):
            self.assertIn(row, text)
        text = text.replace("Maine,2.1,", "Maine,900,").replace("Iowa,2.2,", "Iowa,-900,")
        source = self.write("outliers.csv", text)
        maps = {"viridis": numpy.array(_cm_listed._viridis_data),
                "rdbu_r": numpy.array(_cm._RdBu_data)[::-1]}
        for name, stops in maps.items():
            for full_range in ([], ["--no-robust"]):
                with self.subTest(colormap=name, full_range=full_range):
                    self.cluster(["-q", "--colormap", name] + full_range, source=source)
                    with open(self.path("map.csv")) as f:
                        table = list(csv.reader(f))
                    values = numpy.array([[float(x) for x in line[1:]] for line in table[1:]])
                    if full_range:
                        low, high = values.min(), values.max()
                    else:
                        low, high = numpy.percentile(values, [2, 98])
                    t = (numpy.clip(values, low, high) - low) / (high - low)
                    # Linear between the published stops.
                    scaled = t * (len(stops) - 1)
                    k = numpy.minimum(numpy.floor(scaled).astype(int), len(stops) - 2)
                    f = (scaled - k)[..., None]
                    rgb = stops[k] * (1 - f) + stops[k + 1] * f
                    expected = [["#%02x%02x%02x" % tuple(int(c) for c in numpy.floor(v * 255 + 0.5))
                                 for v in row] for row in rgb]
                    root = ElementTree.parse(self.path("map.svg")).getroot()
                    cells = group(root, "cells").findall(SVG + "rect")
                    rows, cols = values.shape
                    fills = [[cells[j * rows + i].get("fill") for j in range(cols)]
                             for i in range(rows)]
                    self.assertEqual(fills, expected)
                    # Triangles at the colour bar's ends say values were clipped.
                    marks = {t.text for t in group(root, "legend").findall(SVG + "text")} & {
                        "\u25c0", "\u25b6"}
                    self.assertEqual(marks, set() if full_range else {"\u25c0", "\u25b6"})

    def test_iris_tracks_in_leaf_order_with_legends(self):
        # The iris petals, plus one flower the annotation file does not know.
        with open(IRIS_PETALS) as f:
            source = self.write("petals.csv", f.read() + "f151,5,2\n")
        columns = self.write("columns.csv", "measure,part\nPetal.Length,length\nPetal.Width,width\n")
        doc, result = self.cluster(["-q", "--row-annotations", IRIS_ANNOTATIONS,
                                    "--col-annotations", columns], source=source)
        with open(IRIS_ANNOTATIONS) as f:
            flowers = {line["flower"]: line for line in csv.DictReader(f)}
        okabe_ito = {"setosa": "#e69f00", "versicolor": "#56b4e9", "virginica": "#009e73"}
        rows = doc["row_tree"]
        leaf_names = [rows["labels"][k - 1] for k in rows["order"]]
        root = ElementTree.parse(self.path("map.svg")).getroot()
        tracks = [group(root, "row-annotation-" + name) for name in ("Species", "Sepal.Length")]
        species = [r.get("fill") for r in tracks[0].findall(SVG + "rect")]
        self.assertEqual(species, [okabe_ito[flowers[name]["Species"]] if name in flowers
                                   else "#cccccc" for name in leaf_names])
        lengths = [r.get("fill") for r in tracks[1].findall(SVG + "rect")]
        self.assertEqual(lengths[leaf_names.index("f151")], "#cccccc")
        self.assertEqual(lengths[leaf_names.index("f14")], "#440154")  # shortest sepal: viridis' start
        self.assertEqual(lengths[leaf_names.index("f132")], "#fde725")  # longest: its end
        entries = [t.text for name in ("row-annotation-legend-Species",
                                       "row-annotation-legend-Sepal.Length",
                                       "column-annotation-legend-part")
                   for t in group(root, name).findall(SVG + "text")]
        self.assertEqual(entries, ["Species", "setosa", "versicolor", "virginica", "missing",
                                   "Sepal.Length", "4.3 to 7.9", "missing",
                                   "part", "length", "width"])
        cols = doc["column_tree"]
        parts = [r.get("fill") for r in group(root, "column-annotation-part").findall(SVG + "rect")]
        self.assertEqual(parts, [{"Petal.Length": "#e69f00", "Petal.Width": "#56b4e9"}[
            cols["labels"][k - 1]] for k in cols["order"]])

        # Drawn, the bars show those colours.
        if shutil.which("rsvg-convert") is None:
            return
        try:
            from PIL import Image
        except ImportError:
            return
        subprocess.run(["rsvg-convert", self.path("map.svg"), "-o", self.path("map.png")], check=True)
        image = Image.open(self.path("map.png")).convert("RGB")
        for rect in tracks[0].findall(SVG + "rect")[::25]:
            x = float(rect.get("x")) + float(rect.get("width")) / 2
            y = float(rect.get("y")) + float(rect.get("height")) / 2
            self.assertEqual("#%02x%02x%02x" % image.getpixel((int(x), int(y))), rect.get("fill"))

    def test_gaps_move_every_layer_alike_in_every_cell_mode(self):
        args = ["-q", "--gaps", "both", "--gap-size", "5", "--row-k", "3", "--col-k", "2",
                "--row-annotations", IRIS_ANNOTATIONS]
        doc, _ = self.cluster(args + ["--cells", "vector"], source=IRIS_PETALS)
        root = ElementTree.parse(self.path("map.svg")).getroot()

        def spans(rects, axis):
            key, size = ("x", "width") if axis == "x" else ("y", "height")
            return sorted({(round(float(r.get(key)), 6),
                            round(float(r.get(key)) + float(r.get(size)), 6)) for r in rects})

        cells = group(root, "cells").findall(SVG + "rect")
        for axis, tree in (("x", doc["column_tree"]), ("y", doc["row_tree"])):
            slots = spans(cells, axis)
            self.assertEqual(len(slots), len(tree["order"]))
            # The SVG writes 2 decimals: abutting cells may overlap by 0.01.
            steps = [round(b[0] - a[1], 1) + 0.0 for a, b in zip(slots, slots[1:])]
            clusters = len(set(tree["membership"]))
            self.assertEqual(sorted(steps),
                             [0.0] * (len(steps) - clusters + 1) + [5.0] * (clusters - 1), axis)
            # A gap lies exactly where the leaf order passes to the next cluster.
            members = [tree["membership"][k - 1] for k in tree["order"]]
            self.assertEqual([step > 0 for step in steps],
                             [a != b for a, b in zip(members, members[1:])], axis)
        # Rectangles end at the cells' edges; the track's bars and the labels
        # follow the rows' slots.
        edges = {e for span in spans(cells, "x") + spans(cells, "y") for e in span}
        for r in group(root, "clusters").findall(SVG + "rect"):
            x, y = float(r.get("x")), float(r.get("y"))
            for edge in (x, y, x + float(r.get("width")), y + float(r.get("height"))):
                self.assertLessEqual(min(abs(edge - e) for e in edges), 0.02, edge)
        track = group(root, "row-annotation-Species").findall(SVG + "rect")
        self.assertEqual(spans(track, "y"), spans(cells, "y"))

        # The cell image, in a PNG of the same layout: the gap rows are
        # background, the cells keep their colours.
        try:
            from PIL import Image
        except ImportError:
            return
        result = run(args + ["--cells", "image", "-o", self.path("image.png"), IRIS_PETALS])
        self.assertEqual(result.returncode, 0, result.stderr)
        image = Image.open(self.path("image.png")).convert("RGB")
        rows = spans(cells, "y")
        left, right = spans(cells, "x")[0]
        x = int((left + right) / 2)  # clear of the rectangles' outlines
        fills = {(round(float(r.get("y")), 6), round(float(r.get("x")), 6)): r.get("fill")
                 for r in cells}
        for top, bottom in rows:
            self.assertEqual("#%02x%02x%02x" % image.getpixel((x, int((top + bottom) / 2))),
                             fills[(top, left)])
        for (_, end), (start, _) in zip(rows, rows[1:]):
            if start - end > 2:
                self.assertEqual(image.getpixel((x, int((start + end) / 2))), (255, 255, 255))

    def test_notes_stay_inside_a_fixed_height(self):
        # The layers add notes after the layout (numbers left out, chosen
        # labels made smaller); a fixed height must keep room for them.
        for height in ("400", "700"):
            with self.subTest(height=height):
                result = run(["-q", "--height", height, "--numbers", "--label-rows",
                              "Alabama,Ohio", "-o", self.path("fixed.svg"), USARRESTS])
                self.assertEqual(result.returncode, 0, result.stderr)
                root = ElementTree.parse(self.path("fixed.svg")).getroot()
                self.assertEqual(float(root.get("height")), float(height))
                notes = group(root, "notes").findall(SVG + "text")
                self.assertIn("numbers in cells left out", " ".join(t.text for t in notes))
                for note in notes:
                    self.assertLessEqual(float(note.get("y")), float(height) - 4, note.text)

    def test_numbers_in_cells_follow_the_leaf_order(self):
        self.cluster(["-q", "--scale", "column", "--numbers", "--number-format", "%+.1e|"])
        with open(self.path("map.csv")) as f:
            table = list(csv.reader(f))
        root = ElementTree.parse(self.path("map.svg")).getroot()
        texts = [t.text for t in group(root, "cell-numbers").findall(SVG + "text")]
        rows, cols = len(table) - 1, len(table[0]) - 1
        # Cells go column by column, each from the top row down.
        self.assertEqual(texts, ["%+.1e|" % float(table[1 + i][1 + j])
                                 for j in range(cols) for i in range(rows)])
        # Missing cells are left empty, in every format.
        gaps = self.write("gaps.csv", "id,a,b,c\nr1,1,NA,3\nr2,4,5,\nr3,7,8,9\nr4,2,1,5\n")
        for fmt in ("svg", "pdf"):
            with self.subTest(missing_in=fmt):
                out = self.path("gaps." + fmt)
                result = run(["-q", "--independent", "--numbers", "--format", fmt, "-o", out,
                              gaps])
                self.assertEqual(result.returncode, 0, result.stderr)
                if fmt == "svg":
                    root = ElementTree.parse(out).getroot()
                    texts = [t.text for t in group(root, "cell-numbers").findall(SVG + "text")]
                    self.assertEqual(len(texts), 10)
                elif shutil.which("pdftotext"):
                    texts = subprocess.run(["pdftotext", out, "-"], capture_output=True,
                                           text=True).stdout.split()
                self.assertNotIn("nan", " ".join(texts).lower())
        # Cells too small for numbers: left out, and said so.
        lines = ["name," + ",".join(f"c{j}" for j in range(30))]
        lines += [f"r{i}," + ",".join(str((i * j) % 7) for j in range(30)) for i in range(400)]
        _, result = self.cluster(["--numbers"], source=self.write("many.csv", "\n".join(lines)))
        self.assertIn("numbers in cells left out", result.stderr)
        root = ElementTree.parse(self.path("map.svg")).getroot()
        self.assertIsNone(group(root, "cell-numbers"))

    def test_separators_in_labels_are_drawn_on_one_line(self):
        # Pango breaks lines at U+2028, U+2029 and NEL; labels stay one line.
        if shutil.which("pdftotext") is None:
            self.skipTest("pdftotext missing (Debian package poppler-utils)")
        names = ["top\u2028bottom", "para\u2029graph", "next\u0085line", "plain"]
        text = "id,a,b,c\n" + "".join(f'"{n}",{i},{i * i % 5},{7 - i}\n'
                                       for i, n in enumerate(names))
        source = self.write("separators.csv", text)
        for fmt in ("pdf", "png"):
            out = self.path("separators." + fmt)
            result = run(["-q", "--format", fmt, "-o", out, source])
            self.assertEqual(result.returncode, 0, result.stderr)
        shown = subprocess.run(["pdftotext", "-raw", self.path("separators.pdf"), "-"],
                               capture_output=True, text=True).stdout.split("\n")
        for drawn in ("top?bottom", "para?graph", "next?line"):
            self.assertIn(drawn, shown)

    def test_long_notes_wrap_inside_the_picture(self):
        names = self.write("names.txt", "Alabama\n" + "".join(
            "x" * 60 + f"{i}\n" for i in range(8)) + "y" * 400 + "\n")
        for args in ([], ["--width", "500"], ["--width", "500", "--height", "700"]):
            with self.subTest(args=args):
                self.cluster(["-q", "--label-rows", "@" + names] + args)
                root = ElementTree.parse(self.path("map.svg")).getroot()
                width = float(root.get("width").rstrip("px"))
                lines = [t.text for t in group(root, "notes").findall(SVG + "text")]
                self.assertGreater(len(lines), 5)
                self.assertIn("y" * 20, " ".join(lines))
                for line in lines:
                    # DejaVu Sans at 11: no glyph here is narrower than 0.5 em.
                    self.assertLessEqual(len(line) * 11 * 0.5, width, line)

    def test_chosen_labels_on_a_map_of_5000_rows(self):
        lines = ["name," + ",".join(f"c{j}" for j in range(8))]
        for i in range(5000):
            lines.append(f"g{i}," + ",".join(str((i * 7919 + j * 104729) % 1000 / 100 + (i % 3) * 5)
                                              for j in range(8)))
        source = self.write("big.csv", "\n".join(lines) + "\n")
        chosen = ["g0", "g1", "g2", "g3", "g3000", "g4999", "g17", "g18"]
        names = self.write("chosen.txt", "\n".join(chosen) + "\n")
        for given in (",".join(chosen), "@" + names):
            with self.subTest(given=given[:10]):
                _, result = self.cluster(["--label-rows", given, "--label-cols", "c1,c5"],
                                         source=source)
                root = ElementTree.parse(self.path("map.svg")).getroot()
                rows = [t.text for t in group(root, "row-labels").findall(SVG + "text")]
                self.assertEqual(sorted(rows), sorted(chosen))
                cols = [t.text for t in group(root, "column-labels").findall(SVG + "text")]
                self.assertEqual(sorted(cols), ["c1", "c5"])
                # Each label at least a font size from the next: none overlaps.
                texts = group(root, "row-labels").findall(SVG + "text")
                ys = sorted(float(t.get("y")) for t in texts)
                font = float(texts[0].get("font-size"))
                self.assertTrue(all(b - a >= font for a, b in zip(ys, ys[1:])), ys)
                # g0 to g3 are neighbours: some of them had to move, with a
                # leader line each; labels left at their rows need none.
                leaders = group(root, "row-labels-leaders").findall(SVG + "path")
                self.assertTrue(2 <= len(leaders) <= len(chosen), len(leaders))
                self.assertNotIn("labels left out", result.stderr)


class SideInputTest(Workspace):
    """Label, annotation and colour files are read as the matrix is: the
    same line cap, byte-order mark, and messages with control bytes
    escaped."""

    def refused(self, args, message):
        result = subprocess.run([BINARY, "-q", "-o", self.path("x.svg")] + args + [USARRESTS],
                                capture_output=True, timeout=60)
        self.assertEqual(result.returncode, 2, result.stderr)
        self.assertIn(message.encode(), result.stderr)
        for byte in (b"\x1b", b"\x07"):
            self.assertNotIn(byte, result.stderr)
        self.assertFalse(os.path.exists(self.path("x.svg")))
        return result

    def test_side_inputs_are_held_to_the_input_rules(self):
        escape_name = self.path("n\x1b]0;title\x07.txt")
        with open(escape_name, "w") as f:
            f.write("Atlantis\n")
        annotations = self.write("ann.csv", "state,region\nMaine,a\nMaine\x1b[2J,b\n"
                                 "Maine\x1b[2J,c\n")
        states = self.write("states.csv", "state,region\nMaine,north\n")
        cases = [
            (["--label-rows", "@/dev/zero"], "/dev/zero:1: a line longer than"),
            (["--label-rows", "@" + escape_name], "n\\x1b]0;title\\x07.txt: none of its 1"),
            (["--row-annotations", annotations], "'Maine\\x1b[2J' is annotated twice"),
            # Not a colour, and not clearly a header: a mistake, not a line to skip.
            (["--row-annotations", states, "--annotation-colors",
              self.write("c1.csv", "region,north,red\n")], "a colour #rrggbb, not 'red'"),
            (["--row-annotations", states, "--annotation-colors",
              self.write("c2.csv", "track,category,hex\nregion,north,#ff0000\n")],
             "not 'hex'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                started = time.monotonic()
                self.refused(args, message)
                self.assertLess(time.monotonic() - started, 30)

    def test_side_inputs_accepted_as_the_matrix_would_be(self):
        bom = self.write("names.txt", "\ufeffAlabama\r\nTexas\r\n")
        states = self.write("states.csv", "\ufeffstate,region\nMaine,north\nTexas,south\n")
        colours = self.write("colours.csv", "track,category,Colour\nregion,north,#ff0000\n")
        _, result = self.cluster(["--label-rows", "@" + bom, "--row-annotations", states,
                                  "--annotation-colors", colours])
        self.assertNotIn("match no", result.stderr)


class CheckedOptionsTest(Workspace):
    def test_annotations_with_unknown_names_are_reported(self):
        text = "state,region,score\nMaine,north,1\nTexas,south,2\nAtlantis,sea,3\nNarnia,,4\n"
        path = self.write("states.csv", text)
        _, result = self.cluster(["--row-annotations", path])
        self.assertIn("2 of 4 names match no row of the matrix: 'Atlantis', 'Narnia'", result.stderr)
        # The iris tracks against a matrix of the same flowers: nothing unknown.
        _, result = self.cluster(["--row-annotations", IRIS_ANNOTATIONS], source=IRIS_PETALS)
        self.assertNotIn("match no", result.stderr)

    def test_refusals_name_the_problem_and_write_nothing(self):
        states = self.write("states.csv", "state,region\nMaine,north\n")
        nobody = self.write("nobody.csv", "state,region\nAtlantis,sea\n")
        ragged = self.write("ragged.csv", "state,region\nMaine,north,x\n")
        colours = self.write("colours.csv", "region,south,#ff0000\n")
        names = self.write("names.txt", "Atlantis\n")
        cases = [
            (["--colormap", "jet"], "unknown colour map 'jet'"),
            (["--vmin", "5", "--vmax", "5"], "vmin below vmax"),
            (["--vmin", "inf"], "--vmin needs a finite number"),
            (["--vmin", "1000"], "vmin below vmax"),
            (["--robust", "--no-robust"], "excludes"),
            (["--number-format", "%s"], "'s' is not a conversion for numbers"),
            (["--number-format", "%n%f"], "--number-format"),
            (["--number-format", "%.2f%f"], "only one conversion"),
            (["--gaps", "diagonal"], "--gaps takes rows, columns, both or none"),
            (["--label-chars", "0"], "--label-chars needs a number from 1 to 1000"),
            (["--label-chars", "2.5"], "whole number"),
            (["--row-annotations", nobody], "none of its 1 names is one of the rows"),
            (["--row-annotations", ragged], "ragged row"),
            (["--row-annotations", self.path("missing.csv")], "cannot open"),
            (["--row-annotations", states, "--annotation-colors", colours],
             "no categorical track 'region' has a category 'south'"),
            (["--label-rows", "Atlantis,Narnia"], "none of its 2 names is one of the rows"),
            (["--label-rows", "@" + names], "none of its 1 names"),
            (["--label-cols", "Maine"], "is one of the columns"),
            (["--label-rows", "Maine,,Texas"], "an empty name"),
            (["--row-newick", "-", "-o", "-"], "only one output can go to standard output"),
            # A prefix that is a folder would make hidden files in it.
            (["--cdt", self.dir + "/", "-o", self.path("x.svg")], "names a folder"),
            (["--cdt", self.dir + "/.", "-o", self.path("x.svg")], "names a folder"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                before = set(os.listdir(self.dir))
                result = run(args + ["--row-newick", self.path("out.nwk"), "--cdt",
                                     self.path("out"), USARRESTS]
                             if "-o" not in args else args + [USARRESTS])
                self.assertEqual(result.returncode, 2, result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(set(os.listdir(self.dir)), before)

    def test_an_unwritable_export_leaves_no_output(self):
        result = run(["-o", self.path("map.svg"), "--cdt", self.path("no/such/dir/map"), USARRESTS])
        self.assertEqual(result.returncode, 1)
        self.assertIn("cannot write", result.stderr)
        self.assertEqual(os.listdir(self.dir), [])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
