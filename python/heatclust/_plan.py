# SPDX-License-Identifier: MIT
"""How a call clusters: the names users bring from scipy, seaborn and R
turned into the library's codes once, and the rule that keeps reported
heights from falling where the method cannot fall."""
from typing import NamedTuple, Optional

import numpy as np

from . import _checks
from ._entries import METHODS
from ._one_dimension import METRICS

#: scipy's names for metrics that RowDistances computes under another name.
METRIC_ALIASES = {"cityblock": "manhattan", "chebyshev": "maximum"}

# scipy metrics with no exact counterpart in RowDistances: refused by name,
# so that a user is told what to do rather than that the name is unknown.
_SCIPY_ONLY_METRICS = ("minkowski", "seuclidean", "mahalanobis", "canberra", "braycurtis",
                       "jensenshannon", "hamming", "jaccard", "dice", "kulczynski1",
                       "rogerstanimoto", "russellrao", "sokalmichener", "sokalsneath", "yule")

#: The methods of the default clustering (each dimension on its own) and
#: the ClusterDistances code each takes; "weighted" is scipy's name for
#: McQuitty's, "ward" is scipy's and seaborn's Ward (R's ward.D2), and
#: "centroid" and "median" are scipy's: on Euclidean distances, clustered
#: squared and reported as square roots (see `cluster`).
DEFAULT_METHODS = {"single": 2, "complete": 3, "average": 4, "weighted": 5, "mcquitty": 5,
                   "ward": 8, "ward.D2": 8, "ward.D": 1, "centroid": 7, "median": 6}
_SQUARED = ("centroid", "median")

# Methods whose merge heights cannot fall in exact arithmetic; centroid and
# median can, and keep their inversions.
_MONOTONE = ("single", "complete", "average", "weighted", "mcquitty", "ward", "ward.D2",
             "ward.D")


class Plan(NamedTuple):
    """How `cluster` clusters: the method and metric as given, the two-way
    clustering or each dimension on its own, the ClusterDistances code and
    whether it runs on squared distances, optimal leaf order, threads."""
    method: str
    metric: str = "euclidean"
    two_way: bool = False
    linkage: Optional[int] = None
    squared: bool = False
    optimal_order: bool = False
    threads: Optional[int] = None
    memory: str = "auto"

    @property
    def clustering(self):
        """What made the trees, as the result says it."""
        return "two-way" if self.two_way else "each dimension on its own"

    @property
    def note(self):
        """What made the trees, in the tool's words for a reader of R or scipy."""
        if self.two_way:
            return "trees: two-way clustering, rows and columns merged in one sequence on " \
                   "cluster means"
        note = "trees: each dimension clustered on its own, as R's hclust"
        if self.method == "ward":
            note += " (ward is ward.D2)"
        elif self.squared:
            note += f" on squared distances ({self.method} as scipy's)"
        return note


def metric_name(metric):
    """The RowDistances name of a metric given by its scipy or R name."""
    if isinstance(metric, str) and metric in METRIC_ALIASES:
        return METRIC_ALIASES[metric]
    if isinstance(metric, str) and metric in _SCIPY_ONLY_METRICS:
        raise ValueError(f"metric {metric!r} is not one this package computes exactly; compute "
                         "the dissimilarities yourself (scipy.spatial.distance.pdist) and cluster "
                         "them with heatclust.hclust, or choose one of "
                         + ", ".join(sorted({**METRICS, **METRIC_ALIASES})))
    if callable(metric) and not isinstance(metric, str):
        raise ValueError("metric must be a name, not a function; compute the dissimilarities "
                         "yourself and cluster them with heatclust.hclust")
    return _checks.choice(metric, "metric", {**METRICS, **METRIC_ALIASES})


def make_plan(method, metric, two_way, optimal_order, threads=None, independent=None,
              memory="auto"):
    """The checked `Plan` of a call; raises ValueError naming what is wrong.
    independent, the older name, is the opposite of two_way (None: not
    given), as the tool's --independent names the default. memory: where
    a dimension clustered on its own keeps its dissimilarities (see
    `from_data`)."""
    _checks.choice(memory, "memory", ("auto", "stored", "data"))
    for name, flag in (("two_way", two_way), ("optimal_order", optimal_order),
                       ("independent", False if independent is None else independent)):
        if not isinstance(flag, (bool, np.bool_)):
            raise ValueError(f"{name} must be True or False, not {flag!r}")
    if independent is not None:
        if two_way and independent:
            raise ValueError("give two_way=True or independent=True, not both: they are "
                             "opposites")
        two_way = not independent
    metric = metric_name(metric)
    _checks.choice(method, "method", {**DEFAULT_METHODS, **METHODS})
    if two_way:
        if method not in METHODS:
            raise ValueError(f"two_way=True clusters by {', '.join(sorted(METHODS))}, not "
                             f"{method!r}; leave two_way=False to cluster each dimension on its "
                             "own by that method")
        if metric != "euclidean":
            raise ValueError(f"two_way=True clusters by Euclidean distances alone, not {metric!r};"
                             " leave two_way=False to cluster each dimension by that metric")
        if memory != "auto":
            raise ValueError("memory chooses how a dimension clustered on its own keeps its "
                             "dissimilarities; the two-way clustering stores them: leave "
                             "two_way=False")
        return Plan(method, metric, True, None, False, bool(optimal_order), threads)
    squared = method in _SQUARED
    if squared and metric != "euclidean":
        raise ValueError(f"method={method!r} merges by the distance between cluster "
                         f"{'centroids' if method == 'centroid' else 'medians'}, which needs "
                         f"metric='euclidean', not {metric!r} (as in scipy); R's "
                         f"hclust(d, {method!r}) on other dissimilarities is "
                         f"heatclust.hclust(heatclust.distances(x, {metric!r}), {method!r})")
    return Plan(method, metric, False, DEFAULT_METHODS[method], squared, bool(optimal_order),
                threads, memory)


#: From this many items on, memory="auto" clusters single linkage from the
#: data, where that is faster than storing the dissimilarities (the tool's
#: and the R package's threshold, checked against them).
DATA_SINGLE_FROM = 5000

# The ClusterData codes: RowDistances' metric codes and ClusterDistances'
# linkage codes (interface/heatclust.h).
_SINGLE, _MEDIAN, _CENTROID, _WARD_D2 = 2, 6, 7, 8
_EUCLIDEAN, _SQEUCLIDEAN = 0, 1


def _data_path_refusal(plan, values):
    """Why ClusterData cannot take this clustering, or "" when it can (the
    tool's rule)."""
    if plan.optimal_order:
        return "optimal_order needs the stored dissimilarities"
    metric = _SQEUCLIDEAN if plan.squared else METRICS[plan.metric]
    runs = plan.linkage == _SINGLE or (plan.linkage == _WARD_D2 and metric == _EUCLIDEAN) or (
        plan.linkage in (_MEDIAN, _CENTROID) and metric == _SQEUCLIDEAN)
    if not runs:
        return (f"{plan.method} linkage with the {plan.metric} metric needs the stored "
                "dissimilarities (from the data: single with any metric, ward (ward.D2) with "
                "euclidean, centroid and median with euclidean)")
    if plan.linkage != _SINGLE and not np.isfinite(values).all():
        return f"{plan.method} from the data needs every value present"
    return ""


def from_data(plan, values, side):
    """Whether the rows of `values` are clustered from the data (ClusterData,
    no n(n-1)/2 dissimilarities stored) rather than from their stored
    dissimilarities: memory="data" asks for it (ValueError when it cannot
    run), "stored" never, and "auto" when the stored triangle would not fit
    in this machine's memory, or for single linkage from DATA_SINGLE_FROM
    items on, where it is faster."""
    if plan.memory == "stored":
        return False
    refusal = _data_path_refusal(plan, values)
    if plan.memory == "data":
        if refusal:
            raise ValueError(f"cannot cluster the {side}s from the data (memory='data'): "
                             + refusal)
        return True
    if refusal:
        return False
    n = values.shape[0]
    return not _checks.fits(8.0 * (n * (n - 1) / 2 + values.size)) or (
        plan.linkage == _SINGLE and n >= DATA_SINGLE_FROM)


def rising_heights(height, method):
    """The heights to report for a two-way tree made by `method`, by the
    tool's rule: a dimension's part of the two-way sequence keeps the
    library's merge order, but its distances can dip (single linkage's
    update may land an ulp low; a merge of the other dimension may have
    moved the cluster means first). Where the method cannot invert (every
    one but centroid and median), each merge is reported at the running
    maximum: the least height that keeps every cut by height valid, and
    no change where the heights already rise."""
    height = np.asarray(height, np.float64)
    if method not in _MONOTONE or height.size == 0:
        return height
    return np.maximum.accumulate(height)
