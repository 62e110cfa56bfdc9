# SPDX-License-Identifier: MIT
"""Where each part of the heat map goes, in figure fractions, and how large
its labels can be: row labels and tracks at the left of the cells, the row
tree at their right, then the track legends; column tracks and the column
tree above, the title above everything, column labels below, the colour
bar where asked (seaborn's place at the top left by default)."""
import numbers

import numpy as np

from . import _checks

#: Where `legend=` puts the colour bar.
LEGEND_PLACES = ("right", "top", "bottom", "none")

#: The angles the column labels may take, in degrees.
COLUMN_LABEL_ROTATIONS = (90, 45, 0)

#: Labels smaller than this are not drawn (points): the dimension's labels
#: are then hidden, and the notes say so.
MINIMUM_LABEL_POINTS = 4.0

#: The labels' size when they have room and none is given (points).
DEFAULT_LABEL_POINTS = 10.0

# A label's width per character, in font sizes (DejaVu Sans averages a
# little under this), and its height with the space between labels.
_CHARACTER_WIDTH = 0.62
_LINE_HEIGHT = 1.25


def label_size(value):
    """(column, row) label sizes in points from label_size=: None (fitted),
    one size for both, or a pair."""
    pair = tuple(value) if isinstance(value, (tuple, list)) else (value, value)
    if len(pair) != 2:
        raise ValueError(f"label_size must be a size in points or a pair (columns, rows), "
                         f"not {value!r}")
    sizes = []
    for size in pair:
        if size is None:
            sizes.append(None)
            continue
        size = _checks.real(size, "label_size")
        if size <= 0:
            raise ValueError(f"label_size must be positive, not {size}")
        sizes.append(size)
    return tuple(sizes)


class Layout:
    TRACK = 0.025
    LEGENDS = 0.16
    NOTE_POINTS = 7
    BAR_COLUMN = 0.07  # the colour bar's column at the right
    BAR_BAND = 0.07  # the colour bar's band at the top or bottom

    GROUP_NAMES = 0.03  # the strip that names the groups of a split

    def __init__(self, figsize, ratio, track_counts, legends, title, note_lines, place,
                 cbar_pos, splits=(False, False)):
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
        top = 0.97 - (14 * 1.6 / 72 / height if title else 0.0)
        top -= self.BAR_BAND if place == "top" else 0.0
        top -= self.GROUP_NAMES if splits[1] else 0.0
        # The notes' lines (and their spacing) come off the bottom.
        notes = 0.01 + note_lines * self.NOTE_POINTS * 1.3 / 72 / height
        left = 0.2
        bottom = 0.14 + notes + (self.BAR_BAND if place == "bottom" else 0.0)
        edge = 0.97 - (self.BAR_COLUMN if place == "right" else 0.0)
        self.legends = [edge - self.LEGENDS + 0.01, bottom, self.LEGENDS - 0.01,
                        top - bottom] if legends else None
        right = edge - ratio - (self.LEGENDS if legends else 0.0) \
            - (self.GROUP_NAMES if splits[0] else 0.0)
        self.row_tracks = [left, bottom, self.TRACK * row_tracks, top - ratio - bottom
                           - self.TRACK * col_tracks]
        self.cells = [left + self.TRACK * row_tracks + 0.005 * bool(row_tracks), bottom, 0, 0]
        self.cells[2] = right - self.cells[0]
        self.cells[3] = self.row_tracks[3]
        self.col_tracks = [self.cells[0], bottom + self.cells[3] + 0.005 * bool(col_tracks),
                           self.cells[2], self.TRACK * col_tracks]
        self.row_tree = [right + 0.005, bottom, ratio - 0.01, self.cells[3]]
        self.col_tree = [self.cells[0], top - ratio + 0.01, self.cells[2], ratio - 0.01]
        strip = self.GROUP_NAMES - 0.005
        self.row_groups = [right + ratio, bottom, strip, self.cells[3]] if splits[0] else None
        self.col_groups = [self.cells[0], top + 0.005, self.cells[2], strip] \
            if splits[1] else None
        self.colorbar, self.colorbar_horizontal = self._colorbar(place, cbar_pos, top, ratio,
                                                                 notes, edge)
        # Row labels sit left of the row tracks, so they are pushed past them.
        self.row_label_pad = 72 * width * (self.cells[0] - left) + 2
        # The room the labels have across their length: the margin below
        # the cells, and the one left of the row tracks.
        self.column_label_room = 72 * height * (bottom - notes - 0.01
                                                - (self.BAR_BAND if place == "bottom" else 0))
        self.row_label_room = 72 * width * (left - 0.01)

    def _colorbar(self, place, cbar_pos, top, ratio, notes, edge):
        if cbar_pos is not None:
            return list(cbar_pos), False
        if place == "none":
            return None, False
        if place == "right":
            return [edge + 0.02, self.cells[1] + self.cells[3] * 0.6, 0.02,
                    self.cells[3] * 0.4], False
        if place == "top":
            return [self.cells[0], top + 0.035, min(0.3, self.cells[2]), 0.018], True
        if place == "bottom":
            return [self.cells[0], notes + 0.025, min(0.3, self.cells[2]), 0.018], True
        return [0.03, top - ratio + 0.02, 0.025, ratio - 0.04], False


def placement(legend, cbar_pos):
    """(place, cbar_pos) from legend= and seaborn's cbar_pos= (a tuple
    (left, bottom, width, height) in figure fractions, or None for no
    colour bar); "auto" leaves both unset."""
    if legend is not None:
        _checks.choice(legend, "legend", LEGEND_PLACES)
        if not (isinstance(cbar_pos, str) and cbar_pos == "auto"):
            raise ValueError("give legend or cbar_pos, not both")
        return legend, None
    if isinstance(cbar_pos, str) and cbar_pos == "auto":
        return "default", None
    if cbar_pos is None:
        return "none", None
    box = tuple(cbar_pos) if isinstance(cbar_pos, (tuple, list)) else ()
    if len(box) != 4:
        raise ValueError(f"cbar_pos must be (left, bottom, width, height) or None, "
                         f"not {cbar_pos!r}")
    return "given", tuple(_checks.real(v, "cbar_pos") for v in box)


def rotation(value):
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real) \
            or value not in COLUMN_LABEL_ROTATIONS:
        raise ValueError(f"col_label_rotation must be one of "
                         f"{', '.join(map(str, COLUMN_LABEL_ROTATIONS))}, not {value!r}")
    return int(value)


def fitted_size(slot, room, longest, angle, wanted):
    """The largest label size (points) up to `wanted` at which labels of
    `longest` characters neither overlap their neighbours, `slot` points
    apart, nor run out of `room` points along their length. angle: 90 for
    labels across the slots (as row labels and upright column labels are),
    0 for labels along them, 45 between."""
    length = max(longest, 1) * _CHARACTER_WIDTH
    if angle == 90:
        size = min(slot / _LINE_HEIGHT, room / length)
    elif angle == 0:
        size = min(slot / length, room / _LINE_HEIGHT)
    else:  # 45 degrees: neighbours a slot apart are slot / sqrt(2) apart across
        size = min(slot / np.sqrt(2) / _LINE_HEIGHT, room * np.sqrt(2) / length)
    return min(wanted, size)
