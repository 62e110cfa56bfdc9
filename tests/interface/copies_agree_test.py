"""The method-code table and the version are written in several places that
different languages read; each copy is parsed here and must agree with the
library's (the linkage codes) and with CMake's project version.

Usage: copies_agree_test.py SOURCE_DIR PROJECT_VERSION"""
import ast
import os
import re
import sys
import unittest

ROOT, VERSION = sys.argv[1], sys.argv[2]


def read(path):
    with open(os.path.join(ROOT, path), encoding="utf-8") as f:
        return f.read()


def one(pattern, text, where):
    found = re.findall(pattern, text, re.S)
    if len(found) != 1:
        raise AssertionError(f"{where}: expected one match of {pattern!r}, found {len(found)}")
    return found[0]


def library_codes():
    """agglomerative/internal/linkage.h: the enum the library switches on."""
    body = one(r"enum LinkageMethod : int \{(.*?)\};", read("agglomerative/internal/linkage.h"),
               "linkage.h")
    codes = {name.lower(): int(code) for name, code in re.findall(r"k(\w+) = (\d+)", body)}
    if codes.pop("wardalias") != codes["ward"] + 3:
        raise AssertionError("linkage.h: the second Ward code moved")
    return codes


def header_codes():
    """interface/heatclust.h: the method row of Agl's argument table."""
    text = one(r"method +in, 1 +(.*?)\n \*   merge", read("interface/heatclust.h"), "heatclust.h")
    codes = {}
    for numbers, name in re.findall(r"(\d+(?:/\d+)?) (\w+)", text):
        codes[name.lower()] = int(numbers.split("/")[0])
    return codes


def tool_codes():
    """cli/options.cc: the names the tool's --method accepts."""
    body = one(r"kMethods = \{(.*?)\};", read("cli/options.cc"), "options.cc")
    return {name: int(code) for name, code in re.findall(r'\{"(\w+)", (\d+)\}', body)}


def python_codes():
    """python/heatclust/__init__.py: METHODS."""
    return ast.literal_eval(one(r"\nMETHODS = (\{.*?\})", read("python/heatclust/__init__.py"),
                                "__init__.py"))


def r_codes():
    """r/heatclust.R: heatclust_methods."""
    body = one(r"heatclust_methods <- c\((.*?)\)", read("r/heatclust.R"), "heatclust.R")
    return {name: int(code) for name, code in re.findall(r"(\w+) = (\d+)L", body)}


def bench_codes():
    """bench/compare_peers.py: METHODS, as (code, name) pairs."""
    pairs = ast.literal_eval(one(r"\nMETHODS = (\[.*?\])", read("bench/compare_peers.py"),
                                 "compare_peers.py"))
    return {name: code for code, name in pairs}


class MethodCodes(unittest.TestCase):
    def test_every_copy_has_the_library_codes(self):
        library = library_codes()
        self.assertEqual(set(library), {"ward", "average", "centroid", "single", "complete"})
        for where, codes in [("interface/heatclust.h", header_codes), ("cli/options.cc", tool_codes),
                             ("python/heatclust/__init__.py", python_codes),
                             ("r/heatclust.R", r_codes), ("bench/compare_peers.py", bench_codes)]:
            with self.subTest(where):
                self.assertEqual(codes(), library)


class Version(unittest.TestCase):
    def test_python_package_has_the_project_version(self):
        pyproject = one(r'\nversion = "([^"]+)"', read("python/pyproject.toml"), "pyproject.toml")
        module = one(r'\n__version__ = "([^"]+)"', read("python/heatclust/__init__.py"),
                     "__init__.py")
        self.assertEqual((pyproject, module), (VERSION, VERSION))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
