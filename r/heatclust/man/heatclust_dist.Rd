\name{heatclust_dist}
\alias{heatclust_dist}
\title{Distances between the rows of a matrix, missing values skipped}
\description{
The dissimilarities between the rows of a numeric matrix or data frame as a
\code{"dist"} object, by one of eight measures; missing values are skipped
pair by pair, as \code{dist} and \code{cor(use = "pairwise.complete.obs")}
skip them.
}
\usage{
heatclust_dist(x, metric = "euclidean", threads = getOption("heatclust.threads", 1L))
}
\arguments{
  \item{x}{a numeric matrix or data frame with at least 2 rows; NA marks a
    missing value. For the columns, pass \code{t(x)}.}
  \item{metric}{\code{"euclidean"}, \code{"sqeuclidean"} (its square),
    \code{"manhattan"}, \code{"maximum"}, \code{"correlation"} (1 - Pearson),
    \code{"abscorrelation"} (1 - |Pearson|), \code{"spearman"}
    (1 - Spearman) or \code{"cosine"} (1 - cosine similarity).}
  \item{threads}{the most threads the call may use; every count gives the
    same bits.}
}
\details{
The Minkowski measures sum over the coordinates both rows hold and scale
the sum by the share of coordinates present (before the square root), as
\code{dist} does; \code{"maximum"} is not scaled. The correlations use each
pair's complete observations. A pair with nothing to compare (no value in
common, or fewer than 2 or a constant row under a correlation) is
\code{NaN}.
}
\value{
An object of class \code{"dist"} labelled by the row names, whose
\code{method} attribute is the metric.
}
\examples{
d <- heatclust_dist(USArrests, "correlation")
all.equal(as.vector(d), as.vector(as.dist(1 - cor(t(USArrests)))))
}
