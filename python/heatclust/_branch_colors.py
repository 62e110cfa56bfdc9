# SPDX-License-Identifier: MIT
"""The colours of a tree's branches: a named set, each branch below the cut
taking its cluster's colour in cluster order (the tool's --branch-colors
names and rule), or an annotation track, each branch whose leaves all share
a value taking that value's track colour. Every other branch is black."""
import numpy as np

from ._tracks import CATEGORICAL_PALETTE

#: The named sets of branch colours. okabe-ito (the default) and tol-muted
#: are the two halves of the categorical palette, told apart under the
#: common colour-vision deficiencies; okabe-ito leaves out its black, the
#: colour of branches no cluster owns, so that no cluster looks uncoloured.
#: rainbow is the library's own palette (the dendrogram entries' colours).
BRANCH_COLOR_SETS = {"okabe-ito": CATEGORICAL_PALETTE[:7],
                     "tol-muted": CATEGORICAL_PALETTE[8:],
                     "rainbow": None}

DEFAULT_BRANCH_COLORS = "okabe-ito"

_NEUTRAL = (0.0, 0.0, 0.0, 1.0)


def merge_spans(tree):
    """(first, last) leaf slot of each merge's leaves: a merge's leaves are
    contiguous in the leaf order."""
    slot = np.empty(len(tree.order), np.int64)
    slot[np.asarray(tree.order) - 1] = np.arange(len(tree.order))
    spans = np.zeros((len(tree.merge), 2), np.int64)
    for t, pair in enumerate(np.asarray(tree.merge, np.int64)):
        ends = [(slot[-j - 1], slot[-j - 1]) if j < 0 else tuple(spans[j - 1]) for j in pair]
        spans[t] = (min(ends[0][0], ends[1][0]), max(ends[0][1], ends[1][1]))
    return spans


def cluster_of_slots(limits):
    """The 0-based cluster of each leaf slot, from the dendrogram entry's
    limits (1.0 where a cluster begins)."""
    return np.cumsum(np.asarray(limits) == 1.0) - 1


def from_set(lines, tree, limits, name, first_cluster=0):
    """The (m, 4) branch colours of a tree under a named set: a branch
    whose leaves lie in one cluster at the cut takes that cluster's colour
    (clusters numbered from first_cluster, so that the blocks of a split
    continue the count), cycling through the set; rainbow keeps the
    library's colours."""
    from matplotlib import colors
    if BRANCH_COLOR_SETS[name] is None:
        return lines[:, 12:16]
    palette = [colors.to_rgba(c) for c in BRANCH_COLOR_SETS[name]]
    cluster = cluster_of_slots(limits)
    rgba = np.tile(_NEUTRAL, (len(lines), 1))
    for t, (lo, hi) in enumerate(merge_spans(tree)):
        if cluster[lo] == cluster[hi]:
            rgba[t] = palette[(first_cluster + cluster[lo]) % len(palette)]
    return rgba


def from_track(tree, track, indices):
    """The (m, 4) branch colours of a tree by an annotation track: a branch
    whose leaves all have the same (present) value takes its colour.
    indices: the data positions of the tree's leaves (leaf number j is
    indices[j - 1])."""
    values = [track.values[i] for i in indices]
    colour = [track.rgba[i] for i in indices]
    m = len(tree.merge)
    rgba = np.tile(_NEUTRAL, (m, 1))
    shared = [None] * m  # the value every leaf of the merge has, or None
    for t, pair in enumerate(np.asarray(tree.merge, np.int64)):
        found = [(values[-j - 1], colour[-j - 1]) if j < 0 else shared[j - 1] for j in pair]
        if found[0] is not None and found[1] is not None and found[0][0] is not None \
                and found[0][0] == found[1][0]:
            shared[t] = found[0]
            rgba[t] = found[0][1]
    return rgba


def resolve(asked, row_tracks, col_tracks):
    """(row, column) choices, each ("set", name) or ("track", Track), from
    branch_colors: one name for both trees, or a pair (rows, columns). A
    name is a set's, else a track's of that dimension; a single track name
    colours the dimension that has that track, the other keeps the default
    set."""
    pair = tuple(asked) if isinstance(asked, (tuple, list)) else None
    if pair is not None and len(pair) != 2:
        raise ValueError(f"branch_colors must be a name or a pair (rows, columns), not {asked!r}")
    sides = []
    for k, tracks in enumerate((row_tracks, col_tracks)):
        name = DEFAULT_BRANCH_COLORS if asked is None else (pair[k] if pair else asked)
        sides.append(_one(name, tracks))
    if pair is None and asked is not None and all(s is None for s in sides):
        raise _unknown(asked, row_tracks + col_tracks)
    if pair is not None:
        for k, side in enumerate(sides):
            if side is None:
                raise _unknown(pair[k], (row_tracks, col_tracks)[k])
    return tuple(s if s is not None else ("set", DEFAULT_BRANCH_COLORS) for s in sides)


def _one(name, tracks):
    if not isinstance(name, str):
        raise ValueError(f"branch_colors must name a set of colours or an annotation track, "
                         f"not {name!r}")
    if name.lower() in BRANCH_COLOR_SETS:
        return ("set", name.lower())
    for track in tracks:
        if track.name == name:
            return ("track", track)
    return None


def _unknown(name, tracks):
    names = [t.name for t in tracks if t.name]
    return ValueError(f"branch_colors {name!r} is neither a set of colours ("
                      + ", ".join(BRANCH_COLOR_SETS) + ") nor an annotation track"
                      + (f" ({', '.join(names)})" if names else ""))
