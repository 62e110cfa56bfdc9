# SPDX-License-Identifier: MIT
"""Input formats the tool knows by their content: GCT 1.2 and 1.3 (the
documentation's examples, read to the same table as their CSV, 1.3's fields
drawn as tracks), gzip-compressed files (read to the same table as the plain
file, whatever their names), and an Excel workbook written by openpyxl
(refused with the way to convert it, which then reads back equal)."""
import gzip
import os
import shutil
import subprocess
import xml.etree.ElementTree as ET

from cli_support import PROJECT, SVG, BINARY, Workspace, group, main, run

DATA = os.path.join(PROJECT, "tests", "cli", "data")


def read_reordered_csv(path):
    """The tool's CSV export by row and column name, cells as written."""
    import csv
    with open(path, newline="") as f:
        lines = list(csv.reader(f))
    return {line[0]: dict(zip(lines[0][1:], line[1:])) for line in lines[1:]}


class FormatsTest(Workspace):
    def read(self, path, extra=()):
        """The table the tool read from `path`: its labels and values, by
        name, from the CSV it writes; and the SVG and standard error."""
        csv = os.path.join(self.out, "x.csv")
        svg = os.path.join(self.out, "x.svg")
        result = run(["-o", svg, "--csv", csv, *extra, path])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        return read_reordered_csv(csv), ET.parse(svg).getroot(), result.stderr.decode()

    def test_gct_files_read_as_their_csv(self):
        for stem in ("expression_1.2", "signatures_1.3"):
            with self.subTest(stem):
                table, _, _ = self.read(os.path.join(DATA, stem + ".gct"))
                expected, _, _ = self.read(os.path.join(DATA, stem + ".csv"))
                self.assertEqual(repr(table), repr(expected))

    def test_gct_fields_are_tracks(self):
        _, root, notes = self.read(os.path.join(DATA, "signatures_1.3.gct"))
        for name in ("row-annotation-pathway", "column-annotation-cell_id",
                     "column-annotation-dose"):
            self.assertIsNotNone(group(root, name), name)
        # Gene symbols differ row by row: an id, not a grouping.
        self.assertIsNone(group(root, "row-annotation-pr_gene_symbol"))
        self.assertIn("'pr_gene_symbol' not drawn", notes)
        pathway = [r.get("fill") for r in group(root, "row-annotation-pathway").iter(SVG + "rect")]
        self.assertEqual(len(set(pathway)), 2)
        # A file given for a side replaces the GCT's fields there.
        mine = self.write("rows.csv", "id,mine\ng1,a\ng2,b\ng3,a\ng4,b\n")
        _, root, _ = self.read(os.path.join(DATA, "signatures_1.3.gct"),
                               ["--row-annotations", mine])
        self.assertIsNotNone(group(root, "row-annotation-mine"))
        self.assertIsNone(group(root, "row-annotation-pathway"))
        self.assertIsNotNone(group(root, "column-annotation-cell_id"))

    def test_gzip_is_known_by_its_content(self):
        with open(os.path.join(DATA, "iris_petals.csv"), "rb") as f:
            plain = f.read()
        expected, _, _ = self.read(os.path.join(DATA, "iris_petals.csv"))
        with open(os.path.join(DATA, "signatures_1.3.gct"), "rb") as f:
            gct = f.read()
        gct_expected, _, _ = self.read(os.path.join(DATA, "signatures_1.3.gct"))
        cases = [
            ("petals.csv.gz", gzip.compress(plain), expected),
            ("petals.csv", gzip.compress(plain), expected),  # compressed, named as plain
            ("petals.gz", plain, expected),  # plain, named as compressed
            # Two members, as cat joins two files.
            ("two.gz", gzip.compress(plain[:1000]) + gzip.compress(plain[1000:]), expected),
            ("signatures.gct.gz", gzip.compress(gct), gct_expected),
        ]
        for name, data, want in cases:
            with self.subTest(name):
                path = self.write(name, data, "wb")
                table, _, _ = self.read(path)
                self.assertEqual(repr(table), repr(want))
        with self.subTest("standard input"):
            csv = os.path.join(self.out, "x.csv")
            result = run(["-q", "-o", os.path.join(self.out, "x.svg"), "--csv", csv, "-"],
                         stdin=gzip.compress(plain))
            self.assertEqual(result.returncode, 0, result.stderr.decode())
            self.assertEqual(repr(read_reordered_csv(csv)), repr(expected))

    def test_bad_gzip_and_gct_are_refused(self):
        petals = gzip.compress(b"a,b\n1,2\n3,4\n5,6\n")
        gct = "#1.2\n2\t2\nName\tDescription\ta\tb\n"
        cases = [
            ("cut short", petals[:-12], "corrupt gzip data (truncated)"),
            ("damaged", petals[:12] + b"\xff" * 8 + petals[20:], "corrupt gzip data"),
            ("with trailing bytes", petals + b"junk", "data after the end of the compressed"),
            ("a line without breaks", gzip.compress(b"1" * (65 << 20)),
             ":1: a line longer than 67108864 bytes"),
            ("rows fewer than counted", gct + "g1\td\t1\t2\n", "the counts give 2 rows"),
            ("rows more than counted", gct + "g1\td\t1\t2\ng2\td\t3\t4\ng3\td\t5\t6\n",
             "the counts give 2 rows"),
            ("a short row", gct + "g1\td\t1\t2\ng2\td\t3\n", ":5: expected 4 fields"),
            ("a header of the wrong width", "#1.2\n2\t3\nName\tDescription\ta\tb\n",
             ":3: expected 5 fields"),
            ("counts not numbers", "#1.2\ntwo\t2\nName\tDescription\ta\tb\n", "number of rows is not a count"),
            ("1.3 counts missing", "#1.3\n2\t2\nid\ta\tb\ng1\t1\t2\ng2\t3\t4\n",
             "the numbers of rows, columns, row fields and column fields"),
            ("a cell not a number", gct + "g1\td\t1\tx\ng2\td\t3\t4\n",
             ":4:4: not a number: 'x' (column 'b')"),
        ]
        for name, data, message in cases:
            with self.subTest(name):
                path = self.write("bad.txt", data if isinstance(data, bytes) else data.encode(),
                                  "wb")
                self.expect_refusal(["-o", "x.svg", path], message)

    def test_xlsx_written_by_openpyxl(self):
        try:
            import openpyxl
        except ImportError:
            self.skipTest("openpyxl missing (Debian package python3-openpyxl)")
        book = openpyxl.Workbook()
        sheet = book.active
        sheet.append(["gene", "s1", "s2", "s3"])
        rows = [("g1", 1.5, -2.25, 3e-5), ("g2", 0.1, 7, -1), ("g3", 2, 4.5, 1e10)]
        for row in rows:
            sheet.append(list(row))
        path = os.path.join(self.dir, "sheet.xlsx")
        book.save(path)
        self.expect_refusal(["-o", "x.svg", path], "xlsx2csv")
        xlsx2csv = shutil.which("xlsx2csv")
        if xlsx2csv is None:
            self.skipTest("xlsx2csv missing (Debian package xlsx2csv)")
        converted = self.write("sheet.csv", subprocess.run(
            [xlsx2csv, path], check=True, capture_output=True, timeout=60).stdout, "wb")
        table, _, _ = self.read(converted)
        self.assertEqual({g: {s: float(v) for s, v in row.items()} for g, row in table.items()},
                         {g: dict(zip(["s1", "s2", "s3"], map(float, v))) for g, *v in rows})


if __name__ == "__main__":
    main()
