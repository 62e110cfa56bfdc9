# SPDX-License-Identifier: MIT
# Draws the column trees of two runs of the tool side by side on one height
# scale, as docs/cli.md shows them: the default clustering (each dimension
# on its own) and --two-way. Needs R with jsonlite (Debian r-cran-jsonlite).
#   Rscript scripts/column_trees_figure.R OUT.png DEFAULT.json TWO_WAY.json
args <- commandArgs(trailingOnly = TRUE)
tree_of <- function(path) {
  t <- jsonlite::fromJSON(path)$column_tree
  structure(list(merge = matrix(as.integer(t$merge), ncol = 2), height = t$height,
                 order = t$order, labels = t$labels), class = "hclust")
}
trees <- lapply(args[2:3], tree_of)
top <- max(sapply(trees, function(h) max(h$height)))
png(args[1], width = 900, height = 400, res = 110)
par(mfrow = c(1, 2), mar = c(5.5, 4.5, 3, 1))
titles <- c("each dimension on its own (default)", "--two-way")
for (k in 1:2) {
  plot(as.dendrogram(trees[[k]]), ylim = c(0, top), main = titles[k], ylab = "height")
}
invisible(dev.off())
