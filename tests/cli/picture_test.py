# SPDX-License-Identifier: MIT
"""The heat map in every format, as users open it: the SVG parses and
rsvg-convert renders it, the PNG decodes at its stated size, the PDF is
valid for pdfinfo and renders with pdftoppm; the cell image holds each
cell's colour, reduced by the documented rule; formats are chosen by the
output's extension or --format, and refused otherwise before any output.

    picture_test.py HEATCLUST_BINARY PROJECT_DIR [--light]

--light (sanitizer builds) leaves out the 2,000 x 2,000 and 20,000 x 20
matrices, whose clustering alone takes seconds in the plain build.
"""
import base64
import io
import json
import math
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ElementTree

try:
    from PIL import Image
except ImportError:
    print("SKIP: PIL is missing (Debian package python3-pil)")
    sys.exit(77)

BINARY = os.path.abspath(sys.argv[1])
PROJECT = os.path.abspath(sys.argv[2])
LIGHT = "--light" in sys.argv[3:]
USARRESTS = os.path.join(PROJECT, "data", "usarrests.csv")
SVG = "{http://www.w3.org/2000/svg}"
XLINK = "{http://www.w3.org/1999/xlink}"
TOOLS = {"rsvg-convert": "librsvg2-bin", "pdfinfo": "poppler-utils",
         "pdftoppm": "poppler-utils", "pdfimages": "poppler-utils"}

# The documented default colour map: ColorBrewer's RdBu reversed, blue for
# low values, as published (8-bit sRGB).
RDBU_R = [(5, 48, 97), (33, 102, 172), (67, 147, 195), (146, 197, 222), (209, 229, 240),
          (247, 247, 247), (253, 219, 199), (244, 165, 130), (214, 96, 77), (178, 24, 43),
          (103, 0, 31)]


def channel(c):
    if not c > 0:
        return 0
    if c >= 1:
        return 255
    return int(math.floor(c * 255 + 0.5))


def colour(value, scale):
    """The default map at the value's place on the scale (low, high, centre)."""
    low, high, centre = scale
    v = min(max(value, low), high)
    if centre is not None:
        spread = max(high - centre, centre - low)
        t = 0.5 + (v - centre) / spread / 2 if spread > 0 else 0.5
    else:
        t = (v - low) / (high - low) if high > low else 0.5
    scaled = t * (len(RDBU_R) - 1)
    k = min(int(math.floor(scaled)), len(RDBU_R) - 2)
    f = scaled - k
    return tuple(channel((a + (b - a) * f) / 255) for a, b in zip(RDBU_R[k], RDBU_R[k + 1]))


def run(args, cwd=None):
    return subprocess.run([BINARY] + args, capture_output=True, timeout=300, cwd=cwd)


def random_table(rows, cols, seed):
    """A matrix with blocks, so the picture has structure to look at."""
    rng = random.Random(seed)
    lines = ["name," + ",".join(f"c{j}" for j in range(cols))]
    for i in range(rows):
        shift = 2.0 if i < rows // 3 else -1.0 if i > rows // 2 else 0.0
        values = (rng.gauss(shift if j < cols // 2 else 0.0, 1) for j in range(cols))
        lines.append(f"r{i}," + ",".join(f"{v:.5f}" for v in values))
    return "\n".join(lines) + "\n"


def group(root, name):
    found = [g for g in root.iter(SVG + "g") if g.get("id") == name]
    return found[0] if found else None


def embedded_image(root):
    """The cell image of an SVG, decoded, with its place in the picture."""
    image = group(root, "cells").find(SVG + "image")
    href = image.get(XLINK + "href")
    prefix = "data:image/png;base64,"
    assert href.startswith(prefix), href[:40]
    picture = Image.open(io.BytesIO(base64.b64decode(href[len(prefix):]))).convert("RGB")
    box = [float(image.get(k)) for k in ("x", "y", "width", "height")]
    return picture, box


def read_ordered(path):
    """The --csv output: the matrix as drawn, rows and columns in leaf order."""
    with open(path) as f:
        lines = [line.rstrip("\n").split(",") for line in f]
    return [[float(v) for v in line[1:]] for line in lines[1:]]


def percentile(ordered, p):
    """numpy's default (linear) percentile of an ascending list."""
    position = p / 100 * (len(ordered) - 1)
    k = int(math.floor(position))
    if k + 1 >= len(ordered):
        return ordered[-1]
    return ordered[k] + (ordered[k + 1] - ordered[k]) * (position - k)


def scale_of(values, scaled):
    """The documented default scale: the 2nd and 98th percentiles as limits,
    centred at 0 for z-scores."""
    flat = sorted(v for row in values for v in row)
    return percentile(flat, 2), percentile(flat, 98), (0.0 if scaled else None)


def expected_pixel(values, px, py, columns, rows, scale):
    """The documented reduction: pixel p of P over n slots covers slots
    floor(p n / P) .. floor((p + 1) n / P) - 1; the mean, then coloured."""
    n, m = len(values), len(values[0])
    r0, r1 = py * n // rows, (py + 1) * n // rows
    c0, c1 = px * m // columns, (px + 1) * m // columns
    cells = [values[i][j] for i in range(r0, r1) for j in range(c0, c1)]
    return colour(sum(cells) / len(cells), scale)


def load(path):
    with Image.open(path) as image:
        return image.convert("RGB")


def close(a, b, tolerance=1):
    return all(abs(x - y) <= tolerance for x, y in zip(a, b))


class Workspace(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="heatclust-picture-")
        self.out = os.path.join(self.dir, "out")
        os.mkdir(self.out)

    def tearDown(self):
        shutil.rmtree(self.dir)

    def need(self, *tools):
        for tool in tools:
            if shutil.which(tool) is None:
                self.skipTest(f"{tool} missing (Debian package {TOOLS[tool]})")

    def table(self, name, rows, cols, seed=1):
        path = os.path.join(self.dir, name)
        if not os.path.exists(path):
            with open(path, "w") as f:
                f.write(random_table(rows, cols, seed))
        return path

    def draw_all(self, source, extra=(), stem="map"):
        """SVG, PNG and PDF of one input, two runs at a time (a 20,000-row
        clustering holds 1.6 GB); the --csv of the SVG run gives the matrix
        as drawn."""
        paths = {ext: os.path.join(self.out, f"{stem}.{ext}") for ext in ("svg", "png", "pdf")}
        csv = os.path.join(self.out, f"{stem}.csv")
        commands = [[BINARY, "-q", *extra, "-o", path, source] for path in paths.values()]
        commands[0][1:1] = ["--csv", csv]
        for batch in (commands[:2], commands[2:]):
            runs = [subprocess.Popen(command, stderr=subprocess.PIPE) for command in batch]
            for process in runs:
                _, stderr = process.communicate(timeout=300)
                self.assertEqual(process.returncode, 0, stderr.decode())
        return paths, csv

    def check_renders(self, paths):
        """Each file opens in the tools users have; returns the decoded PNG
        and the SVG's root."""
        self.need("rsvg-convert", "pdfinfo", "pdftoppm")
        root = ElementTree.parse(paths["svg"]).getroot()
        width, height = float(root.get("width")), float(root.get("height"))
        png = load(paths["png"])
        self.assertEqual(png.size, (math.ceil(width), math.ceil(height)))

        rendered = os.path.join(self.out, "svg-rendered.png")
        subprocess.run(["rsvg-convert", paths["svg"], "-o", rendered], check=True, timeout=120)
        svg_render = load(rendered)
        self.assertEqual(svg_render.size, png.size)

        info = subprocess.run(["pdfinfo", paths["pdf"]], capture_output=True, text=True,
                              check=True, timeout=60).stdout
        page = re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", info)
        self.assertAlmostEqual(float(page.group(1)), width * 0.75, delta=0.01)
        self.assertAlmostEqual(float(page.group(2)), height * 0.75, delta=0.01)
        self.assertRegex(info, r"Pages:\s+1\n")
        prefix = os.path.join(self.out, "pdf-rendered")
        subprocess.run(["pdftoppm", "-png", "-r", "96", "-singlefile", paths["pdf"], prefix],
                       check=True, timeout=120)
        pdf_render = load(prefix + ".png")
        self.assertLessEqual(abs(pdf_render.size[0] - png.size[0]), 1)
        # Not blank: the map's colours are there.
        self.assertGreater(len(pdf_render.getcolors(1 << 24)), 50)
        return png, svg_render, pdf_render, root


class FormatsTest(Workspace):
    def test_format_follows_extension_or_flag(self):
        cases = [  # (output name, extra arguments, expected leading bytes)
            ("map.svg", [], b"<?xml"),
            ("map.png", [], b"\x89PNG\r\n\x1a\n"),
            ("MAP.PDF", [], b"%PDF-"),
            ("map.svg", ["--format", "png"], b"\x89PNG"),
            ("map.data", ["--format", "pdf"], b"%PDF-"),
            ("map.html", [], b"<!DOCTYPE html>"),
        ]
        for name, extra, magic in cases:
            with self.subTest(name=name, extra=extra):
                path = os.path.join(self.out, name)
                result = run(["-q", *extra, "-o", path, USARRESTS])
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                with open(path, "rb") as f:
                    self.assertEqual(f.read(len(magic)), magic)
                os.remove(path)
        result = run(["-q", "--format", "png", "-o", "-", USARRESTS])
        self.assertEqual((result.returncode, result.stdout[:4]), (0, b"\x89PNG"))
        # Without -o the picture goes beside the input, named for its format.
        source = os.path.join(self.dir, "arrests.csv")
        shutil.copy(USARRESTS, source)
        self.assertEqual(run(["-q", "--format", "pdf", source]).returncode, 0)
        self.assertTrue(os.path.exists(os.path.join(self.dir, "arrests.pdf")))

    def test_refused_before_any_output(self):
        cases = [  # (arguments, status, message part)
            (["-o", "map.txt"], 2, "cannot tell the picture's format from 'map.txt'"),
            (["-o", "map"], 2, "cannot tell the picture's format"),
            (["--format", "gif", "-o", "map.svg"], 2, "--format takes svg, png, pdf or html"),
            (["--cells", "dots", "-o", "map.svg"], 2, "--cells takes auto, vector or image"),
            (["--width", "50", "-o", "map.png"], 2, "--width needs a number from 200 to 30000"),
            (["--dpi", "0", "-o", "map.png"], 2, "--dpi needs a number from 10 to 1200"),
            (["--width", "200", "-o", "map.png"], 2, "--width 200 leaves no room for the heat map"),
            (["--width", "30000", "--dpi", "1200", "-o", "map.png"], 2, "more than 32767 a side"),
            (["--width", "20000", "--height", "20000", "-o", "map.png"], 2,
             "more than 268435456 in all"),
        ]
        for args, status, message in cases:
            with self.subTest(args=args):
                result = run(["-q", *args, USARRESTS], cwd=self.out)
                self.assertEqual(result.returncode, status, result.stderr.decode())
                self.assertIn(message, result.stderr.decode())
                self.assertEqual(result.stdout, b"")
                self.assertEqual(os.listdir(self.out), [], "output left behind")


    def test_a_failed_write_is_reported_in_every_format(self):
        if not os.path.exists("/dev/full"):
            self.skipTest("no /dev/full")
        for name in ("svg", "png", "pdf"):
            with self.subTest(name), open("/dev/full", "wb") as full:
                result = subprocess.run([BINARY, "-q", "--format", name, "-o", "-", USARRESTS],
                                        stdout=full, stderr=subprocess.PIPE, timeout=60)
                self.assertEqual(result.returncode, 1, result.stderr.decode())
                self.assertRegex(result.stderr.decode(), r"^heatclust: cannot write")


class ShapesTest(Workspace):
    """Every format at every shape the defaults must serve."""

    def check_shape(self, source, rows, cols, scaled=False):
        extra = ["--scale", "column"] if scaled else []
        paths, csv = self.draw_all(source, extra)
        png, svg_render, pdf_render, root = self.check_renders(paths)
        values = read_ordered(csv)
        self.assertEqual((len(values), len(values[0])), (rows, cols))
        scale = scale_of(values, scaled)
        cells = group(root, "cells")
        if rows * cols <= 10000:
            self.assertEqual(len(cells.findall(SVG + "rect")), rows * cols)
            boxes = [[float(r.get(k)) for k in ("x", "y", "width", "height")]
                     for r in cells.findall(SVG + "rect")]
            x0, y0 = boxes[0][:2]
            w, h = boxes[0][2:]
            box = (x0, y0, w * cols, h * rows)
            grid = (cols, rows)
        else:
            image, box = embedded_image(root)
            self.assertEqual(cells.findall(SVG + "rect"), [])
            # One pixel per cell up to the map's size in pixels, fewer beyond.
            grid = (min(cols, math.floor(box[2] + 0.5)), min(rows, math.floor(box[3] + 0.5)))
            self.assertEqual(image.size[0] % grid[0], 0)
            self.assertEqual(image.size[1] % grid[1], 0)
        # Sampled pixel centres hold the colour the reduction rule gives, in
        # the PNG and in both renderings of the vector formats.
        rng = random.Random(7)
        samples = [(rng.randrange(grid[0]), rng.randrange(grid[1])) for _ in range(60)]
        for px, py in samples:
            expected = expected_pixel(values, px, py, grid[0], grid[1], scale)
            x = int(box[0] + (px + 0.5) * box[2] / grid[0])
            y = int(box[1] + (py + 0.5) * box[3] / grid[1])
            self.assertTrue(close(png.getpixel((x, y)), expected), (px, py, "png"))
            self.assertTrue(close(svg_render.getpixel((x, y)), expected, 2), (px, py, "svg"))
            if box[2] / grid[0] >= 3 and box[3] / grid[1] >= 3:
                # Renderers resample sub-cell images their own way.
                self.assertTrue(close(pdf_render.getpixel((x, y)), expected, 2), (px, py, "pdf"))
        for name in ("column-dendrogram", "row-dendrogram", "legend", "clusters"):
            self.assertIsNotNone(group(root, name), name)
        return root

    def test_bundled_data(self):
        root = self.check_shape(USARRESTS, 50, 4, scaled=True)
        self.assertEqual(len(group(root, "row-labels").findall(SVG + "text")), 50)
        # Colour belongs to the branches; rectangles are neutral outlines.
        strokes = {r.get("stroke") for r in group(root, "clusters").findall(SVG + "rect")}
        self.assertEqual(strokes, {"#202020"})

    def test_four_by_four(self):
        self.check_shape(self.table("tiny.csv", 4, 4), 4, 4)

    def test_a_dimension_without_a_tree_has_no_dendrogram(self):
        svg = os.path.join(self.out, "no-tree.svg")
        result = run(["-q", "--no-row-tree", "-o", svg, USARRESTS])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        root = ElementTree.parse(svg).getroot()
        self.assertIsNone(group(root, "row-dendrogram"))
        self.assertEqual(len(group(root, "column-dendrogram").findall(SVG + "path")), 3 + 1)

    @unittest.skipIf(LIGHT, "large shapes run in the plain build")
    def test_two_thousand_square(self):
        root = self.check_shape(self.table("square.csv", 2000, 2000), 2000, 2000)
        notes = " ".join(t.text for t in group(root, "notes").findall(SVG + "text"))
        self.assertIn("row labels left out", notes)
        self.assertIn("column labels left out", notes)

    @unittest.skipIf(LIGHT, "large shapes run in the plain build")
    def test_twenty_thousand_by_twenty(self):
        root = self.check_shape(self.table("tall.csv", 20000, 20), 20000, 20)
        self.assertEqual(len(group(root, "column-labels").findall(SVG + "text")), 20)


class LargeTreeTest(Workspace):
    """A tree of 100,000 rows (single linkage, from the data) drawn at the
    picture's resolution: segments snapped to pixels and merged per colour,
    so the files stay small, and every format opens: rsvg-convert,
    pdftoppm and Chromium. (200,000 rows take about 90 s to cluster on
    two cores; docs/measurements.md has that size.)"""

    @unittest.skipIf(LIGHT, "large shapes run in the plain build")
    def test_a_tree_of_100000_rows_opens_everywhere_and_stays_small(self):
        paths, _ = self.draw_all(self.table("tree.csv", 100000, 10),
                                 ["--independent", "-m", "single"])
        png, svg_render, _, root = self.check_renders(paths)
        self.assertLess(os.path.getsize(paths["svg"]), 3_000_000)
        self.assertLess(os.path.getsize(paths["pdf"]), 3_000_000)
        tree = group(root, "row-dendrogram")
        marks = [p for p in tree.findall(SVG + "path") if p.get("class") == "merges"]
        segments = sum(p.get("d").count("M") for p in marks)
        self.assertGreater(segments, 100)
        self.assertLess(segments, 20000)
        # The tree is drawn: its box is not blank in the PNG or the SVG's rendering.
        points = [float(v) for p in marks for v in re.findall(r"[-\d.]+", p.get("d"))]
        xs, ys = points[0::2], points[1::2]
        box = (int(min(xs)), int(min(ys)), int(max(xs)) + 1, int(max(ys)) + 1)
        for image in (png, svg_render):
            inked = [c for c in image.crop(box).getdata() if c[:3] != (255, 255, 255)]
            self.assertGreater(len(inked), (box[3] - box[1]) // 2)
        node = shutil.which("node")
        page_dir = os.path.join(PROJECT, "tests", "page")
        if node is None or shutil.which("chromium") is None or not os.path.isdir(
                os.path.join(page_dir, "node_modules", "playwright-core")):
            self.skipTest("node, chromium or playwright-core missing: Chromium not checked")
        shot = os.path.join(self.out, "chromium.png")
        result = subprocess.run([node, "open_file.mjs", paths["svg"], shot, str(png.size[0]),
                                 str(png.size[1])], cwd=page_dir, capture_output=True,
                                text=True, timeout=180)
        self.assertEqual(result.returncode, 0, result.stderr)
        loaded = json.loads(result.stdout)
        self.assertEqual(loaded["errors"], [])
        self.assertAlmostEqual(loaded["width"], png.size[0], delta=1)
        self.assertGreater(len(load(shot).getcolors(1 << 24)), 50)


class CellImageTest(Workspace):
    def test_image_and_vector_cells_agree(self):
        vector = os.path.join(self.out, "vector.svg")
        image = os.path.join(self.out, "image.svg")
        image_png = os.path.join(self.out, "image.png")
        for args in (["--cells", "vector", "-o", vector], ["--cells", "image", "-o", image],
                     ["--cells", "image", "-o", image_png]):
            self.assertEqual(run(["-q", "--scale", "row", *args, USARRESTS]).returncode, 0)
        rects = group(ElementTree.parse(vector).getroot(), "cells").findall(SVG + "rect")
        embedded, box = embedded_image(ElementTree.parse(image).getroot())
        png = load(image_png)
        for rect in rects:
            x, y, w, h = (float(rect.get(k)) for k in ("x", "y", "width", "height"))
            fill = tuple(int(rect.get("fill")[k:k + 2], 16) for k in (1, 3, 5))
            cx, cy = x + w / 2, y + h / 2
            ex = int((cx - box[0]) / box[2] * embedded.size[0])
            ey = int((cy - box[1]) / box[3] * embedded.size[1])
            self.assertEqual(embedded.getpixel((ex, ey)), fill)
            self.assertEqual(png.getpixel((int(cx), int(cy))), fill)

    def test_missing_cells_are_grey_in_both_layers_and_left_out_of_means(self):
        path = os.path.join(self.dir, "gaps.csv")
        with open(path, "w") as f:
            f.write("id,a,b,c\nr1,1,NA,5\nr2,2,4,\nr3,NaN,1,0\nr4,3,3,3\n")
        grey = (0x80, 0x80, 0x80)
        vector = os.path.join(self.out, "gaps-vector.svg")
        image = os.path.join(self.out, "gaps-image.svg")
        for cells, out in (("vector", vector), ("image", image)):
            result = run(["-q", "--independent", "--cells", cells, "-o", out, path])
            self.assertEqual(result.returncode, 0, result.stderr.decode())
        fills = [r.get("fill") for r in group(ElementTree.parse(vector).getroot(), "cells")
                 .findall(SVG + "rect")]
        self.assertEqual(fills.count("#808080"), 3)
        embedded, _ = embedded_image(ElementTree.parse(image).getroot())
        colours = [c for _, c in embedded.getcolors(1 << 24)]
        self.assertIn(grey, colours)
        # The range ignores the missing cells: both ends of the map appear.
        self.assertIn(RDBU_R[0], colours)
        self.assertIn(RDBU_R[-1], colours)

    def test_reduced_image_is_the_mean_of_the_cells_each_pixel_covers(self):
        self.need("pdfimages")
        source = self.table("reduce.csv", 500, 310, seed=4)
        paths, csv = self.draw_all(source, ["--width", "400", "--height", "500"])
        values = read_ordered(csv)
        scale = scale_of(values, False)
        root = ElementTree.parse(paths["svg"]).getroot()
        embedded, box = embedded_image(root)
        self.assertEqual(embedded.size, (math.floor(box[2] + 0.5), math.floor(box[3] + 0.5)))
        self.assertLess(embedded.size[0], 310)
        self.assertLess(embedded.size[1], 500)
        # The PDF embeds the same pixels.
        subprocess.run(["pdfimages", "-png", paths["pdf"], os.path.join(self.out, "pdf")],
                       check=True, timeout=60)
        from_pdf = load(os.path.join(self.out, "pdf-000.png"))
        self.assertEqual(from_pdf.tobytes(), embedded.tobytes())
        columns, rows = embedded.size
        for py in range(0, rows, 7):
            for px in range(0, columns, 5):
                expected = expected_pixel(values, px, py, columns, rows, scale)
                self.assertTrue(close(embedded.getpixel((px, py)), expected), (px, py))


    def test_every_thread_count_writes_the_same_bytes(self):
        """The cell image in bands and the page's data in pieces, each on
        its own thread: the files do not depend on the count. Gaps split
        the image into blocks; missing cells are left out of means."""
        source = os.path.join(self.dir, "threads.csv")
        rng = random.Random(27)
        with open(source, "w") as f:
            f.write("name," + ",".join(f"c{j}" for j in range(700)) + "\n")
            for i in range(900):
                cells = ("NA" if rng.random() < 0.01 else f"{rng.gauss(i % 3, 1):.4f}"
                         for _ in range(700))
                f.write(f"r{i}," + ",".join(cells) + "\n")
        for ext, extra in (("png", ["--dpi", "300"]), ("svg", []), ("html", []),
                           ("png", ["--gaps", "both"])):
            with self.subTest(ext=ext, extra=extra):
                written = []
                for threads in (1, 2, 3, 8):
                    out = os.path.join(self.out, f"t{threads}.{ext}")
                    result = run(["-q", "--threads", str(threads), *extra, "-o", out, source])
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                    with open(out, "rb") as f:
                        written.append(f.read())
                for threads, data in zip((2, 3, 8), written[1:]):
                    self.assertTrue(data == written[0], f"{threads} threads differ")


class SizeTest(Workspace):
    def test_width_and_height_fix_the_whole_picture(self):
        cases = [  # (rows, cols, width, height)
            (4, 4, 400, 300), (50, 4, 900, 1400), (300, 300, 1000, 800), (3000, 12, 700, 2400)]
        for rows, cols, width, height in cases:
            with self.subTest(shape=(rows, cols)):
                source = self.table(f"t{rows}x{cols}.csv", rows, cols)
                png = os.path.join(self.out, "sized.png")
                svg = os.path.join(self.out, "sized.svg")
                for path in (png, svg):
                    result = run(["-q", "--width", str(width), "--height", str(height), "-o", path,
                                  source])
                    self.assertEqual(result.returncode, 0, result.stderr.decode())
                self.assertEqual(load(png).size, (width, height))
                root = ElementTree.parse(svg).getroot()
                self.assertEqual((float(root.get("width")), float(root.get("height"))),
                                 (width, height))
                # Nothing drawn outside the picture.
                for text in root.iter(SVG + "text"):
                    if text.get("transform") is None:
                        self.assertLessEqual(float(text.get("y")), height)

    def test_dpi_sets_png_pixels_not_the_layout(self):
        plain = os.path.join(self.out, "plain.png")
        sharp = os.path.join(self.out, "sharp.png")
        self.assertEqual(run(["-q", "-o", plain, USARRESTS]).returncode, 0)
        self.assertEqual(run(["-q", "--dpi", "192", "-o", sharp, USARRESTS]).returncode, 0)
        plain, sharp = load(plain), load(sharp)
        w, h = plain.size
        self.assertEqual(sharp.size, (2 * w, 2 * h))
        # The sharp picture is the plain one with each pixel doubled, up to
        # antialiasing at edges.
        small = sharp.resize((w, h), Image.NEAREST)
        same = sum(a == b for a, b in zip(small.getdata(), plain.getdata()))
        self.assertGreater(same / (w * h), 0.9)


class LabelsTest(Workspace):
    def test_long_labels_stay_distinguishable(self):
        prefix = "ENSEMBL_TRANSCRIPT_VARIANT_ISOFORM_"
        lines = ["id,a,b,c"] + [f"{prefix}{k:03d},{k},{k * k % 7},{k % 3}" for k in range(12)]
        path = os.path.join(self.dir, "long.csv")
        with open(path, "w") as f:
            f.write("\n".join(lines) + "\n")
        svg = os.path.join(self.out, "long.svg")
        self.assertEqual(run(["-q", "-o", svg, path]).returncode, 0)
        labels = [t.text for t in group(ElementTree.parse(svg).getroot(), "row-labels")
                  .findall(SVG + "text")]
        self.assertEqual(len(set(labels)), 12)
        self.assertTrue(all(len(label) <= 32 for label in labels), labels)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=1)
