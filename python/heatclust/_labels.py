# SPDX-License-Identifier: MIT
"""Which row and column labels the heat map shows, where and how large:
every shown label legible (MINIMUM_LABEL_POINTS at least, not overlapping
its neighbours, within its margin), else none and a note that says why."""
import numbers
from typing import NamedTuple, Optional

import numpy as np

from . import _layout, _splits


class Ticks(NamedTuple):
    """One dimension's labels: what ("row" or "column"), the option given,
    positions in cells (gaps included) and texts of the labels to show, the
    slots between two shown labels, the angle (90: across the slots), the
    size asked for, the cells the dimension spans, and after `fit` the size
    drawn and the note (None when nothing needs saying)."""
    what: str
    option: object
    positions: np.ndarray
    texts: list
    every: int
    angle: int
    wanted: Optional[float]
    span: float
    size: float = 0.0
    note: Optional[str] = None


def choose(option, names, blocks, what, wanted, angle):
    """The labels one dimension may show under xticklabels / yticklabels
    (seaborn's meanings: "auto", True, False, every n-th, or a list)."""
    starts, span = _splits.offsets(blocks, len(names))
    positions = np.concatenate([start + np.arange(len(b.indices)) + 0.5
                                for start, b in zip(starts, blocks)])
    order = np.concatenate([b.indices for b in blocks])
    name = "yticklabels" if what == "row" else "xticklabels"
    texts = [str(names[i]) for i in order]
    every = 1
    if isinstance(option, (bool, np.bool_)) or (isinstance(option, str) and option == "auto"):
        pass
    elif isinstance(option, numbers.Integral):
        if option < 1:
            raise ValueError(f"{name} as a number shows every n-th label: n must be 1 or more, "
                             f"not {option}")
        every = int(option)
    elif isinstance(option, (list, tuple, np.ndarray)) or type(option).__module__.startswith(
            "pandas"):
        given = [str(t) for t in list(option)]
        if len(given) != len(names):
            raise ValueError(f"{name} must have {len(names)} labels (one per {what}), got "
                             f"{len(given)}")
        texts = [given[i] for i in order]
    else:
        raise ValueError(f"{name} must be \"auto\", True, False, a whole number or a list of "
                         f"labels, not {option!r}")
    if option is False or (isinstance(option, np.bool_) and not option):
        positions, texts = positions[:0], []
    return Ticks(what, option, positions[::every], texts[::every], every, angle, wanted, span)


def fit(ticks, layout, row):
    """The ticks with the size they are drawn at and their note: the
    largest size up to the one asked for (10 points by default) at which
    they neither overlap nor leave their margin; "auto" hides them when
    that is below the minimum, True draws them at the minimum."""
    if not ticks.texts:
        return ticks
    width, height = layout.figsize
    cells = layout.cells[3] * height if row else layout.cells[2] * width
    slot = 72 * cells / ticks.span * ticks.every
    room = layout.row_label_room if row else layout.column_label_room
    longest = max(len(t) for t in ticks.texts)
    wanted = ticks.wanted if ticks.wanted is not None else _layout.DEFAULT_LABEL_POINTS
    size = _layout.fitted_size(slot, room, longest, 90 if row else ticks.angle, wanted)
    minimum = _layout.MINIMUM_LABEL_POINTS
    what = f"{ticks.what} labels"
    if size >= minimum:
        note = None if ticks.wanted is None or size >= ticks.wanted else (
            f"{what} at {size:.3g} points, not the {ticks.wanted:.3g} asked for, so that they "
            "do not overlap or leave the figure")
        return ticks._replace(size=size, note=note)
    count = len(ticks.texts)
    if isinstance(ticks.option, str):  # "auto"
        hint = "yticklabels" if row else "xticklabels"
        return ticks._replace(positions=ticks.positions[:0], texts=[], note=(
            f"{what} hidden: {count} of them would be {size:.2g} points, below the "
            f"{minimum:g}-point minimum (a larger figsize, or {hint}=n for every n-th, shows "
            "them)"))
    return ticks._replace(size=minimum, note=(
        f"{what} at the {minimum:g}-point minimum: {count} of them overlap or leave the figure"))
