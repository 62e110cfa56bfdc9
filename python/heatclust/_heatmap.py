# SPDX-License-Identifier: MIT
"""`heatmap`: the clustered heat map of a labelled matrix with matplotlib,
drawn from the library's dendrogram line matrices and cluster rectangles,
with the tool's colour limits, annotation tracks and legends."""
import numbers

import numpy as np

from . import (_branch_colors, _checks, _cluster, _entries, _inputs, _labels, _layout, _plan,
               _splits, _tracks)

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


class SplitDendrogram:
    """The trees of a dimension split into groups: reordered_ind, the
    0-based positions in the order drawn (block after block); blocks, one
    `Block` per group (group, indices: its positions in leaf order, tree:
    the `Hierarchy` of the group clustered on its own, labelled and cut, or
    None for a group of one or a dimension not clustered)."""

    def __init__(self, blocks):
        self.blocks = list(blocks)
        self.reordered_ind = np.concatenate([b.indices for b in blocks]).tolist()
        self.linkage = None


class ClusterMap:
    """What `heatmap` returns: the figure and the clustering behind it.

    figure (also fig): the matplotlib Figure; savefig() saves it.
    ax_heatmap, ax_row_dendrogram, ax_col_dendrogram, ax_row_colors,
    ax_col_colors, ax_cbar (also cax): its axes (None where not drawn).
    dendrogram_row, dendrogram_col: a `Dendrogram` each (None for a
    dimension not clustered), with .linkage and .reordered_ind; for a
    dimension split into groups a `SplitDendrogram` (.reordered_ind and
    .blocks, each group's tree).
    clustering: the `ClusterResult` (trees, cuts, memberships, the data as
    clustered, and which clustering made the trees); the tree of a split
    dimension is None there (its groups' trees are in the blocks).
    data2d: the matrix as drawn, in the data's order (after scaling); a
    DataFrame with the data's labels for DataFrame input.
    row_tracks, col_tracks: the annotation tracks with their legends.
    notes: what the picture's notes say (unmatched annotation names,
    repeated category colours, the clustering, splits, labels hidden or
    made smaller).
    """

    def __init__(self, figure, axes, clustering, trees, tracks, notes, frame=False,
                 blocks=None, labels=None):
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
            self.data2d = pd.DataFrame(clustering.data, index=list(labels[0]),
                                       columns=list(labels[1]))
        self.dendrogram_row, self.dendrogram_col = [
            Dendrogram(tree) if tree is not None else
            SplitDendrogram(side) if side is not None and side[0].group is not None else None
            for tree, side in zip(trees, blocks or (None, None))]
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
            missing_color=MISSING_COLOR, threads=None, independent=None, memory="auto",
            label_size=None, col_label_rotation=90, legend=None, cbar_pos="auto",
            row_split=None, col_split=None, branch_colors=None):
    """Draws the clustered heat map of `data`; returns a `ClusterMap` (the
    figure, its axes and the clustering, as seaborn's clustermap does).

    data: a numpy array or pandas DataFrame of reals; a DataFrame's index
    and columns label the rows and columns. NaN (or NA) marks a missing
    value, allowed unless two_way=True, and drawn in missing_color (default
    mid grey, #808080, as the tool). Also an AnnData object (X, dense or
    sparse; obs_names and var_names label the rows and columns, and the
    columns of obs and var are the row and column tracks unless row_colors
    or col_colors say otherwise), a scipy sparse matrix (made dense when it
    fits in memory) or the path of a CSV (TSV) file, as for `cluster`.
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
    label) of categories, numbers or colours, or lists in the data's order;
    for AnnData input also a column name or a list of names of obs (var),
    or False for no tracks. Categories take CATEGORICAL_PALETTE in sorted
    order, numbers a viridis gradient over their range; both get a legend,
    and rows or columns without a value are drawn #cccccc. Names that match
    no label are refused when none matches and noted (a warning) when some
    do not.
    row_split, col_split: split the rows (columns) into known groups, each
    clustered on its own and drawn as its own block with its own tree,
    gaps between the blocks: the name of an annotation (a column of
    row_colors, or of obs/var for AnnData input), or one group label per
    row (column). Groups come in the order of a pandas Categorical's
    categories, else of first appearance. Each group's tree is one cluster
    unless row_k (at most the group's size) or row_cut cuts it. Not with
    two_way=True or a linkage of your own for that dimension.
    branch_colors: the colours of the trees' branches: "okabe-ito" (the
    default), "tol-muted" (both colour-blind safe: a branch below the cut
    takes its cluster's colour, in cluster order) or "rainbow" (the
    library's palette); or the name of an annotation track, which colours
    each branch whose leaves all share a value in that value's colour (the
    other branches black); a pair (rows, columns) chooses for each tree.
    cmap, vmin, vmax, center, robust: the colour scale, fitted as the tool
    fits it: limits from the 2nd and 98th percentiles (robust=False: the
    least and greatest value) where vmin or vmax is not given; center makes
    the map symmetric about it (z-scores under a diverging map are centred
    at 0 unless told otherwise). Default map RdBu_r.
    title: drawn above everything; by default none, or the file's name
    (without its folder) when data is a path ("" for none).
    xticklabels, yticklabels: "auto" (every label, when each can be drawn
    at 4 points or more without overlapping, else none and a note), True
    (every label, at 4 points at least), False (none), an integer n (every
    n-th label) or a list of labels in the data's order (seaborn's
    meanings).
    label_size: the labels' size in points (default 10), or a pair
    (columns, rows); labels that would overlap at that size are drawn
    smaller, and the notes say so.
    col_label_rotation: the column labels' angle, 90 (upright), 45 or 0.
    legend: where the colour bar goes: "right", "top", "bottom" or "none";
    by default at the top left, as seaborn's. cbar_pos: seaborn's
    (left, bottom, width, height) in figure fractions, or None for no bar.
    figsize, cbar_kws (passed to the colour bar), dendrogram_ratio (share of
    the figure the trees take).
    """
    how = _plan.make_plan(method, metric, two_way, optimal_order, threads, independent, memory)
    if how.two_way and (row_linkage is not None or col_linkage is not None):
        raise ValueError("row_linkage and col_linkage replace one dimension's clustering, which "
                         "the two-way clustering cannot do: leave two_way=False")
    _splits.check_compatible(row_split, "row_split", how.two_way, row_linkage, "row_linkage")
    _splits.check_compatible(col_split, "col_split", how.two_way, col_linkage, "col_linkage")
    place, box = _layout.placement(legend, cbar_pos)
    angle = _layout.rotation(col_label_rotation)
    sizes = _layout.label_size(label_size)
    given = _inputs.matrix_of(data)
    if title is None:
        title = given.title
    data = given.data
    values, labels = _prepare(data, z_score, standard_scale, not how.two_way)
    frame = _checks.is_data_frame(data)
    n, m = values.shape
    row_tracks, row_notes, row_frame = _tracks.make_tracks(
        _annotations(row_colors, given.rows, "row_colors"), labels[0], "row_colors", "rows")
    col_tracks, col_notes, col_frame = _tracks.make_tracks(
        _annotations(col_colors, given.columns, "col_colors"), labels[1], "col_colors",
        "columns")
    groups = (_splits.groups(row_split, labels[0], _lookup(row_split, row_frame, given.rows),
                             "row_split", "rows"),
              _splits.groups(col_split, labels[1], _lookup(col_split, col_frame, given.columns),
                             "col_split", "columns"))
    cuts = (_default_k(row_k, row_cut, 3, n, groups[0]), row_cut,
            _default_k(col_k, col_cut, 2, m, groups[1]), col_cut)
    result = _cluster.cluster_prepared(values, labels, frame, how, cuts,
                                       given=(row_linkage, col_linkage),
                                       skip=(groups[0] is not None, groups[1] is not None))
    blocks = [_blocks(result, side, groups[k], wanted, values, labels[k], how, cuts[2 * k],
                      cuts[2 * k + 1], frame)
              for k, (side, wanted) in enumerate((("row", row_cluster), ("col", col_cluster)))]
    scale = _scale(result.data, cmap, (vmin, vmax, center, robust), z_score is not None,
                   missing_color)
    colouring = _branch_colors.resolve(branch_colors, row_tracks, col_tracks)
    notes = [how.note] + _block_notes(blocks, cuts, (row_split, col_split))
    notes += row_notes + col_notes
    ticks = [_labels.choose(option, names, blocks[k], what, size, angle if k else 90)
             for k, (option, names, what, size) in
             enumerate(((yticklabels, labels[0], "row", sizes[1]),
                        (xticklabels, labels[1], "column", sizes[0])))]
    # The labels are fitted with room for their own notes, then the notes
    # they need take their lines.
    shape = (figsize, dendrogram_ratio, (len(row_tracks), len(col_tracks)),
             any(t.legend for t in row_tracks + col_tracks), title)
    split = (groups[0] is not None, groups[1] is not None)
    ticks = [_labels.fit(tick, _layout.Layout(*shape, len(notes) + 2, place, box, split),
                         k == 0) for k, tick in enumerate(ticks)]
    notes += [tick.note for tick in ticks if tick.note]
    layout = _layout.Layout(*shape, len(notes), place, box, split)
    figure, axes = _draw(result.data, blocks, (row_tracks, col_tracks), scale, layout,
                         ticks, rectangles, cbar_kws, title, colouring)
    figure.text(0.01, 0.005, "\n".join(notes), fontsize=_layout.Layout.NOTE_POINTS,
                color="0.35", va="bottom", ha="left", label="notes")
    trees = [blocks[k][0].tree if groups[k] is None and len(blocks[k]) == 1 else None
             for k in range(2)]
    return ClusterMap(figure, axes, result, trees, (row_tracks, col_tracks), notes, frame,
                      blocks, labels)


def _annotations(colors, frame, name):
    """The tracks to draw: row_colors / col_colors as given, or for AnnData
    input the obs (var) columns: all of them by default, those named by a
    name or list of names, none for False."""
    if colors is False:
        return None
    if frame is None:
        return colors
    if colors is None:
        return frame
    names = [colors] if isinstance(colors, str) else colors
    if isinstance(names, list) and names and all(isinstance(c, str) for c in names):
        unknown = [c for c in names if c not in frame.columns]
        if unknown:
            raise ValueError(f"{name}: {unknown[0]!r} is not a column of the annotations "
                             f"({', '.join(map(str, frame.columns))})")
        return frame[names]
    return colors


def _lookup(split, tracks_frame, given_frame):
    """The annotations a split names a column of: the drawn tracks', else
    the ones that came with the data (AnnData's obs or var)."""
    if isinstance(split, str) and tracks_frame is not None and split in tracks_frame.columns:
        return tracks_frame
    return given_frame if given_frame is not None else tracks_frame


def _blocks(result, side, groups, wanted, values, labels, how, k, height, frame):
    """The blocks of one dimension as drawn: one, the whole tree, when it
    is not split; else one per group, each with the tree of its own
    clustering (none when the dimension is not clustered)."""
    tree = result.rows if side == "row" else result.columns
    if groups is None:
        shown = wanted and tree is not None and len(tree.merge) > 0
        order = np.asarray(tree.order) - 1 if wanted else np.arange(len(tree.order))
        return [_splits.Block(None, order, tree if shown else None)]
    if not wanted:
        return [_splits.Block(group, indices) for group, indices in groups]
    return [_splits.Block(group, indices, tree if len(tree.merge) else None)
            for group, indices, tree in
            _cluster.cluster_groups(values, labels, how, side, groups, k, height, frame)]


def _block_notes(blocks, cuts, splits):
    notes = []
    for k, (what, split) in enumerate((("rows", splits[0]), ("columns", splits[1]))):
        if split is None:
            tree = blocks[k][0].tree
            if tree is not None:
                notes.append(_cut_note(what, tree, cuts[2 * k]))
            continue
        by = f" by '{split}'" if isinstance(split, str) else ""
        notes.append(f"{what} split{by} into {len(blocks[k])} groups, each clustered on its "
                     "own: " + ", ".join(f"{b.group} ({len(b.indices)})" for b in blocks[k]))
        cut = [b for b in blocks[k] if b.tree is not None]
        if cut and (cuts[2 * k] is not None or cuts[2 * k + 1] is not None):
            how = (f"at height {cuts[2 * k + 1]:.6g}" if cuts[2 * k + 1] is not None
                   else f"into at most {cuts[2 * k]} clusters")
            notes.append(f"each group of {what} cut {how}: " + ", ".join(
                f"{b.group} {int(np.max(b.tree.membership))}" for b in cut))
    return notes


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


def _default_k(k, cut, default, leaves, groups):
    """The k a tree is cut into when neither k nor a height is given: a
    default for the whole dimension, none for the groups of a split (each
    group then is one cluster)."""
    if groups is not None or k is not None or cut is not None:
        return k
    return min(default, leaves)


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


def _draw(values, blocks, tracks, scale, layout, ticks, rectangles, cbar_kws, title,
          colouring):
    import matplotlib.pyplot as plt
    norm, cmap = scale
    row_starts, row_span = _splits.offsets(blocks[0], values.shape[0])
    col_starts, col_span = _splits.offsets(blocks[1], values.shape[1])
    figure = plt.figure(figsize=layout.figsize)
    cells = figure.add_axes(layout.cells, label="heatmap")
    # One mesh per block of rows crossed with a block of columns, each at
    # its place with the gaps between.
    for row_start, row_block in zip(row_starts, blocks[0]):
        for col_start, col_block in zip(col_starts, blocks[1]):
            shown = values[np.ix_(row_block.indices, col_block.indices)]
            cells.pcolormesh(col_start + np.arange(shown.shape[1] + 1),
                             row_start + np.arange(shown.shape[0] + 1),
                             np.ma.masked_invalid(shown), cmap=cmap, norm=norm)
    cells.set_xlim(0, col_span)
    cells.set_ylim(row_span, 0)
    _tick_labels(cells, ticks, layout)
    limits = []
    for k, (side, box) in enumerate((("row", layout.row_tree), ("column", layout.col_tree))):
        limits.append(_trees_of(figure, box, side, blocks[k], (row_starts, col_starts)[k],
                                (row_span, col_span)[k], colouring[k]))
    if rectangles:
        _rectangles(cells, limits, blocks, (row_starts, col_starts))
    for side, box, side_blocks, starts, span in (
            ("row", layout.row_groups, blocks[0], row_starts, row_span),
            ("col", layout.col_groups, blocks[1], col_starts, col_span)):
        if box is not None:
            _group_names(figure, box, side, side_blocks, starts, span)
    _draw_tracks(figure, layout, tracks, blocks, (row_starts, col_starts), (row_span, col_span))
    if layout.colorbar is not None:
        _colorbar(figure, layout, norm, cmap, cbar_kws)
    if title:
        figure.suptitle(str(title), y=layout.title_top, va="top", fontsize=14)
    if layout.legends is not None:
        _legends(figure, layout.legends, tracks)
    return figure, {axes.get_label(): axes for axes in figure.axes}


def _colorbar(figure, layout, norm, cmap, cbar_kws):
    from matplotlib import cm, colors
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
    options = dict(cbar_kws or {})
    if layout.colorbar_horizontal:
        options.setdefault("orientation", "horizontal")
    bar = figure.colorbar(cm.ScalarMappable(colors.Normalize(np.ldexp(norm.vmin, -exponent),
                                                             np.ldexp(norm.vmax, -exponent)),
                                            ramp),
                          cax=figure.add_axes(layout.colorbar, label="colorbar"), **options)
    if exponent:
        from matplotlib.ticker import FuncFormatter

        def label(position, _):
            with np.errstate(over="ignore"):
                value = np.ldexp(position, exponent)
            return f"{value:.3g}" if np.isfinite(value) else ""  # a tick past the range

        axis = bar.ax.xaxis if layout.colorbar_horizontal else bar.ax.yaxis
        axis.set_major_formatter(FuncFormatter(label))
    bar.ax.set_label("colorbar")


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


def _trees_of(figure, box, side, blocks, starts, span, colouring):
    """The trees of one dimension in one axes, each block's over its cells,
    its heights on the scale of the tallest block's; returns each block's
    cluster limits (None when the dimension draws no tree)."""
    if all(b.tree is None for b in blocks):
        return None
    from matplotlib.collections import LineCollection
    axes = figure.add_axes(box, label=f"{side}_dendrogram")
    tops = [_top(b.tree) for b in blocks]
    tallest = max(tops)
    reach, limits, first = 1.0, [], 0
    for block, start, top in zip(blocks, starts, tops):
        if block.tree is None:
            limits.append(np.eye(1, len(block.indices))[0])
            first += 1
            continue
        tree = block.tree
        lines, marks = _entries.dendrogram(tree.merge, tree.height, tree.order, tree.cut, side)
        if not (marks == 1.0).any():
            marks[0] = 1.0
        limits.append(marks)
        kind, choice = colouring
        if kind == "set":
            rgba = _branch_colors.from_set(lines, tree, marks, choice, first)
        else:
            rgba = _branch_colors.from_track(tree, choice, block.indices[
                np.argsort(np.asarray(tree.order) - 1)])
        first += int((marks == 1.0).sum())
        # Leaves along the block's share of the span, heights as a share of
        # the tallest tree's: the unsplit tree keeps the entry's coordinates.
        along, across = start / span, len(block.indices) / span
        height = top / tallest
        xy = lines[:, :12].reshape(-1, 6, 2).copy()
        leaf, depth = (1, 0) if side == "row" else (0, 1)
        xy[:, :, leaf] = along + xy[:, :, leaf] * across
        xy[:, :, depth] = xy[:, :, depth] * height
        segments = xy.reshape(-1, 3, 2, 2).reshape(-1, 2, 2)
        axes.add_collection(LineCollection(segments, colors=np.repeat(rgba, 3, axis=0),
                                           linewidths=1.0, label=str(block.group)))
        reach = max(reach, float(np.abs(xy[:, :, depth]).max()))
        clusters = int((marks == 1.0).sum())
        if clusters > 1:  # the cut, dashed, over the block it cuts
            cut = tree.cut / (top if 0 < top < np.inf else 1.0) * height
            reach = max(reach, cut)
            ends = [along, along + across]
            if side == "row":
                axes.plot([cut, cut], ends, color="0.3", linestyle="--", linewidth=1)
            else:
                axes.plot(ends, [cut, cut], color="0.3", linestyle="--", linewidth=1)
    reach *= 1.02
    if side == "row":
        axes.set_xlim(0, reach)
        axes.set_ylim(1, 0)
    else:
        axes.set_xlim(0, 1)
        axes.set_ylim(0, reach)
    axes.set_axis_off()
    return limits


def _group_names(figure, box, side, blocks, starts, span):
    """Each group's name beside its block: right of the row tree, read
    downwards, or above the column tree."""
    axes = figure.add_axes(box, label=f"{side}_groups")
    axes.set_axis_off()
    for block, start in zip(blocks, starts):
        middle = start + len(block.indices) / 2
        if side == "row":
            axes.set_ylim(span, 0)
            axes.text(0.5, middle, str(block.group), rotation=270, ha="center", va="center",
                      fontsize=9, clip_on=False)
        else:
            axes.set_xlim(0, span)
            axes.text(middle, 0.5, str(block.group), ha="center", va="center", fontsize=9,
                      clip_on=False)


def _top(tree):
    """A tree's last height, as the dendrogram entry divides by it (1 when
    it is not positive and finite, or there is no tree)."""
    last = float(tree.height[-1]) if tree is not None and len(tree.height) else 1.0
    return last if 0 < last < np.inf else 1.0


def _rectangles(cells, limits, blocks, starts):
    """Every row cluster crossed with every column cluster, from
    ProcessClusterOnRect, block by block, outlined in one neutral colour:
    the branch colours belong to the trees, and a second palette on the
    cells would read as a different grouping."""
    from matplotlib.patches import Rectangle
    marks = [limits[k] if limits[k] is not None else
             [np.eye(1, len(b.indices))[0] for b in blocks[k]] for k in range(2)]
    for row_block, row_marks, row_start in zip(blocks[0], marks[0], starts[0]):
        for col_block, col_marks, col_start in zip(blocks[1], marks[1], starts[1]):
            extent = (len(row_block.indices), len(col_block.indices))
            for x0, y0, x1, y1 in _entries.cluster_rectangles(
                    row_marks, col_marks, extent, (row_start, col_start))[:, :4]:
                cells.add_patch(Rectangle((x0, y0), x1 - x0, y1 - y0, fill=False,
                                          edgecolor="black", linewidth=1.5, label="cluster"))


def _tick_labels(cells, ticks, layout):
    for tick in ticks:
        row = tick.what == "row"
        setter = cells.set_yticks if row else cells.set_xticks
        if not tick.texts:
            setter([])
            continue
        options = dict(fontsize=tick.size)
        if not row:
            options.update(rotation=tick.angle, ha={90: "center", 45: "right", 0: "center"}[
                tick.angle], rotation_mode="anchor" if tick.angle == 45 else "default")
        setter(tick.positions, tick.texts, **options)
    cells.tick_params(length=0)
    cells.tick_params(axis="y", pad=layout.row_label_pad)


def _draw_tracks(figure, layout, tracks, blocks, starts, spans):
    """The annotation tracks beside the cells, block by block."""
    for k, (side, side_tracks) in enumerate(zip(("row", "col"), tracks)):
        if not side_tracks:
            continue
        rgba = np.stack([track.rgba for track in side_tracks])
        names = [track.name for track in side_tracks]
        box = layout.row_tracks if side == "row" else layout.col_tracks
        axes = figure.add_axes(box, label=f"{side}_colors")
        ticks = (range(len(names)), names) if any(names) else ([],)
        count = len(names)
        for block, start in zip(blocks[k], starts[k]):
            end = start + len(block.indices)
            if side == "row":
                axes.imshow(rgba[:, block.indices].transpose(1, 0, 2), aspect="auto",
                            interpolation="nearest", extent=(-0.5, count - 0.5, end, start))
            else:
                axes.imshow(rgba[:, block.indices], aspect="auto", interpolation="nearest",
                            extent=(start, end, count - 0.5, -0.5))
        if side == "row":
            axes.set_xlim(-0.5, count - 0.5)
            axes.set_ylim(spans[k], 0)
            axes.set_xticks(*ticks, rotation=90, fontsize=8)
            axes.set_yticks([])
        else:
            axes.set_xlim(0, spans[k])
            axes.set_ylim(count - 0.5, -0.5)
            axes.set_yticks(*ticks, fontsize=8)
            axes.yaxis.tick_right()
            axes.set_xticks([])
        axes.tick_params(length=0)
        axes.set_frame_on(False)
