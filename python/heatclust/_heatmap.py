# SPDX-License-Identifier: MIT
"""`heatmap`: the clustered heat map of a labelled matrix with matplotlib,
drawn from the library's dendrogram line matrices and cluster rectangles."""
import numbers

import numpy as np

from . import _checks, _cluster, _entries

#: The colour of missing cells: the mid grey the command-line tool draws them in,
#: apart from both ends and the near-white middle of the diverging scales.
MISSING_COLOR = "#808080"


def heatmap(data, method="average", metric="euclidean", independent=False, optimal_order=False,
            z_score=None, standard_scale=None, row_cluster=True, col_cluster=True, row_k=None,
            col_k=None, row_cut=None, col_cut=None, rectangles=True, row_colors=None,
            col_colors=None, cmap=None, vmin=None, vmax=None, center=None, figsize=(10, 10),
            xticklabels="auto", yticklabels="auto", cbar_kws=None, dendrogram_ratio=0.2,
            title=None, missing_color=MISSING_COLOR, threads=None):
    """Draws the clustered heat map of `data` and returns the matplotlib figure.

    data: a numpy array or pandas DataFrame of reals; a DataFrame's index
    and columns label the rows and columns. NaN (or NA) marks a missing
    value, allowed when each dimension is clustered on its own, and drawn
    in missing_color (default mid grey, #808080, as the tool).
    method, metric, independent, optimal_order: as for `cluster`.
    z_score: None, 0 (z-scores of each row) or 1 (of each column);
    standard_scale: None, 0 or 1, each row or column mapped onto [0, 1].
    row_cluster, col_cluster: False keeps that dimension in its given order
    and draws no tree for it (the two-way clustering still runs).
    row_k / row_cut, col_k / col_cut: where to cut each tree (default: 3 row
    clusters and 2 column clusters, lowered to the number of leaves); the
    cut is drawn dashed, and with `rectangles` each row cluster crossed with
    each column cluster is outlined.
    row_colors, col_colors: annotation tracks: a list of colours (one per
    row or column, in the data's order), a list of such lists, a pandas
    Series or a DataFrame whose columns are tracks (aligned by label).
    cmap, vmin, vmax, center: the colour scale (center makes it symmetric
    about that value; z-scores are centred at 0 unless told otherwise).
    figsize, xticklabels, yticklabels ("auto", True or False), cbar_kws
    (passed to the colour bar), dendrogram_ratio (share of the figure the
    trees take), title.
    """
    alone = _cluster.plan(method, metric, independent, optimal_order)
    values, labels = _prepare(data, z_score, standard_scale, alone)
    frame = _checks.is_data_frame(data)
    n, m = values.shape
    cuts = (_default_k(row_k, row_cut, 3, n), row_cut, _default_k(col_k, col_cut, 2, m), col_cut)
    how = _cluster.Plan(method, metric, alone, bool(optimal_order), threads)
    result = _cluster.cluster_prepared(values, labels, frame, how, cuts)
    # A dimension of one leaf has no tree to draw.
    trees = [tree if wanted and len(tree.merge) else None
             for tree, wanted in ((result.rows, row_cluster), (result.columns, col_cluster))]
    if z_score is not None and center is None:
        center = 0.0
    scale = _scale(result.data, cmap, vmin, vmax, center, missing_color)
    layout = _Layout(figsize, dendrogram_ratio, row_colors, col_colors)
    return _draw(result.data, trees, labels, (row_colors, col_colors), scale, layout,
                 (xticklabels, yticklabels), rectangles, cbar_kws, title)


def _prepare(data, z_score, standard_scale, missing):
    if z_score is not None and standard_scale is not None:
        raise ValueError("give z_score or standard_scale, not both")
    axes = {None: "none", 0: "row", 1: "column"}
    for name, value in (("z_score", z_score), ("standard_scale", standard_scale)):
        if isinstance(value, bool) or not (
                value is None or isinstance(value, numbers.Integral) and value in (0, 1)):
            raise ValueError(f"{name} must be None, 0 (rows) or 1 (columns), not {value!r}")
    values, labels = _cluster.prepare(data, axes[z_score], missing)
    if standard_scale is not None:
        values = _cluster.unit_range(values, 1 - standard_scale)
    return values, labels


def _default_k(k, cut, default, leaves):
    return min(default, leaves) if k is None and cut is None else k


def _scale(values, cmap, vmin, vmax, center, missing_color):
    import matplotlib
    from matplotlib import colors
    present = values[~np.isnan(values)]
    if present.size == 0:
        present = np.zeros(1)
    low = float(present.min()) if vmin is None else _checks.real(vmin, "vmin")
    high = float(present.max()) if vmax is None else _checks.real(vmax, "vmax")
    if center is not None:
        middle = _checks.real(center, "center")
        half = max(high - middle, middle - low)
        low, high = middle - half, middle + half
        cmap = "RdBu_r" if cmap is None else cmap
    if not high > low:
        low, high = low - 0.5, high + 0.5
    if not colors.is_color_like(missing_color):
        raise ValueError(f"missing_color must be a matplotlib colour, not {missing_color!r}")
    chosen = cmap
    if cmap is None or isinstance(cmap, str):
        try:
            chosen = matplotlib.colormaps["viridis" if cmap is None else cmap]
        except KeyError:
            raise ValueError(f"cmap {cmap!r} is not a matplotlib colour map") from None
    if not isinstance(chosen, colors.Colormap):
        raise ValueError(f"cmap must be a colour map or its name, not {cmap!r}")
    return colors.Normalize(low, high), chosen.with_extremes(bad=missing_color)


class _Layout:
    """Where each part goes, in figure fractions: row labels and tracks at
    the left of the cells, the row tree at their right, column tracks and
    the column tree above, column labels below, the colour bar top left."""
    TRACK = 0.025

    def __init__(self, figsize, ratio, row_colors, col_colors):
        ratio = _checks.real(ratio, "dendrogram_ratio")
        if not 0 < ratio < 0.5:
            raise ValueError(f"dendrogram_ratio must be between 0 and 0.5, not {ratio}")
        self.figsize = figsize
        width = _checks.real(figsize[0], "figsize[0]")
        row_tracks, col_tracks = _track_count(row_colors), _track_count(col_colors)
        left, bottom, top = 0.2, 0.15, 0.97
        right = 0.97 - ratio
        self.row_tracks = [left, bottom, self.TRACK * row_tracks, top - ratio - bottom
                           - self.TRACK * col_tracks]
        self.cells = [left + self.TRACK * row_tracks + 0.005 * bool(row_tracks), bottom, 0, 0]
        self.cells[2] = right - self.cells[0]
        self.cells[3] = self.row_tracks[3]
        self.col_tracks = [self.cells[0], bottom + self.cells[3] + 0.005 * bool(col_tracks),
                           self.cells[2], self.TRACK * col_tracks]
        self.row_tree = [right + 0.005, bottom, ratio - 0.01, self.cells[3]]
        self.col_tree = [self.cells[0], top - ratio + 0.01, self.cells[2], ratio - 0.01]
        self.colorbar = [0.03, top - ratio + 0.02, 0.025, ratio - 0.04]
        # Row labels sit left of the row tracks, so they are pushed past them.
        self.row_label_pad = 72 * width * (self.cells[0] - left) + 2


def _track_count(colors):
    if colors is None:
        return 0
    if _checks.is_data_frame(colors):
        return colors.shape[1]
    if hasattr(colors, "reindex"):  # a Series
        return 1
    return len(colors) if _is_track_list(colors) else 1


def _is_track_list(colors):
    """Whether a list holds several tracks: lists of colours whose entries
    are not numbers (a list of RGB tuples is one track)."""
    return len(colors) > 0 and all(
        isinstance(t, (list, tuple, np.ndarray)) and len(t) > 0
        and not isinstance(t[0], numbers.Number) for t in colors)


def _draw(values, trees, labels, tracks, scale, layout, ticklabels, rectangles, cbar_kws, title):
    import matplotlib.pyplot as plt
    norm, cmap = scale
    n, m = values.shape
    rows = trees[0].order - 1 if trees[0] is not None else np.arange(n)
    cols = trees[1].order - 1 if trees[1] is not None else np.arange(m)
    figure = plt.figure(figsize=layout.figsize)
    cells = figure.add_axes(layout.cells, label="heatmap")
    shown = values[np.ix_(rows, cols)]
    mesh = cells.pcolormesh(np.ma.masked_invalid(shown), cmap=cmap, norm=norm)
    cells.set_xlim(0, m)
    cells.set_ylim(n, 0)
    _tick_labels(cells, labels, rows, cols, ticklabels, layout)
    limits = []
    for side, tree in zip(("row", "column"), trees):
        box = layout.row_tree if side == "row" else layout.col_tree
        limits.append(_tree(figure, box, side, tree) if tree is not None else None)
    if rectangles:
        _rectangles(cells, limits, n, m)
    _tracks(figure, layout, tracks, labels, rows, cols)
    bar = figure.colorbar(mesh, cax=figure.add_axes(layout.colorbar, label="colorbar"),
                          **(cbar_kws or {}))
    bar.ax.set_label("colorbar")
    if title is not None:
        figure.suptitle(str(title), y=0.995)
    return figure


def _tree(figure, box, side, tree):
    """One dendrogram from the library's line matrix, with its branch
    colours and the dashed cut; returns its cluster limits."""
    from matplotlib.collections import LineCollection
    axes = figure.add_axes(box, label=f"{side}_dendrogram")
    lines, limits = _entries.dendrogram(tree.merge, tree.height, tree.order, tree.cut, side)
    segments = lines[:, :12].reshape(-1, 3, 2, 2).reshape(-1, 2, 2)
    colours = np.repeat(lines[:, 12:16], 3, axis=0)
    axes.add_collection(LineCollection(segments, colors=colours, linewidths=1.0))
    last = float(tree.height[-1])
    cut = tree.cut / (last if 0 < last < np.inf else 1.0)
    reach = max(1.0, float(np.abs(lines[:, :12]).max()), cut) * 1.02
    if side == "row":
        axes.set_xlim(0, reach)
        axes.set_ylim(1, 0)
        axes.axvline(cut, color="0.3", linestyle="--", linewidth=1)
    else:
        axes.set_xlim(0, 1)
        axes.set_ylim(0, reach)
        axes.axhline(cut, color="0.3", linestyle="--", linewidth=1)
    axes.set_axis_off()
    if not (limits == 1.0).any():
        limits[0] = 1.0
    return limits


def _rectangles(cells, limits, n, m):
    """Every row cluster crossed with every column cluster, from
    ProcessClusterOnRect, outlined in one neutral colour: the branch colours
    belong to the trees, and a second palette on the cells would read as a
    different grouping."""
    from matplotlib.patches import Rectangle
    row_marks = limits[0] if limits[0] is not None else np.eye(1, n)[0]
    col_marks = limits[1] if limits[1] is not None else np.eye(1, m)[0]
    for x0, y0, x1, y1 in _entries.cluster_rectangles(row_marks, col_marks, (n, m))[:, :4]:
        cells.add_patch(Rectangle((x0, y0), x1 - x0, y1 - y0, fill=False, edgecolor="black",
                                  linewidth=1.5, label="cluster"))


def _tick_labels(cells, labels, rows, cols, ticklabels, layout):
    width, height = layout.figsize
    for axis, names, order, show, inches in (
            ("x", labels[1], cols, ticklabels[0], width * layout.cells[2]),
            ("y", labels[0], rows, ticklabels[1], height * layout.cells[3])):
        size = min(10.0, 0.8 * 72 * inches / len(order))
        ticks = np.arange(len(order)) + 0.5
        visible = show is True or (show == "auto" and size >= 4)
        setter = cells.set_xticks if axis == "x" else cells.set_yticks
        if not visible:
            setter([])
            continue
        setter(ticks, [str(names[i]) for i in order], fontsize=max(size, 1.0),
               rotation=90 if axis == "x" else 0)
    cells.tick_params(length=0)
    cells.tick_params(axis="y", pad=layout.row_label_pad)


def _tracks(figure, layout, tracks, labels, rows, cols):
    for side, colors in zip(("row", "column"), tracks):
        if colors is None:
            continue
        short = "row" if side == "row" else "col"
        names, rgba = _track_colours(colors, labels[0] if side == "row" else labels[1],
                                     f"{short}_colors")
        box = layout.row_tracks if side == "row" else layout.col_tracks
        axes = figure.add_axes(box, label=f"{short}_colors")
        ticks = (range(len(names)), names) if any(names) else ([],)
        if side == "row":
            axes.imshow(rgba[:, rows].transpose(1, 0, 2), aspect="auto",
                        interpolation="nearest")
            axes.set_xticks(*ticks, rotation=90, fontsize=8)
            axes.set_yticks([])
        else:
            axes.imshow(rgba[:, cols], aspect="auto", interpolation="nearest")
            axes.set_yticks(*ticks, fontsize=8)
            axes.yaxis.tick_right()
            axes.set_xticks([])
        axes.tick_params(length=0)


def _track_colours(colors, labels, name):
    """(track names, (tracks, k, 4) RGBA) of an annotation argument, aligned
    with the data's labels when it is a pandas object."""
    from matplotlib import colors as mcolors
    if _checks.is_data_frame(colors) or hasattr(colors, "reindex"):
        aligned = colors.reindex(list(labels))
        if aligned.isna().to_numpy().all():
            raise ValueError(f"{name}: its index shares no label with the data")
        frame = aligned.to_frame() if not _checks.is_data_frame(aligned) else aligned
        names = [str(c) for c in frame.columns]
        tracks = [frame[c].tolist() for c in frame.columns]
    else:
        tracks = list(colors) if _is_track_list(colors) else [colors]
        names = [""] * len(tracks)
    rgba = []
    for track in tracks:
        if len(track) != len(labels):
            raise ValueError(f"{name} must have {len(labels)} colours per track, "
                             f"got {len(track)}")
        try:
            rgba.append(mcolors.to_rgba_array(["white" if _missing(c) else c for c in track]))
        except ValueError as error:
            raise ValueError(f"{name}: {error}") from None
    return names, np.stack(rgba)


def _missing(colour):
    return colour is None or (isinstance(colour, float) and np.isnan(colour))
