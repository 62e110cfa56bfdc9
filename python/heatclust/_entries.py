# SPDX-License-Identifier: MIT
"""One function per plain entry of the library: checked numpy arrays in,
numpy arrays out, and an exception whenever the call did not complete."""
import ctypes
import os
from typing import NamedTuple, Optional, Sequence

import numpy as np

from . import _checks, _library
from ._checks import INT_MAX, ptr

# The library's method codes (agglomerative/internal/linkage.h), copied as in
# cli/, r/ and bench/; tests/interface/copies_agree_test.py checks them.
#: Linkage method names and the codes Agl takes.
METHODS = {"ward": 0, "average": 1, "centroid": 2, "single": 4, "complete": 5}

# The literal heights keep the previous height in single precision, so every
# distance must fit there for them to mean anything.
_SINGLE_MAX = float(np.finfo(np.float32).max)


class Hierarchy(NamedTuple):
    """One dimension's hierarchy, numbered as R's hclust numbers it.

    merge:  (k - 1, 2) int32, the members of each merge: -j the leaf j
            (1-based), r the cluster made by merge r (1-based).
    height: (k - 1,) float64, the height of each merge: the merge distances
            from `agl` and `cluster` (see docs/python.md, "Heights and distances").
    order:  (k,) int32, the 1-based leaf numbers in leaf order.
    labels: the k leaf labels (leaf j is labels[j - 1]), or None.
    literal_height: (k - 1,) the literal heights of the height rule, or None.
    cut:    the cut height, when the tree was cut (`cluster`), else None.
    membership: each leaf's cluster at the cut, 1, 2, ... along the leaf
            order (a pandas Series indexed by label for DataFrame input).
    """
    merge: np.ndarray
    height: np.ndarray
    order: np.ndarray
    labels: Optional[Sequence] = None
    literal_height: Optional[np.ndarray] = None
    cut: Optional[float] = None
    membership: object = None

    def linkage(self):
        """The hierarchy as a scipy linkage matrix (see `to_linkage`)."""
        return to_linkage(self.merge, self.height)

    def leaf_labels(self):
        """The labels in leaf order (leaf numbers when there are no labels)."""
        if self.labels is None:
            return self.order.tolist()
        return [self.labels[j - 1] for j in self.order.tolist()]


class AglResult(NamedTuple):
    """What `agl` returns: the merges in the order made, and both hierarchies.

    dimension: (N,) int32, 0 for a row merge, 1 for a column merge.
    merge:     (N, 2) int32, members numbered within their own dimension.
    height:    (N,) float64, the literal heights of the height rule.
    distance:  (N,) float64, each merge's distance.
    rows, columns: the `Hierarchy` of each dimension, the distances as heights.
    """
    dimension: np.ndarray
    merge: np.ndarray
    height: np.ndarray
    distance: np.ndarray
    rows: Hierarchy
    columns: Hierarchy


def default_threads():
    """Every core this process may run on."""
    return len(os.sched_getaffinity(0))


def check_size(shape):
    """Refuses, before anything is copied, a matrix whose merges have no
    32-bit count or whose two-way clustering exceeds the machine's memory."""
    n, m = shape
    if 2 * (n + m - 2) > INT_MAX:
        raise ValueError(f"x has too many rows and columns ({n} x {m})")
    _checks.fits_memory(8.0 * (n * (n - 1) / 2 + m * (m - 1) / 2 + n * m), f"clustering {n} x {m}")


def _check_distances(distance, height, data_max):
    if np.isfinite(distance).all() and np.isfinite(height).all() \
            and (np.abs(distance) <= _SINGLE_MAX).all():
        return
    raise ValueError(f"the distances overflow: values up to {data_max:g} are too large to "
                     "cluster (their squared sums exceed the double range, or their distances "
                     "the single-precision range of about 3.4e38 that the literal heights use); "
                     "rescale the data, e.g. with scale='column'")


def agl(x, method="average", threads=None, labels=(None, None)):
    """Two-way agglomerative clustering of the rows and columns of x.

    x is a 2-D array (or DataFrame) of finite reals (n rows, m columns);
    method one of "average", "complete", "single", "centroid", "ward";
    threads the most threads the call may use (default: every core this
    process may run on). Returns an `AglResult`; its `rows` and `columns`
    hierarchies use the merge distances as heights and convert to scipy with
    `Hierarchy.linkage()`. Data whose distances overflow are refused.

    >>> r = agl([[0, 0], [10, 0], [1, 0]])
    >>> r.dimension.tolist(), r.merge.tolist(), r.height.tolist()
    ([0, 0, 1], [[-1, -3], [-2, 1], [-1, -2]], [1.0, 9.5, 10.5])
    >>> r.distance.tolist()  # the column merge counts as lower than 9.5: literal 9.5 + 1
    [1.0, 9.5, 3.6666666666666665]
    """
    _checks.choice(method, "method", METHODS)
    threads = _checks.integer(default_threads() if threads is None else threads, "threads", 0)
    data = _checks.finite_copy(_checks.as_array(x, "x", 2, check_size), "x")
    n, m = data.shape
    total = n + m - 2
    data_max = float(np.abs(data).max())
    dimension = np.zeros(total, np.int32)
    merge = np.zeros(2 * total, np.int32)
    height = np.zeros(total, np.float64)
    distance = np.zeros(total, np.float64)
    rows = np.zeros(n, np.int32)
    cols = np.zeros(m, np.int32)
    dims = np.array([n, m], np.int32)
    code = np.array([METHODS[method]], np.int32)
    count = np.array([threads], np.int32)
    _library.entry("AglDistances")(
        ptr(dimension, ctypes.c_int), ptr(code, ctypes.c_int), ptr(merge, ctypes.c_int),
        ptr(height, ctypes.c_double), ptr(distance, ctypes.c_double), ptr(dims, ctypes.c_int),
        ptr(rows, ctypes.c_int), ptr(cols, ctypes.c_int), ptr(data, ctypes.c_double),
        ptr(count, ctypes.c_int))
    # The entry leaves its buffers untouched when it cannot get working memory.
    if sorted(rows.tolist()) != list(range(1, n + 1)):
        raise MemoryError("AglDistances could not obtain its working memory")
    _check_distances(distance, height, data_max)
    merge = merge.reshape(2, total).T.copy()
    hierarchies = []
    for side, order in ((0, rows), (1, cols)):
        pick = dimension == side
        hierarchies.append(Hierarchy(merge[pick].copy(), distance[pick].copy(), order,
                                     labels[side], height[pick].copy()))
    return AglResult(dimension, merge, height, distance, hierarchies[0], hierarchies[1])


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
    _checks.choice(side, "side", entries)
    members, heights, leaves = _checks.tree_arrays(merge, height, order)
    cut_height = np.array([_checks.real(cut, "cut")])
    m = members.shape[0]
    count = np.array([m], np.int32)
    # The entry writes nothing NaN, and nothing at all when memory runs out.
    lines = np.full(16 * m, np.nan)
    limits = np.full(m + 1, np.nan)
    _library.entry(entries[side])(
        ptr(count, ctypes.c_int), ptr(members, ctypes.c_double), ptr(heights, ctypes.c_double),
        ptr(leaves, ctypes.c_int), ptr(cut_height, ctypes.c_double), ptr(lines, ctypes.c_double),
        ptr(limits, ctypes.c_double))
    if np.isnan(lines).any() or np.isnan(limits).any():
        raise MemoryError(f"{entries[side]} could not obtain its working memory")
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
    rows = _checks.real_array(row_marks, "row_marks", 1)
    cols = _checks.real_array(col_marks, "col_marks", 1)
    scale = _checks.real_array(extent, "extent", 1)
    shift = _checks.real_array(origin, "origin", 1)
    for name, pair in (("extent", scale), ("origin", shift)):
        if pair.shape[0] != 2:
            raise ValueError(f"{name} must have 2 entries (rows, columns), got {pair.shape[0]}")
    colours = np.array([_checks.integer(color_count, "color_count", 0)], np.int32)
    count = int((rows == 1.0).sum()) * int((cols == 1.0).sum())
    if count > INT_MAX:
        raise ValueError("too many rectangles")
    dims = np.array([rows.shape[0], cols.shape[0]], np.int32)
    rects = np.full(7 * max(count, 1), np.nan)
    _library.entry("ProcessClusterOnRect")(
        ptr(dims, ctypes.c_int), ptr(scale, ctypes.c_double), ptr(shift, ctypes.c_double),
        ptr(rows, ctypes.c_double), ptr(cols, ctypes.c_double), ptr(rects, ctypes.c_double),
        ptr(colours, ctypes.c_int))
    if count > 0 and np.isnan(rects[:7 * count]).any():
        raise MemoryError("ProcessClusterOnRect could not obtain its working memory")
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
    n = _checks.integer(n, "n", 0)
    colours = np.full((n, 4), np.nan)
    if n > 0:
        _library.entry(entry)(ptr(np.array([n], np.int32), ctypes.c_int),
                              ptr(colours, ctypes.c_double))
    if np.isnan(colours).any():
        raise MemoryError("the palette could not be made")
    return colours


def biclust_tree(x):
    """Group-average (UPGMA) clustering of the rows of x by Euclidean
    distance, as a `Hierarchy` of the rows.

    Rows whose distances overflow the double range (values near 1e200 and
    beyond) are clustered on x divided by a power of two and the heights
    multiplied back: distances and group averages scale exactly by powers
    of two, so the merges are those of exact arithmetic. Distances that do
    not fit in a double even so are refused.

    >>> biclust_tree([[0, 0], [10, 0], [1, 0]]).merge.tolist()
    [[-3, -1], [-2, 1]]
    >>> biclust_tree([[-1e200, 0], [1e200, 0]]).height.tolist()
    [2e+200]
    """
    data = _checks.real_array(x, "x", 2)
    tree = _biclust_tree(data)
    if np.isfinite(tree.height).all():
        return tree
    # Scaled so the largest magnitude is below 1: no square or sum overflows.
    exponent = int(np.frexp(np.abs(data).max())[1])
    tree = _biclust_tree(np.ldexp(data, -exponent))
    with np.errstate(over="ignore"):
        height = np.ldexp(tree.height, exponent)
    if not np.isfinite(height).all():
        raise ValueError("x: the distances between its rows exceed the double range (about "
                         "1.8e308); rescale the data")
    return tree._replace(height=height)


def _biclust_tree(data):
    n, m = data.shape
    merges = n - 1
    merge = np.zeros(2 * merges, np.int32)
    height = np.zeros(merges, np.float64)
    order = np.zeros(n, np.int32)
    dims = np.array([n, m], np.int32)
    _library.entry("ProcessBiClusteringTree")(
        ptr(dims, ctypes.c_int), ptr(data, ctypes.c_double), ptr(merge, ctypes.c_int),
        ptr(height, ctypes.c_double), ptr(order, ctypes.c_int))
    if sorted(order.tolist()) != list(range(1, n + 1)):
        raise MemoryError("the row clustering could not obtain its working memory")
    return Hierarchy(merge.reshape(2, merges).T.copy(), height, order)


def cut_height(height, k):
    """The height that cuts a tree with these merge heights into k clusters,
    by the library's one rule (CutHeight): halfway between the first
    len(height) - k + 1 merges and the rest; where heights tie or fall
    across that merge, the highest of the first group (fewer clusters).

    >>> cut_height([1.0, 2.0, 3.0, 4.0], 2), cut_height([2.0, 1.0, 3.0], 3)
    (3.5, 2.0)
    """
    heights = _checks.real_array(height, "height", 1)
    merges = heights.shape[0]
    k = _checks.integer(k, "k", 1, merges + 1)
    cut = np.full(1, np.nan)
    _library.entry("CutHeight")(ptr(np.array([merges], np.int32), ctypes.c_int),
                                ptr(heights, ctypes.c_double),
                                ptr(np.array([k], np.int32), ctypes.c_int),
                                ptr(cut, ctypes.c_double))
    return float(cut[0])


def color_limits(values, robust=True):
    """The colour-scale limits of a matrix by the library's one rule
    (ColorLimits): the 2nd and 98th percentiles (numpy's default
    interpolation) when robust, else the least and greatest value; NaN is
    skipped, and no value but NaN gives (0, 0).

    >>> color_limits(np.arange(101.0).reshape(1, -1))
    (2.0, 98.0)
    """
    data = np.array(_checks.as_array(values, "values", 2), np.float64, order="F")
    if np.isinf(data).any():
        raise ValueError("values must be finite or NaN")
    if not isinstance(robust, (bool, np.bool_)):
        raise ValueError(f"robust must be True or False, not {robust!r}")
    limits = np.full(2, np.nan)
    _library.entry("ColorLimits")(ptr(np.array(data.shape, np.int32), ctypes.c_int),
                                  ptr(data, ctypes.c_double),
                                  ptr(np.array([int(robust)], np.int32), ctypes.c_int),
                                  ptr(limits, ctypes.c_double))
    if np.isnan(limits).any():
        raise MemoryError("ColorLimits could not obtain its working memory")
    return float(limits[0]), float(limits[1])


def to_linkage(merge, height):
    """A merge history (hclust numbering) as a scipy linkage matrix.

    Row i of the result is (a, b, height, size): leaf -j becomes j - 1 and
    merge r becomes k + r - 1 for k leaves, so scipy.cluster.hierarchy's
    dendrogram, fcluster and is_valid_linkage take it. The members keep
    their order, so scipy draws the leaves in this library's leaf order;
    heights are kept as they are, in merge order, even where they decrease.

    >>> to_linkage([[-1, -3], [-2, 1]], [1.0, 9.5]).tolist()
    [[0.0, 2.0, 1.0, 2.0], [1.0, 3.0, 9.5, 3.0]]
    """
    members, heights = _checks.tree_arrays(merge, height)
    if (heights < 0).any():
        raise ValueError("height must not be negative for scipy")
    m = members.shape[0]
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
