\name{heatclust_cluster}
\alias{heatclust_cluster}
\title{Two-way clustering of a matrix's rows and columns}
\description{
Clusters the rows and the columns of a numeric matrix or data frame, in one
two-way agglomeration on Euclidean distances (the default) or each
dimension on its own by any of the distance measures and \code{hclust}'s
methods, and returns each dimension's tree as an \code{"hclust"} object
whose heights are the merge distances.
}
\usage{
heatclust_cluster(x, method = "average", metric = "euclidean", independent = FALSE,
                  optimal_order = FALSE, scale = c("none", "row", "column"),
                  threads = getOption("heatclust.threads", 1L))
}
\arguments{
  \item{x}{a numeric matrix or data frame, at least 2 x 2; its row and
    column names label the trees. NA marks a missing value, allowed when
    each dimension is clustered on its own.}
  \item{method}{the linkage: \code{"average"}, \code{"complete"},
    \code{"single"}, \code{"centroid"} or \code{"ward"} (the two-way
    clustering's Ward, on unsquared distances), or one of \code{hclust}'s
    \code{"mcquitty"}, \code{"median"}, \code{"ward.D"}, \code{"ward.D2"},
    which cluster each dimension on its own.}
  \item{metric}{one of \code{"euclidean"}, \code{"sqeuclidean"},
    \code{"manhattan"}, \code{"maximum"}, \code{"correlation"},
    \code{"abscorrelation"}, \code{"spearman"}, \code{"cosine"} (see
    \code{\link{heatclust_dist}}); any but \code{"euclidean"} clusters each
    dimension on its own.}
  \item{independent}{\code{TRUE} clusters the rows and the columns each on
    their own, as \code{hclust(heatclust_dist(x, metric), method)} and the
    same of \code{t(x)}; \code{FALSE} (default) is the two-way
    agglomeration, where each merge sees the other dimension's clusters.}
  \item{optimal_order}{\code{TRUE} reorders each tree's leaves by
    \code{\link{heatclust_optimal_order}}.}
  \item{scale}{\code{"row"} or \code{"column"}: z-scores (sample standard
    deviation) of each row or column first; a constant one becomes 0.}
  \item{threads}{the most threads the clustering may use.}
}
\details{
The trees' \code{height} are the merge distances, so \code{cutree(h = )}
agrees with \code{hclust(dist(x))} on the same tree. The library's literal
heights (the height rule that remembers the previous height in single
precision) are kept in each tree's \code{literal_height}. Distances that
come out not increasing (centroid inversions) stay in merge order, as
\code{hclust} keeps them. Data whose distances overflow are refused, and so
is work that needs more memory than the machine has. Clustered on their
own, the trees are those of \code{\link{heatclust_hclust}}, and rows or
columns with nothing to compare (no value in common, or constant under a
correlation) stop with an error.
}
\value{
A list: \code{rows} and \code{columns}, objects of class \code{"hclust"}
(two-way: with \code{literal_height}); \code{merges}, a data frame of every
two-way merge in the order made (\code{dimension}, \code{first},
\code{second}, \code{distance}, \code{literal_height}), \code{NULL} when
each dimension was clustered on its own; and \code{data}, the matrix as
clustered.
}
\examples{
h <- heatclust_cluster(USArrests)
cutree(h$rows, k = 4)
plot(h$rows)
rect.hclust(h$rows, k = 4)
as.dendrogram(h$columns)
h <- heatclust_cluster(USArrests, metric = "correlation", method = "ward.D2",
                       optimal_order = TRUE)
}
