\name{heatclust_hclust}
\alias{heatclust_hclust}
\title{Hierarchical clustering of a dissimilarity object}
\description{
The tree \code{hclust(d, method)} gives, computed by the library: the same
merges, heights and order, the same bits on every machine.
}
\usage{
heatclust_hclust(d, method = "average", threads = getOption("heatclust.threads", 1L))
}
\arguments{
  \item{d}{a \code{"dist"} object, or anything \code{as.dist} takes.}
  \item{method}{one of \code{hclust}'s methods: \code{"single"},
    \code{"complete"}, \code{"average"}, \code{"mcquitty"},
    \code{"centroid"}, \code{"median"}, \code{"ward.D"}, \code{"ward.D2"}.
    Centroid and median update the dissimilarities as given, as
    \code{hclust} does.}
  \item{threads}{the most threads the clustering may use.}
}
\details{
Among equal dissimilarities the pair with the least first position, then
the least second, merges first. \code{NaN} and \code{Inf} pairs are never
merged while another pair remains; the clusters left at the end merge at
height \code{Inf}.
}
\value{
An object of class \code{"hclust"} labelled by \code{d}'s labels.
}
\examples{
h <- heatclust_hclust(heatclust_dist(USArrests, "manhattan"), "ward.D2")
cutree(h, k = 4)
}
