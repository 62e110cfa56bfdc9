# SPDX-License-Identifier: MIT
"""The method-code table, the category palette and the version are written
in several places that different languages read; each copy is parsed here and must agree with the
library's (the linkage codes), with interface/heatclust.h (the Python and R
packages' metric and linkage codes of the one-dimension entries) and with
CMake's project version. Copies are
looked for in their folder, not at a fixed path, so that moving one within
its package does not hide it. The comments that point at a copy, or at any
other file, must name one that exists (PathsInComments).

Usage: copies_agree_test.py SOURCE_DIR PROJECT_VERSION"""
import ast
import os
import re
import subprocess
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


HEX_LIST = r"""(?:["']#[0-9A-Fa-f]{6}["']\s*,?\s*)+"""


def tool_palette():
    """cli/view/colors/qualitative.h: kCategoryPalette, as #RRGGBB."""
    body = one_in("cli/view/colors", ("qualitative.h",), r"\bkCategoryPalette = \{(.*?)\};")
    return ["#%02X%02X%02X" % tuple(int(v, 0) for v in rgb)
            for rgb in re.findall(r"Rgb\{(\w+), (\w+), (\w+)\}", body)]


def palette_copies(folder, suffixes):
    """Lists of quoted #rrggbb colours in the folder's files that hold the
    palette's ninth colour, as (path, colours in upper case)."""
    return [(path, [c.upper() for c in re.findall(r"#[0-9A-Fa-f]{6}", match)])
            for path, match in found_in(folder, suffixes, HEX_LIST)
            if "#CC6677" in match.upper()]


class CategoryPalette(unittest.TestCase):
    """The colours of annotation categories: the tool's table, Okabe and
    Ito's 8 then Tol's muted 9, and the Python and R packages' copies."""

    def test_every_copy_has_the_tools_colours(self):
        tool = tool_palette()
        self.assertEqual(tool[:8], ["#E69F00", "#56B4E9", "#009E73", "#F0E442",
                                    "#0072B2", "#D55E00", "#CC79A7", "#000000"])
        self.assertEqual(tool[8:], ["#CC6677", "#332288", "#DDCC77", "#117733", "#88CCEE",
                                    "#882255", "#44AA99", "#999933", "#AA4499"])
        for folder, suffixes in (("python/heatclust", (".py",)), ("r/heatclust/R", (".R",))):
            with self.subTest(folder):
                copies = palette_copies(folder, suffixes)
                self.assertTrue(copies, f"{folder}/ holds no copy of the category palette "
                                        "(a list of colours with #CC6677)")
                for path, colours in copies:
                    self.assertEqual(colours, tool, path)


BRANCH_SETS = ("okabe-ito", "tol-muted", "rainbow")


class BranchColourSets(unittest.TestCase):
    """The named sets of branch colours: the Python package's are the two
    parts of the category palette (checked above against the tool's) and
    the library's rainbow; the tool's, defined in one file, are the same
    sets under the same names."""

    def test_the_sets_are_the_palettes_halves_under_the_tools_names(self):
        body = one_in("python/heatclust", (".py",), r"\nBRANCH_COLOR_SETS = \{(.*?)\}")
        sets = dict(re.findall(r'"([\w-]+)": ([^,\n]+)', body))
        self.assertEqual(sets, {"okabe-ito": "CATEGORICAL_PALETTE[:7]",
                                "tol-muted": "CATEGORICAL_PALETTE[8:]", "rainbow": "None"})
        self.assertEqual(len(tool_palette()), 17)  # so that [8:] is Tol's 9

    def test_the_tools_sets_are_the_pythons(self):
        path = "cli/view/branch_colours.cc"
        text = dict(sources("cli/view", ("branch_colours.cc",)))[path]
        for name in BRANCH_SETS:
            self.assertIn(f'return "{name}";', text, path)
        # okabe-ito is the palette's first part without its black, tol-muted
        # the rest.
        split = int(re.search(r"kOkabeItoColours = (\d+);", text).group(1))
        used = int(re.search(r"kOkabeItoBranchColours = (\d+);", text).group(1))
        self.assertIn("return {begin, begin + kOkabeItoBranchColours};", text)
        self.assertIn("return {begin + kOkabeItoColours, kCategoryPalette.end()};", text)
        python = one_in("python/heatclust", (".py",), r'"okabe-ito": CATEGORICAL_PALETTE\[:(\d+)\]')
        self.assertEqual(used, int(python))
        palette = tool_palette()
        self.assertEqual((len(palette[:split]), len(palette[split:])), (8, 9))
        self.assertEqual(palette[used:split], ["#000000"])


def tool_annotation_missing():
    text = dict(sources("cli/view/colors", ("qualitative.h",)))["cli/view/colors/qualitative.h"]
    rgb = re.search(r"kMissingColour = Rgb\{(\d+), (\d+), (\d+)\}", text).groups()
    return "#%02x%02x%02x" % tuple(int(v) for v in rgb)


def python_constant(name):
    return ast.literal_eval(one_in("python", (".py",), rf"\n{name} = (\(.*?\)|\"[^\"]*\")"))


class MissingColours(unittest.TestCase):
    """The colours of missing cells and of missing annotation values: the
    Python package's constants against the tool's."""

    def test_the_missing_colours_agree(self):
        self.assertEqual(python_constant("MISSING_ANNOTATION_COLOR"), tool_annotation_missing())
        tool = one_in("cli", ("missing_colour.h",), r'kMissingColourHex\[\] = "(#[0-9a-f]{6})"')
        self.assertEqual(python_constant("MISSING_COLOR"), tool)


def tool_stops(name):
    """cli/view/colors/colormap_tables.cc: one map's stops as 8-bit or 6-decimal
    components, as floats."""
    body = one_in("cli/view/colors", ("colormap_tables.cc",),
                  rf"const double {name}\[\]\[3\] = \{{(.*?)\n\}};")
    stops = []
    for stop in re.findall(r"\{([^{}]*)\}", body):
        parts = [p.strip() for p in stop.split(",")]
        stops.append([int(p.split("/")[0]) / 255 if "/" in p else float(p) for p in parts])
    return stops


def hex_components(text):
    return [int(text[k:k + 2], 16) / 255 for k in (1, 3, 5)]


def r_constant(name):
    """r/: the body of one R constant `.name <- ...`."""
    return one_in("r", (".R",), rf"\n\.{re.escape(name)} <- (.*?)\n(?=\n|#|\.|$)")


class ColourCopies(unittest.TestCase):
    """The colours the tool draws with and the R package's copies of them:
    the default map's stops, viridis, the categorical palette, the missing
    colours."""
    def test_r_maps_are_the_tools(self):
        rdbu = [hex_components(h) for h in re.findall(r'"(#[0-9A-Fa-f]{6})"', r_constant("heatclust_rdbu"))]
        self.assertEqual(rdbu, tool_stops("kRdbuStops"))
        viridis = [float(v) for v in re.findall(r"\d\.\d+", r_constant("heatclust_viridis"))]
        tool = [c for stop in tool_stops("kViridisStops") for c in stop]
        self.assertEqual(viridis, tool)

    def test_r_missing_colours_are_the_tools(self):
        cell = one_in("cli", ("missing_colour.h",), r'kMissingColourHex\[\] = "(#[0-9a-fA-F]{6})"')
        self.assertEqual(r_constant("heatclust_missing_cell").strip('"').lower(), cell.lower())
        annotation = one_in("cli/view/colors", ("qualitative.h",), r"kMissingColour = Rgb\{([^}]*)\}")
        self.assertEqual(hex_components(r_constant("heatclust_missing_annotation").strip('"')),
                         [int(c) / 255 for c in annotation.split(",")])


class DataPathThreshold(unittest.TestCase):
    """From how many items on memory "auto" clusters single linkage from the
    data: the tool's, the Python package's and the R package's."""

    def test_every_front_end_switches_at_the_tools_size(self):
        tool = int(one_in("cli", (".h",), r"kDataSingleFrom = (\d+);"))
        python = int(one_in("python", (".py",), r"\nDATA_SINGLE_FROM = (\d+)\n"))
        r = int(one_in("r", (".R",), r"\n\.data_single_from <- (\d+)L"))
        self.assertEqual((python, r), (tool, tool))


class Version(unittest.TestCase):
    def test_every_package_has_the_project_version(self):
        copies = (found_in("python", ("pyproject.toml",), r'\nversion = "([^"]+)"')
                  + found_in("python", ("__init__.py",), r'\n__version__ = "([^"]+)"')
                  + found_in("r", ("DESCRIPTION",), r"\nVersion: (\S+)"))
        self.assertGreaterEqual(len(copies), 2, "the Python package's two copies are missing")
        for path, version in copies:
            with self.subTest(path):
                self.assertEqual(version, VERSION)


# Paths in comments. A comment that names a file (`cli/app/option_table.cc`,
# `thread_team.h`, `docs/cli.md`) sends a reader there, so the file must
# exist: a path with a folder, relative to the top of the tree or to the
# commenting file's folder; a bare name, anywhere in the tree.
SLASH_COMMENTS = (".cc", ".h", ".c", ".js", ".mjs", ".css")
HASH_COMMENTS = (".py", ".R", ".sh", ".cmake", "CMakeLists.txt", ".cmake.in", ".pc.in",
                 "Makevars.in", "/configure", ".ci/run")
FILE_KINDS = r"(?:cc|h|c|py|R|sh|md|js|mjs|css|cmake|txt|toml|json|csv|in|html)"
NAMED_PATH = re.compile(r"(?<![\w./@:-])((?:[\w.-]+/)*[\w-][\w.-]*\." + FILE_KINDS + r")(?![\w/(-])")
# A folder named with its trailing slash (`cli/view/colors/`); it is taken
# for one of the tree's when its first part is a folder at the top.
NAMED_FOLDER = re.compile(r"(?<![\w./@:-])((?:[\w-][\w.-]*/)+)(?![\w.-])")
# Names in comments that are no file of the tree, each with its reason.
NOT_TREE_FILES = {
    "mpi.h": "the MPI implementation's header, from the system",
    "write.csv": "R's function",
    "Node.js": "the JavaScript runtime",
    "file.cc": "a placeholder in embed_assets.cmake's usage line",
    "a.html": "a placeholder in embed_assets.cmake's usage line",
    "b.css": "a placeholder in embed_assets.cmake's usage line",
    "c.js": "a placeholder in embed_assets.cmake's usage line",
    "map.html": "an example of the tool's output file",
}


def is_placeholder(name):
    """PAGE.html, DEFAULT.json: an argument in a usage line."""
    stem = os.path.basename(name).split(".")[0]
    return stem.isupper()


def comments(path, text):
    """(line, text) of each comment of a source file; string literals
    and URLs (`https://...`) are no comments."""
    if path.endswith(SLASH_COMMENTS):
        for m in re.finditer(r'/\*.*?\*/|(?<![:\w"])//[^\n]*|"(?:\\.|[^"\\\n])*"', text, re.S):
            if not m.group().startswith('"'):
                yield text.count("\n", 0, m.start()) + 1, m.group()
    elif ("/" + path).endswith(HASH_COMMENTS):
        for number, line in enumerate(text.split("\n"), 1):
            m = re.search(r"(?:^|\s)#(?![!{'\"])(.*)$", line)
            if m:
                yield number, m.group(1)


def paths_named(path, text):
    """(line, path) of each file a comment names."""
    return [(number, found) for number, comment in comments(path, text)
            for found in NAMED_PATH.findall(comment)]


def folders_named(path, text, tops):
    """(line, folder) of each folder of the tree a comment names."""
    return [(number, found) for number, comment in comments(path, text)
            for found in NAMED_FOLDER.findall(comment) if found.split("/")[0] in tops]


def tracked_files():
    """The files Git tracks; outside a checkout, every file but build
    folders and installed node modules."""
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"], capture_output=True)
    if listed.returncode == 0 and listed.stdout:
        return [p for p in listed.stdout.decode().split("\0") if p]
    found = []
    for top, dirs, files in os.walk(ROOT):
        dirs[:] = [d for d in dirs if not d.startswith((".", "build")) and d != "node_modules"]
        found += [os.path.relpath(os.path.join(top, name), ROOT) for name in files]
    return found


def missing_paths():
    """(file:line, path) of each path a comment names that does not exist."""
    files = tracked_files()
    names = {os.path.basename(p) for p in files}
    tops = {p.split("/")[0] for p in files if "/" in p}
    missing = []
    for path in files:
        if "node_modules/" in path or not ("/" + path).endswith(SLASH_COMMENTS + HASH_COMMENTS):
            continue
        full = os.path.join(ROOT, path)
        if not os.path.isfile(full):
            continue
        with open(full, encoding="utf-8", errors="replace") as f:
            text = f.read()
        for number, named in paths_named(path, text):
            if named in NOT_TREE_FILES or is_placeholder(named) or named.startswith("build"):
                continue  # build/..., build-deb/...: made by a build, not in the tree
            if "/" in named:
                here = os.path.normpath(os.path.join(os.path.dirname(path), named))
                if os.path.exists(os.path.join(ROOT, named)) or os.path.exists(os.path.join(ROOT, here)):
                    continue
            elif named in names:
                continue
            missing.append((f"{path}:{number}", named))
        for number, named in folders_named(path, text, tops):
            if not os.path.isdir(os.path.join(ROOT, named)):
                missing.append((f"{path}:{number}", named))
    return missing


class PathsInComments(unittest.TestCase):
    def test_comments_name_only_files_that_exist(self):
        self.assertEqual(missing_paths(), [])

    def test_the_finder_reads_comments_only(self):
        for path, text, named in [
                ("a.cc", "// copies: python/heatclust/_options.py and\n// options.R", [
                    (1, "python/heatclust/_options.py"), (2, "options.R")]),
                ("a.h", "/* see\n * docs/cli.md. */ int x;", [(1, "docs/cli.md")]),
                ("a.cc", 'const char* p = "docs/cli.md";  // https://x.org/a.md', []),
                ("CMakeLists.txt", "add(a.cc)  # made by scripts/spdx.py", [(1, "scripts/spdx.py")]),
                ("a.py", 'x = "#a.py"\n# see README.md', [(2, "README.md")])]:
            with self.subTest(text):
                self.assertEqual(paths_named(path, text), named)

    def test_the_finder_takes_folders_of_the_tree(self):
        text = "// cells in cli/view/, reads (x/y)/ and https://a.org/b/; docs/\nint a;  // cli/"
        self.assertEqual(folders_named("a.cc", text, {"cli", "docs"}),
                         [(1, "cli/view/"), (1, "docs/"), (2, "cli/")])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
