# SPDX-License-Identifier: MIT
"""`cluster`: labelled data in, both trees and their cuts out."""
import warnings
from typing import NamedTuple, Optional

import numpy as np

from . import _checks, _entries, _one_dimension
from ._entries import Hierarchy

SCALES = ("none", "row", "column")


class ClusterResult(NamedTuple):
    """What `cluster` returns.

    rows, columns: the `Hierarchy` of each dimension, with labels, both
                   kinds of heights, and the cut and membership when cut.
    data:          the matrix as clustered (after scaling), float64.
    merges:        the `AglResult` of a two-way clustering (every merge in the
                   order made); None when each dimension was clustered alone.
    """
    rows: Hierarchy
    columns: Hierarchy
    data: np.ndarray
    merges: Optional[_entries.AglResult]


def labels_of(data):
    """(row labels, column labels) of a DataFrame, or positions 0, 1, ..."""
    if _checks.is_data_frame(data):
        return list(data.index), list(data.columns)
    shape = np.shape(data)
    return (range(shape[0]), range(shape[1])) if len(shape) == 2 else (None, None)


def plan(method, metric, independent, optimal_order):
    """Whether the call clusters each dimension on its own: asked for, or
    implied by a metric other than Euclidean or by one of R's methods that
    the two-way clustering lacks. Raises on names neither way knows."""
    _checks.choice(metric, "metric", _one_dimension.METRICS)
    _checks.choice(method, "method", {**_entries.METHODS, **_one_dimension.LINKAGES})
    for name, flag in (("independent", independent), ("optimal_order", optimal_order)):
        if not isinstance(flag, (bool, np.bool_)):
            raise ValueError(f"{name} must be True or False, not {flag!r}")
    alone = bool(independent) or metric != "euclidean" or method not in _entries.METHODS
    if alone and method == "ward":
        raise ValueError("method='ward' is the two-way clustering's Ward; clustering each "
                         "dimension on its own, choose 'ward.D' or 'ward.D2' (R's names)")
    return alone


def z_scores(values, axis):
    """(x - mean) / sample sd along `axis` (1: each row, 0: each column); a
    constant row or column, or one of a single value, becomes 0."""
    if np.isnan(values).any():  # missing values take no part
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)  # a row or column all missing
            mean = np.nanmean(values, axis=axis, keepdims=True)
        count = (~np.isnan(values)).sum(axis=axis, keepdims=True)
        centred = values - mean
        sd = np.sqrt(np.nansum(centred ** 2, axis=axis, keepdims=True) / np.maximum(count - 1, 1))
    else:
        mean = values.mean(axis=axis, keepdims=True)
        centred = values - mean
        count = values.shape[axis]
        sd = np.sqrt((centred ** 2).sum(axis=axis, keepdims=True) / max(count - 1, 1))
    with np.errstate(invalid="ignore", divide="ignore"):
        scaled = np.where(sd > 0, centred / np.where(sd > 0, sd, 1), 0.0)
    return _finite_scaled(values, scaled)


def unit_range(values, axis):
    """(x - min) / (max - min) along `axis`; a constant one becomes 0."""
    with np.errstate(invalid="ignore"), warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # a row or column all missing
        low = np.nanmin(values, axis=axis, keepdims=True)
        span = np.nanmax(values, axis=axis, keepdims=True) - low
    with np.errstate(invalid="ignore", divide="ignore"):
        scaled = np.where(span > 0, (values - low) / np.where(span > 0, span, 1), 0.0)
    return _finite_scaled(values, scaled)


def _finite_scaled(values, scaled):
    """scaled, missing where values are; refused where it overflowed."""
    missing = np.isnan(values)
    if not np.isfinite(scaled[~missing]).all():
        raise ValueError("scaling overflows: the values are too large to scale; rescale the "
                         "data first")
    return np.asfortranarray(np.where(missing, np.nan, scaled))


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


def prepare(data, scale, missing=False):
    """The checked matrix, scaled, and its labels: nothing copied before the
    size is known to be feasible. NaN marks a missing value where allowed."""
    _checks.choice("none" if scale is None else scale, "scale", SCALES)
    labels = labels_of(data)
    if missing:
        values = _one_dimension.missing_copy(data, "data", _entries.check_size)
    else:
        values = _checks.as_array(data, "data", 2, _entries.check_size)
        if np.isnan(values).any() if values.dtype.kind == "f" else False:
            bad = tuple(int(i) for i in np.argwhere(np.isnan(values))[0])
            raise ValueError(f"data entry {bad} is missing (NaN): the two-way clustering needs "
                             "every value; independent=True clusters each dimension on its "
                             "own, skipping missing values pair by pair")
        values = _checks.finite_copy(values, "data")
    if scale == "row":
        values = z_scores(values, 1)
    elif scale == "column":
        values = z_scores(values, 0)
    return values, labels


class Plan(NamedTuple):
    """How `cluster` clusters: the method, the metric, each dimension on its
    own or not, optimal leaf order or not, the most threads."""
    method: str
    metric: str = "euclidean"
    alone: bool = False
    optimal_order: bool = False
    threads: Optional[int] = None


def cluster(data, method="average", metric="euclidean", independent=False,
            optimal_order=False, scale=None, row_k=None, col_k=None, row_cut=None,
            col_cut=None, heights="distance", threads=None):
    """Clusters the rows and columns of a labelled matrix.

    data: a numpy array or pandas DataFrame of reals (labels come from the
    DataFrame's index and columns, else positions 0, 1, ...); NaN (or NA)
    marks a missing value, allowed when each dimension is clustered on its
    own.
    method: "average", "complete", "single", "centroid" or "ward" (the
    two-way clustering), or one of R's hclust names "mcquitty", "median",
    "ward.D", "ward.D2" (which cluster each dimension on its own).
    metric: one of METRICS; any but "euclidean" clusters each dimension on
    its own.
    independent: True clusters the rows and the columns each on their own
    (distances, then R's hclust method), as R and scipy do; False (default)
    is the two-way clustering, where each merge sees the other dimension.
    optimal_order: True reorders each tree's leaves, among the orders its
    merges allow, to minimise the sum of distances between neighbours.
    scale: None, "row" or "column": z-scores per row or column first.
    row_k / row_cut, col_k / col_cut: cut a tree into k clusters or at a
    height; each cut tree carries its cut height and its membership.
    heights: "distance" (default) or "literal": what the two-way trees use
    as heights (both are always in `height` and `literal_height`).
    threads: the most threads the clustering may use (default all cores).

    >>> r = cluster([[0, 0], [10, 0], [1, 0]], row_k=2)
    >>> r.rows.leaf_labels(), r.rows.membership.tolist()
    ([1, 0, 2], [2, 1, 2])
    >>> cluster([[1, 2, 3], [3, 1, 2], [1, 2, 4]], metric="correlation").rows.order.tolist()
    [2, 1, 3]
    """
    alone = plan(method, metric, independent, optimal_order)
    _checks.choice(heights, "heights", ("distance", "literal"))
    if alone and heights == "literal":
        raise ValueError("heights='literal' belongs to the two-way clustering; each dimension "
                         "on its own has the merge dissimilarities alone")
    values, labels = prepare(data, scale, missing=alone)
    how = Plan(method, metric, alone, bool(optimal_order), threads)
    return cluster_prepared(values, labels, _checks.is_data_frame(data), how,
                            (row_k, row_cut, col_k, col_cut), heights)


def cluster_prepared(values, labels, frame, how, cuts, heights="distance"):
    """`cluster` on a matrix already checked and scaled; how is a `Plan`,
    cuts is (row_k, row_cut, col_k, col_cut)."""
    row_k, row_cut, col_k, col_cut = cuts
    merges = None
    if how.alone:
        trees = [_alone(values, labels[0], how, "row"), _alone(values.T, labels[1], how, "column")]
    else:
        merges = _entries.agl(values, how.method, how.threads, labels)
        trees = [merges.rows, merges.columns]
        if how.optimal_order:  # by each dimension's Euclidean distances
            trees = [tree if len(tree.order) < 2 else _one_dimension.optimal_leaf_order(
                tree, _one_dimension.distances(part, threads=how.threads))
                for tree, part in zip(trees, (values, values.T))]
    cut = []
    for tree, side, k, height in ((trees[0], "row", row_k, row_cut),
                                  (trees[1], "col", col_k, col_cut)):
        if heights == "literal":
            tree = tree._replace(height=tree.literal_height)
        cut.append(cut_tree(tree, side, k, height, frame))
    return ClusterResult(cut[0], cut[1], values, merges)


def _alone(values, labels, how, side):
    """One dimension's tree: the rows of values clustered on their own."""
    if values.shape[0] < 2:
        return Hierarchy(np.zeros((0, 2), np.int32), np.zeros(0), np.ones(1, np.int32),
                         None if labels is None else list(labels))
    d = _one_dimension.distances(values, how.metric, how.threads)
    work = d.copy() if how.optimal_order else d  # the clustering overwrites its array
    tree = _one_dimension.cluster_condensed(work, _one_dimension.LINKAGES[how.method],
                                            None if labels is None else list(labels),
                                            _one_dimension.threads_of(how.threads))
    if not np.isfinite(tree.height).all():
        raise ValueError(f"some {side}s have no {how.metric} distance (no value in common, or a "
                         f"constant {side} under a correlation), so the {side} tree ends in "
                         "merges at infinite height; drop those or choose another metric")
    if how.optimal_order:
        tree = _one_dimension.optimal_leaf_order(tree, d)
    return tree
