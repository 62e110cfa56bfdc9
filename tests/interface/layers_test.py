# SPDX-License-Identifier: MIT
"""The tool's folders are its layers (docs/layout.md): each may include its
own headers and those of the layers below it, never one above, and only
the command line (cli/app/) knows an option's name. The static library of
each folder links only libraries of the layers below it.

Usage: layers_test.py SOURCE_DIR"""
import os
import re
import sys
import unittest

ROOT = sys.argv[1] if len(sys.argv) > 1 else "."
LAYERS = ("base", "input", "clustering", "view", "picture", "page", "outputs", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s+"(cli/[^"]+)"', re.M)
# A string literal that words an option: "--row-k", "try --impute row-mean".
FLAG = re.compile(r'"(?:[^"\\\n]|\\.)*?(?<![\w!-])--[a-z][a-z-]*(?:[^"\\\n]|\\.)*"')
LIBRARY = re.compile(r"target_link_libraries\((heatclust_cli_\w+)\s+(?:PUBLIC|PRIVATE)?([^)]*)\)")

# Arrows against the order that are known and being removed: (from, to).
KNOWN_UPWARD = {
    ("cli/clustering/clustering.h", "cli/app/options.h"),
    ("cli/clustering/dimension_clustering.h", "cli/app/options.h"),
    ("cli/clustering/own_dimension.h", "cli/app/options.h"),
    ("cli/clustering/preprocess.h", "cli/app/options.h"),
    ("cli/outputs/result_writers.h", "cli/app/options.h"),
    ("cli/page/page_input_from_clustering.h", "cli/app/options.h"),
    ("cli/picture/layers/cell_numbers.h", "cli/app/extras_options.h"),
    ("cli/picture/layout.h", "cli/app/options.h"),
    ("cli/view/colour_legend.cc", "cli/picture/layers/geometry.h"),
    ("cli/view/colour_scale.h", "cli/picture/picture.h"),
    ("cli/view/extras.cc", "cli/outputs/tree_export.h"),
    ("cli/view/extras.h", "cli/app/options.h"),
    ("cli/view/extras.h", "cli/outputs/output_file.h"),
}
# Files below cli/app/ that still word an option's name.
KNOWN_FLAG_WORDS = {
    "cli/base/number_format.cc",
    "cli/clustering/clustering.cc",
    "cli/clustering/dimension_clustering.cc",
    "cli/clustering/preprocess.cc",
    "cli/input/csv_reader.cc",
    "cli/picture/layers/geometry.cc",
    "cli/picture/layout.cc",
    "cli/picture/picture_options.cc",
    "cli/picture/write_picture.cc",
    "cli/view/colors/color_scale.cc",
    "cli/view/extras.cc",
}


def layer_of(path):
    """The layer of cli/<layer>/..., or None for a path outside them."""
    parts = path.split("/")
    if len(parts) > 2 and parts[0] == "cli" and parts[1] in LAYERS:
        return parts[1]
    return None


def tool_sources(root):
    """(path, text) of each C++ file of the tool, path relative to root."""
    for top, dirs, files in os.walk(os.path.join(root, "cli")):
        dirs[:] = sorted(d for d in dirs if d != "assets")
        for name in sorted(files):
            if name.endswith((".h", ".cc")):
                full = os.path.join(top, name)
                with open(full, encoding="utf-8") as f:
                    yield os.path.relpath(full, root), f.read()


def upward_includes(files):
    """(from, to) of each include that points up the layer order."""
    found = []
    for path, text in files:
        here = layer_of(path)
        for named in INCLUDE.findall(text):
            there = layer_of(named)
            if here and there and LAYERS.index(there) > LAYERS.index(here):
                found.append((path, named))
    return found


def without_comments(text):
    return re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)


def flag_words(files):
    """Files below the command line with a literal that names an option."""
    return sorted({path for path, text in files
                   if layer_of(path) != "app" and FLAG.search(without_comments(text))})


class Layers(unittest.TestCase):
    def setUp(self):
        self.files = list(tool_sources(ROOT))

    def test_every_source_is_in_a_layer(self):
        outside = [path for path, _ in self.files if layer_of(path) is None]
        self.assertEqual(outside, [])

    def test_includes_follow_the_layer_order(self):
        found = set(upward_includes(self.files))
        self.assertEqual(sorted(found - set(KNOWN_UPWARD)), [])
        self.assertEqual(sorted(set(KNOWN_UPWARD) - found), [], "mended: drop from KNOWN_UPWARD")

    def test_only_the_command_line_names_options(self):
        found = set(flag_words(self.files))
        self.assertEqual(sorted(found - KNOWN_FLAG_WORDS), [])
        self.assertEqual(sorted(KNOWN_FLAG_WORDS - found), [], "mended: drop from KNOWN_FLAG_WORDS")

    def test_libraries_link_only_layers_below(self):
        for top, _, files in os.walk(os.path.join(ROOT, "cli")):
            if "CMakeLists.txt" not in files and "page.cmake" not in files:
                continue
            for name in ("CMakeLists.txt", "page.cmake"):
                full = os.path.join(top, name)
                if not os.path.isfile(full):
                    continue
                with open(full, encoding="utf-8") as f:
                    text = f.read()
                for target, linked in LIBRARY.findall(text):
                    here = target.removeprefix("heatclust_cli_")
                    if here not in LAYERS:
                        continue
                    for other in re.findall(r"heatclust_cli_(\w+)", linked):
                        with self.subTest(target=target, linked=other):
                            self.assertIn(other, LAYERS)
                            self.assertLess(LAYERS.index(other), LAYERS.index(here))

    def test_the_checks_catch_an_arrow_up_and_a_flag(self):
        files = [("cli/view/a.cc", '#include "cli/app/options.h"\n#include "cli/base/table.h"\n'),
                 ("cli/picture/b.cc", 'f("lower --dpi"); // "--width" in a comment is fine\n'),
                 ("cli/app/c.cc", '#include "cli/view/a.h"\nf("--row-k");\n')]
        self.assertEqual(upward_includes(files), [("cli/view/a.cc", "cli/app/options.h")])
        self.assertEqual(flag_words(files), ["cli/picture/b.cc"])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
