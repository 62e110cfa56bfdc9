\name{heatclust_heatmap}
\alias{heatclust_heatmap}
\title{Clustered heat map with base graphics}
\description{
Draws the clustered heat map of a numeric matrix or data frame: the cells
in leaf order, the column dendrogram above and the row dendrogram at the
right in their branch colours, the dashed cuts, a rectangle around each row
cluster crossed with each column cluster, annotation tracks and a colour
key.
}
\usage{
heatclust_heatmap(x, Rowv = TRUE, Colv = TRUE, scale = c("none", "row", "column"),
                  method = "average", metric = "euclidean", independent = FALSE,
                  optimal_order = FALSE, cutree_rows = 3L, cutree_cols = 2L,
                  cut_height_rows = NULL, cut_height_cols = NULL,
                  rectangles = TRUE, col = NULL, breaks = NULL, na_col = "#808080",
                  annotation_row = NULL, annotation_col = NULL,
                  annotation_colors = NULL, labRow = NULL, labCol = NULL,
                  cexRow = NULL, cexCol = NULL, main = NULL, legend = TRUE,
                  threads = getOption("heatclust.threads", 1L))
}
\arguments{
  \item{x}{a numeric matrix or data frame, as for \code{\link{heatclust_cluster}};
    missing values (when each dimension is clustered on its own) are drawn
    in \code{na_col}.}
  \item{Rowv, Colv}{\code{FALSE} or \code{NA} keeps that dimension in its given
    order and draws no tree for it.}
  \item{scale}{\code{"none"}, \code{"row"} or \code{"column"} z-scores.}
  \item{method, metric, independent, optimal_order, threads}{as for
    \code{\link{heatclust_cluster}}.}
  \item{cutree_rows, cutree_cols}{the number of clusters each tree is cut into.}
  \item{cut_height_rows, cut_height_cols}{a height to cut the tree at instead,
    in the units of its \code{height} (as \code{cutree(h = )}).}
  \item{rectangles}{whether to outline the clusters on the cells.}
  \item{col}{the colours of the cells (default viridis, or a blue-red scale
    for z-scores).}
  \item{breaks}{the value breaks, one more than the colours.}
  \item{na_col}{the colour of missing cells (mid grey, as the command-line
    tool draws them; named as pheatmap's argument).}
  \item{annotation_row, annotation_col}{data frames whose row names are the
    row (or column) labels and whose columns are annotation tracks.}
  \item{annotation_colors}{a list naming, per track, a vector of colours
    named by value.}
  \item{labRow, labCol}{labels in place of the row and column names.}
  \item{cexRow, cexCol}{label sizes.}
  \item{main}{a title.}
  \item{legend}{whether to draw the colour key.}
}
\value{
Invisibly, a list: \code{rowInd} and \code{colInd}, the row and column
numbers in the order drawn; \code{rows} and \code{columns}, the trees as
from \code{\link{heatclust_cluster}}; \code{data}, the matrix as drawn
before reordering; \code{row_clusters} and \code{col_clusters}, each
leaf's cluster at the cut (numbered along the drawn order, named by label),
the clusters the rectangles outline.
}
\examples{
heatclust_heatmap(USArrests, scale = "column", cutree_rows = 4, main = "USArrests")
x <- USArrests
x[3, 2] <- NA
heatclust_heatmap(x, metric = "correlation", scale = "column", cut_height_rows = 0.5)
}
