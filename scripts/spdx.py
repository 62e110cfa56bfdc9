"""Gives every tracked source file an SPDX line naming its license.

    /usr/bin/python3 scripts/spdx.py           add "SPDX-License-Identifier: MIT"
                                               where a source file has none
    /usr/bin/python3 scripts/spdx.py --check   list the source files without one,
                                               exit 1 if there are any

The line goes first, in the comment syntax of the file's language, or right
after a shebang line. A file that already names its license in an SPDX line
(the colour-map tables, whose data carry their own licenses) keeps it.
Which files are sources is decided by name alone (SOURCE_KINDS); the files
Git tracks are the ones looked at, so build folders and node_modules never
are. Run it again after adding files: the check fails until it is.
"""
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TAG = "SPDX-License-Identifier:"
LICENSE = "MIT"

HASH = ("# ", "")
SLASHES = ("// ", "")
BLOCK = ("/* ", " */")
# Comment syntax by the end of the file's name: C, C++, Python, R, shell,
# CMake, JavaScript, CSS, and the templates of Makevars, pkg-config and the
# CMake package, which all take # comments.
SOURCE_KINDS = [
    (".cc", SLASHES), (".h", SLASHES), (".c", SLASHES), (".js", SLASHES), (".mjs", SLASHES),
    (".css", BLOCK), (".py", HASH), (".R", HASH), (".sh", HASH), (".cmake", HASH),
    ("CMakeLists.txt", HASH), (".cmake.in", HASH), (".pc.in", HASH), ("Makevars.in", HASH),
    ("/configure", HASH), (".ci/run", HASH),
]
# How far down an existing SPDX line still counts as the header's.
HEADER_LINES = 12


def comment_style(path):
    for ending, style in SOURCE_KINDS:
        if ("/" + path).endswith(ending):
            return style
    return None


def tracked_sources():
    listed = subprocess.run(["git", "-C", ROOT, "ls-files", "-z"], check=True,
                            capture_output=True).stdout.decode().split("\0")
    for path in sorted(p for p in listed if p):
        style = comment_style(path)
        if style and os.path.isfile(os.path.join(ROOT, path)):
            yield path, style


def has_spdx_line(text):
    return any(TAG in line for line in text.splitlines()[:HEADER_LINES])


def with_spdx_line(text, style):
    opening, closing = style
    line = f"{opening}{TAG} {LICENSE}{closing}\n"
    if text.startswith("#!"):
        shebang, _, rest = text.partition("\n")
        return shebang + "\n" + line + rest
    return line + text


def main(argv):
    check = argv[1:] == ["--check"]
    if argv[1:] and not check:
        print(__doc__, file=sys.stderr)
        return 2
    if subprocess.run(["git", "-C", ROOT, "rev-parse"], capture_output=True).returncode != 0:
        # A tree that is no Git work tree (an unpacked archive) has no list
        # of tracked files to go by.
        print(f"SKIP: {ROOT} is not a Git work tree")
        return 77
    lacking = []
    for path, style in tracked_sources():
        full = os.path.join(ROOT, path)
        with open(full, encoding="utf-8", newline="") as f:
            text = f.read()
        if has_spdx_line(text):
            continue
        lacking.append(path)
        if not check:
            with open(full, "w", encoding="utf-8", newline="") as f:
                f.write(with_spdx_line(text, style))
    if check:
        for path in lacking:
            print(f"{path}: no '{TAG}' line in its first {HEADER_LINES} lines "
                  "(bash: /usr/bin/python3 scripts/spdx.py adds one)")
        return 1 if lacking else 0
    print(f"added the SPDX line to {len(lacking)} files")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
