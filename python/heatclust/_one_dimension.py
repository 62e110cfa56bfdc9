# SPDX-License-Identifier: MIT
"""Each dimension on its own: distances between rows, clustering of a
condensed dissimilarity array by R's hclust methods, optimal leaf order.

    >>> import heatclust
    >>> d = heatclust.distances([[0, 0], [10, 0], [1, 0]])
    >>> d.tolist()
    [10.0, 1.0, 9.0]
    >>> t = heatclust.hclust(d, "average", labels=["a", "b", "c"])
    >>> t.merge.tolist(), t.height.tolist(), t.leaf_labels()
    ([[-1, -3], [-2, 1]], [1.0, 9.5], ['b', 'a', 'c'])
    >>> heatclust.optimal_leaf_order(t, d).leaf_labels()
    ['b', 'c', 'a']
"""
import ctypes

import numpy as np

from . import _checks, _library
from ._checks import INT_MAX, ptr
from ._entries import Hierarchy, default_threads

# The codes RowDistances and ClusterDistances take (interface/heatclust.h),
# copied as in r/heatclust/R/one_dimension.R; tests/interface/copies_agree_test.py
# checks the copies against the header.
#: Metric names and the codes RowDistances takes.
METRICS = {"euclidean": 0, "sqeuclidean": 1, "manhattan": 2, "maximum": 3, "correlation": 4,
           "abscorrelation": 5, "spearman": 6, "cosine": 7}
#: R's hclust method names and the codes ClusterDistances takes.
LINKAGES = {"ward.D": 1, "single": 2, "complete": 3, "average": 4, "mcquitty": 5, "median": 6,
            "centroid": 7, "ward.D2": 8}


def _ints(*values):
    return np.array(values, np.int32)


def threads_of(threads):
    return _checks.integer(default_threads() if threads is None else threads, "threads", 0)


def _leaves(count, name):
    """The n with n(n - 1)/2 == count, or ValueError."""
    n = int(round((1 + np.sqrt(1 + 8 * count)) / 2))
    if n < 2 or n * (n - 1) // 2 != count:
        raise ValueError(f"{name} has {count} entries, which is n(n - 1)/2 for no n >= 2")
    return n


def missing_copy(x, name, check_shape=None):
    """A new float64 Fortran-order copy of a 2-D array or DataFrame in which
    NaN marks a missing value; infinities are refused."""
    array = _checks.as_array(x, name, 2, check_shape)
    copy = np.array(array, dtype=np.float64, order="F", copy=True)
    infinite = np.isinf(copy)
    if infinite.any():
        bad = tuple(int(i) for i in np.argwhere(infinite)[0])
        raise ValueError(f"{name} must be finite or NaN (missing); entry {bad} is {copy[bad]}")
    return copy


def condensed(d, name="d"):
    """d as (a new condensed float64 array, labels or None): given condensed,
    or square (its upper triangle, which must mirror the lower one; a
    DataFrame's index gives the labels)."""
    labels = list(d.index) if _checks.is_data_frame(d) else None
    array = _checks.as_array(d, name, np.ndim(d) if np.ndim(d) in (1, 2) else 1)
    if array.ndim == 2:
        n = array.shape[0]
        if array.shape != (n, n) or n < 2:
            raise ValueError(f"{name} must be a square matrix of at least 2 x 2, "
                             f"got shape {array.shape}")
        upper, lower = array[np.triu_indices(n, 1)], array.T[np.triu_indices(n, 1)]
        if not np.array_equal(upper, lower, equal_nan=True):
            raise ValueError(f"{name} is square but not symmetric")
        return np.ascontiguousarray(upper, np.float64), labels
    work = np.array(array, np.float64)
    _leaves(work.shape[0], name)
    return work, labels


def _labels(labels, n):
    if labels is None:
        return None
    labels = list(labels)
    if len(labels) != n:
        raise ValueError(f"labels must have {n} entries, got {len(labels)}")
    return labels


def distances(x, metric="euclidean", threads=None):
    """Dissimilarities between the rows of x, condensed as scipy's pdist.

    x: a 2-D real array or DataFrame with at least 2 rows; NaN (or a
    DataFrame's NA) marks a missing value, skipped pair by pair as R's dist
    and cor(use="pairwise.complete.obs") skip them. metric: a name of
    METRICS. A pair with nothing to compare gets NaN. For the columns, pass
    x.T.
    """
    code = METRICS[_checks.choice(metric, "metric", METRICS)]
    count = threads_of(threads)
    data = missing_copy(x, "x", _condensed_fits)
    r, c = data.shape
    out = np.full(r * (r - 1) // 2, np.nan)
    _library.entry("RowDistances")(ptr(_ints(r, c), ctypes.c_int), ptr(data, ctypes.c_double),
                                   ptr(_ints(code), ctypes.c_int), ptr(out, ctypes.c_double),
                                   ptr(_ints(count), ctypes.c_int))
    return out


def _condensed_fits(shape):
    r = shape[0]
    if r < 2:
        raise ValueError(f"x must have at least 2 rows, got {r}")
    _checks.fits_memory(8.0 * (r * (r - 1) / 2 + r * shape[1]), f"distances of {r} rows")


def hclust(d, method="average", labels=None, threads=None):
    """The tree R's hclust(as.dist(d), method) gives, as a `Hierarchy`.

    d: condensed dissimilarities (`distances`' order), or a symmetric square
    matrix (a DataFrame's index gives the labels); d itself is not modified.
    NaN and +inf pairs are never merged while another pair remains; the
    clusters left at the end merge at height +inf. method: a name of
    LINKAGES ("ward.D2" squares d and reports square roots, as R does).
    """
    code = LINKAGES[_checks.choice(method, "method", LINKAGES)]
    count = threads_of(threads)
    work, given = condensed(d)
    return cluster_condensed(work, code, _labels(given if labels is None else labels,
                                                 _leaves(work.shape[0], "d")), count)


def cluster_condensed(work, code, labels, threads):
    """ClusterDistances on a condensed array that it may overwrite."""
    n = _leaves(work.shape[0], "d")
    merge = np.zeros(2 * (n - 1), np.int32)
    height = np.zeros(n - 1)
    order = np.zeros(n, np.int32)
    _library.entry("ClusterDistances")(
        ptr(_ints(n), ctypes.c_int), ptr(_ints(code), ctypes.c_int), ptr(work, ctypes.c_double),
        ptr(merge, ctypes.c_int), ptr(height, ctypes.c_double), ptr(order, ctypes.c_int),
        ptr(_ints(threads), ctypes.c_int))
    if sorted(order.tolist()) != list(range(1, n + 1)):
        raise MemoryError("ClusterDistances could not obtain its working memory")
    return Hierarchy(merge.reshape(2, n - 1).T.copy(), height, order, labels)


def cluster_data(x, metric_code, code, labels, threads):
    """ClusterData on the rows of x: the tree ClusterDistances gives from
    the rows' dissimilarities, computed as needed instead of stored."""
    data = np.asfortranarray(x, dtype=np.float64)
    n, m = data.shape
    merge = np.zeros(2 * (n - 1), np.int32)
    height = np.zeros(n - 1)
    order = np.zeros(n, np.int32)
    _library.entry("ClusterData")(
        ptr(_ints(n, m), ctypes.c_int), ptr(data, ctypes.c_double),
        ptr(_ints(metric_code), ctypes.c_int), ptr(_ints(code), ctypes.c_int),
        ptr(merge, ctypes.c_int), ptr(height, ctypes.c_double), ptr(order, ctypes.c_int),
        ptr(_ints(threads), ctypes.c_int))
    if sorted(order.tolist()) != list(range(1, n + 1)):
        raise MemoryError("ClusterData could not obtain its working memory")
    return Hierarchy(merge.reshape(2, n - 1).T.copy(), height, order, labels)


def optimal_leaf_order(tree, d):
    """`tree` (a `Hierarchy`) with the leaf order, among those its merges
    allow, that minimises the sum of d between neighbouring leaves (d as
    for `hclust`); merges, heights and labels are kept."""
    if not isinstance(tree, Hierarchy):
        raise ValueError(f"tree must be a Hierarchy, not {type(tree).__name__}")
    members = np.asarray(tree.merge)
    if members.ndim != 2 or members.shape[1] != 2 or members.dtype.kind not in "iu":
        raise ValueError(f"tree.merge must be an (n - 1, 2) integer matrix, got "
                         f"{members.dtype} of shape {members.shape}")
    work, _ = condensed(d)
    n = _leaves(work.shape[0], "d")
    if members.shape[0] != n - 1:
        raise ValueError(f"tree has {members.shape[0] + 1} leaves; d is for {n}")
    if np.abs(members).max() > INT_MAX:
        raise ValueError("tree.merge holds numbers beyond the 32-bit range")
    # The entry's tables take about 2.25 n^2 reals.
    _checks.fits_memory(8.0 * 2.25 * n * n, f"the optimal leaf order of {n} leaves")
    flat = np.ascontiguousarray(members.T.ravel(), np.int32)
    order = np.full(n, -1, np.int32)
    _library.entry("OptimalLeafOrder")(ptr(_ints(n), ctypes.c_int), ptr(flat, ctypes.c_int),
                                       ptr(work, ctypes.c_double), ptr(order, ctypes.c_int))
    if order[0] == 0:
        raise ValueError("tree.merge is not a tree: each leaf -1 to -n and each earlier merge "
                         "must be used exactly once")
    if order[0] < 0:
        raise MemoryError("OptimalLeafOrder could not obtain its working memory")
    return tree._replace(order=order)
