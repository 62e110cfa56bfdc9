# SPDX-License-Identifier: MIT
"""Finds and loads libheatclust, and declares the argument types of its
entries so that ctypes passes exactly the pointers they take."""
import ctypes
import ctypes.util
import os
import pathlib
import threading

_INT_P = ctypes.POINTER(ctypes.c_int)
_REAL_P = ctypes.POINTER(ctypes.c_double)

# Plain C entries and their pointer arguments, in order.
_ENTRIES = {
    "Agl": [_INT_P, _INT_P, _INT_P, _REAL_P, _INT_P, _INT_P, _INT_P, _REAL_P],
    "AglDistances": [_INT_P, _INT_P, _INT_P, _REAL_P, _REAL_P, _INT_P, _INT_P, _INT_P, _REAL_P,
                     _INT_P],
    "ProcessColDendrogram": [_INT_P, _REAL_P, _REAL_P, _INT_P, _REAL_P, _REAL_P, _REAL_P],
    "ProcessRightSideDendrogram": [_INT_P, _REAL_P, _REAL_P, _INT_P, _REAL_P, _REAL_P, _REAL_P],
    "ProcessClusterOnRect": [_INT_P, _REAL_P, _REAL_P, _REAL_P, _REAL_P, _REAL_P, _INT_P],
    "ProcessBiClusteringTree": [_INT_P, _REAL_P, _INT_P, _REAL_P, _INT_P],
    "ProcessRainbowColors": [_INT_P, _REAL_P],
    "ProcessHeatColors": [_INT_P, _REAL_P],
    "RowDistances": [_INT_P, _REAL_P, _INT_P, _REAL_P, _INT_P],
    "ClusterDistances": [_INT_P, _INT_P, _REAL_P, _INT_P, _REAL_P, _INT_P, _INT_P],
    "OptimalLeafOrder": [_INT_P, _INT_P, _REAL_P, _INT_P],
    "CutHeight": [_INT_P, _REAL_P, _INT_P, _REAL_P],
    "ColorLimits": [_INT_P, _REAL_P, _INT_P, _REAL_P],
    "ClusterData": [_INT_P, _REAL_P, _INT_P, _INT_P, _INT_P, _REAL_P, _INT_P, _INT_P],
}

_lock = threading.Lock()
_library = None


def _build_tree_library():
    # python/heatclust/_library.py -> <project>/build/libheatclust.so
    return pathlib.Path(__file__).resolve().parent.parent.parent / "build" / "libheatclust.so"


def _packaged_library():
    # A wheel carries the library in lib/, under the SONAME its bundled tool
    # asks for; without it the system's libheatclust.so.0 is loaded.
    return pathlib.Path(__file__).resolve().parent / "lib" / "libheatclust.so.0"


def _load():
    explicit = os.environ.get("HEATCLUST_LIBRARY")
    if explicit:
        # A library named on purpose must be the one used: no silent fallback.
        return ctypes.CDLL(explicit)
    for candidate in (_packaged_library(), _build_tree_library()):
        if candidate.is_file():
            return ctypes.CDLL(str(candidate))
    tried = []
    for name in (ctypes.util.find_library("heatclust"), "libheatclust.so.0", "libheatclust.so"):
        if not name:
            continue
        try:
            return ctypes.CDLL(name)
        except OSError as error:
            tried.append(str(error))
    raise OSError("libheatclust not found: set HEATCLUST_LIBRARY to its path, build the project "
                  "(cmake -S . -B build && cmake --build build) or install it; tried: "
                  + "; ".join(tried))


def library():
    """The loaded library (loaded on first use)."""
    global _library
    with _lock:
        if _library is None:
            _library = _load()
        return _library


def entry(name):
    """The plain C entry `name`, with its argument types declared."""
    lib = library()
    try:
        function = getattr(lib, name)
    except AttributeError:
        raise OSError(f"{lib._name} has no entry {name}; it is older than this package") from None
    function.argtypes = _ENTRIES[name]
    function.restype = None
    return function
