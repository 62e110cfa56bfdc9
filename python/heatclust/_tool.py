# SPDX-License-Identifier: MIT
"""The console command `heatclust`: runs the command-line tool that the
wheel carries in bin/, with the arguments given, in place of this process
(so its exit status and signals are the tool's own)."""
import os
import pathlib
import sys


def tool_path():
    return pathlib.Path(__file__).resolve().parent / "bin" / "heatclust"


def main():
    tool = tool_path()
    if not os.access(tool, os.X_OK):
        sys.exit(f"heatclust: the command-line tool is not part of this installation ({tool} "
                 "is missing); install the package from its wheel or sdist, or build the tool "
                 "from the project tree (cmake -S . -B build && cmake --build build)")
    os.execv(tool, ["heatclust"] + sys.argv[1:])
