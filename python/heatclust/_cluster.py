# SPDX-License-Identifier: MIT
"""`cluster`: labelled data in, both trees and their cuts out."""
import warnings
from typing import NamedTuple, Optional

import numpy as np

from . import _checks, _entries, _inputs, _one_dimension, _plan, _trees
from ._entries import Hierarchy

SCALES = ("none", "row", "column")


class ClusterResult(NamedTuple):
    """What `cluster` returns.

    rows, columns: the `Hierarchy` of each dimension, with labels, both
                   kinds of heights, and the cut and membership when cut.
    data:          the matrix as clustered (after scaling), float64.
    merges:        the `AglResult` of a two-way clustering (every merge in the
                   order made, with the library's distances as they came; the
                   trees report their running maximum); None when each
                   dimension was clustered alone.
    clustering:    what made the trees: "each dimension on its own" (the
                   default) or "two-way".
    method, metric: the method and metric as given.
    """
    rows: Hierarchy
    columns: Hierarchy
    data: np.ndarray
    merges: Optional[_entries.AglResult]
    clustering: str = "each dimension on its own"
    method: str = "average"
    metric: str = "euclidean"


def labels_of(data):
    """(row labels, column labels) of a DataFrame, or positions 0, 1, ..."""
    if _checks.is_data_frame(data):
        return list(data.index), list(data.columns)
    shape = np.shape(data)
    return (range(shape[0]), range(shape[1])) if len(shape) == 2 else (None, None)


def z_scores(values, axis, labels=None):
    """(x - mean) / sample sd along `axis` (1: each row, 0: each column), as
    the command-line tool's --scale computes them: sums in order, the mean
    first and then the squared deviations from it. A row (column) whose sum
    or squares overflow is first divided by the power of two that brings
    its largest magnitude below 1, which changes no z-score (powers of two
    scale exactly): values near the double range get their ordinary
    z-scores, and ordinary rows the bits of the plain formula. A constant
    row or column, or one of a single value, becomes 0; missing values
    (NaN) take no part."""
    lines = np.moveaxis(values, axis, 0)  # each line a column: sums run along axis 0
    present = ~np.isnan(lines)
    count = present.sum(axis=0)
    mean, sd, deviation = _mean_and_sd(lines, present, count)
    overflowed = ~(np.isfinite(mean) & np.isfinite(sd)) & (count > 0)
    if overflowed.any():
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", RuntimeWarning)  # a line all missing
            largest = np.nanmax(np.abs(lines[:, overflowed]), axis=0)
        scaled = np.ldexp(lines[:, overflowed], -np.frexp(largest)[1])
        again = _mean_and_sd(scaled, present[:, overflowed], count[overflowed])
        mean[overflowed], sd[overflowed] = again[0], again[1]
        deviation[:, overflowed] = again[2]
    bad = ~(np.isfinite(mean) & np.isfinite(sd)) & (count > 0)
    if bad.any():
        line = int(np.argmax(bad))
        name = line if labels is None else labels[line]
        raise ValueError(f"the values of {'row' if axis == 1 else 'column'} {name!r} are too "
                         "large to scale")
    with np.errstate(invalid="ignore", divide="ignore"):
        z = np.where(sd > 0, deviation / np.where(sd > 0, sd, 1.0), 0.0)
    return _finite_scaled(values, np.moveaxis(z, 0, axis))


def _mean_and_sd(lines, present, count):
    """Each column's mean, sample sd and deviations from the mean, by the
    tool's two passes of sums in order over the present values."""
    with np.errstate(invalid="ignore", divide="ignore", over="ignore"):
        mean = np.cumsum(np.where(present, lines, 0.0), axis=0)[-1] / count
        deviation = np.where(present, lines - mean, 0.0)
        squares = np.cumsum(deviation * deviation, axis=0)[-1]
        sd = np.where(count > 1, np.sqrt(squares / np.maximum(count - 1, 1)), 0.0)
    return mean, sd, deviation


def unit_range(values, axis):
    """(x - min) / (max - min) along `axis`; a constant one becomes 0.
    Computed on halves, so that the span of values near the double range
    does not overflow (halving is exact)."""
    with np.errstate(invalid="ignore"), warnings.catch_warnings():
        warnings.simplefilter("ignore", RuntimeWarning)  # a row or column all missing
        low = np.nanmin(values, axis=axis, keepdims=True) / 2
        span = np.nanmax(values, axis=axis, keepdims=True) / 2 - low
    with np.errstate(invalid="ignore", divide="ignore"):
        scaled = np.where(span > 0, (values / 2 - low) / np.where(span > 0, span, 1), 0.0)
    return _finite_scaled(values, scaled)


def _finite_scaled(values, scaled):
    """scaled, missing where values are; refused where it overflowed."""
    missing = np.isnan(values)
    if not np.isfinite(scaled[~missing]).all():
        raise ValueError("scaling overflows: the values are too large to scale; rescale the "
                         "data first")
    return np.asfortranarray(np.where(missing, np.nan, scaled))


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
        _check_cut_by_height(tree.height, side)
    else:
        k = _checks.cluster_count(k, f"{side}_k", leaves, "rows" if side == "row" else "columns")
        cut = _entries.cut_height(tree.height, k)
    _, limits = _entries.dendrogram(tree.merge, tree.height, tree.order, cut,
                                    "row" if side == "row" else "column")
    # With no merge above the cut the whole tree is one cluster, which the
    # entry does not mark.
    if not (limits == 1.0).any():
        limits[0] = 1.0
    return tree._replace(cut=cut, membership=_membership(tree, limits, frame))


def _check_cut_by_height(height, side):
    """R's cutree refuses a cut at a height for a tree whose heights fall,
    and so does the tool: no height then separates the merges made before
    from those made after."""
    falls = np.flatnonzero(height[1:] < np.maximum.accumulate(height)[:-1])
    if falls.size:
        t = int(falls[0]) + 1
        what = "rows" if side == "row" else "columns"
        raise ValueError(f"cannot cut the {what} at a height: their merge heights decrease at "
                         f"merge {t + 1} ({height[t]:.6g} after {height[:t].max():.6g}), as "
                         f"centroid linkage can make them; cut into clusters with {side}_k "
                         "instead")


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
        values = _one_dimension.missing_copy(data, "data", _check_shape)
        _check_something_present(values, labels)
    else:
        values = _checks.as_array(data, "data", 2, _check_shape)
        if np.isnan(values).any() if values.dtype.kind == "f" else False:
            bad = tuple(int(i) for i in np.argwhere(np.isnan(values))[0])
            raise ValueError(f"data entry {bad} is missing (NaN): the two-way clustering needs "
                             "every value; leave two_way=False to cluster each dimension on its "
                             "own, skipping missing values pair by pair")
        values = _checks.finite_copy(values, "data")
    if scale == "row":
        values = z_scores(values, 1, labels[0])
    elif scale == "column":
        values = z_scores(values, 0, labels[1])
    return values, labels


def _check_shape(shape):
    """Refuses, as the tool does, a matrix with one row or one column: its
    tree would have a single leaf, nothing to cluster; then the size."""
    if shape[0] < 2 or shape[1] < 2:
        raise ValueError(f"data: a matrix of at least 2 rows and 2 columns of numbers is "
                         f"needed, found {shape[0]} x {shape[1]}")
    _entries.check_size(shape)


def _check_something_present(values, labels):
    """Refuses, as the tool does, a column or row with no value: skipping
    missing values pair by pair, it has no dissimilarity to any other and
    would only be merged by force at an infinite height."""
    present = ~np.isnan(values)
    for axis, what, other in ((0, "column", "columns"), (1, "row", "rows")):
        empty = np.flatnonzero(~present.any(axis=axis))
        if empty.size:
            name = list(labels[1 - axis])[int(empty[0])]
            raise ValueError(f"data: {what} {str(name)!r} has no values, so no dissimilarity "
                             f"to the other {other}")


def cluster(data, method="average", metric="euclidean", two_way=False, optimal_order=False,
            scale=None, row_k=None, col_k=None, row_cut=None, col_cut=None, heights="distance",
            row_linkage=None, col_linkage=None, threads=None, independent=None,
            memory="auto"):
    """Clusters the rows and columns of a labelled matrix.

    data: a numpy array or pandas DataFrame of reals (labels come from the
    DataFrame's index and columns, else positions 0, 1, ...); NaN (or NA)
    marks a missing value, allowed unless two_way=True. Also an AnnData
    object (X, dense or sparse, labelled by obs_names and var_names: rows
    are observations), a scipy sparse matrix (made dense when it fits in
    memory, else refused with MemoryError naming the shape and the bytes
    needed), or the path of a CSV (TSV for .tsv, .tab, .txt) file, plain
    or gzip-compressed, whose first line labels the columns and first
    field the rows.
    method: "average", "complete", "single", "weighted" (McQuitty's, also
    "mcquitty"), "ward", "centroid" or "median", as scipy and seaborn mean
    them, or R's "ward.D" and "ward.D2". By default each dimension is
    clustered on its own, R's hclust(dist(x, metric), method) and scipy's
    linkage(x, method, metric): "ward" is Ward's minimum variance method
    (R's ward.D2); "centroid" and "median" need the Euclidean metric and
    merge on squared distances, reporting square roots (scipy's heights).
    metric: "euclidean", "sqeuclidean", "cityblock" (or "manhattan"),
    "chebyshev" (or "maximum"), "correlation", "abscorrelation",
    "spearman" or "cosine".
    two_way: True clusters rows and columns together (the two-way
    agglomeration: each merge sees the other dimension's clusters), by
    average, complete, single, centroid or ward on Euclidean distances.
    optimal_order: True reorders each tree's leaves, among the orders its
    merges allow, to minimise the sum of distances between neighbours.
    scale: None, "row" or "column": z-scores per row or column first.
    row_k / row_cut, col_k / col_cut: cut a tree into k clusters or at a
    height; each cut tree carries its cut height and its membership.
    heights: "distance" (default) or "literal": what the two-way trees use
    as heights (both are always in `height` and `literal_height`).
    row_linkage, col_linkage: a tree of your own for that dimension instead
    of clustering it: a scipy linkage matrix (leaves in the data's order)
    or a `Hierarchy` (with labels, matched to the data's, e.g. from
    `read_newick`). Not with two_way=True.
    threads: the most threads the clustering may use (default all cores).
    independent: the older name for two_way=False (True names the default,
    False asks for the two-way clustering), as the tool's --independent.
    memory: where a dimension clustered on its own keeps its
    dissimilarities, as the tool's --memory: "stored" (the n(n-1)/2
    triangle), "data" (computed as needed from the matrix, by the library's
    ClusterData: single with any metric, ward with euclidean, centroid and
    median) or "auto" (default): from the data when the triangle would not
    fit in memory, and for single linkage from 5,000 items on. Trees from
    the data have ClusterDistances' merges and heights (ward, centroid and
    median to within rounding).

    Each dimension on its own has R's heights. In the two-way clustering,
    under single, complete, average and Ward, each tree reports the running
    maximum of its merge heights, so that none is below the one before it
    (as the tool reports them); centroid keeps its inversions.

    >>> r = cluster([[0, 0], [10, 0], [1, 0]], row_k=2)
    >>> r.rows.leaf_labels(), r.rows.membership.tolist(), r.clustering
    ([1, 0, 2], [2, 1, 2], 'each dimension on its own')
    >>> cluster([[1, 2, 3], [3, 1, 2], [1, 2, 4]], metric="correlation").rows.order.tolist()
    [2, 1, 3]
    """
    how = _plan.make_plan(method, metric, two_way, optimal_order, threads, independent, memory)
    _checks.choice(heights, "heights", ("distance", "literal"))
    if not how.two_way and heights == "literal":
        raise ValueError("heights='literal' belongs to the two-way clustering (two_way=True); "
                         "each dimension on its own has the merge dissimilarities alone")
    if how.two_way and (row_linkage is not None or col_linkage is not None):
        raise ValueError("row_linkage and col_linkage replace one dimension's clustering, which "
                         "the two-way clustering cannot do: leave two_way=False")
    data = _inputs.matrix_of(data).data
    values, labels = prepare(data, scale, missing=not how.two_way)
    return cluster_prepared(values, labels, _checks.is_data_frame(data), how,
                            (row_k, row_cut, col_k, col_cut), heights, (row_linkage, col_linkage))


def cluster_prepared(values, labels, frame, how, cuts, heights="distance", given=(None, None),
                     skip=(False, False)):
    """`cluster` on a matrix already checked and scaled; how is a `Plan`,
    cuts is (row_k, row_cut, col_k, col_cut), given the trees of your own
    (row, column) or None; skip leaves a dimension's tree None (one split
    into groups, each clustered by `cluster_groups`)."""
    row_k, row_cut, col_k, col_cut = cuts
    merges = None
    if how.two_way:
        merges = _entries.agl(values, how.method, how.threads, labels)
        trees = [merges.rows, merges.columns]
        if how.optimal_order:  # by each dimension's Euclidean distances
            trees = [tree if len(tree.order) < 2 else _one_dimension.optimal_leaf_order(
                tree, _one_dimension.distances(part, threads=how.threads))
                for tree, part in zip(trees, (values, values.T))]
        if heights == "literal":
            trees = [tree._replace(height=tree.literal_height) for tree in trees]
        trees = [tree._replace(height=_plan.rising_heights(tree.height, how.method))
                 for tree in trees]
    else:
        trees = [None if skip[0] else _alone(values, labels[0], how, "row")
                 if given[0] is None else _trees.own_tree(given[0], labels[0], "row_linkage"),
                 None if skip[1] else _alone(values.T, labels[1], how, "column")
                 if given[1] is None else _trees.own_tree(given[1], labels[1], "col_linkage")]
    cut = [None if trees[0] is None else cut_tree(trees[0], "row", row_k, row_cut, frame),
           None if trees[1] is None else cut_tree(trees[1], "col", col_k, col_cut, frame)]
    return ClusterResult(cut[0], cut[1], values, merges, how.clustering, how.method, how.metric)


def cluster_groups(values, labels, how, side, groups, k, height, frame):
    """Each group of one dimension clustered on its own (the rows of
    values, or its columns for side "col") and cut: by k clusters (at most
    the group's size), at a height, or into one cluster when neither is
    given. Returns [(group, data positions in leaf order, tree)]."""
    names = list(labels)
    blocks = []
    for group, indices in groups:
        part = values[indices, :] if side == "row" else values[:, indices].T
        tree = _alone(np.asfortranarray(part), [names[i] for i in indices], how,
                      "row" if side == "row" else "column")
        if len(indices) > 1:
            if height is None:  # a cut by k takes at most the group's members
                k = 1 if k is None else _checks.cluster_count(k, f"{side}_k", _checks.INT_MAX,
                                                              "entries")
                tree = cut_tree(tree, side, min(k, len(indices)), None, frame)
            else:
                tree = cut_tree(tree, side, k, height, frame)
        blocks.append((group, indices[np.asarray(tree.order) - 1], tree))
    return blocks


def _alone(values, labels, how, side):
    """One dimension's tree: the rows of values clustered on their own."""
    if values.shape[0] < 2:
        return Hierarchy(np.zeros((0, 2), np.int32), np.zeros(0), np.ones(1, np.int32),
                         None if labels is None else list(labels))
    metric = "sqeuclidean" if how.squared else how.metric
    threads = _one_dimension.threads_of(how.threads)
    names = None if labels is None else list(labels)
    if _plan.from_data(how, values, side):
        d = None
        tree = _one_dimension.cluster_data(values, _one_dimension.METRICS[metric], how.linkage,
                                           names, threads)
    else:
        d = _one_dimension.distances(values, metric, how.threads)
        work = d.copy() if how.optimal_order else d  # the clustering overwrites its array
        tree = _one_dimension.cluster_condensed(work, how.linkage, names, threads)
    undefined = int((~np.isfinite(tree.height)).sum())
    if undefined:
        raise ValueError(f"cannot cluster the {side}s: {undefined} of their merges join groups "
                         f"with no defined dissimilarity between them ({side}s that share no "
                         f"present value, that are constant under a correlation, or whose "
                         "dissimilarity exceeds the largest double); rescale the data (e.g. "
                         "scale='column') or choose another metric")
    if how.squared:  # scipy's heights: distances between centroids (medians)
        tree = tree._replace(height=np.sqrt(tree.height))
    if how.optimal_order:  # by the distances the tree was made of
        tree = _one_dimension.optimal_leaf_order(tree, d)
    return tree
