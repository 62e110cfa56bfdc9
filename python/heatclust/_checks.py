# SPDX-License-Identifier: MIT
"""Argument checks shared by every function: each raises ValueError naming
the argument and what is wrong, before any buffer reaches the library
(which checks nothing)."""
import ctypes
import numbers
import operator
import os

import numpy as np

INT_MAX = 2**31 - 1


def ptr(array, ctype):
    return array.ctypes.data_as(ctypes.POINTER(ctype))


def _machine_bytes():
    """This machine's memory in bytes, or 0 when it cannot be told."""
    try:
        return max(os.sysconf("SC_PHYS_PAGES") * os.sysconf("SC_PAGE_SIZE"), 0)
    except (ValueError, OSError):
        return 0


def fits(needed):
    """Whether `needed` bytes fit in this machine's memory (True when it
    cannot be told)."""
    available = _machine_bytes()
    return available == 0 or needed <= available


def fits_memory(needed, what):
    """Refuses work needing more bytes than the machine has: the allocation
    would succeed on credit and the process be killed once the pages are
    touched."""
    if not fits(needed):
        available = _machine_bytes()
        raise MemoryError(f"{what} needs {needed / 1e9:.3g} GB, more than the "
                          f"{available / 1e9:.3g} GB of this machine")


def is_data_frame(x):
    """Whether x is a pandas DataFrame, without importing pandas."""
    return type(x).__module__.startswith("pandas") and hasattr(x, "columns") \
        and hasattr(x, "index") and hasattr(x, "to_numpy")


def _frame_values(x, name):
    """The values of a DataFrame whose columns are all real numbers."""
    import pandas as pd
    bad = [str(c) for c, dtype in x.dtypes.items()
           if not pd.api.types.is_numeric_dtype(dtype) or pd.api.types.is_bool_dtype(dtype)]
    if bad:
        raise ValueError(f"{name}: column(s) {', '.join(bad)} are not numeric")
    if x.shape[0] == 0 or x.shape[1] == 0:
        raise ValueError(f"{name} is empty (shape {x.shape})")
    # Nullable integer and float columns hold pd.NA; they become NaN here and
    # are refused as missing values below.
    return x.to_numpy(dtype=np.float64, na_value=np.nan)


def as_array(x, name, ndim, check_shape=None):
    """x as an array of real numbers with `ndim` dimensions, not yet copied.
    check_shape(shape), when given, sees the shape before anything is
    copied (a DataFrame's values are copied to become one array)."""
    if isinstance(x, (str, bytes)) or x is None:
        raise ValueError(f"{name} must be a numeric array, not {type(x).__name__}")
    if np.ma.isMaskedArray(x):
        raise ValueError(f"{name} is a masked array: fill the masked entries "
                         f"({name}.filled(value)), or make them missing values "
                         f"({name}.filled(np.nan)) and cluster each dimension on its own")
    if is_data_frame(x):
        if check_shape is not None:
            check_shape(x.shape)
        x = _frame_values(x, name)
    try:
        array = np.asarray(x)
    except (ValueError, TypeError) as error:  # ragged nested lists, for one
        raise ValueError(f"{name} is not a regular numeric array: {error}") from None
    if array.dtype.kind not in "iuf":
        raise ValueError(f"{name} must hold real numbers (an integer or float dtype), "
                         f"not dtype {array.dtype}")
    if array.ndim != ndim:
        raise ValueError(f"{name} must be {ndim}-dimensional, got shape {array.shape}")
    if array.size == 0:
        raise ValueError(f"{name} is empty (shape {array.shape})")
    if any(extent > INT_MAX for extent in array.shape):
        raise ValueError(f"{name} has more than {INT_MAX} entries along one axis")
    if check_shape is not None:
        check_shape(array.shape)
    return array


def finite_copy(array, name):
    """A new float64 Fortran-order copy of a checked array, refused unless
    every entry is finite."""
    copy = np.array(array, dtype=np.float64, order="F", copy=True)
    if not np.isfinite(copy).all():
        bad = np.argwhere(~np.isfinite(copy))[0]
        raise ValueError(f"{name} must be finite; entry {tuple(int(i) for i in bad)} is "
                         f"{copy[tuple(bad)]}")
    return copy


def real_array(x, name, ndim):
    """x as a new float64 array of `ndim` dimensions, Fortran order."""
    return finite_copy(as_array(x, name, ndim), name)


def integer(value, name, minimum, maximum=INT_MAX):
    if isinstance(value, (bool, np.bool_)):
        raise ValueError(f"{name} must be an integer, not a bool")
    try:
        number = operator.index(value)
    except TypeError:
        raise ValueError(f"{name} must be an integer, not {value!r}") from None
    if number < minimum or number > maximum:
        raise ValueError(f"{name} must be between {minimum} and {maximum}, not {number}")
    return number


def cluster_count(value, name, leaves, what):
    """The k that cuts a tree of `leaves` leaves into k clusters, refused in
    the tool's words (`what`: "rows" or "columns"), naming the argument."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Integral) \
            or value < 1:
        raise ValueError(f"{name} needs a whole number of clusters, 1 or more, not {value!r}")
    if value > leaves:
        raise ValueError(f"{name}={int(value)}: cannot cut the {what} into {int(value)} "
                         f"clusters: there are only {leaves} {what}")
    return int(value)


def real(value, name):
    """A finite real number; strings are refused even when they read as one."""
    if isinstance(value, (bool, np.bool_)) or not isinstance(value, numbers.Real):
        raise ValueError(f"{name} must be a real number, not {value!r}")
    number = float(value)
    if not np.isfinite(number):
        raise ValueError(f"{name} must be finite, not {number}")
    return number


def choice(value, name, allowed):
    if not isinstance(value, str) or value not in allowed:
        raise ValueError(f"{name} must be one of {', '.join(sorted(allowed))}, not {value!r}")
    return value


def leaf_order(order, leaves, name):
    array = real_array(order, name, 1)
    if array.shape[0] != leaves:
        raise ValueError(f"{name} must have {leaves} entries, got {array.shape[0]}")
    if not (array == np.round(array)).all() or sorted(array.tolist()) != list(range(1, leaves + 1)):
        raise ValueError(f"{name} must hold each leaf number 1 to {leaves} exactly once")
    return array.astype(np.int32)


def check_tree(merge, name):
    """merge: float64 (m, 2) with integral values; raises unless every row
    joins two existing, not yet merged clusters."""
    m = merge.shape[0]
    if not (merge == np.round(merge)).all():
        raise ValueError(f"{name} must hold whole member numbers")
    used = set()
    for t in range(m):
        for member in (int(merge[t, 0]), int(merge[t, 1])):
            if member == 0 or member < -(m + 1) or member > t:
                raise ValueError(f"{name} row {t}: member {member} is neither a leaf -1 to "
                                 f"-{m + 1} nor an earlier merge 1 to {t}")
            if member in used:
                raise ValueError(f"{name} row {t}: member {member} is already merged")
            used.add(member)


def tree_arrays(merge, height, order=None):
    """Checked (merge, height[, order]) of one hierarchy: float64 members
    forming a tree, one finite height per merge, a permutation as order."""
    members = real_array(merge, "merge", 2)
    if members.shape[1] != 2:
        raise ValueError(f"merge must have 2 columns, got shape {members.shape}")
    m = members.shape[0]
    if m + 1 > INT_MAX:
        raise ValueError("merge has too many rows")
    check_tree(members, "merge")
    heights = real_array(height, "height", 1)
    if heights.shape[0] != m:
        raise ValueError(f"height must have {m} entries (one per merge), got {heights.shape[0]}")
    if order is None:
        return members, heights
    return members, heights, leaf_order(order, m + 1, "order")
