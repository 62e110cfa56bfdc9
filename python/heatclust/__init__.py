# SPDX-License-Identifier: MIT
"""Clustered heat maps from libheatclust, with numpy arrays and pandas
DataFrames.

`cluster` clusters the rows and the columns of a labelled matrix, each on
its own by default (R's hclust(dist(x, metric), method), scipy's linkage),
and cuts the trees; `heatmap` draws the clustered heat map with matplotlib
and returns it with the clustering; `to_newick` and `read_newick` write and
read trees. The other
functions call one plain entry of the library each. Every function checks
its arguments (shapes, dtypes, finiteness, tree structure) and raises
ValueError saying what is wrong instead of handing the library a bad
buffer; the library itself checks nothing. A call the library could not
complete (out of memory) raises MemoryError.

    >>> import numpy as np, heatclust
    >>> r = heatclust.agl(np.array([[0.0, 0], [10, 0], [1, 0]]), method="average")
    >>> r.rows.merge.tolist(), r.rows.height.tolist(), r.rows.order.tolist()
    ([[-1, -3], [-2, 1]], [1.0, 9.5], [2, 1, 3])
"""
from . import _library  # noqa: F401  (the loader, as heatclust._library)
from ._branch_colors import BRANCH_COLOR_SETS
from ._cluster import ClusterResult, cluster
from ._entries import (METHODS, AglResult, Hierarchy, agl, biclust_tree, cluster_rectangles,
                       color_limits, cut_height, dendrogram, heat, rainbow, to_linkage)
from ._heatmap import (DEFAULT_CMAP, MISSING_COLOR, ClusterMap,  # matplotlib only when drawing
                       Dendrogram, SplitDendrogram, heatmap)
from ._one_dimension import LINKAGES, METRICS, distances, hclust, optimal_leaf_order
from ._plan import DEFAULT_METHODS, METRIC_ALIASES
from ._tracks import CATEGORICAL_PALETTE, MISSING_ANNOTATION_COLOR
from ._trees import from_linkage, read_newick, to_newick

__all__ = ["METHODS", "DEFAULT_METHODS", "METRICS", "METRIC_ALIASES", "LINKAGES",
           "MISSING_COLOR", "MISSING_ANNOTATION_COLOR", "CATEGORICAL_PALETTE", "DEFAULT_CMAP",
           "BRANCH_COLOR_SETS", "Hierarchy", "AglResult", "ClusterResult", "ClusterMap",
           "Dendrogram", "SplitDendrogram", "agl",
           "cluster", "heatmap", "distances", "hclust", "optimal_leaf_order", "dendrogram",
           "cluster_rectangles", "rainbow", "heat", "biclust_tree", "to_linkage",
           "from_linkage", "to_newick", "read_newick", "cut_height", "color_limits"]

# The project's version (CMakeLists.txt), copied; tests/interface/copies_agree_test.py
# checks it and the other copies (pyproject.toml, r/heatclust/DESCRIPTION).
__version__ = "0.3.0"
