"""Clustered heat maps from libheatclust, with numpy arrays.

Every function checks its arguments (shapes, dtypes, finiteness, tree
structure) and raises ValueError with a message saying what is wrong
instead of handing the library a bad buffer; the library itself checks
nothing. Arrays that are not contiguous, or of another real or integer
dtype, are copied into the layout the library takes.

    >>> import numpy as np, heatclust
    >>> r = heatclust.agl(np.array([[0.0, 0], [10, 0], [1, 0]]), method="average")
    >>> r.rows.merge.tolist(), r.rows.height.tolist(), r.rows.order.tolist()
    ([[-1, -3], [-2, 1]], [1.0, 9.5], [2, 1, 3])
"""
import ctypes
import operator
from typing import NamedTuple

import numpy as np

from . import _library

__all__ = ["METHODS", "Hierarchy", "AglResult", "agl", "dendrogram", "cluster_rectangles",
           "rainbow", "heat", "biclust_tree", "to_linkage"]

# The project's version (CMakeLists.txt) and the library's method codes
# (agglomerative/internal/linkage.h), copied; tests/interface/copies_agree_test.py
# checks these and the other copies (pyproject.toml, cli/, r/, bench/) agree.
__version__ = "0.1.0"

#: Linkage method names and the codes Agl takes.
METHODS = {"ward": 0, "average": 1, "centroid": 2, "single": 4, "complete": 5}

_INT_MAX = 2**31 - 1


class Hierarchy(NamedTuple):
    """One dimension's hierarchy, numbered as R's hclust numbers it.

    merge:  (k - 1, 2) int32, the members of each merge: -j the leaf j
            (1-based), r the cluster made by merge r (1-based).
    height: (k - 1,) float64, the height of each merge.
    order:  (k,) int32, the 1-based leaf numbers in leaf order.
    """
    merge: np.ndarray
    height: np.ndarray
    order: np.ndarray

    def linkage(self):
        """The hierarchy as a scipy linkage matrix (see `to_linkage`)."""
        return to_linkage(self.merge, self.height)


class AglResult(NamedTuple):
    """What `agl` returns: the merges in the order made, and both hierarchies.

    dimension: (N,) int32, 0 for a row merge, 1 for a column merge.
    merge:     (N, 2) int32, members numbered within their own dimension.
    height:    (N,) float64.
    rows, columns: the `Hierarchy` of each dimension.
    """
    dimension: np.ndarray
    merge: np.ndarray
    height: np.ndarray
    rows: Hierarchy
    columns: Hierarchy


def _ptr(array, ctype):
    return array.ctypes.data_as(ctypes.POINTER(ctype))


def _real_array(x, name, ndim):
    """x as a new float64 array of `ndim` dimensions, Fortran order."""
    if isinstance(x, (str, bytes)) or x is None:
        raise ValueError(f"{name} must be a numeric array, not {type(x).__name__}")
    try:
        array = np.asarray(x)
    except (ValueError, TypeError) as error:  # ragged nested lists, for one
        raise ValueError(f"{name} is not a regular numeric array: {error}") from None
    if array.dtype.kind not in "iuf":
        raise ValueError(f"{name} must hold real numbers (an integer or float dtype), "
                         f"not dtype {array.dtype}")
    if array.ndim != ndim:
        raise ValueError(f"{name} must be {ndim}-dimensional, got shape {array.shape}")
    if array.size == 0:
        raise ValueError(f"{name} is empty (shape {array.shape})")
    if any(extent > _INT_MAX for extent in array.shape):
        raise ValueError(f"{name} has more than {_INT_MAX} entries along one axis")
    array = np.array(array, dtype=np.float64, order="F", copy=True)
    if not np.isfinite(array).all():
        bad = np.argwhere(~np.isfinite(array))[0]
        raise ValueError(f"{name} must be finite; entry {tuple(int(i) for i in bad)} is "
                         f"{array[tuple(bad)]}")
    return array


def _integer(value, name, minimum):
    if isinstance(value, (bool, np.bool_)):
        raise ValueError(f"{name} must be an integer, not a bool")
    try:
        number = operator.index(value)
    except TypeError:
        raise ValueError(f"{name} must be an integer, not {value!r}") from None
    if number < minimum or number > _INT_MAX:
        raise ValueError(f"{name} must be between {minimum} and {_INT_MAX}, not {number}")
    return number


def _real(value, name):
    if isinstance(value, (bool, np.bool_)):
        raise ValueError(f"{name} must be a real number, not a bool")
    try:
        number = float(value)
    except (TypeError, ValueError):
        raise ValueError(f"{name} must be a real number, not {value!r}") from None
    if not np.isfinite(number):
        raise ValueError(f"{name} must be finite, not {number}")
    return number


def _leaf_order(order, leaves, name):
    array = _real_array(order, name, 1)
    if array.shape[0] != leaves:
        raise ValueError(f"{name} must have {leaves} entries, got {array.shape[0]}")
    if not (array == np.round(array)).all() or sorted(array.tolist()) != list(range(1, leaves + 1)):
        raise ValueError(f"{name} must hold each leaf number 1 to {leaves} exactly once")
    return array.astype(np.int32)


def _check_tree(merge, name):
    """merge: float64 (m, 2) with integral values; raises unless every row
    joins two existing, not yet merged clusters."""
    m = merge.shape[0]
    if not (merge == np.round(merge)).all():
        raise ValueError(f"{name} must hold whole member numbers")
    used = set()
    for t in range(m):
        for member in (int(merge[t, 0]), int(merge[t, 1])):
            if member == 0 or member < -(m + 1) or member > t:
                raise ValueError(f"{name} row {t}: member {member} is neither a leaf -1 to "
                                 f"-{m + 1} nor an earlier merge 1 to {t}")
            if member in used:
                raise ValueError(f"{name} row {t}: member {member} is already merged")
            used.add(member)


def agl(x, method="average"):
    """Two-way agglomerative clustering of the rows and columns of x.

    x is a 2-D array of finite reals (n rows, m columns, n, m >= 1); method
    one of "average", "complete", "single", "centroid", "ward". Returns an
    `AglResult`; its `rows` and `columns` hierarchies convert to scipy with
    `Hierarchy.linkage()`.

    >>> r = agl([[0, 0], [10, 0], [1, 0]])
    >>> r.dimension.tolist(), r.merge.tolist(), r.height.tolist()
    ([0, 0, 1], [[-1, -3], [-2, 1], [-1, -2]], [1.0, 9.5, 10.5])
    """
    if not isinstance(method, str) or method not in METHODS:
        raise ValueError(f"method must be one of {', '.join(sorted(METHODS))}, not {method!r}")
    data = _real_array(x, "x", 2)
    n, m = data.shape
    total = n + m - 2
    if 2 * total > _INT_MAX:
        raise ValueError(f"x has too many rows and columns ({n} x {m})")
    dimension = np.zeros(total, np.int32)
    merge = np.zeros(2 * total, np.int32)
    height = np.zeros(total, np.float64)
    rows = np.zeros(n, np.int32)
    cols = np.zeros(m, np.int32)
    dims = np.array([n, m], np.int32)
    code = np.array([METHODS[method]], np.int32)
    _library.entry("Agl")(_ptr(dimension, ctypes.c_int), _ptr(code, ctypes.c_int),
                          _ptr(merge, ctypes.c_int), _ptr(height, ctypes.c_double),
                          _ptr(dims, ctypes.c_int), _ptr(rows, ctypes.c_int),
                          _ptr(cols, ctypes.c_int), _ptr(data, ctypes.c_double))
    # Agl leaves its buffers untouched when it cannot get working memory.
    if sorted(rows.tolist()) != list(range(1, n + 1)):
        raise MemoryError("Agl could not obtain its working memory")
    merge = merge.reshape(2, total).T.copy()
    pick = [dimension == 0, dimension == 1]
    hierarchies = [Hierarchy(merge[p].copy(), height[p].copy(), order)
                   for p, order in zip(pick, (rows, cols))]
    return AglResult(dimension, merge, height, hierarchies[0], hierarchies[1])


def dendrogram(merge, height, order, cut, side="column"):
    """The dendrogram of one hierarchy in the unit square, cut at a height.

    merge (m, 2) and height (m,) as in a `Hierarchy`; order the (m + 1,)
    leaf order; cut a height in the units of `height`. side "column" lays
    the leaves along x and the heights along y, "row" the other way round.
    Returns (lines, limits): lines (m, 16), per merge three segments (x0,
    y0, x1, y1 each) and red, green, blue, alpha; limits (m + 1,), 1.0 at
    the leaf slot where each cluster at the cut begins.

    >>> lines, limits = dendrogram([[-1, -2], [-3, 1]], [1, 2], [1, 2, 3], 1.5)
    >>> limits.tolist()
    [1.0, 0.0, 1.0]
    """
    entries = {"column": "ProcessColDendrogram", "row": "ProcessRightSideDendrogram"}
    if side not in entries:
        raise ValueError(f"side must be 'column' or 'row', not {side!r}")
    members = _real_array(merge, "merge", 2)
    if members.shape[1] != 2:
        raise ValueError(f"merge must have 2 columns, got shape {members.shape}")
    m = members.shape[0]
    if m + 1 > _INT_MAX:
        raise ValueError("merge has too many rows")
    _check_tree(members, "merge")
    heights = _real_array(height, "height", 1)
    if heights.shape[0] != m:
        raise ValueError(f"height must have {m} entries (one per merge), got {heights.shape[0]}")
    leaves = _leaf_order(order, m + 1, "order")
    cut_height = np.array([_real(cut, "cut")])
    count = np.array([m], np.int32)
    lines = np.zeros(16 * m, np.float64)
    limits = np.zeros(m + 1, np.float64)
    _library.entry(entries[side])(
        _ptr(count, ctypes.c_int), _ptr(members, ctypes.c_double),
        _ptr(heights, ctypes.c_double), _ptr(leaves, ctypes.c_int),
        _ptr(cut_height, ctypes.c_double), _ptr(lines, ctypes.c_double),
        _ptr(limits, ctypes.c_double))
    return lines.reshape(16, m).T.copy(), limits


def cluster_rectangles(row_marks, col_marks, extent=(1.0, 1.0), origin=(0.0, 0.0),
                       color_count=0):
    """The rectangles of every row band crossed with every column band.

    row_marks (R,) and col_marks (C,) hold 1.0 where a cluster begins (the
    `limits` of `dendrogram`); extent scales (row, column) fractions and
    origin is added to (row, column) coordinates; color_count rainbow colours
    are cycled through (0: one per rectangle). Returns (K, 7): column and row
    coordinate of the first corner, of the second, then red, green, blue.

    >>> cluster_rectangles([1, 0, 1, 0], [1, 0, 0], (10, 6), (100, 200))[:, :4].tolist()
    [[200.0, 100.0, 206.0, 105.0], [200.0, 105.0, 206.0, 110.0]]
    """
    rows = _real_array(row_marks, "row_marks", 1)
    cols = _real_array(col_marks, "col_marks", 1)
    scale = _real_array(extent, "extent", 1)
    shift = _real_array(origin, "origin", 1)
    for name, pair in (("extent", scale), ("origin", shift)):
        if pair.shape[0] != 2:
            raise ValueError(f"{name} must have 2 entries (rows, columns), got {pair.shape[0]}")
    colours = np.array([_integer(color_count, "color_count", 0)], np.int32)
    count = int((rows == 1.0).sum()) * int((cols == 1.0).sum())
    if count > _INT_MAX:
        raise ValueError("too many rectangles")
    dims = np.array([rows.shape[0], cols.shape[0]], np.int32)
    rects = np.zeros(7 * max(count, 1), np.float64)
    _library.entry("ProcessClusterOnRect")(
        _ptr(dims, ctypes.c_int), _ptr(scale, ctypes.c_double), _ptr(shift, ctypes.c_double),
        _ptr(rows, ctypes.c_double), _ptr(cols, ctypes.c_double), _ptr(rects, ctypes.c_double),
        _ptr(colours, ctypes.c_int))
    return rects[:7 * count].reshape(7, count).T.copy()


def rainbow(n):
    """n colours around the hue circle from red, as (n, 4) red, green, blue,
    alpha in [0, 1]: the palette the dendrograms and rectangles use.

    >>> rainbow(2).tolist()
    [[1.0, 0.0, 0.0, 1.0], [0.0, 1.0, 1.0, 1.0]]
    """
    return _palette("ProcessRainbowColors", n)


def heat(n):
    """n colours from red towards yellow, as (n, 4) red, green, blue, alpha.

    >>> heat(2).tolist()
    [[1.0, 0.0, 0.0, 1.0], [1.0, 0.5, 0.0, 1.0]]
    """
    return _palette("ProcessHeatColors", n)


def _palette(entry, n):
    n = _integer(n, "n", 0)
    colours = np.full((n, 4), np.nan)
    if n > 0:
        _library.entry(entry)(_ptr(np.array([n], np.int32), ctypes.c_int),
                              _ptr(colours, ctypes.c_double))
    if np.isnan(colours).any():
        raise MemoryError("the palette could not be made")
    return colours


def biclust_tree(x):
    """Group-average (UPGMA) clustering of the rows of x by Euclidean
    distance, as a `Hierarchy` of the rows.

    >>> biclust_tree([[0, 0], [10, 0], [1, 0]]).merge.tolist()
    [[-3, -1], [-2, 1]]
    """
    data = _real_array(x, "x", 2)
    n, m = data.shape
    merges = n - 1
    merge = np.zeros(2 * merges, np.int32)
    height = np.zeros(merges, np.float64)
    order = np.zeros(n, np.int32)
    dims = np.array([n, m], np.int32)
    _library.entry("ProcessBiClusteringTree")(
        _ptr(dims, ctypes.c_int), _ptr(data, ctypes.c_double), _ptr(merge, ctypes.c_int),
        _ptr(height, ctypes.c_double), _ptr(order, ctypes.c_int))
    if sorted(order.tolist()) != list(range(1, n + 1)):
        raise MemoryError("the row clustering could not obtain its working memory")
    return Hierarchy(merge.reshape(2, merges).T.copy(), height, order)


def to_linkage(merge, height):
    """A merge history (hclust numbering) as a scipy linkage matrix.

    Row i of the result is (a, b, height, size): leaf -j becomes j - 1 and
    merge r becomes k + r - 1 for k leaves, so scipy.cluster.hierarchy's
    dendrogram, fcluster and is_valid_linkage take it. The members keep
    their order, so scipy draws the leaves in this library's leaf order.

    >>> to_linkage([[-1, -3], [-2, 1]], [1.0, 9.5]).tolist()
    [[0.0, 2.0, 1.0, 2.0], [1.0, 3.0, 9.5, 3.0]]
    """
    members = _real_array(merge, "merge", 2)
    if members.shape[1] != 2:
        raise ValueError(f"merge must have 2 columns, got shape {members.shape}")
    _check_tree(members, "merge")
    heights = _real_array(height, "height", 1)
    m = members.shape[0]
    if heights.shape[0] != m:
        raise ValueError(f"height must have {m} entries (one per merge), got {heights.shape[0]}")
    if (heights < 0).any():
        raise ValueError("height must not be negative for scipy")
    leaves = m + 1
    sizes = np.zeros(m, np.float64)
    z = np.zeros((m, 4), np.float64)
    for t in range(m):
        for side in (0, 1):
            member = int(members[t, side])
            z[t, side] = -member - 1 if member < 0 else leaves + member - 1
            sizes[t] += 1 if member < 0 else sizes[member - 1]
        z[t, 2] = heights[t]
        z[t, 3] = sizes[t]
    return z
