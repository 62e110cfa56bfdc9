\name{heatclust_cluster}
\alias{heatclust_cluster}
\title{Clustering of a matrix's rows and columns}
\description{
Clusters the rows and the columns of a numeric matrix or data frame, by
default each dimension on its own exactly as
\code{hclust(dist(x, metric), method)} clusters it (the same merge, height
and order), or both in one two-way agglomeration on Euclidean distances,
and returns each dimension's tree as an \code{"hclust"} object.
}
\usage{
heatclust_cluster(x, method = "average", metric = "euclidean", two_way = FALSE,
                  optimal_order = FALSE, scale = c("none", "row", "column"),
                  memory = c("auto", "stored", "data"),
                  threads = getOption("heatclust.threads", 1L), independent = NULL)
}
\arguments{
  \item{x}{a numeric matrix or data frame, at least 2 x 2; its row and
    column names label the trees. NA marks a missing value, skipped pair
    by pair (the two-way clustering needs every value). Columns of class
    \code{integer64} (package bit64) are refused: convert them with
    \code{as.numeric} first.}
  \item{method}{one of \code{hclust}'s methods: \code{"single"},
    \code{"complete"}, \code{"average"}, \code{"mcquitty"},
    \code{"centroid"}, \code{"median"}, \code{"ward.D"}, \code{"ward.D2"};
    or \code{"ward"}, Ward's minimum variance as scipy and seaborn mean it,
    which is \code{"ward.D2"} here (\code{hclust} itself reads
    \code{"ward"} as \code{"ward.D"}). With \code{two_way = TRUE}:
    \code{"average"}, \code{"complete"}, \code{"single"},
    \code{"centroid"} or \code{"ward"} (the two-way clustering's Ward, on
    unsquared distances).}
  \item{metric}{one of \code{"euclidean"}, \code{"sqeuclidean"},
    \code{"manhattan"}, \code{"maximum"}, \code{"correlation"},
    \code{"abscorrelation"}, \code{"spearman"}, \code{"cosine"} (see
    \code{\link{heatclust_dist}}); the two-way clustering is Euclidean.}
  \item{two_way}{\code{TRUE} clusters rows and columns in one
    agglomeration on cluster means, where each merge sees the other
    dimension's clusters; its trees differ from \code{hclust}'s.}
  \item{optimal_order}{\code{TRUE} reorders each tree's leaves by
    \code{\link{heatclust_optimal_order}}.}
  \item{scale}{\code{"row"} or \code{"column"}: z-scores (sample standard
    deviation) of each row or column first, as the command-line tool
    computes them; a constant one becomes 0, and values whose mean or
    spread overflows are refused.}
  \item{memory}{how each dimension is clustered on its own:
    \code{"stored"} from its dissimilarities (n(n-1)/2 reals);
    \code{"data"} from the data in memory linear in the rows, for single
    linkage (any metric), \code{"ward.D2"} (euclidean) and centroid and
    median (sqeuclidean), with no row count limit; \code{"auto"} the data
    where the dissimilarities would take more than half this machine's
    memory and the method runs from the data.}
  \item{threads}{the most threads the clustering may use.}
  \item{independent}{the default's older name: \code{TRUE} is the
    default, \code{FALSE} the same as \code{two_way = TRUE}.}
}
\details{
Each dimension on its own, the trees are \code{\link{heatclust_hclust}}'s;
rows or columns with nothing to compare (no value in common, or constant
under a correlation) stop with an error. There is no limit of 65,536 rows:
the dissimilarities are a long vector, and \code{memory = "data"} needs
none.

Two-way, the trees' \code{height} are the merge distances, except that
under single, complete, average and Ward they never fall: each merge is
reported at the running maximum of its dimension's distances (a merge can
come out below the one before by rounding, or after the other dimension's
merges moved the cluster means), which keeps the merge order and makes
every \code{cutree(h = )} valid. Centroid keeps its inversions, as
\code{hclust} does. The library's literal heights are kept in each tree's
\code{literal_height}. Data whose distances overflow are refused, and so is
work that needs more memory than the machine has.
}
\value{
A list: \code{rows} and \code{columns}, objects of class \code{"hclust"}
(two-way: with \code{literal_height}; each on its own: with
\code{memory}, \code{"stored"} or \code{"data"}); \code{merges}, a data
frame of every two-way merge in the order made (\code{dimension},
\code{first}, \code{second}, \code{distance}, \code{literal_height}),
\code{NULL} when each dimension was clustered on its own; \code{data}, the
matrix as clustered; and \code{clustering}, a note saying which clustering
made the trees.
}
\examples{
h <- heatclust_cluster(USArrests)
identical(h$rows$merge, hclust(dist(USArrests), "average")$merge)
cutree(h$rows, k = 4)
plot(h$rows)
rect.hclust(h$rows, k = 4)
as.dendrogram(h$columns)
h <- heatclust_cluster(USArrests, metric = "correlation", method = "ward.D2",
                       optimal_order = TRUE)
h <- heatclust_cluster(USArrests, scale = "column", two_way = TRUE)
}
