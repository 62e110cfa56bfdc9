"""`cluster`: labelled data in, both trees and their cuts out."""
from typing import NamedTuple

import numpy as np

from . import _checks, _entries
from ._entries import Hierarchy

SCALES = ("none", "row", "column")


class ClusterResult(NamedTuple):
    """What `cluster` returns.

    rows, columns: the `Hierarchy` of each dimension, with labels, both
                   kinds of heights, and the cut and membership when cut.
    data:          the matrix as clustered (after scaling), float64.
    merges:        the `AglResult` of the call (every merge in order made).
    """
    rows: Hierarchy
    columns: Hierarchy
    data: np.ndarray
    merges: _entries.AglResult


def labels_of(data):
    """(row labels, column labels) of a DataFrame, or positions 0, 1, ..."""
    if _checks.is_data_frame(data):
        return list(data.index), list(data.columns)
    shape = np.shape(data)
    return (range(shape[0]), range(shape[1])) if len(shape) == 2 else (None, None)


def check_available(metric, independent, optimal_order):
    """The options whose entries the library does not have yet."""
    if metric != "euclidean":
        if not isinstance(metric, str):
            raise ValueError(f"metric must be a name such as 'euclidean', not {metric!r}")
        raise ValueError(f"metric={metric!r} needs the distance entries, which this library "
                         "does not have yet; only 'euclidean' is available")
    if independent is not False:
        raise ValueError("independent=True (each dimension clustered on its own) needs the "
                         "distance entries, which this library does not have yet")
    if optimal_order is not False:
        raise ValueError("optimal_order=True needs the optimal leaf order entry, which this "
                         "library does not have yet")


def z_scores(values, axis):
    """(x - mean) / sample sd along `axis` (1: each row, 0: each column); a
    constant row or column, or one of a single value, becomes 0."""
    mean = values.mean(axis=axis, keepdims=True)
    count = values.shape[axis]
    centred = values - mean
    sd = np.sqrt((centred ** 2).sum(axis=axis, keepdims=True) / max(count - 1, 1))
    with np.errstate(invalid="ignore", divide="ignore"):
        scaled = np.where(sd > 0, centred / np.where(sd > 0, sd, 1), 0.0)
    return _finite_scaled(scaled)


def unit_range(values, axis):
    """(x - min) / (max - min) along `axis`; a constant one becomes 0."""
    low = values.min(axis=axis, keepdims=True)
    span = values.max(axis=axis, keepdims=True) - low
    with np.errstate(invalid="ignore", divide="ignore"):
        scaled = np.where(span > 0, (values - low) / np.where(span > 0, span, 1), 0.0)
    return _finite_scaled(scaled)


def _finite_scaled(scaled):
    if not np.isfinite(scaled).all():
        raise ValueError("scaling overflows: the values are too large to scale; rescale the "
                         "data first")
    return np.asfortranarray(scaled)


def height_for_clusters(height, k):
    """A cut height that leaves exactly k clusters when the heights allow it:
    above every one of the first leaves - k merges and below the next one
    (the command-line tool's rule)."""
    merges = len(height)
    below = merges - k + 1
    if below <= 0:
        lowest = height[0]
        return lowest / 2 if lowest > 0 else lowest - 1
    top_below = float(np.max(height[:below]))
    if below == merges:
        return top_below
    following = float(height[below])
    return top_below + (following - top_below) / 2 if following > top_below else top_below


def cut_tree(tree, side, k=None, height=None, frame=False):
    """The tree with its cut and membership: by k clusters or at a height.
    Memberships come from the dendrogram entry's cluster limits, so they are
    the clusters the heat map colours and outlines."""
    leaves = len(tree.order)
    if k is not None and height is not None:
        raise ValueError(f"give {side}_k or {side}_cut, not both")
    if k is None and height is None:
        return tree
    if leaves < 2:
        return tree._replace(cut=0.0, membership=_membership(tree, [1.0], frame))
    if height is not None:
        cut = _checks.real(height, f"{side}_cut")
    else:
        k = _checks.integer(k, f"{side}_k", 1, leaves)
        cut = height_for_clusters(tree.height, k)
    _, limits = _entries.dendrogram(tree.merge, tree.height, tree.order, cut,
                                    "row" if side == "row" else "column")
    # With no merge above the cut the whole tree is one cluster, which the
    # entry does not mark.
    if not (limits == 1.0).any():
        limits[0] = 1.0
    return tree._replace(cut=cut, membership=_membership(tree, limits, frame))


def _membership(tree, limits, frame):
    membership = np.zeros(len(tree.order), np.int32)
    cluster = 0
    for slot, leaf in enumerate(tree.order.tolist()):
        cluster += limits[slot] == 1.0
        membership[leaf - 1] = cluster
    if frame:
        import pandas as pd
        return pd.Series(membership, index=pd.Index(tree.labels), name="cluster")
    return membership


def prepare(data, scale):
    """The checked matrix, scaled, and its labels: nothing copied before the
    size is known to be feasible."""
    _checks.choice("none" if scale is None else scale, "scale", SCALES)
    labels = labels_of(data)
    values = _checks.finite_copy(_checks.as_array(data, "data", 2, _entries.check_size), "data")
    if scale == "row":
        values = z_scores(values, 1)
    elif scale == "column":
        values = z_scores(values, 0)
    return values, labels


def cluster(data, method="average", metric="euclidean", independent=False,
            optimal_order=False, scale=None, row_k=None, col_k=None, row_cut=None,
            col_cut=None, heights="distance", threads=None):
    """Clusters the rows and columns of a labelled matrix.

    data: a numpy array or pandas DataFrame of finite reals (labels come
    from the DataFrame's index and columns, else positions 0, 1, ...).
    method: "average", "complete", "single", "centroid" or "ward".
    metric, independent, optimal_order: only "euclidean", False and False
    work with this library today; the others raise ValueError.
    scale: None, "row" or "column": z-scores per row or column first.
    row_k / row_cut, col_k / col_cut: cut a tree into k clusters or at a
    height; each cut tree carries its cut height and its membership.
    heights: "distance" (default) or "literal": what the trees use as
    heights (both are always in `height` and `literal_height`).
    threads: the most threads the clustering may use (default all cores).

    >>> r = cluster([[0, 0], [10, 0], [1, 0]], row_k=2)
    >>> r.rows.leaf_labels(), r.rows.membership.tolist()
    ([1, 0, 2], [2, 1, 2])
    """
    check_available(metric, independent, optimal_order)
    _checks.choice(heights, "heights", ("distance", "literal"))
    values, labels = prepare(data, scale)
    return cluster_prepared(values, labels, _checks.is_data_frame(data), method, threads,
                            (row_k, row_cut, col_k, col_cut), heights)


def cluster_prepared(values, labels, frame, method, threads, cuts, heights="distance"):
    """`cluster` on a matrix already checked and scaled; cuts is (row_k,
    row_cut, col_k, col_cut)."""
    row_k, row_cut, col_k, col_cut = cuts
    merges = _entries.agl(values, method, threads, labels)
    trees = []
    for tree, side, k, cut in ((merges.rows, "row", row_k, row_cut),
                               (merges.columns, "col", col_k, col_cut)):
        if heights == "literal":
            tree = tree._replace(height=tree.literal_height)
        trees.append(cut_tree(tree, side, k, cut, frame))
    return ClusterResult(trees[0], trees[1], values, merges)
