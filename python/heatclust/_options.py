"""Each dimension on its own: distances between rows, clustering of a
condensed dissimilarity array by R's hclust methods, optimal leaf order.

    >>> import heatclust
    >>> d = heatclust.distances([[0, 0], [10, 0], [1, 0]])
    >>> d.tolist()
    [10.0, 1.0, 9.0]
    >>> t = heatclust.hclust(d, "average", labels=["a", "b", "c"])
    >>> t.merge.tolist(), t.height.tolist(), t.order.tolist()
    ([[-1, -3], [-2, 1]], [1.0, 9.5], [2, 1, 3])
    >>> heatclust.optimal_leaf_order(t, d).tolist()
    [2, 3, 1]
"""
import ctypes
from typing import NamedTuple, Optional

import numpy as np

from . import _library

__all__ = ["METRICS", "LINKAGES", "Tree", "distances", "hclust", "optimal_leaf_order"]

#: Metric names and the codes RowDistances takes.
METRICS = {"euclidean": 0, "sqeuclidean": 1, "manhattan": 2, "maximum": 3, "correlation": 4,
           "abscorrelation": 5, "spearman": 6, "cosine": 7}
#: R's hclust method names and the codes ClusterDistances takes.
LINKAGES = {"ward.D": 1, "single": 2, "complete": 3, "average": 4, "mcquitty": 5, "median": 6,
            "centroid": 7, "ward.D2": 8}

_INT_MAX = 2**31 - 1
_INT_P = ctypes.POINTER(ctypes.c_int)
_REAL_P = ctypes.POINTER(ctypes.c_double)
_SIGNATURES = {"RowDistances": [_INT_P, _REAL_P, _INT_P, _REAL_P, _INT_P],
               "ClusterDistances": [_INT_P, _INT_P, _REAL_P, _INT_P, _REAL_P, _INT_P, _INT_P],
               "OptimalLeafOrder": [_INT_P, _INT_P, _REAL_P, _INT_P]}


class Tree(NamedTuple):
    """A hierarchy of one dimension, as R's hclust gives it.

    merge:  (n - 1, 2) int32: -j the leaf j (1-based), r the r-th merge.
    height: (n - 1,) float64, the dissimilarity of each merge.
    order:  (n,) int32, the 1-based leaves in leaf order.
    labels: the n leaf labels, or None.
    method: the linkage name.
    """
    merge: np.ndarray
    height: np.ndarray
    order: np.ndarray
    labels: Optional[list]
    method: str

    def linkage(self):
        """The tree as a scipy linkage matrix (see `heatclust.to_linkage`)."""
        from . import to_linkage
        return to_linkage(self.merge, self.height)


def _entry(name):
    function = getattr(_library.library(), name)
    function.argtypes = _SIGNATURES[name]
    function.restype = None
    return function


def _ptr(array, ctype):
    return array.ctypes.data_as(ctypes.POINTER(ctype))


def _ints(*values):
    return np.array(values, np.int32)


def _reals(x, name, ndim):
    """x as a new float64 array (Fortran order); NaN and infinities allowed."""
    if isinstance(x, (str, bytes)) or x is None:
        raise ValueError(f"{name} must be a numeric array, not {type(x).__name__}")
    try:
        array = np.asarray(x)
    except (ValueError, TypeError) as error:
        raise ValueError(f"{name} is not a regular numeric array: {error}") from None
    if array.dtype.kind not in "iuf":
        raise ValueError(f"{name} must hold real numbers, not dtype {array.dtype}")
    if array.ndim != ndim:
        raise ValueError(f"{name} must be {ndim}-dimensional, got shape {array.shape}")
    if any(extent > _INT_MAX for extent in array.shape):
        raise ValueError(f"{name} has more than {_INT_MAX} entries along one axis")
    return np.array(array, dtype=np.float64, order="F", copy=True)


def _choice(value, table, name):
    if not isinstance(value, str) or value not in table:
        raise ValueError(f"{name} must be one of {', '.join(table)}, not {value!r}")
    return table[value]


def _threads(threads):
    if isinstance(threads, bool) or not isinstance(threads, (int, np.integer)) or \
            not 1 <= threads <= _INT_MAX:
        raise ValueError(f"threads must be a whole number from 1 to {_INT_MAX}, not {threads!r}")
    return int(threads)


def _leaves(count, name):
    """The n with n(n - 1)/2 == count, or ValueError."""
    n = int(round((1 + np.sqrt(1 + 8 * count)) / 2))
    if n < 2 or n * (n - 1) // 2 != count:
        raise ValueError(f"{name} has {count} entries, which is n(n - 1)/2 for no n >= 2")
    return n


def _condensed(d, name="d"):
    """d as a condensed float64 array: given condensed, or square (its upper
    triangle, which must mirror the lower one)."""
    array = np.asarray(d) if not isinstance(d, (str, bytes)) and d is not None else d
    if isinstance(array, np.ndarray) and array.ndim == 2:
        square = _reals(array, name, 2)
        n = square.shape[0]
        if square.shape != (n, n) or n < 2:
            raise ValueError(f"{name} must be a square matrix of at least 2 x 2, "
                             f"got shape {square.shape}")
        upper = square[np.triu_indices(n, 1)]
        lower = square.T[np.triu_indices(n, 1)]
        if not np.array_equal(upper, lower, equal_nan=True):
            raise ValueError(f"{name} is square but not symmetric")
        return np.ascontiguousarray(upper)
    condensed = _reals(d, name, 1)
    _leaves(condensed.shape[0], name)
    return np.ascontiguousarray(condensed)


def _labels(labels, n):
    if labels is None:
        return None
    labels = [str(label) for label in labels]
    if len(labels) != n:
        raise ValueError(f"labels must have {n} entries, got {len(labels)}")
    return labels


def distances(x, metric="euclidean", threads=1):
    """Dissimilarities between the rows of x, condensed as scipy's pdist.

    x is a 2-D real array with at least 2 rows; NaN marks a missing value,
    skipped pair by pair as R's dist and cor(use="pairwise.complete.obs")
    skip them. metric is a name of METRICS. A pair with nothing to compare
    gets NaN.
    """
    code = _choice(metric, METRICS, "metric")
    data = _reals(x, "x", 2)
    r, c = data.shape
    if r < 2:
        raise ValueError(f"x must have at least 2 rows, got {r}")
    out = np.full(r * (r - 1) // 2, np.nan)
    _entry("RowDistances")(_ptr(_ints(r, c), ctypes.c_int), _ptr(data, ctypes.c_double),
                           _ptr(_ints(code), ctypes.c_int), _ptr(out, ctypes.c_double),
                           _ptr(_ints(_threads(threads)), ctypes.c_int))
    return out


def hclust(d, method="average", labels=None):
    """The hierarchy R's hclust(as.dist(d), method) gives, as a `Tree`.

    d: condensed dissimilarities (or a symmetric square matrix); NaN and
    +inf pairs are never merged while another pair remains, and the
    clusters left at the end merge at height +inf. method: a name of
    LINKAGES ("ward.D2" squares d and reports square roots, as R does).
    d itself is not modified.
    """
    code = _choice(method, LINKAGES, "method")
    work = _condensed(d)
    n = _leaves(work.shape[0], "d")
    names = _labels(labels, n)
    merge = np.zeros(2 * (n - 1), np.int32)
    height = np.zeros(n - 1)
    order = np.zeros(n, np.int32)
    _entry("ClusterDistances")(_ptr(_ints(n), ctypes.c_int), _ptr(_ints(code), ctypes.c_int),
                               _ptr(work, ctypes.c_double), _ptr(merge, ctypes.c_int),
                               _ptr(height, ctypes.c_double), _ptr(order, ctypes.c_int),
                               _ptr(_ints(1), ctypes.c_int))
    if sorted(order.tolist()) != list(range(1, n + 1)):
        raise MemoryError("ClusterDistances could not obtain its working memory")
    return Tree(merge.reshape(2, n - 1).T.copy(), height, order, names, method)


def optimal_leaf_order(tree, d):
    """The leaf order of `tree` (a `Tree`, or an (n - 1, 2) merge matrix)
    that minimises the sum of d between neighbouring leaves."""
    merge = tree.merge if isinstance(tree, Tree) else tree
    members = np.asarray(merge)
    if members.ndim != 2 or members.shape[1] != 2 or members.dtype.kind not in "iu":
        raise ValueError(f"merge must be an (n - 1, 2) integer matrix, got "
                         f"{members.dtype} of shape {members.shape}")
    condensed = _condensed(d)
    n = _leaves(condensed.shape[0], "d")
    if members.shape[0] != n - 1:
        raise ValueError(f"merge has {members.shape[0]} rows; d is for {n} leaves")
    flat = np.ascontiguousarray(members.T.ravel(), np.int32)
    order = np.full(n, -1, np.int32)
    _entry("OptimalLeafOrder")(_ptr(_ints(n), ctypes.c_int), _ptr(flat, ctypes.c_int),
                               _ptr(condensed, ctypes.c_double), _ptr(order, ctypes.c_int))
    if order[0] == 0:
        raise ValueError("merge is not a tree: each leaf -1 to -n and each earlier merge must "
                         "be used exactly once")
    if order[0] < 0:
        raise MemoryError("OptimalLeafOrder could not obtain its working memory")
    return order
