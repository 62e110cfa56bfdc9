# SPDX-License-Identifier: MIT
"""Tables as R writes them (write.csv, write.csv2, write.table) of R's data
sets read with the labels and values R gave them; a few reading rules that
are easy to get wrong; the bounds on what is read.

    input_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import json
import os
import shutil
import subprocess

from cli_support import BINARY, Workspace, limit_memory, main, run, sanitized_build

# (file, R call writing it, R expression of the matrix it holds)
R_FILES = [
    ("iris.csv", 'write.csv(iris[1:4], "iris.csv")', "iris[1:4]"),
    ("longley.csv", 'write.csv(longley, "longley.csv")', "longley"),  # years as row names
    ("usarrests.txt", 'write.table(USArrests, "usarrests.txt")', "USArrests"),  # "New York"
    ("mtcars2.csv", 'write.csv2(mtcars, "mtcars2.csv")', "mtcars"),  # ';' and decimal commas
    ("mtcars.tsv", 'write.table(mtcars, "mtcars.tsv", sep = "\\t", quote = FALSE, col.names = NA)',
     "mtcars"),
    ("ids.csv", 'write.csv(ids, "ids.csv")', "ids"),  # sample ids that look like numbers
    ("ids.txt", 'write.table(ids, "ids.txt")', "ids"),
]

R_PRELUDE = '''
ids <- matrix(c(1.5, 2, 3.25, 4, 5, 6, 7, 8.5, 9, 1, 0, 2), 4,
              dimnames = list(c("g1", "g2", "g3", "g4"), c("01005", "01006", "1e3")))
dump <- function(name, x) {
  labels <- c(rownames(x), "", colnames(x), "")  # a data frame's row names even when automatic
  writeLines(c(labels, sprintf("%.17g", as.matrix(x))), paste0(name, ".expected"))
}
'''


class RWrittenFilesTest(Workspace):
    def test_r_files_read_with_r_labels_and_values(self):
        rscript = shutil.which("Rscript")
        if rscript is None:
            self.skipTest("Rscript missing (Debian package r-base-core)")
        script = R_PRELUDE + "\n".join(f'{call}; dump("{name}", {matrix})'
                                       for name, call, matrix in R_FILES)
        subprocess.run([rscript, "--vanilla", "-e", script], cwd=self.dir, check=True,
                       capture_output=True, timeout=120)
        for name, _, _ in R_FILES:
            with self.subTest(name), open(os.path.join(self.dir, name + ".expected")) as f:
                rows, cols, values = f.read().rstrip("\n").split("\n\n")
                rows, cols = rows.split("\n"), cols.split("\n")
                values = [float(v) for v in values.split("\n")]  # column-major
                tree_json = os.path.join(self.out, "x.json")
                csv = os.path.join(self.out, "x.csv")
                result = run(["-q", "-o", "-", "--json", tree_json, "--csv", csv,
                              os.path.join(self.dir, name)])
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                with open(tree_json) as f:
                    doc = json.load(f)
                self.assertEqual(doc["row_tree"]["labels"], rows)
                self.assertEqual(doc["column_tree"]["labels"], cols)
                read = read_reordered_csv(csv)
                for j, col in enumerate(cols):
                    for i, row in enumerate(rows):
                        self.assertEqual(read[row][col], values[i + j * len(rows)], (row, col))


def read_reordered_csv(path):
    import csv
    with open(path, newline="") as f:
        lines = list(csv.reader(f))
    header = lines[0][1:]
    return {line[0]: dict(zip(header, map(float, line[1:]))) for line in lines[1:]}


# (name, content, extra arguments, expected row labels, expected column labels, values)
READ_CASES = [
    ("magnitudes below the smallest double are 0", "id,a,b\nr1,1e-400,2\nr2,-1e-400,4\nr3,4,5\n",
     [], ["r1", "r2", "r3"], ["a", "b"], [0.0, -0.0, 4.0, 2.0, 4.0, 5.0]),
    ("subnormal kept", "id,a,b\nr1,4e-320,2\nr2,0,4\nr3,4,5\n", [], None, None,
     [4e-320, 0.0, 4.0, 2.0, 4.0, 5.0]),
    ("decimal comma asked for in a TSV", "x\ty\n1,5\t2\n3\t4,25\n5\t0\n", ["--decimal", "comma"],
     ["1", "2", "3"], ["x", "y"], [1.5, 3.0, 5.0, 2.0, 4.25, 0.0]),
    ("empty corner above row names, numeric names", ",01005,01006\nr1,1,2\nr2,3,4\nr3,5,7\n", [],
     ["r1", "r2", "r3"], ["01005", "01006"], [1.0, 3.0, 5.0, 2.0, 4.0, 7.0]),
    ("semicolons without decimal commas", "a;b\n1.5;2\n3;4\n5;6\n", [], None, ["a", "b"],
     [1.5, 3.0, 5.0, 2.0, 4.0, 6.0]),
    # Squares that overflow, z-scores that do not: scaled as exactly as the
    # plain formula would give them.
    ("z-scores of a column whose squares overflow",
     "id,a,b\nr1,1.7e308,1\nr2,1.7e308,2\nr3,0,3\n", ["--scale", "column", "--no-row-tree"],
     ["r1", "r2", "r3"], ["a", "b"],
     [0.5773502691896256, 0.5773502691896256, -1.1547005383792515, -1.0, 0.0, 1.0]),
    ("z-scores of 1e308, 3, 1", "id,a,b\nr1,1e308,1\nr2,3,2\nr3,1,5\n",
     ["--scale", "column", "--no-row-tree"], ["r1", "r2", "r3"], ["a", "b"],
     [1.1547005383792515, -0.5773502691896256, -0.5773502691896256, -0.8006407690254355,
      -0.32025630761017415, 1.12089707663561]),
    # R's write.table(quote = FALSE): the header one field short, its names
    # numbers, in either delimiter.
    ("write.table TSV, numeric sample names", "1\t2\n10\t1\t2\n20\t3\t4\n30\t5\t7\n", [],
     ["10", "20", "30"], ["1", "2"], [1.0, 3.0, 5.0, 2.0, 4.0, 7.0]),
    ("write.table CSV, numeric sample names", "1,2\ng1,1,2\ng2,3,4\ng3,5,7\n", [],
     ["g1", "g2", "g3"], ["1", "2"], [1.0, 3.0, 5.0, 2.0, 4.0, 7.0]),
]


class ReadRulesTest(Workspace):
    def test_read_cases(self):
        for name, content, extra, rows, cols, values in READ_CASES:
            with self.subTest(name):
                path = self.write("in.csv", content)
                tree_json = os.path.join(self.out, "x.json")
                csv = os.path.join(self.out, "x.csv")
                result = run(["-q", "-o", "-", "--json", tree_json, "--csv", csv] + extra + [path])
                self.assertEqual(result.returncode, 0, result.stderr.decode())
                with open(tree_json) as f:
                    doc = json.load(f)
                labels = (doc["row_tree"]["labels"], doc["column_tree"]["labels"])
                if rows is not None:
                    self.assertEqual(labels[0], rows)
                if cols is not None:
                    self.assertEqual(labels[1], cols)
                read = read_reordered_csv(csv)
                got = [read[r][c] for c in labels[1] for r in labels[0]]
                self.assertEqual(got, values)
                self.assertEqual([str(v) for v in got], [str(v) for v in values], "signs of 0")


    def test_the_csv_export_reads_back_into_the_same_table(self):
        # Names holding what would otherwise split or change them: the
        # delimiters the reader detects, quotes, blanks at an end, a name
        # that reads as a number or as missing.
        names = ["a;b", "tab\there", 'say "hi"', "comma,name", " padded ", "12", "NA", "x"]
        lines = ['"id",' + ",".join('"' + n.replace('"', '""') + '"' for n in names[:4])]
        for i, name in enumerate(names):
            values = ",".join(str((i * 7 + j * 3) % 11 + 0.5) for j in range(4))
            lines.append('"' + name.replace('"', '""') + '",' + values)
        source = self.write("names.csv", "\n".join(lines) + "\n")
        first = os.path.join(self.out, "first.csv")
        second = os.path.join(self.out, "second.csv")
        # The second run keeps the first's order: the values tie, and a tree
        # of tied distances may order them otherwise from another input order.
        for read, written, keep in ((source, first, []),
                                    (first, second, ["--no-row-tree", "--no-col-tree"])):
            result = run(["-q", "-o", os.path.join(self.out, "x.svg"), "--csv", written] + keep
                         + [read])
            self.assertEqual(result.returncode, 0, result.stderr.decode())
        self.assertEqual(read_reordered_csv(first), read_reordered_csv(second))
        self.assertEqual(sorted(read_reordered_csv(first)), sorted(names))
        with open(first) as f, open(second) as g:
            self.assertEqual(f.read(), g.read())


class ReadBoundsTest(Workspace):
    def test_a_line_longer_than_the_limit_is_refused(self):
        process = subprocess.Popen([BINARY, "-q", "-o", "x.svg", "-"], cwd=self.out,
                                   stdin=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            chunk = b"1" * (1 << 20)
            for _ in range(100):  # 100 MiB without a line break
                process.stdin.write(chunk)
        except BrokenPipeError:
            pass  # refused before the end, as it should be
        _, stderr = process.communicate(timeout=60)
        self.assertEqual(process.returncode, 2, stderr.decode())
        self.assertIn(b"<stdin>:1: a line longer than 67108864 bytes", stderr)
        self.assertEqual(os.listdir(self.out), [])

    def test_memory_running_out_while_reading_is_said_so(self):
        # /dev/zero is one endless line; under 100 MB the buffer for it runs
        # out of memory before reaching the line limit.
        if sanitized_build():
            self.skipTest("a sanitizer build cannot start under a memory limit")
        result = subprocess.run([BINARY, "-q", "-o", "x.svg", "/dev/zero"], cwd=self.out,
                                capture_output=True, timeout=60, preexec_fn=limit_memory(100))
        self.assertEqual((result.returncode, result.stderr), (1, b"heatclust: out of memory\n"))
        self.assertEqual(os.listdir(self.out), [])


if __name__ == "__main__":
    main()
