# SPDX-License-Identifier: MIT
"""`heatmap`: the clustered heat map of a labelled matrix with matplotlib,
drawn from the library's dendrogram line matrices and cluster rectangles,
with the tool's colour limits, annotation tracks and legends."""
import numbers

import numpy as np

from . import _checks, _cluster, _entries, _plan, _tracks

#: The colour of missing cells: the mid grey the command-line tool draws them in,
#: apart from both ends and the near-white middle of the diverging scales.
MISSING_COLOR = "#808080"

#: The default colour map, as the tool's (rdbu_r: blue low, red high).
DEFAULT_CMAP = "RdBu_r"

# Colour maps centred at 0 for z-scores unless a center is given, as the
# tool centres its diverging maps.
_DIVERGING = {"rdbu", "rdylbu", "coolwarm", "bwr", "seismic", "piyg", "prgn", "brbg", "puor",
              "rdgy", "rdylgn", "spectral", "vlag", "icefire"}


class Dendrogram:
    """One dimension's tree as drawn (seaborn's clustermap has the same
    attributes): linkage, the scipy linkage matrix; reordered_ind, the
    0-based leaf order; tree, the `Hierarchy` with its cut."""

    def __init__(self, tree):
        self.tree = tree
        self.linkage = tree.linkage() if len(tree.merge) else np.zeros((0, 4))
        self.reordered_ind = (np.asarray(tree.order) - 1).tolist()


class ClusterMap:
    """What `heatmap` returns: the figure and the clustering behind it.

    figure (also fig): the matplotlib Figure; savefig() saves it.
    ax_heatmap, ax_row_dendrogram, ax_col_dendrogram, ax_row_colors,
    ax_col_colors, ax_cbar (also cax): its axes (None where not drawn).
    dendrogram_row, dendrogram_col: a `Dendrogram` each (None for a
    dimension not clustered), with .linkage and .reordered_ind.
    clustering: the `ClusterResult` (trees, cuts, memberships, the data as
    clustered, and which clustering made the trees).
    data2d: the matrix as drawn, in the data's order (after scaling); a
    DataFrame with the data's labels for DataFrame input.
    row_tracks, col_tracks: the annotation tracks with their legends.
    notes: what the picture's notes say (unmatched annotation names,
    repeated category colours, the clustering).
    """

    def __init__(self, figure, axes, clustering, trees, tracks, notes, frame=False):
        self.figure = self.fig = figure
        self.ax_heatmap = axes.get("heatmap")
        self.ax_row_dendrogram = axes.get("row_dendrogram")
        self.ax_col_dendrogram = axes.get("column_dendrogram")
        self.ax_row_colors = axes.get("row_colors")
        self.ax_col_colors = axes.get("col_colors")
        self.ax_cbar = self.cax = axes.get("colorbar")
        self.clustering = clustering
        self.data2d = clustering.data
        if frame:
            import pandas as pd
            self.data2d = pd.DataFrame(clustering.data, index=clustering.rows.labels,
                                       columns=clustering.columns.labels)
        self.dendrogram_row = Dendrogram(trees[0]) if trees[0] is not None else None
        self.dendrogram_col = Dendrogram(trees[1]) if trees[1] is not None else None
        self.row_tracks, self.col_tracks = tracks
        self.notes = notes

    def savefig(self, *args, **kwargs):
        """The figure's savefig."""
        return self.figure.savefig(*args, **kwargs)


def heatmap(data, method="average", metric="euclidean", two_way=False, optimal_order=False,
            z_score=None, standard_scale=None, row_cluster=True, col_cluster=True, row_k=None,
            col_k=None, row_cut=None, col_cut=None, rectangles=True, row_colors=None,
            col_colors=None, row_linkage=None, col_linkage=None, cmap=None, vmin=None,
            vmax=None, center=None, robust=True, figsize=(10, 10), xticklabels="auto",
            yticklabels="auto", cbar_kws=None, dendrogram_ratio=0.2, title=None,
            missing_color=MISSING_COLOR, threads=None, independent=None, memory="auto"):
    """Draws the clustered heat map of `data`; returns a `ClusterMap` (the
    figure, its axes and the clustering, as seaborn's clustermap does).

    data: a numpy array or pandas DataFrame of reals; a DataFrame's index
    and columns label the rows and columns. NaN (or NA) marks a missing
    value, allowed unless two_way=True, and drawn in missing_color (default
    mid grey, #808080, as the tool).
    method, metric, two_way, optimal_order, row_linkage, col_linkage,
    memory: as for `cluster`.
    independent: as for `cluster` (by default each dimension is clustered
    on its own).
    z_score: None, 0 (z-scores of each row) or 1 (of each column);
    standard_scale: None, 0 or 1, each row or column mapped onto [0, 1].
    row_cluster, col_cluster: False keeps that dimension in its given order
    and draws no tree for it.
    row_k / row_cut, col_k / col_cut: where to cut each tree (default: 3 row
    clusters and 2 column clusters, lowered to the number of leaves); the
    cut is drawn dashed, and with `rectangles` each row cluster crossed with
    each column cluster is outlined.
    row_colors, col_colors: annotation tracks, as seaborn takes them: a
    pandas Series or DataFrame (one track a column, matched to the data by
    label) of categories, numbers or colours, or lists in the data's order.
    Categories take CATEGORICAL_PALETTE in sorted order, numbers a viridis
    gradient over their range; both get a legend, and rows or columns
    without a value are drawn #cccccc. Names that match no label are
    refused when none matches and noted (a warning) when some do not.
    cmap, vmin, vmax, center, robust: the colour scale, fitted as the tool
    fits it: limits from the 2nd and 98th percentiles (robust=False: the
    least and greatest value) where vmin or vmax is not given; center makes
    the map symmetric about it (z-scores under a diverging map are centred
    at 0 unless told otherwise). Default map RdBu_r.
    figsize, xticklabels, yticklabels ("auto", True or False), cbar_kws
    (passed to the colour bar), dendrogram_ratio (share of the figure the
    trees take), title (drawn above the column tree).
    """
    how = _plan.make_plan(method, metric, two_way, optimal_order, threads, independent, memory)
    if how.two_way and (row_linkage is not None or col_linkage is not None):
        raise ValueError("row_linkage and col_linkage replace one dimension's clustering, which "
                         "the two-way clustering cannot do: leave two_way=False")
    values, labels = _prepare(data, z_score, standard_scale, not how.two_way)
    frame = _checks.is_data_frame(data)
    n, m = values.shape
    cuts = (_default_k(row_k, row_cut, 3, n), row_cut, _default_k(col_k, col_cut, 2, m), col_cut)
    result = _cluster.cluster_prepared(values, labels, frame, how, cuts,
                                       given=(row_linkage, col_linkage))
    # A dimension of one leaf has no tree to draw.
    trees = [tree if wanted and len(tree.merge) else None
             for tree, wanted in ((result.rows, row_cluster), (result.columns, col_cluster))]
    scale = _scale(result.data, cmap, (vmin, vmax, center, robust), z_score is not None,
                   missing_color)
    row_tracks, row_notes = _tracks.make_tracks(row_colors, labels[0], "row_colors", "rows")
    col_tracks, col_notes = _tracks.make_tracks(col_colors, labels[1], "col_colors", "columns")
    notes = [how.note] + [_cut_note(what, tree, k) for what, tree, k in
                          (("rows", trees[0], cuts[0]), ("columns", trees[1], cuts[2]))
                          if tree is not None]
    notes += row_notes + col_notes
    layout = _Layout(figsize, dendrogram_ratio, (len(row_tracks), len(col_tracks)),
                     any(t.legend for t in row_tracks + col_tracks), title, len(notes))
    figure, axes = _draw(result.data, trees, labels, (row_tracks, col_tracks), scale, layout,
                         (xticklabels, yticklabels), rectangles, cbar_kws, title)
    figure.text(0.01, 0.005, "\n".join(notes), fontsize=_Layout.NOTE_POINTS, color="0.35",
                va="bottom", ha="left", label="notes")
    return ClusterMap(figure, axes, result, trees, (row_tracks, col_tracks), notes, frame)


def _cut_note(what, tree, k):
    """The tool's note on a cut: its height, its clusters, and why they are
    fewer than asked for."""
    clusters = int(np.max(tree.membership))
    note = f"{what} cut at height {tree.cut:.6g}: {clusters} clusters"
    if k is not None and k != clusters:
        falls = (np.diff(tree.height) < 0).any()
        note += (f" ({k} asked for; " + ("the heights decrease, so no height gives that many"
                                          if falls else "tied heights do not allow that many")
                 + ")")
    return note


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


def _colormap(cmap):
    """A matplotlib colour map from a map or a name, matplotlib's or the
    tool's (which ignores case: "rdbu_r")."""
    import matplotlib
    from matplotlib import colors
    if cmap is None:
        cmap = DEFAULT_CMAP
    if isinstance(cmap, colors.Colormap):
        return cmap
    if not isinstance(cmap, str):
        raise ValueError(f"cmap must be a colour map or its name, not {cmap!r}")
    if cmap in matplotlib.colormaps:
        return matplotlib.colormaps[cmap]
    for name in matplotlib.colormaps:
        if name.lower() == cmap.lower():
            return matplotlib.colormaps[name]
    raise ValueError(f"cmap {cmap!r} is not a matplotlib colour map")


def _scale(values, cmap, options, z_scores, missing_color):
    """(norm, colour map) by the tool's rule: ColorLimits for the limits not
    given, then the centre."""
    from matplotlib import colors
    vmin, vmax, center, robust = options
    if not isinstance(robust, (bool, np.bool_)):
        raise ValueError(f"robust must be True or False, not {robust!r}")
    given = [None if v is None else _checks.real(v, name)
             for v, name in ((vmin, "vmin"), (vmax, "vmax"), (center, "center"))]
    found = _entries.color_limits(values, bool(robust))
    low = found[0] if given[0] is None else given[0]
    high = found[1] if given[1] is None else given[1]
    if (given[0] is not None or given[1] is not None) and not low < high:
        raise ValueError(f"the colour scale needs vmin below vmax, but they are {low!r} and "
                         f"{high!r}" + ("" if given[0] is not None and given[1] is not None
                                        else " (one of them from the data)"))
    chosen = _colormap(cmap)
    middle = given[2]
    base = chosen.name.lower()
    base = base[:-2] if base.endswith("_r") else base
    if middle is None and z_scores and base in _DIVERGING:
        middle = 0.0
    if not colors.is_color_like(missing_color):
        raise ValueError(f"missing_color must be a matplotlib colour, not {missing_color!r}")
    return _tool_norm(low, high, middle), chosen.with_extremes(bad=missing_color)


def _tool_norm(vmin, vmax, center):
    """A matplotlib norm giving positions on the colour map as the tool
    computes them: values clamped to [vmin, vmax]; about a centre, the limit
    farther from it spans half the map; everything in halves, so that no
    difference of finite doubles overflows; equal limits put everything at
    the middle."""
    from matplotlib import colors

    def position(value):
        v = np.clip(value, vmin, vmax) / 2
        if center is not None:
            c = center / 2
            spread = max(vmax / 2 - c, c - vmin / 2)
            p = 0.5 + (v - c) / spread / 2 if spread > 0 else v * 0 + 0.5
        else:
            span = vmax / 2 - vmin / 2
            p = (v - vmin / 2) / span if span > 0 else v * 0 + 0.5
        return np.clip(p, 0.0, 1.0)

    class ToolNorm(colors.Normalize):
        def __call__(self, value, clip=None):
            data = np.ma.masked_invalid(np.ma.asarray(value, dtype=np.float64))
            result = np.ma.array(position(data.filled(vmin)), mask=np.ma.getmaskarray(data))
            return result if np.ndim(value) else result[()]

    # Equal limits widen by 1/2 each way for the colour bar; the middle
    # stays the middle.
    wide = not vmin < vmax
    norm = ToolNorm(vmin - 0.5 if wide else vmin, vmax + 0.5 if wide else vmax)
    norm.position = position
    return norm


class _Layout:
    """Where each part goes, in figure fractions: row labels and tracks at
    the left of the cells, the row tree at their right, then the track
    legends; column tracks and the column tree above, the title above the
    column tree (clear of it), column labels below, the colour bar top left."""
    TRACK = 0.025
    LEGENDS = 0.16
    NOTE_POINTS = 7

    def __init__(self, figsize, ratio, track_counts, legends, title, note_lines=0):
        ratio = _checks.real(ratio, "dendrogram_ratio")
        if not 0 < ratio < 0.5:
            raise ValueError(f"dendrogram_ratio must be between 0 and 0.5, not {ratio}")
        self.figsize = figsize
        width = _checks.real(figsize[0], "figsize[0]")
        height = _checks.real(figsize[1], "figsize[1]")
        if not (width > 0 and height > 0):
            raise ValueError(f"figsize must be positive, not {figsize!r}")
        row_tracks, col_tracks = track_counts
        # The title's line (14 pt and its spacing) comes off the top.
        self.title_top = 0.99
        top = 0.97 - (14 * 1.6 / 72 / height if title is not None else 0.0)
        # The notes' lines (and their spacing) come off the bottom.
        left, bottom = 0.2, 0.15 + note_lines * self.NOTE_POINTS * 1.3 / 72 / height
        self.legends = [0.97 - self.LEGENDS + 0.01, bottom, self.LEGENDS - 0.01,
                        top - bottom] if legends else None
        right = 0.97 - ratio - (self.LEGENDS if legends else 0.0)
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


def _draw(values, trees, labels, tracks, scale, layout, ticklabels, rectangles, cbar_kws, title):
    import matplotlib.pyplot as plt
    from matplotlib import cm, colors
    norm, cmap = scale
    n, m = values.shape
    rows = trees[0].order - 1 if trees[0] is not None else np.arange(n)
    cols = trees[1].order - 1 if trees[1] is not None else np.arange(m)
    figure = plt.figure(figsize=layout.figsize)
    cells = figure.add_axes(layout.cells, label="heatmap")
    shown = values[np.ix_(rows, cols)]
    cells.pcolormesh(np.ma.masked_invalid(shown), cmap=cmap, norm=norm)
    cells.set_xlim(0, m)
    cells.set_ylim(n, 0)
    _tick_labels(cells, labels, rows, cols, ticklabels, layout)
    limits = []
    for side, tree in zip(("row", "column"), trees):
        box = layout.row_tree if side == "row" else layout.col_tree
        limits.append(_tree(figure, box, side, tree) if tree is not None else None)
    if rectangles:
        _rectangles(cells, limits, n, m)
    _draw_tracks(figure, layout, tracks, rows, cols)
    # The bar runs from vmin to vmax, each value in the colour its cells get.
    # In halves, as the tool's legend: no difference of finite doubles overflows.
    steps = np.linspace(0.0, 1.0, 256)
    values = 2 * (norm.vmin / 2 + steps * (norm.vmax / 2 - norm.vmin / 2))
    ramp = colors.ListedColormap(cmap(norm.position(values)))
    # Limits near the double range (up to -DBL_MAX and DBL_MAX) would
    # overflow matplotlib's bar and tick arithmetic: the bar is then drawn
    # in units of a power of two near them, each tick labelled with the
    # value it stands for.
    largest = max(abs(norm.vmin), abs(norm.vmax))
    exponent = int(np.frexp(largest)[1]) if largest > 1e300 else 0
    bar = figure.colorbar(cm.ScalarMappable(colors.Normalize(np.ldexp(norm.vmin, -exponent),
                                                             np.ldexp(norm.vmax, -exponent)),
                                            ramp),
                          cax=figure.add_axes(layout.colorbar, label="colorbar"),
                          **(cbar_kws or {}))
    if exponent:
        from matplotlib.ticker import FuncFormatter
        def label(position, _):
            with np.errstate(over="ignore"):
                value = np.ldexp(position, exponent)
            return f"{value:.3g}" if np.isfinite(value) else ""  # a tick past the range

        bar.ax.yaxis.set_major_formatter(FuncFormatter(label))
    bar.ax.set_label("colorbar")
    if title is not None:
        figure.suptitle(str(title), y=layout.title_top, va="top", fontsize=14)
    if layout.legends is not None:
        _legends(figure, layout.legends, tracks)
    return figure, {axes.get_label(): axes for axes in figure.axes}


def _legends(figure, box, tracks):
    """One legend per track that has one, stacked down the legend column: a
    swatch per category, a ramp for a numeric track."""
    from matplotlib.legend_handler import HandlerBase
    from matplotlib.patches import Patch, Rectangle

    class Ramp(Patch):
        def __init__(self, stops, label):
            super().__init__(facecolor=stops[0], label=label)
            self.stops = stops

    class RampHandler(HandlerBase):
        def create_artists(self, legend, handle, x0, y0, width, height, fontsize, trans):
            count = len(handle.stops)
            return [Rectangle((-x0 + width * k / count, -y0), width / count, height,
                              facecolor=colour, edgecolor="none", transform=trans)
                    for k, colour in enumerate(handle.stops)]

    renderer = figure.canvas.get_renderer()
    x, y = box[0], box[1] + box[3]
    for side, side_tracks in zip(("row", "col"), tracks):
        for track in side_tracks:
            if not track.legend:
                continue
            handles = [Ramp(rgba, text) if np.ndim(rgba) == 2 else
                       Patch(facecolor=rgba, edgecolor="0.5", linewidth=0.5, label=text)
                       for text, rgba in track.legend]
            legend = figure.legend(handles=handles, title=track.name or f"{side}_colors",
                                   loc="upper left", bbox_to_anchor=(x, y), fontsize=8,
                                   title_fontsize=9, frameon=False, borderaxespad=0.0,
                                   handler_map={Ramp: RampHandler()})
            legend.set_label(f"{side}_colors legend")
            y -= legend.get_window_extent(renderer).height / figure.bbox.height + 0.01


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


def _draw_tracks(figure, layout, tracks, rows, cols):
    for side, side_tracks in zip(("row", "col"), tracks):
        if not side_tracks:
            continue
        rgba = np.stack([track.rgba for track in side_tracks])
        names = [track.name for track in side_tracks]
        box = layout.row_tracks if side == "row" else layout.col_tracks
        axes = figure.add_axes(box, label=f"{side}_colors")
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
