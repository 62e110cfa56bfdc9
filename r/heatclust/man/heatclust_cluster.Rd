\name{heatclust_cluster}
\alias{heatclust_cluster}
\title{Two-way clustering of a matrix's rows and columns}
\description{
Clusters the rows and the columns of a numeric matrix or data frame in one
two-way agglomeration on Euclidean distances and returns each dimension's
tree as an \code{"hclust"} object whose heights are the merge distances.
}
\usage{
heatclust_cluster(x, method = "average", metric = "euclidean", independent = FALSE,
                  optimal_order = FALSE, scale = c("none", "row", "column"),
                  threads = getOption("heatclust.threads", 1L))
}
\arguments{
  \item{x}{a numeric matrix or data frame of finite values, at least 2 x 2;
    its row and column names label the trees.}
  \item{method}{the linkage: \code{"average"}, \code{"complete"},
    \code{"single"}, \code{"centroid"} or \code{"ward"} (Ward's rule on
    unsquared distances, as \code{hclust}'s \code{"ward.D"}).}
  \item{metric}{only \code{"euclidean"} is available; other values stop
    with an error until the distance entries exist.}
  \item{independent}{only \code{FALSE} (one two-way agglomeration) is
    available.}
  \item{optimal_order}{only \code{FALSE} is available.}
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
\code{hclust} keeps them. Data whose distances overflow are refused.
}
\value{
A list: \code{rows} and \code{columns}, objects of class \code{"hclust"}
(with \code{literal_height}); \code{merges}, a data frame of every merge in
the order made (\code{dimension}, \code{first}, \code{second},
\code{distance}, \code{literal_height}); and \code{data}, the matrix as
clustered.
}
\examples{
h <- heatclust_cluster(USArrests)
cutree(h$rows, k = 4)
plot(h$rows)
rect.hclust(h$rows, k = 4)
as.dendrogram(h$columns)
}
