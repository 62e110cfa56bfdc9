# SPDX-License-Identifier: MIT
"""Builds the wheel with the library inside: the build step compiles
libheatclust with CMake from the project tree this folder sits in and
puts it beside the package, where the package looks first.

Outside the project tree (this folder copied on its own) there is nothing
to compile, and the package is built without the library; it then loads
the one named by HEATCLUST_LIBRARY or installed on the system."""
import os
import pathlib
import shutil
import subprocess

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py

PROJECT = pathlib.Path(__file__).resolve().parent.parent


def in_project_tree():
    lists = PROJECT / "CMakeLists.txt"
    return lists.is_file() and "project(heatclust" in lists.read_text()


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        if not in_project_tree():
            return
        build = pathlib.Path(self.get_finalized_command("build").build_temp).resolve()
        build = build / "libheatclust"
        jobs = str(min(os.cpu_count() or 1, 6))
        subprocess.run(["cmake", "-S", str(PROJECT), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                        "-DHEATCLUST_BUILD_TESTS=OFF"], check=True)
        subprocess.run(["cmake", "--build", str(build), "--target", "heatclust", "-j", jobs],
                       check=True)
        target = pathlib.Path(self.build_lib) / "heatclust" / "libheatclust.so"
        # The real file, not the SONAME links: the package loads it by path.
        shutil.copyfile((build / "libheatclust.so").resolve(), target)


class WithLibrary(Distribution):
    """A wheel for this platform when it carries the compiled library."""

    def has_ext_modules(self):
        return in_project_tree()


setup(cmdclass={"build_py": BuildWithLibrary}, distclass=WithLibrary)
