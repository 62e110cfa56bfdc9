# SPDX-License-Identifier: MIT
"""Splits of one dimension into known groups (row_split, col_split): the
groups in their order (a pandas Categorical's, else first appearance), and
each group's positions in the data."""
from typing import List, NamedTuple, Optional

import numpy as np


class Block(NamedTuple):
    """One group of a split dimension as drawn: its name (None when the
    dimension is not split), the data positions of its rows or columns
    (0-based) in the order drawn, and its tree (a `Hierarchy` of the group
    alone, with its cut; None when not clustered or of a single member)."""
    group: object
    indices: np.ndarray
    tree: Optional[object] = None


def groups(split, labels, annotations, name, what) -> Optional[List[tuple]]:
    """[(group, data positions)] in the groups' order, or None without a
    split. split: a column name of the dimension's annotations (a DataFrame
    in the data's order, or None), or one group label per row (column): a
    list, array, pandas Categorical, or Series (matched by label when its
    index holds every label of the data)."""
    import pandas as pd
    if split is None:
        return None
    count = len(labels)
    if isinstance(split, str):
        if annotations is None or split not in annotations.columns:
            known = [] if annotations is None else [str(c) for c in annotations.columns]
            raise ValueError(f"{name} {split!r} names no annotation of the {what}"
                             + (f" (they are {', '.join(known)})" if known else
                                f": give the annotations as {what[:3]}_colors (a DataFrame), "
                                "or one group label per entry"))
        series = annotations[split]
    elif isinstance(split, pd.Series):
        index = list(labels)
        series = split.reindex(index) if set(index) <= set(split.index) and \
            not split.index.has_duplicates else pd.Series(split.to_numpy())
    elif isinstance(split, (list, tuple, np.ndarray, pd.Categorical, pd.Index)):
        series = pd.Series(split)
    else:
        raise ValueError(f"{name} must name an annotation or give one group per "
                         f"{what[:-1]}, not {type(split).__name__}")
    if len(series) != count:
        raise ValueError(f"{name} must have {count} entries (one per {what[:-1]}), "
                         f"got {len(series)}")
    missing = np.flatnonzero(series.isna().to_numpy())
    if missing.size:
        raise ValueError(f"{name}: {what[:-1]} {str(list(labels)[int(missing[0])])!r} has no "
                         "group")
    values = series.to_numpy()
    if isinstance(series.dtype, pd.CategoricalDtype):
        present = set(values.tolist())
        order = [c for c in series.cat.categories if c in present]
    else:
        order = list(dict.fromkeys(values.tolist()))
    return [(group, np.flatnonzero(values == group)) for group in order]


def check_compatible(split, name, two_way, linkage, linkage_name):
    """A split clusters each group on its own, which neither the two-way
    clustering nor a tree of your own for the whole dimension can do."""
    if split is None:
        return
    if two_way:
        raise ValueError(f"{name} clusters each group on its own, which the two-way "
                         "clustering cannot do: leave two_way=False")
    if linkage is not None:
        raise ValueError(f"{name} clusters each group on its own: give {name} or "
                         f"{linkage_name}, not both")


def gap(total, blocks):
    """The gap between blocks, in cells: 1.5 % of the dimension, less when
    many groups would make the gaps more than 15 % of it."""
    return total * min(0.015, 0.15 / max(blocks - 1, 1))


def offsets(blocks, total):
    """Where each block starts, in cells, with a gap between blocks, and
    the span of them all."""
    space = gap(total, len(blocks)) if len(blocks) > 1 else 0.0
    starts, at = [], 0.0
    for block in blocks:
        starts.append(at)
        at += len(block.indices) + space
    return np.array(starts), at - space
