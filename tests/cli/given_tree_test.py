# SPDX-License-Identifier: MIT
"""Trees given with --row-tree and --col-tree: the tool's own Newick and
JSON read back into the same trees, R's trees (written by ape) read into
R's merges and heights, and every malformed or mismatched tree refused with
one message, exit status 2 and no output.

    given_tree_test.py HEATCLUST_BINARY HEATCLUST_LIBRARY PROJECT_DIR
"""
import json
import os
import shutil
import subprocess

from cli_support import USARRESTS, Workspace, main, run


class GivenTreeTest(Workspace):
    def cluster(self, *args, source=USARRESTS):
        js = os.path.join(self.dir, "tree.json")  # self.out stays empty for refusals
        result = run(["-q", "-o", os.path.join(self.dir, "map.svg"), "--json", js]
                     + list(args) + [source])
        self.assertEqual(result.returncode, 0, result.stderr.decode())
        with open(js) as f:
            return json.load(f)

    def test_own_newick_and_json_read_back_into_the_same_trees(self):
        rows_nwk, cols_nwk = self.write("rows.nwk", ""), self.write("cols.nwk", "")
        made = self.cluster("-m", "complete", "--row-k", "4", "--row-newick", rows_nwk,
                            "--col-newick", cols_nwk)
        saved = self.write("made.json", json.dumps(made))
        for given in (["--row-tree", rows_nwk, "--col-tree", cols_nwk],
                      ["--row-tree", saved, "--col-tree", saved]):
            with self.subTest(given=os.path.basename(given[1])):
                doc = self.cluster("--row-k", "4", *given)
                for key in ("row_tree", "column_tree"):
                    ours, theirs = doc[key], made[key]
                    self.assertEqual((ours["merge"], ours["order"], ours["membership"]),
                                     (theirs["merge"], theirs["order"], theirs["membership"]))
                    for a, b in zip(ours["height"], theirs["height"]):
                        self.assertAlmostEqual(a, b, delta=1e-13 * b)
                    self.assertEqual(ours["metric"], "given tree")
                if given[1] == saved:  # the JSON's numbers are the tree's bits
                    self.assertEqual(doc["row_tree"]["height"], made["row_tree"]["height"])

    def test_a_tree_from_r_is_rs_tree(self):
        rscript = shutil.which("Rscript")
        if rscript is None:
            self.skipTest("Rscript missing (Debian package r-base-core)")
        if subprocess.run([rscript, "-e", "library(ape)"], capture_output=True).returncode:
            self.skipTest("R package ape missing (Debian package r-cran-ape)")
        # mtcars's names hold blanks, which write.tree writes as underscores.
        script = r'''
suppressMessages(library(ape))
write.csv(mtcars, "mtcars.csv")
h <- hclust(dist(mtcars), "average")
write.tree(as.phylo(h), "r.nwk")
write.table(cbind(h$merge, h$height), "r.txt", row.names = FALSE, col.names = FALSE)
cat(cutree(h, k = 5), file = "k.txt")
'''
        subprocess.run([rscript, "--vanilla", "-e", script], cwd=self.dir, check=True,
                       capture_output=True, timeout=120)
        doc = self.cluster("--row-tree", os.path.join(self.dir, "r.nwk"), "--row-k", "5",
                           source=os.path.join(self.dir, "mtcars.csv"))
        with open(os.path.join(self.dir, "r.txt")) as f:
            r = [line.split() for line in f]
        tree = doc["row_tree"]
        self.assertEqual([frozenset(m) for m in tree["merge"]],
                         [frozenset((int(a), int(b))) for a, b, _ in r])
        # write.tree keeps 10 significant digits of each length.
        for ours, (_, _, height) in zip(tree["height"], r):
            self.assertAlmostEqual(ours, float(height), delta=1e-9 * float(height))
        with open(os.path.join(self.dir, "k.txt")) as f:
            r_clusters = [int(k) for k in f.read().split()]
        pairs = set(zip(tree["membership"], r_clusters))
        self.assertEqual(len(set(tree["membership"])), 5)
        self.assertEqual(len(pairs), 5, "the same five clusters")

    def test_heights_of_a_tree_that_is_not_ultrametric(self):
        # Twice the longest path to a leaf: (a, b) at 2 * 3, the root at 2 * 5.
        data = self.write("abc.csv", "id,x,y\na,1,2\nb,3,1\nc,0,0\n")
        tree = self.write("t.nwk", "((a:1,'b':3)inner:2,c:4)root;\n")
        doc = self.cluster("--row-tree", tree, "--row-cut", "7", source=data)
        self.assertEqual(doc["row_tree"]["merge"], [[-1, -2], [-3, 1]])
        self.assertEqual(doc["row_tree"]["height"], [6.0, 10.0])
        self.assertEqual(doc["row_tree"]["order"], [1, 2, 3])
        self.assertEqual(doc["row_tree"]["cut"]["clusters"], 2)

    def test_bad_trees_are_refused(self):
        data = self.write("abc.csv", "id,x,y\na,1,2\nb,3,1\nc,0,0\ntwo words,5,5\n")
        made = self.cluster(source=data)
        good = "(((a:1,b:1):1,c:2):1,two_words:3);"
        cases = [
            ("no semicolon", good[:-1], "the text ends before the tree's ';'"),
            ("text after", good + "x", "text after the tree's ';'"),
            ("unbalanced", "(" + good, "the tree ends before each '(' is closed"),
            ("closed twice", good[:-1] + ");", "a ')' without its '('"),
            ("three children", "((a:1,b:1,c:1):1,two_words:2);", "more than two children"),
            ("one child", "(((a:1):1,b:1):1,c:1,two_words:1);", "one child"),
            ("no length", "(((a,b:1):1,c:2):1,two_words:3);", "leaf 'a' has no length"),
            ("negative length", "(((a:-1,b:1):1,c:2):1,two_words:3);", "0 or more, not '-1'"),
            ("length not a number", "(((a:x,b:1):1,c:2):1,two_words:3);", "not 'x'"),
            ("infinite length", "(((a:1e999,b:1):1,c:2):1,two_words:3);", "not '1e999'"),
            ("open quote", "(((a:1,'b:1):1,c:2):1,two_words:3);", "quoted label is never closed"),
            ("open comment", "[x" + good, "a comment '[' is never closed"),
            ("empty leaf", "(((:1,b:1):1,c:2):1,two_words:3);", "a leaf without a label"),
            ("unknown leaf", "(((a:1,z:1):1,c:2):1,two_words:3);", "leaf 'z' is none of the rows"),
            ("leaf twice", "(((a:1,a:1):1,c:2):1,two_words:3);", "two of the tree's leaves are 'a'"),
            ("leaf missing", "((a:1,b:1):1,c:2);", "the tree has 3 leaves and the input 4 rows"),
            ("more leaves than rows", "((((a:1,b:1):1,c:2):1,two_words:3):1,e:9);",
             "the tree has more than 4 leaves"),
            ("nothing but nesting", "(" * 100000, "more nodes than a tree of 4 leaves has"),
            ("one leaf", "a;", "at least two leaves"),
            ("empty file", "", "the text ends before the tree does"),
            ("binary bytes", "(((a\x00:1,b:1):1,c:2):1,two_words:3);", "leaf 'a\\x00'"),
            ("broken JSON", '{"labels": [', "not the JSON of a tree"),
            ("JSON without merges", json.dumps({"labels": ["a", "b"]}), "not the JSON of a tree"),
            ("JSON merge used twice",
             json.dumps({**made["row_tree"], "merge": [[-1, -2], [-3, 1], [1, -4]]}),
             "merge 3 names member 1"),
            ("JSON order splits a merge",
             json.dumps({**made["row_tree"], "merge": [[-1, -2], [-3, 1], [-4, 2]],
                         "order": [1, 3, 2, 4]}), "the order splits the leaves of merge 1"),
            ("JSON member beyond an int",
             json.dumps({**made["row_tree"], "merge": [[-1, 1e300], [-3, 1], [-4, 2]]}),
             "members must be whole numbers, not 1e+300"),
            ("JSON order of text",
             json.dumps({**made["row_tree"], "order": ["a", 2, 3, 4]}),
             "the order's leaves must be whole numbers"),
            ("JSON member out of range",
             json.dumps({**made["row_tree"], "merge": [[-1, -2147483648], [-3, 1], [-4, 2]]}),
             "names member -2147483648"),
        ]
        for name, text, message in cases:
            with self.subTest(name):
                tree = self.write("bad.tree", text.encode("latin-1"), mode="wb")
                self.expect_refusal(["-o", "x.svg", "--row-tree", tree, data], message)
        tree = self.write("good.nwk", good)
        for args, message in [(["--two-way"], "--row-tree needs each dimension"),
                              (["--no-row-tree"], "--no-row-tree and --row-tree disagree"),
                              (["--row-distances", tree], "leaving no use for --row-distances")]:
            with self.subTest(args=args):
                self.expect_refusal(["-o", "x.svg", "--row-tree", tree] + args + [data], message)


if __name__ == "__main__":
    main()
