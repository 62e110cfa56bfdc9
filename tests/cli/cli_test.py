# SPDX-License-Identifier: MIT
"""Drives the heatclust tool as a user does: good tables give a complete,
well-formed picture and the numbers behind it; every kind of bad input or
usage gives one clear message, exit status 2 and no output file at all.

    cli_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import itertools
import json
import os
import random
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

from cli_support import (BINARY, PROJECT, SVG, USARRESTS, Workspace, group, main, random_table,
                         run, sanitized_build)


class Rendering(Workspace):
    def render(self, args, stdin=None, stem="result"):
        svg, js, csv = self.outputs(stem)
        result = run(args + ["-o", svg, "--json", js, "--csv", csv], stdin)
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(js) as f:
            document = json.load(f)
        with open(csv, errors="replace") as f:  # labels keep the input's bytes
            table = [line.rstrip("\n").split(",") for line in f]
        return ElementTree.parse(svg).getroot(), document, table, result



class GoodInputTest(Rendering):
    def test_usarrests_picture_is_complete(self):
        root, doc, table, result = self.render(
            ["--scale", "column", "--row-k", "4", "--col-k", "2", USARRESTS])
        cells = group(root, "cells").findall(SVG + "rect")
        self.assertEqual(len(cells), 50 * 4)
        for tree, merges in (("column-dendrogram", 3), ("row-dendrogram", 49)):
            paths = group(root, tree).findall(SVG + "path")
            self.assertEqual([p.get("class") for p in paths], ["merge"] * merges + ["cut"])
        # Merges above the cut stay black, those below take their cluster's colour.
        for tree, above in (("column-dendrogram", 2 - 1), ("row-dendrogram", 4 - 1)):
            strokes = [p.get("stroke") for p in group(root, tree).findall(SVG + "path")
                       if p.get("class") == "merge"]
            self.assertEqual(strokes.count("#000000"), above, tree)
        self.assertEqual(len(group(root, "clusters").findall(SVG + "rect")), 4 * 2)
        self.assertIsNotNone(group(root, "legend"))
        row_labels = [t.text for t in group(root, "row-labels").findall(SVG + "text")]
        col_labels = [t.text for t in group(root, "column-labels").findall(SVG + "text")]
        rows, cols = doc["row_tree"], doc["column_tree"]
        # Labels are drawn in leaf order, the same order the CSV lists.
        self.assertEqual(row_labels, [rows["labels"][k - 1] for k in rows["order"]])
        self.assertEqual(col_labels, [cols["labels"][k - 1] for k in cols["order"]])
        self.assertEqual([line[0] for line in table[1:]], row_labels)
        self.assertEqual(table[0][1:], col_labels)
        self.assertEqual(len(rows["merge"]) + len(cols["merge"]), 50 + 4 - 2)
        self.assertEqual((rows["cut"]["clusters"], cols["cut"]["clusters"]), (4, 2))
        self.assertEqual(len(set(rows["membership"])), 4)
        self.assertIn(b"wrote", result.stderr)

    def test_picture_renders_to_png(self):
        converter = shutil.which("rsvg-convert")
        if converter is None:
            self.skipTest("rsvg-convert missing (Debian package librsvg2-bin)")
        svg = os.path.join(self.out, "usarrests.svg")
        self.assertEqual(run(["-q", "-o", svg, USARRESTS]).returncode, 0)
        png = os.path.join(self.out, "usarrests.png")
        subprocess.run([converter, svg, "-o", png], check=True, timeout=60)
        with open(png, "rb") as f:
            self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")

    def test_cut_by_k_gives_exactly_k_clusters(self):
        path = self.write("random.csv", random_table(12, 6, seed=3))
        for k in range(1, 13):
            with self.subTest(rows=k):
                _, doc, _, _ = self.render(["-q", "--row-k", str(k), "--col-k", "2", path])
                self.assertEqual(doc["row_tree"]["cut"]["clusters"], k)
                self.assertEqual(sorted(set(doc["row_tree"]["membership"])), list(range(1, k + 1)))
        for k in range(1, 7):
            with self.subTest(columns=k):
                root, doc, _, _ = self.render(["-q", "--col-k", str(k), "--row-k", "3", path])
                self.assertEqual(len(set(doc["column_tree"]["membership"])), k)
                self.assertEqual(len(group(root, "clusters").findall(SVG + "rect")), 3 * k)

    def test_cut_at_a_height_keeps_the_merges_below_it(self):
        path = self.write("random.csv", random_table(10, 4, seed=5))
        _, doc, _, _ = self.render(["-q", path])
        heights = sorted(doc["row_tree"]["height"])
        cut = (heights[4] + heights[5]) / 2  # five merges below, four above
        _, doc, _, _ = self.render(["-q", "--row-cut", repr(cut), path])
        self.assertEqual(doc["row_tree"]["cut"]["clusters"], 10 - 5)

    def test_trees_use_the_merge_distances_or_on_request_the_literal_heights(self):
        for heights, key in (([], "distance"), (["--heights", "literal"], "height")):
            with self.subTest(heights=key):
                _, doc, _, result = self.render(["--two-way"] + heights + [USARRESTS])
                self.assertEqual(doc["tree_heights"], "literal" if heights else "distance")
                self.assertEqual(doc["clustering"], "two-way")
                for dimension, tree in (("row", "row_tree"), ("column", "column_tree")):
                    merges = [m for m in doc["merges"] if m["dimension"] == dimension]
                    # Each tree's heights are its merges' numbers, kept from falling.
                    self.assertEqual(doc[tree]["height"],
                                     list(itertools.accumulate((m[key] for m in merges), max)))
                literal = [m["height"] for m in doc["merges"]]
                self.assertEqual(literal, sorted(literal))
                self.assertIn(b"rows cut at height", result.stderr)
        # A column merge far above the rows' distances lifts later row merges
        # to previous + 1 in the literal heights.
        lifted = [m for m in doc["merges"] if m["height"] != m["distance"]]
        self.assertTrue(lifted)
        self.assertTrue(all(m["height"] > m["distance"] for m in lifted))

    def test_heights_never_fall_where_the_method_cannot_invert(self):
        # The two-way sequence can put a merge one ulp under the one before
        # it (single linkage's rule rounds), or below it after the other
        # dimension moved the means; each tree reports the running maximum.
        issue = self.write("ulp.csv", "id,a,b,c\nr1,-1,-1,1\nr2,0,-2,1\nr3,-1,0,1\nr4,0,0,1\n")
        tables = [issue] + [self.write(f"r{seed}.csv", random_table(9, 5, seed=seed))
                            for seed in range(12)]
        # Small whole numbers tie distances, where single linkage's rounding shows.
        for seed in (9, 23):
            rng = random.Random(seed)
            rows = [f"r{i}," + ",".join(str(rng.randint(-3, 3)) for _ in range(5))
                    for i in range(9)]
            tables.append(self.write(f"w{seed}.csv", "id,a,b,c,d,e\n" + "\n".join(rows) + "\n"))
        modes = [[], ["--two-way"], ["--two-way", "--heights", "literal"]]
        raw_falls = 0
        for path in tables:
            for method in ("single", "complete", "average", "mcquitty", "ward"):
                for mode in modes:
                    if method == "mcquitty" and mode:
                        continue  # R's method only
                    with self.subTest(path=os.path.basename(path), method=method, mode=mode):
                        page = os.path.join(self.out, "page.html")
                        newick = os.path.join(self.out, "rows.nwk")
                        _, doc, _, _ = self.render(["-q", "-m", method, "--row-newick", newick,
                                                    path] + mode)
                        self.assertEqual(run(["-q", "-m", method, "-o", page, path] + mode)
                                         .returncode, 0)
                        with open(page) as f:
                            text = f.read()
                        start = text.index('id="heatclust-data">') + len('id="heatclust-data">')
                        data = json.loads(text[start:text.index("</script>", start)])
                        for tree, page_tree in (("row_tree", "row_tree"),
                                                ("column_tree", "col_tree")):
                            heights = doc[tree]["height"]
                            self.assertEqual(heights, sorted(heights), tree)
                            self.assertEqual(data[page_tree]["height"], heights)
                        with open(newick) as f:
                            lengths = [float(x) for x in re.findall(r":([-+0-9.e]+)", f.read())]
                        self.assertTrue(all(x >= 0 for x in lengths), lengths)
                        for dimension in ("row", "column"):
                            key = "height" if "literal" in mode else "distance"
                            raw = [m[key] for m in doc.get("merges", [])
                                   if m["dimension"] == dimension]
                            raw_falls += raw != sorted(raw)
        self.assertGreater(raw_falls, 0, "no case where the library's heights fall")
        # The issue's table: R's heights, and a cut at 1.5 is a cut.
        for mode in ([], ["--two-way"]):
            _, doc, _, _ = self.render(["-q", "-m", "single", "--row-cut", "1.5", issue] + mode)
            self.assertEqual(doc["row_tree"]["height"][:2], [1.0, 1.0])
            self.assertAlmostEqual(doc["row_tree"]["height"][2], 2 ** 0.5, delta=1e-15)
            self.assertEqual(doc["row_tree"]["cut"]["clusters"], 1)
        # Centroid keeps its inversions: they are the method's.
        path = self.write("inversion.csv", "id,x,y\na,0,0\nb,2,0\nc,1,1.8\nd,9,9\n")
        _, doc, _, _ = self.render(["-q", "-m", "centroid", "--two-way", path])
        heights = doc["row_tree"]["height"]
        self.assertNotEqual(heights, sorted(heights))

    def test_cut_note_prints_significant_digits(self):
        path = self.write("small.csv", "id,a,b\nr1,0,0\nr2,0,1e-8\nr3,1,1\n")
        _, doc, _, result = self.render(["--row-cut", "1e-9", path])
        self.assertIn(b"rows cut at height 1e-09: 3 clusters", result.stderr)

    def test_json_merges_are_the_library_result(self):
        if sanitized_build():
            self.skipTest("Python cannot load a sanitizer build without preloading its runtime")
        try:
            sys.path.insert(0, os.path.join(PROJECT, "python"))
            import numpy as np
            import heatclust
        except ImportError as error:
            self.skipTest(f"numpy or the Python package is missing: {error}")
        text = random_table(9, 5, seed=11)
        path = self.write("random.csv", text)
        values = np.array([[float(v) for v in line.split(",")[1:]]
                           for line in text.splitlines()[1:]])
        for method in ("average", "complete", "single", "centroid", "ward"):
            with self.subTest(method=method):
                _, doc, table, _ = self.render(["-q", "--two-way", "-m", method, path])
                r = heatclust.agl(values, method)
                self.assertEqual([m["members"] for m in doc["merges"]], r.merge.tolist())
                self.assertEqual([m["height"] for m in doc["merges"]], r.height.tolist())
                self.assertEqual(doc["row_tree"]["order"], r.rows.order.tolist())
                self.assertEqual(doc["column_tree"]["order"], r.columns.order.tolist())
                reordered = values[np.ix_(r.rows.order - 1, r.columns.order - 1)]
                self.assertEqual([[float(v) for v in line[1:]] for line in table[1:]],
                                 reordered.tolist())

    def test_tsv_on_standard_input_quoted_labels_and_header_without_corner(self):
        text = ('"a, b"\t"x"\t"y"\n'
                '"r""1"\t1\t2\t3\n'
                'r2\t4\t6\t5\n'
                'r3\t9\t7\t8\n')
        root, doc, _, _ = self.render(["-q", "-"], stdin=text.encode())
        self.assertEqual(doc["column_tree"]["labels"], ["a, b", "x", "y"])
        self.assertEqual(doc["row_tree"]["labels"], ['r"1', "r2", "r3"])
        self.assertEqual(len(group(root, "cells").findall(SVG + "rect")), 9)

    def test_matrix_without_any_labels_and_forced_header(self):
        path = self.write("plain.csv", "1;2;3\n4;5;7\n9;8;8\n")
        _, doc, _, _ = self.render(["-q", path])
        self.assertEqual(doc["row_tree"]["labels"], ["1", "2", "3"])
        self.assertEqual(doc["column_tree"]["labels"], ["V1", "V2", "V3"])
        _, doc, _, _ = self.render(["-q", "--header", "yes", path])
        self.assertEqual(doc["column_tree"]["labels"], ["1", "2", "3"])
        self.assertEqual(doc["rows"], 2)

    def test_missing_values_imputed_by_row_mean_on_request(self):
        path = self.write("gaps.csv", "id,a,b,c\nr1,1,NA,5\nr2,2,4,\nr3,NaN,1,0\n")
        _, doc, table, result = self.render(["--impute", "row-mean", path])
        imputed = {(c["row"], c["column"]): c["value"] for c in doc["missing"]["imputed"]}
        self.assertEqual(imputed, {(1, 2): 3.0, (2, 3): 3.0, (3, 1): 0.5})
        self.assertEqual(doc["missing"]["policy"], "row-mean")
        self.assertIn(b"3 missing values imputed by their row's mean", result.stderr)

    def test_labels_are_dropped_with_a_note_when_too_many(self):
        path = self.write("tall.csv", random_table(300, 3, seed=1))
        root, _, _, _ = self.render(["-q", path])
        self.assertIsNone(group(root, "row-labels"))
        self.assertIsNotNone(group(root, "column-labels"))
        notes = " ".join(t.text for t in group(root, "notes").findall(SVG + "text"))
        self.assertIn("row labels left out", notes)

    def test_labels_that_are_not_utf8_still_give_valid_xml_and_json(self):
        path = self.write("bytes.csv", b"id,a,b\nx\xff<&>,1,2\ny,3,5\nz,4,9\n", mode="wb")
        root, doc, _, _ = self.render(["-q", path])
        self.assertEqual(len(group(root, "cells").findall(SVG + "rect")), 6)
        self.assertTrue(doc["row_tree"]["labels"][0].startswith("x"))

    def test_progress_for_large_input_and_quiet(self):
        # About a second of clustering: 8,000 x 20.
        if sanitized_build():
            self.skipTest("too slow in a sanitizer build")
        path = self.write("large.csv", random_table(8000, 20, seed=2))
        result = run(["-o", os.path.join(self.out, "large.svg"), path])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertRegex(result.stderr.decode(), r"\[ *\d+\.\d\d s\] clustering")
        result = run(["-q", "-o", os.path.join(self.out, "large.svg"), path])
        self.assertEqual((result.returncode, result.stderr), (0, b""))

    def test_svg_to_standard_output_and_help(self):
        result = run(["-q", "-o", "-", USARRESTS])
        self.assertEqual(result.returncode, 0)
        ElementTree.fromstring(result.stdout)
        self.assertEqual(os.listdir(self.out), [])
        result = run(["--help"])
        self.assertEqual(result.returncode, 0)
        self.assertIn(b"usage: heatclust", result.stdout)
        self.assertIn(b"ward.D", result.stdout)
        with open(os.path.join(PROJECT, "CMakeLists.txt")) as f:
            version = re.search(r"project\(heatclust VERSION ([0-9.]+)", f.read()).group(1)
        result = run(["--version"])
        self.assertEqual((result.returncode, result.stdout), (0, f"heatclust {version}\n".encode()))


# (name, file content or None for no file, extra arguments, expected message part)
BAD_FILES = [
    ("empty file", "", [], "empty input"),
    ("blank lines only", "\n \n\t\n", [], "empty input"),
    ("header only", "id,a,b\n", [], "a header line but no rows"),
    ("text cell", "id,a,b\nr1,1,2\nr2,abc,3\nr3,4,5\n", [], "bad.csv:3:2: not a number: 'abc'"),
    ("number with junk", "id,a,b\nr1,1,2\nr2,3,4x\nr3,4,5\n", [], ":3:3: not a number: '4x'"),
    ("NA refused", "id,a,b\nr1,1,NA\nr2,3,4\nr3,4,5\n", ["--two-way"], "--impute row-mean"),
    ("empty cell refused", "id,a,b\nr1,1,2\nr2,,4\nr3,4,5\n", ["--two-way"], "missing value an empty cell"),
    ("NaN refused", "id,a,b\nr1,1,2\nr2,3,4\nr3,NaN,5\n", ["--two-way"], ":4:2: missing value 'NaN'"),
    ("infinity", "id,a,b\nr1,1,2\nr2,inf,4\nr3,4,5\n", [], "not a finite number: 'inf'"),
    ("out of range", "id,a,b\nr1,1,2\nr2,1e999,4\nr3,4,5\n", [], "number out of range: '1e999'"),
    ("ragged row", "id,a,b\nr1,1,2\nr2,3\nr3,4,5\n", [], ":3: expected 3 fields, found 2"),
    ("header wider than rows", "id,a,b,c\nr1,1,2\nr2,3,4\n", [], "the header has 4 fields"),
    ("one row", "id,a,b\nr1,1,2\n", [], "at least 2 rows and 2 columns"),
    ("one column", "id,a\nr1,1\nr2,2\nr3,3\n", [], "found 3 x 1"),
    ("unterminated quote", 'id,a,b\n"r1,1,2\nr2,3,4\n', [], ":2: unterminated quoted field"),
    ("row with nothing to impute", "id,a,b\nr1,NA,NA\nr2,3,4\nr3,4,5\n",
     ["--impute", "row-mean"], "has no values to impute"),
    ("binary bytes", "id,a,b\nr1,\x00\x01,2\nr2,3,4\n", [], "not a number"),
    ("distances overflow", "id,a,b\nr1,1e300,-1e300\nr2,-1e300,1e300\nr3,0,0\n", [],
     "whose dissimilarity exceeds the largest double"),
    ("distances overflow, two-way", "id,a,b\nr1,1e300,-1e300\nr2,-1e300,1e300\nr3,0,0\n",
     ["--two-way"], "too large to cluster"),
    # Literal heights hold the previous height in 32 bits; no distance overflows here.
    ("distances beyond the largest float", "id,a,b\nr1,1e39,0\nr2,-1e39,0\nr3,0,1\n",
     ["--two-way"],
     "exceeds 3.40282e+38, the largest 32-bit float"),
    ("line of empty cells", "id\ta\tb\nr1\t1\t2\n\t\t\nr3\t4\t5\n", ["--two-way"],
     "bad.csv:3:2: missing value an empty cell"),
    ("line of empty cells to impute", "id\ta\tb\nr1\t1\t2\n\t\t\nr3\t4\t5\n",
     ["--impute", "row-mean"], "bad.csv:3: row '' has no values to impute"),
    ("terminal escapes and bytes that are not UTF-8",
     "id,a,b\nr1,1,2\nr2,\x1b[2J\x00\x9b\xff,3\nr3,4,5\n", [],
     "not a number: '\\x1b[2J\\x00\\x9b\\xff'"),
    ("decimal commas in a TSV", "x\ty\tz\n1\t2,5\t3\n3\t4\t5\n2\t1\t1\n", [],
     "pass --decimal comma"),
    ("names read as data", "a,b,c\nx,1,2\ny,3,4\n", ["--header", "no"],
     "--header yes reads it as a header"),
    ("more clusters than rows", "id,a,b\nr1,1,2\nr2,3,4\nr3,4,5\n", ["--row-k", "4"],
     "cannot cut the rows into 4 clusters"),
    ("missing file", None, [], "cannot open"),
]

BAD_USAGE = [
    ("no input", [], "no INPUT file given"),
    ("two inputs", ["a.csv", "b.csv"], "more than one INPUT"),
    ("unknown option", ["--colour", USARRESTS], "unknown option '--colour'"),
    ("unknown method", ["-m", "medoid", USARRESTS], "unknown linkage method 'medoid'"),
    ("unknown scaling", ["--scale", "both", USARRESTS], "--scale takes row, column or none"),
    ("zero clusters", ["--row-k", "0", USARRESTS], "whole number of clusters"),
    ("k not a number", ["--col-k", "two", USARRESTS], "whole number of clusters"),
    ("cut not finite", ["--col-cut", "nan", USARRESTS], "--col-cut needs a finite number"),
    ("cut not a number", ["--row-cut=high", USARRESTS], "--row-cut needs a finite number"),
    ("option without value", [USARRESTS, "-o"], "-o needs a value"),
    ("long delimiter", ["-d", "ab", USARRESTS], "--delimiter takes one character"),
    ("bad header choice", ["--header", "maybe", USARRESTS], "yes, no or auto"),
    ("bad imputation", ["--impute", "zero", USARRESTS], "--impute takes row-mean"),
    ("stdin without output", ["-"], "reading standard input needs -o FILE"),
    ("two outputs to stdout", ["-o", "-", "--json", "-", USARRESTS], "only one output"),
    # Empty values and values given to flags would otherwise change what is written.
    ("empty -o", ["-o", "", USARRESTS], "--output needs a value, not an empty one"),
    ("empty --output=", ["--output=", USARRESTS], "--output needs a value, not an empty one"),
    ("empty --json=", ["--json=", USARRESTS], "--json needs a value, not an empty one"),
    ("empty --csv", ["--csv", "", USARRESTS], "--csv needs a value, not an empty one"),
    ("empty method", ["-m", "", USARRESTS], "--method needs a value, not an empty one"),
    ("empty cut", ["--row-cut=", USARRESTS], "--row-cut needs a value, not an empty one"),
    ("value given to a flag", ["--quiet=no", USARRESTS], "--quiet takes no value"),
    ("true given to a flag", ["--quiet=true", USARRESTS], "--quiet takes no value"),
    ("option without a name", ["--=x", USARRESTS], "unknown option '--=x'"),
    ("k and cut for one tree", ["--row-k", "3", "--row-cut", "1", USARRESTS],
     "--row-k excludes --row-cut"),
    # One of two values would be lost without a word: refused for every option.
    ("option given twice", ["-o", "a.svg", "-o", "b.svg", USARRESTS], "--output given twice"),
    ("flag given twice, by both names", ["-q", "--quiet", USARRESTS], "--quiet given twice"),
    ("picture option given twice", ["--gaps", "rows", "--gaps=both", USARRESTS],
     "--gaps given twice"),
    ("negative threads", ["--threads", "-1", USARRESTS],
     "--threads needs a whole number of threads, 0 or more"),
    ("unknown heights", ["--heights", "merge", USARRESTS], "--heights takes distance or literal"),
    ("escapes in an option value", ["-m", "\x1b[2J", USARRESTS], "method '\\x1b[2J'"),
]


class BadInputTest(Rendering):
    def test_bad_files(self):
        for name, content, extra, message in BAD_FILES:
            with self.subTest(name):
                if content is None:
                    path = os.path.join(self.dir, "absent.csv")
                else:
                    path = self.write("bad.csv", content.encode("latin-1"), mode="wb")
                svg, js, csv = self.outputs()
                self.expect_refusal(extra + ["-o", svg, "--json", js, "--csv", csv, path],
                                    message)

    def test_directory_as_input(self):
        self.expect_refusal(["-o", "x.svg", self.dir], "it is a directory")

    def test_bad_file_on_standard_input(self):
        self.expect_refusal(["-o", "x.svg", "-"], "<stdin>:2:2: not a number: 'b'",
                            stdin=b"1,2\n3,b\n")

    def test_cut_at_a_height_refused_where_heights_decrease(self):
        # Centroid linkage on these rows makes a later merge lower than an
        # earlier one; R's cutree(h =) refuses such a tree too.
        path = self.write("inversion.csv", "id,x,y\na,0,0\nb,2,0\nc,1,1.8\nd,9,9\n")
        self.expect_refusal(["-m", "centroid", "--row-cut", "1", "-o", "x.svg", path],
                            "cannot cut the rows at a height: their merge heights decrease")

    def test_bad_usage(self):
        for name, args, message in BAD_USAGE:
            with self.subTest(name):
                self.expect_refusal(args, message)

    def test_spellings_users_expect_are_accepted(self):
        # "below 2, one thread"; "--" ends the options, so an input may
        # start with '-'.
        with open(USARRESTS, "rb") as f:
            self.write("-x.csv", f.read(), mode="wb")
        for args in (["--threads", "0", USARRESTS], ["--", "-x.csv"], ["-q", "--", USARRESTS]):
            with self.subTest(args=args):
                result = run(["-o", os.path.join(self.out, "x.svg")] + args, cwd=self.dir)
                self.assertEqual(result.returncode, 0, result.stderr)

    def test_unwritable_output_is_status_1(self):
        missing = os.path.join(self.out, "no", "such", "dir", "x.svg")
        self.expect_refusal(["-o", missing, USARRESTS], "cannot write", status=1)

    def test_matrix_too_large_for_memory_is_refused_before_clustering(self):
        row = ",".join(["1.5"] * 500000)
        path = self.write("wide.csv", row + "\n" + row + "\n")
        self.expect_refusal(["-q", "-o", "x.svg", path], "GB for its distances",
                            status=1)

    def test_no_partial_svg_when_a_later_output_fails(self):
        svg = os.path.join(self.out, "x.svg")
        bad_json = os.path.join(self.out, "missing-dir", "x.json")
        self.expect_refusal(["-o", svg, "--json", bad_json, USARRESTS], "cannot write",
                            status=1)


if __name__ == "__main__":
    main()
