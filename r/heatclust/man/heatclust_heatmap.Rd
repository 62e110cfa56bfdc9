\name{heatclust_heatmap}
\alias{heatclust_heatmap}
\title{Clustered heat map with base graphics}
\description{
Draws the clustered heat map of a numeric matrix or data frame: the cells
in leaf order, the column dendrogram above and the row dendrogram at the
right in their branch colours, the dashed cuts, a rectangle around each row
cluster crossed with each column cluster, annotation tracks and a colour
key; in blocks, each clustered on its own, when rows or columns are split
into groups.
}
\usage{
heatclust_heatmap(x, Rowv = TRUE, Colv = TRUE, scale = c("none", "row", "column"),
                  method = "average", metric = "euclidean", two_way = FALSE,
                  optimal_order = FALSE, cutree_rows = 3L, cutree_cols = 2L,
                  cut_height_rows = NULL, cut_height_cols = NULL,
                  rectangles = TRUE, col = NULL, breaks = NULL, vmin = NULL,
                  vmax = NULL, center = NULL, robust = TRUE, na_col = NULL,
                  annotation_row = NULL, annotation_col = NULL,
                  annotation_colors = NULL, labRow = NULL, labCol = NULL,
                  cexRow = NULL, cexCol = NULL, main = NULL, fontsize = 10,
                  fontsize_row = NULL, fontsize_col = NULL, angle_col = 90,
                  legend = TRUE, legend_position = "right",
                  annotation_legend = TRUE, row_split = NULL,
                  column_split = NULL, col_split = NULL,
                  branch_colors = "okabe-ito",
                  cluster_rows = NULL, cluster_cols = NULL,
                  memory = c("auto", "stored", "data"),
                  threads = getOption("heatclust.threads", 1L), independent = NULL)
}
\arguments{
  \item{x}{a numeric matrix or data frame, as for \code{\link{heatclust_cluster}};
    missing values are drawn in \code{na_col}.}
  \item{Rowv, Colv}{\code{TRUE} clusters that dimension; \code{FALSE} keeps
    it in its given order with no tree; an \code{"hclust"} or
    \code{"dendrogram"} object is the tree to draw instead of clustering
    (its leaves matched to the row or column names by its labels, or taken
    in order when it has none).}
  \item{cluster_rows, cluster_cols}{pheatmap's names for \code{Rowv} and
    \code{Colv}; give one name or the other.}
  \item{scale}{\code{"none"}, \code{"row"} or \code{"column"} z-scores.}
  \item{method, metric, two_way, optimal_order, memory, threads, independent}{as for
    \code{\link{heatclust_cluster}}. Trees given, or a dimension kept in
    order, need each dimension clustered on its own (no \code{two_way}).}
  \item{cutree_rows, cutree_cols}{the number of clusters each tree is cut
    into, at the height the library's \code{CutHeight} gives (the rule of
    the command-line tool and the other front-ends). With a split, each
    block is one cluster unless a number is given, which then cuts each
    block's tree (into fewer clusters where a group has fewer members).}
  \item{cut_height_rows, cut_height_cols}{a height to cut the tree at instead,
    in the units of its \code{height} (as \code{cutree(h = )}).}
  \item{rectangles}{whether to outline the clusters on the cells.}
  \item{col}{the colour map's stops, low to high (default: ColorBrewer's
    RdBu reversed, \code{rdbu_r}, blue low and red high, as the tool).}
  \item{breaks}{value breaks, one more than the colours of \code{col}, to
    colour by bins instead.}
  \item{vmin, vmax}{the values at the ends of the colour map (values beyond
    are clipped); by default the 2nd and 98th percentiles of the values
    (\code{robust = TRUE}) or their minimum and maximum, from the library's
    \code{ColorLimits}.}
  \item{center}{the value at the middle of the map (default: 0 for z-scores
    under the default map).}
  \item{robust}{whether limits not given are percentiles (as the tool's
    \code{--robust}, the default) or the full range.}
  \item{na_col}{the colour of missing cells; \code{NULL} for
    \code{"#808080"}, as every front-end draws them (named as pheatmap's
    argument).}
  \item{annotation_row, annotation_col}{data frames whose row names are the
    row (or column) names and whose columns are annotation tracks: numbers
    as a viridis gradient, anything else as categories (a factor's in its
    level order, others in byte order) in Okabe and Ito's 8 colours then
    Paul Tol's muted 9, repeating past 17 with a warning. Each track has a
    legend. Rows or columns without an annotation are drawn
    \code{"#CCCCCC"}. Names that match nothing are refused when none match
    and named in a warning when some do, as the command-line tool does.}
  \item{annotation_colors}{a list naming, per track, a vector of colours
    named by category, or a numeric track's gradient.}
  \item{labRow, labCol}{labels in place of the row and column names.}
  \item{cexRow, cexCol}{label sizes as multiples of the device's type size
    (as \code{heatmap}); give these or \code{fontsize_row} /
    \code{fontsize_col}, not both.}
  \item{main}{a title, drawn above the column tree at 1.3 times
    \code{fontsize}; none by default.}
  \item{fontsize}{the type size in points (pheatmap's): the largest label
    size, the legends at 0.8 times it.}
  \item{fontsize_row, fontsize_col}{label sizes in points, drawn as given.
    Left \code{NULL}, the labels are sized to their cells, up to
    \code{fontsize} (and to 30\% of the picture across their line); labels
    that would be smaller than 5 points are hidden and a note at the foot
    of the picture (and in the result's \code{notes}) says so. Labels
    given as \code{labRow} / \code{labCol} are always drawn.}
  \item{angle_col}{the column labels' angle: 90 (upright, the default), 45
    or 0 (level, each label then fitting its column's width).}
  \item{legend}{whether to draw the colour key.}
  \item{legend_position}{where the legends go: \code{"right"} (a column
    beside the row tree), \code{"top"} (a band under the title),
    \code{"bottom"} (a band under the column labels) or \code{"none"}.
    Entries that do not fit are counted (\dQuote{and 3 more}).}
  \item{annotation_legend}{whether to draw the tracks' legends
    (pheatmap's).}
  \item{row_split, column_split, col_split}{groups of rows or columns
    (ComplexHeatmap's names; \code{col_split} is another name for
    \code{column_split}: give one): the name of a column of \code{annotation_row}
    (\code{annotation_col}), or one group per row (column), in order or
    named by the row (column) names. Each group is clustered on its own as
    the whole dimension would be and drawn as its own block with its own
    tree, gaps between the blocks; the groups in a factor's level order,
    others in order of first appearance. A member with no group, a tree
    given for that dimension and \code{two_way = TRUE} are refused.}
  \item{branch_colors}{the branches' colours (the names the command-line
    tool and the Python package use): \code{"okabe-ito"} (the default:
    Okabe and Ito's 8 colours, one per cluster at the cut along the drawn
    order, repeating past 8), \code{"tol-muted"} (Paul Tol's muted 9),
    \code{"rainbow"} (the library's palette, as its dendrogram entries
    give it), or the name of an annotation track: each branch whose leaves
    all share a value of that track takes its colour, the others are
    black (a tree of the other dimension keeps \code{"okabe-ito"}). In a
    split, a block left uncut is one cluster in the named sets.}
}
\value{
Invisibly, a list: \code{rowInd} and \code{colInd}, the row and column
numbers in the order drawn; \code{rows} and \code{columns}, the trees
drawn (\code{NULL} for a dimension kept in order); \code{data}, the matrix
as drawn before reordering; \code{scale}, the colour scale's \code{vmin},
\code{vmax} and \code{center}; \code{cuts}, each tree's cut height;
\code{row_clusters} and \code{col_clusters}, each leaf's cluster at the cut
(numbered along the drawn order, named by label), the clusters the
rectangles outline; \code{tracks}, the annotation tracks with their
colours and legends; \code{clustering}, which clustering made the trees;
\code{layout}, the figure regions drawn into, with the labels' sizes in
points and whether they are shown; \code{notes}, what the picture's notes
say; \code{branch_colours}, each block's branch colours, one per merge.
Split, \code{rows} (\code{columns}) is a list of the groups' trees
(\code{NULL} for a group of one), \code{cuts} a vector by group, and
\code{row_split} (\code{col_split}) the groups in the order drawn.
}
\examples{
heatclust_heatmap(USArrests, scale = "column", cutree_rows = 4, main = "USArrests")
x <- USArrests
x[3, 2] <- NA
heatclust_heatmap(x, metric = "correlation", scale = "column", cut_height_rows = 0.5)
kind <- data.frame(kind = c("crime", "crime", "people", "crime"),
                   row.names = colnames(USArrests))
heatclust_heatmap(USArrests, scale = "column", annotation_col = kind,
                  Rowv = hclust(dist(scale(USArrests)), "complete"))
region <- data.frame(region = state.region, row.names = state.name)
heatclust_heatmap(USArrests, scale = "column", annotation_row = region,
                  row_split = "region", branch_colors = "region",
                  main = "Arrests by region", angle_col = 45,
                  legend_position = "bottom")
}
