\name{heatclust_optimal_order}
\alias{heatclust_optimal_order}
\title{Optimal leaf order of a tree}
\description{
Reorders the leaves of a tree, among the orders its merges allow, to
minimise the sum of the dissimilarities between neighbouring leaves (the
algorithm of Bar-Joseph, Gifford and Jaakkola).
}
\usage{
heatclust_optimal_order(tree, d)
}
\arguments{
  \item{tree}{an \code{"hclust"} object over the items of \code{d}.}
  \item{d}{a \code{"dist"} object, or anything \code{as.dist} takes.}
}
\details{
Among orders of equal sum the tree's own order stands where it can.
}
\value{
\code{tree} with its \code{order} replaced; merges, heights and labels are
kept.
}
\examples{
d <- heatclust_dist(USArrests)
h <- heatclust_optimal_order(hclust(d, "average"), d)
plot(h)
}
