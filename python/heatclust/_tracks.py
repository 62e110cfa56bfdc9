# SPDX-License-Identifier: MIT
"""Annotation tracks as the command-line tool makes them from an
annotation file: categories in the categorical palette, numbers on a
viridis gradient, colours as given, each with its legend; names that match
no row or column refused or noted by the tool's rule."""
import numbers
import warnings
from typing import List, NamedTuple

import numpy as np

from . import _checks

#: The colours of categories, in the order categories (sorted) take them:
#: Okabe and Ito's 8, told apart under every common colour-vision
#: deficiency, then Paul Tol's "muted" 9; past 17 they repeat in this
#: order. The tool's table is the same (tests/interface/copies_agree_test.py).
CATEGORICAL_PALETTE = ("#E69F00", "#56B4E9", "#009E73", "#F0E442", "#0072B2", "#D55E00",
                       "#CC79A7", "#000000",
                       "#CC6677", "#332288", "#DDCC77", "#117733", "#88CCEE", "#882255",
                       "#44AA99", "#999933", "#AA4499")

#: Rows or columns that a track does not annotate.
MISSING_ANNOTATION_COLOR = "#cccccc"

# Names shown in a message about unmatched names, as the tool shows them.
_NAMES_SHOWN = 10

# The colours a numeric track's legend ramp is drawn in.
_RAMP_STOPS = 32


class Track(NamedTuple):
    """One annotation track: its name, kind ("categorical", "numeric" or
    "colors"), (k, 4) RGBA colours in the data's order, and its legend as
    (text, RGBA) entries (none for colours given as colours; a numeric
    track's first entry has its ramp, (stops, 4) RGBA, and its range), and
    the value of each row or column (None where missing), which branches
    colour by and splits group by."""
    name: str
    kind: str
    rgba: np.ndarray
    legend: list
    values: list = None


def _missing(value):
    import pandas as pd
    if value is None or value is pd.NA:
        return True
    try:
        return bool(value != value)  # NaN, NaT
    except (TypeError, ValueError):
        return False


def _number(value):
    """value as a float when it is a real number or reads as one, else None."""
    if isinstance(value, (bool, np.bool_)):
        return None
    if isinstance(value, numbers.Real):
        return float(value)
    if isinstance(value, str):
        try:
            number = float(value)
        except ValueError:
            return None
        return number if np.isfinite(number) else None
    return None


def _name_list(names):
    shown = ", ".join(f"'{name}'" for name in names[:_NAMES_SHOWN])
    more = len(names) - _NAMES_SHOWN
    return shown + (f" and {more} more" if more > 0 else "")


def _aligned(colors, labels, name, what, notes):
    """A DataFrame of the tracks in the data's label order: pandas input
    matched by name (the tool's rule: none matching is refused, some noted),
    anything else taken in the data's order."""
    import pandas as pd
    if _checks.is_data_frame(colors) or isinstance(colors, pd.Series):
        frame = colors.to_frame() if isinstance(colors, pd.Series) else colors
        if isinstance(colors, pd.Series) and colors.name is None:
            frame.columns = [""]
        repeated = frame.index[frame.index.duplicated()]
        if len(repeated):
            raise ValueError(f"{name}: '{repeated[0]}' is annotated twice")
        known = set(labels)
        unknown = [str(x) for x in frame.index if x not in known]
        given = len(frame.index)
        if given and len(unknown) >= given:
            raise ValueError(f"{name}: none of its {given} names is one of the {what} of the "
                             f"matrix: {_name_list(unknown)}")
        if unknown:
            note = (f"{name}: {len(unknown)} of {given} names match no {what[:-1]} of the "
                    f"matrix: {_name_list(unknown)}")
            warnings.warn(note, stacklevel=4)
            notes.append(note)
        return frame.reindex(list(labels))
    tracks = list(colors) if _is_track_list(colors) else [colors]
    for track in tracks:
        if len(track) != len(labels):
            raise ValueError(f"{name} must have {len(labels)} entries per track (one per "
                             f"{what[:-1]}), got {len(track)}")
    return pd.DataFrame({k if len(tracks) > 1 else "": list(track)
                         for k, track in enumerate(tracks)}, index=range(len(labels)))


def _is_track_list(colors):
    """Whether a list holds several tracks: lists whose entries are not
    numbers (a list of RGB tuples is one track of colours)."""
    return len(colors) > 0 and all(
        isinstance(t, (list, tuple, np.ndarray)) and len(t) > 0
        and not isinstance(t[0], numbers.Number) for t in colors)


def make_tracks(colors, labels, name, what) -> (List[Track], List[str], object):
    """The tracks of a row_colors / col_colors argument, the notes to show
    (unmatched names, repeated colours) and the annotations as a DataFrame
    in the data's order (None without any). what: "rows" or "columns"."""
    from matplotlib import colors as mcolors
    if colors is None:
        return [], [], None
    notes = []
    frame = _aligned(colors, labels, name, what, notes)
    tracks = []
    for column in frame.columns:
        values = frame[column].tolist()
        missing = [_missing(v) for v in values]
        present = [v for v, gone in zip(values, missing) if not gone]
        grey = mcolors.to_rgba(MISSING_ANNOTATION_COLOR)
        rgba = np.tile(grey, (len(values), 1))
        track_name = str(column)
        if present and all(_number(v) is not None for v in present):
            kind, legend = "numeric", _numeric(values, missing, rgba)
        elif present and all(not isinstance(v, (numbers.Number, bool, np.bool_))
                             and mcolors.is_color_like(v) for v in present):
            kind, legend = "colors", []
            for k, (v, gone) in enumerate(zip(values, missing)):
                if not gone:
                    rgba[k] = mcolors.to_rgba(v)
        else:
            kind, legend = "categorical", _categorical(values, missing, rgba, track_name, name,
                                                       notes)
        if any(missing) and kind != "colors":
            legend.append(("missing", grey))
        shown = [None if gone else (_number(v) if kind == "numeric" else str(v))
                 for v, gone in zip(values, missing)]
        tracks.append(Track(track_name, kind, rgba, legend, shown))
    return tracks, notes, frame


def _numeric(values, missing, rgba):
    """viridis over the track's full range, as the tool colours a numeric
    track; the legend gives both ends."""
    import matplotlib
    viridis = matplotlib.colormaps["viridis"]
    numbers_ = np.array([np.nan if gone else _number(v) for v, gone in zip(values, missing)])
    low, high = float(np.nanmin(numbers_)), float(np.nanmax(numbers_))
    span = high / 2 - low / 2  # in halves: no overflow near the double range
    for k, number in enumerate(numbers_):
        if not np.isnan(number):
            position = (number / 2 - low / 2) / span if span > 0 else 0.5
            rgba[k] = viridis(min(max(position, 0.0), 1.0))
    # One legend entry as the tool draws it: the ramp, and the range it spans.
    ramp = np.array([viridis(k / (_RAMP_STOPS - 1)) for k in range(_RAMP_STOPS)])
    return [(f"{low:.6g} to {high:.6g}", ramp)]


def _categorical(values, missing, rgba, track_name, name, notes):
    """Categories sorted, coloured in CATEGORICAL_PALETTE's order."""
    from matplotlib import colors as mcolors
    text = [None if gone else str(v) for v, gone in zip(values, missing)]
    categories = sorted({t for t in text if t is not None})
    colour = {c: mcolors.to_rgba(CATEGORICAL_PALETTE[k % len(CATEGORICAL_PALETTE)])
              for k, c in enumerate(categories)}
    if len(categories) > len(CATEGORICAL_PALETTE):
        note = (f"{name}: track '{track_name}' has {len(categories)} categories; past "
                f"{len(CATEGORICAL_PALETTE)} the colours repeat")
        warnings.warn(note, stacklevel=4)
        notes.append(note)
    for k, t in enumerate(text):
        if t is not None:
            rgba[k] = colour[t]
    return [(c, colour[c]) for c in categories]
