# SPDX-License-Identifier: MIT
"""The containers users' pipelines hand over, turned into the labelled
matrix `cluster` and `heatmap` take: an AnnData object (X with obs_names
and var_names as labels, obs and var as the annotations of rows and
columns), a scipy sparse matrix (densified when it fits in memory), or the
path of a CSV or TSV file (its name becomes the picture's default title)."""
import os
from typing import NamedTuple, Optional

import numpy as np

from . import _checks


class Matrix(NamedTuple):
    """data: what `prepare` takes (an array or DataFrame); rows, columns:
    the annotation frames that came with it (AnnData's obs and var), or
    None; title: the default title (the file name of a path), or None."""
    data: object
    rows: Optional[object] = None
    columns: Optional[object] = None
    title: Optional[str] = None


def _is_anndata(x):
    return type(x).__module__.startswith("anndata") and hasattr(x, "obs") \
        and hasattr(x, "var") and hasattr(x, "X")


def _is_sparse(x):
    return type(x).__module__.startswith("scipy.sparse") and hasattr(x, "toarray") \
        and hasattr(x, "nnz")


def dense(x, name):
    """A scipy sparse matrix as a dense float64 array, refused (before
    anything is allocated) when the dense copy would not fit in memory."""
    shape = tuple(int(n) for n in x.shape)
    needed = 8.0 * shape[0] * shape[1]
    if not _checks.fits(needed):
        raise MemoryError(
            f"{name} is a sparse {shape[0]} x {shape[1]} matrix; clustering it needs it dense, "
            f"{needed / 1e9:.3g} GB, more than the {_checks._machine_bytes() / 1e9:.3g} GB of "
            "this machine: select rows or columns first (e.g. highly variable genes)")
    return np.asarray(x.toarray(), dtype=np.float64)


def _read_sheet(text):
    """The first sheet of an Excel workbook (.xlsx), laid out as the CSV
    files: the first row the column labels, the first column the row
    labels. Read by openpyxl (Debian's python3-openpyxl), through pandas."""
    import pandas as pd
    try:
        import openpyxl  # noqa: F401
    except ImportError:
        raise ValueError(f"data: {text!r} is an Excel workbook, which needs the openpyxl "
                         "module (Debian: python3-openpyxl) to be read") from None
    try:
        return pd.read_excel(text, sheet_name=0, index_col=0, engine="openpyxl")
    except Exception as error:  # a damaged archive raises zipfile's, openpyxl's or KeyError
        raise ValueError(f"data: cannot read {text!r} as an Excel workbook: {error}") from None


def _read_table(path):
    """A CSV or TSV file as the tool reads one: the first line the column
    labels, the first field of each line the row label; gzip-compressed
    when its content says so, whatever its name. A zip archive is read as
    an Excel workbook (its first sheet)."""
    import pandas as pd
    text = os.fspath(path)
    name = text.lower()[:-3] if text.lower().endswith(".gz") else text.lower()
    separator = "\t" if name.endswith((".tsv", ".tab", ".txt")) else ","
    try:
        with open(text, "rb") as f:
            start = f.read(4)
        if start == b"PK\x03\x04":
            return _read_sheet(text)
        compressed = start[:2] == b"\x1f\x8b"
        return pd.read_csv(text, sep=separator, index_col=0,
                           compression="gzip" if compressed else None)
    except (OSError, UnicodeDecodeError, pd.errors.ParserError, pd.errors.EmptyDataError) \
            as error:
        raise ValueError(f"data: cannot read {text!r} as a table: {error}") from None


def matrix_of(data, name="data"):
    """The labelled matrix and annotations of whatever `data` is."""
    if isinstance(data, (str, os.PathLike)):
        return Matrix(_read_table(data), title=os.path.basename(os.fspath(data)))
    if _is_anndata(data):
        import pandas as pd
        x = data.X
        if x is None:
            raise ValueError(f"{name} is an AnnData object without X")
        values = dense(x, f"{name}.X") if _is_sparse(x) else np.asarray(x)
        if values.ndim != 2:
            raise ValueError(f"{name}.X must be 2-dimensional, got shape {values.shape}")
        frame = pd.DataFrame(values, index=list(data.obs_names), columns=list(data.var_names))
        return Matrix(frame, data.obs if data.obs.shape[1] else None,
                      data.var if data.var.shape[1] else None)
    if _is_sparse(data):
        return Matrix(dense(data, name))
    return Matrix(data)
