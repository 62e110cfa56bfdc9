# SPDX-License-Identifier: MIT
"""The method-code table and the version are written in several places that
different languages read; each copy is parsed here and must agree with the
library's (the linkage codes), with interface/heatclust.h (the Python and R
packages' metric and linkage codes of the one-dimension entries) and with
CMake's project version. Copies are
looked for in their folder, not at a fixed path, so that moving one within
its package does not hide it.

Usage: copies_agree_test.py SOURCE_DIR PROJECT_VERSION"""
import ast
import os
import re
import sys
import unittest

ROOT, VERSION = sys.argv[1], sys.argv[2]


def sources(folder, suffixes):
    """(path, text) of each file under folder whose name ends in a suffix."""
    for top, dirs, files in os.walk(os.path.join(ROOT, folder)):
        dirs[:] = sorted(d for d in dirs if d != "build" and not d.startswith("."))
        for name in sorted(files):
            if name.endswith(suffixes):
                path = os.path.join(top, name)
                with open(path, encoding="utf-8") as f:
                    yield os.path.relpath(path, ROOT), f.read()


def found_in(folder, suffixes, pattern):
    """Every match of pattern in the folder's files, as (path, match)."""
    return [(path, match) for path, text in sources(folder, suffixes)
            for match in re.findall(pattern, text, re.S)]


def one_in(folder, suffixes, pattern):
    """The one match of pattern in the folder's files."""
    found = found_in(folder, suffixes, pattern)
    if len(found) != 1:
        places = ", ".join(path for path, _ in found) or "nowhere"
        raise AssertionError(f"{folder}: expected one match of {pattern!r}, found it in {places}")
    return found[0][1]


def named_codes(pairs):
    return {name: int(code) for name, code in pairs}


def library_codes():
    """agglomerative/internal/linkage.h: the enum the library switches on."""
    body = one_in("agglomerative/internal", ("linkage.h",), r"enum LinkageMethod : int \{(.*?)\};")
    codes = {name.lower(): int(code) for name, code in re.findall(r"k(\w+) = (\d+)", body)}
    if codes.pop("wardalias") != codes["ward"] + 3:
        raise AssertionError("linkage.h: the second Ward code moved")
    return codes


def header_codes():
    """interface/heatclust.h: the method row of the comment above Agl."""
    comment = one_in("interface", ("heatclust.h",),
                     r"/\*((?:(?!\*/).)*)\*/\s*HEATCLUST_API void Agl\(")
    row = re.search(r"method +in, 1 +(.*?)\n \*   [a-z_]+ +(?:in|out)", comment, re.S)
    return {name.lower(): int(numbers.split("/")[0])
            for numbers, name in re.findall(r"(\d+(?:/\d+)?) (\w+)", row.group(1))}


def tool_codes():
    """cli/: the names the tool's --method accepts."""
    body = one_in("cli", (".cc", ".h"), r"\bkMethods = \{(.*?)\};")
    return named_codes(re.findall(r'\{"(\w+)", (\d+)\}', body))


def python_codes():
    """python/: the package's METHODS."""
    return ast.literal_eval(one_in("python", (".py",), r"\nMETHODS = (\{.*?\})"))


def r_codes():
    """r/: the interface's table of method names."""
    body = one_in("r", (".R",), r"\bheatclust_methods <- c\((.*?)\)")
    return named_codes(re.findall(r"(\w+) = (\d+)L", body))


def bench_codes():
    """bench/compare_peers.py: METHODS, as (code, name) pairs."""
    pairs = ast.literal_eval(one_in("bench", ("compare_peers.py",), r"\nMETHODS = (\[.*?\])"))
    return {name: code for code, name in pairs}


class MethodCodes(unittest.TestCase):
    def test_every_copy_has_the_library_codes(self):
        library = library_codes()
        self.assertEqual(set(library), {"ward", "average", "centroid", "single", "complete"})
        for where, codes in [("interface/heatclust.h", header_codes), ("cli/", tool_codes),
                             ("python/", python_codes), ("r/", r_codes),
                             ("bench/compare_peers.py", bench_codes)]:
            with self.subTest(where):
                self.assertEqual(codes(), library)


def header_table(entry, argument):
    """interface/heatclust.h: the "code name" list of one argument in the
    comment above an entry."""
    comment = one_in("interface", ("heatclust.h",),
                     rf"/\*((?:(?!\*/).)*)\*/\s*HEATCLUST_API void {entry}\(")
    row = re.search(rf"\* +{argument} +in, 1 +(.*?)\n \* +[a-z_]+ +(?:in|out)", comment, re.S)
    return named_codes((name, code) for code, name in re.findall(r"(\d+) ([\w.]+)", row.group(1)))


def copies_of(tool_name, python_name, r_name):
    """The copies of one table: cli/'s, python/'s dict and r/'s c(...)."""
    body = one_in("cli", (".cc", ".h"), r"\b" + tool_name + r" = \{(.*?)\};")
    tool = named_codes(re.findall(r'\{"([\w.]+)", (\d+)\}', body))
    python = ast.literal_eval(one_in("python", (".py",), rf"\n{python_name} = (\{{.*?\}})"))
    body = one_in("r", (".R",), rf"\.{r_name} <- c\((.*?)\)")
    return {"cli/": tool, "python/": python, "r/": named_codes(re.findall(r"([\w.]+) = (\d+)L", body))}


class OneDimensionCodes(unittest.TestCase):
    """The metric and linkage codes of RowDistances and ClusterDistances:
    the tool's, the Python package's and the R package's tables against the
    header's."""
    def test_every_copy_has_the_headers_codes(self):
        for entry, argument, names in [
                ("RowDistances", "metric", ("kMetrics", "METRICS", "heatclust_metrics")),
                ("ClusterDistances", "linkage", ("kLinkages", "LINKAGES", "heatclust_linkages"))]:
            header = header_table(entry, argument)
            self.assertGreaterEqual(len(header), 8, entry)
            for where, codes in copies_of(*names).items():
                with self.subTest(entry=entry, copy=where):
                    self.assertEqual(codes, header)


class Version(unittest.TestCase):
    def test_every_package_has_the_project_version(self):
        copies = (found_in("python", ("pyproject.toml",), r'\nversion = "([^"]+)"')
                  + found_in("python", ("__init__.py",), r'\n__version__ = "([^"]+)"')
                  + found_in("r", ("DESCRIPTION",), r"\nVersion: (\S+)"))
        self.assertGreaterEqual(len(copies), 2, "the Python package's two copies are missing")
        for path, version in copies:
            with self.subTest(path):
                self.assertEqual(version, VERSION)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
