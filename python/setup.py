# SPDX-License-Identifier: MIT
"""Builds the Python package with the compiled library and the command-line
tool inside it.

The sdist carries the C++ sources: the library's folders (listed in
cmake/library_folders.txt), the tool (cli/), the CMake files and the
licenses, copied from the project tree into its native/ folder. The wheel
is built from those sources (native/ in an unpacked sdist, else the
project tree this folder sits in) with CMake: the library goes in as
heatclust/lib/libheatclust.so.0 and the tool as heatclust/bin/heatclust,
which finds the library through its RPATH ($ORIGIN/../lib) and which the
console command `heatclust` runs. Without the sources, a compiler, CMake or
the tool's libraries the build stops with a message naming what is
missing: a package without the library is never produced.
"""
import os
import pathlib
import shutil
import subprocess

from setuptools import Distribution, setup
from setuptools.command.build_py import build_py
from setuptools.command.sdist import sdist

try:
    from wheel.bdist_wheel import bdist_wheel
except ImportError:  # no wheel module: only an sdist can be made
    bdist_wheel = None

HERE = pathlib.Path(__file__).resolve().parent
BUNDLED = HERE / "native"

# What a Debian 12 machine needs to build the wheel (and the tool's
# libraries it needs to run: libcairo2, libpango-1.0-0, zlib1g).
BUILD_PACKAGES = ("cmake g++ make pkg-config nlohmann-json3-dev libcli11-dev libcairo2-dev "
                  "libpango1.0-dev zlib1g-dev")


class BuildError(SystemExit):
    def __init__(self, message):
        super().__init__(f"heatclust: {message}\n(on Debian 12: apt-get install {BUILD_PACKAGES})")


def is_project_tree(folder):
    lists = folder / "CMakeLists.txt"
    return lists.is_file() and "project(heatclust" in lists.read_text()


def native_sources():
    """The folder holding the CMake project: native/ in an sdist, else the
    project tree around this folder."""
    for folder in (BUNDLED, HERE.parent):
        if is_project_tree(folder):
            return folder
    raise BuildError(f"the library's C++ sources are missing: neither {BUNDLED} nor "
                     f"{HERE.parent} holds heatclust's CMakeLists.txt; build from the project "
                     "tree or from its sdist")


def native_files(root):
    """The files the CMake build of the library and the tool reads, relative
    to root: the library's folders, cli/, cmake/, the top CMakeLists.txt
    and the licenses."""
    listed = (root / "cmake" / "library_folders.txt").read_text().splitlines()
    folders = [line.strip() for line in listed if line.strip() and not line.startswith("#")]
    files = [pathlib.Path(name) for name in ("CMakeLists.txt", "LICENSE") if (root / name).is_file()]
    for folder in folders + ["cli", "cmake", "LICENSES"]:
        for path in sorted((root / folder).rglob("*")):
            relative = path.relative_to(root)
            if path.is_file() and not {"__pycache__", "node_modules"} & set(relative.parts):
                files.append(relative)
    return files


class SdistWithSources(sdist):
    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        root = native_sources()
        for relative in native_files(root):
            target = pathlib.Path(base_dir) / "native" / relative
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(root / relative, target)
        for name in ("LICENSE", "LICENSES"):
            source = root / name
            if source.is_dir():
                shutil.copytree(source, pathlib.Path(base_dir) / name, dirs_exist_ok=True)
            elif source.is_file():
                shutil.copy2(source, pathlib.Path(base_dir) / name)


def run(command, what):
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                text=True)
    except FileNotFoundError:
        raise BuildError(f"{what}: {command[0]} is not installed") from None
    if result.returncode != 0:
        print(result.stdout)
        raise BuildError(f"{what} failed (the output is above): {' '.join(command)}")
    return result.stdout


class BuildWithLibrary(build_py):
    def run(self):
        super().run()
        source = native_sources()
        build = pathlib.Path(self.get_finalized_command("build").build_temp).resolve()
        build, staging = build / "native", build / "native-install"
        jobs = os.environ.get("CMAKE_BUILD_PARALLEL_LEVEL") or str(min(os.cpu_count() or 1, 6))
        configured = run(["cmake", "-S", str(source), "-B", str(build), "-DCMAKE_BUILD_TYPE=Release",
                          "-DHEATCLUST_BUILD_TESTS=OFF", "-DHEATCLUST_BUILD_BENCHMARKS=OFF",
                          "-DHEATCLUST_BUILD_TOOL=ON", "-DHEATCLUST_INSTALL=ON",
                          "-DCMAKE_INSTALL_LIBDIR=lib", "-DCMAKE_INSTALL_BINDIR=bin"],
                         "configuring the library's build with CMake (a C and C++17 compiler "
                         "and CMake are needed)")
        if "command-line tool is not built" in configured:
            print(configured)
            raise BuildError("the command-line tool cannot be built: its libraries are "
                             "missing (CMake's warning is above)")
        run(["cmake", "--build", str(build), "--target", "heatclust", "heatclust_cli", "-j", jobs],
            "compiling the library and the tool")
        run(["cmake", "--install", str(build), "--prefix", str(staging)], "staging the build")
        package = pathlib.Path(self.build_lib) / "heatclust"
        for staged, target in ((staging / "lib" / "libheatclust.so.0", package / "lib"),
                               (staging / "bin" / "heatclust", package / "bin")):
            target.mkdir(parents=True, exist_ok=True)
            # The real file under the SONAME the tool asks for: a wheel holds no links.
            shutil.copy2(staged.resolve(), target / staged.name)


class WithLibrary(Distribution):
    """A platform wheel: it carries a compiled library and program."""

    def has_ext_modules(self):
        return True


commands = {"build_py": BuildWithLibrary, "sdist": SdistWithSources}
if bdist_wheel is not None:
    class PlatformWheel(bdist_wheel):
        """py3-none-<platform>: the library is loaded by ctypes and the tool
        is a program, so no CPython ABI is involved, only the machine."""

        def get_tag(self):
            _, _, platform = super().get_tag()
            return "py3", "none", platform

    commands["bdist_wheel"] = PlatformWheel

setup(cmdclass=commands, distclass=WithLibrary)
