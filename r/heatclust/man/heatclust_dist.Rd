\name{heatclust_dist}
\alias{heatclust_dist}
\alias{heatclust_hclust}
\alias{heatclust_optimal_order}
\title{Each dimension on its own: distances, hclust's methods, optimal leaf order}
\description{
\code{heatclust_dist} computes the dissimilarities between the rows of a
matrix under one of eight metrics, skipping missing values pair by pair as
\code{dist} and \code{cor(use = "pairwise.complete.obs")} do.
\code{heatclust_hclust} clusters a dissimilarity object with the same
result as \code{hclust}. \code{heatclust_optimal_order} gives the leaf
order of a tree that minimises the sum of dissimilarities between
neighbouring leaves.
}
\usage{
heatclust_dist(x, metric = "euclidean", threads = 1L)
heatclust_hclust(d, method = "average")
heatclust_optimal_order(tree, d)
}
\arguments{
  \item{x}{a numeric matrix or data frame with at least 2 rows; \code{NA}
    and \code{NaN} are missing values.}
  \item{metric}{\code{"euclidean"}, \code{"sqeuclidean"},
    \code{"manhattan"}, \code{"maximum"}, \code{"correlation"} (1 -
    Pearson), \code{"abscorrelation"} (1 - |Pearson|), \code{"spearman"}
    or \code{"cosine"}.}
  \item{threads}{the most threads the distances may use; the result is the
    same for every count.}
  \item{d}{a \code{"dist"} object, or anything \code{as.dist} takes.}
  \item{method}{one of \code{hclust}'s methods: \code{"ward.D"},
    \code{"single"}, \code{"complete"}, \code{"average"},
    \code{"mcquitty"}, \code{"median"}, \code{"centroid"},
    \code{"ward.D2"}.}
  \item{tree}{an \code{"hclust"} object over the items of \code{d}.}
}
\value{
\code{heatclust_dist}: a \code{"dist"} object labelled with the row names;
a pair with nothing to compare is \code{NaN}. \code{heatclust_hclust}: an
\code{"hclust"} object; \code{NaN} and \code{Inf} pairs are merged only
when nothing else is left, at height \code{Inf}. \code{heatclust_optimal_order}:
the 1-based leaf order.
}
\examples{
d <- heatclust_dist(USArrests, "correlation")
h <- heatclust_hclust(d, "average")
h$order <- heatclust_optimal_order(h, d)
cutree(h, k = 4)
}
