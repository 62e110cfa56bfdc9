# SPDX-License-Identifier: MIT
# The heat map drawn into a PDF device: its trees, cuts, colour scale,
# annotation tracks with their legends, the title, and trees given.

draw <- function(...) {
  file <- tempfile(fileext = ".pdf")
  pdf(file, 8, 8)
  on.exit(dev.off())
  list(result = heatclust_heatmap(...), file = file)
}

region <- data.frame(size = ifelse(nchar(rownames(USArrests)) > 8, "long", "short"),
                     urban = USArrests$UrbanPop, row.names = rownames(USArrests))
kind <- data.frame(kind = c("crime", "crime", "people", "crime"),
                   row.names = colnames(USArrests))

test_that("the default heat map draws R's trees, the tool's colours and a clear title", {
  drawn <- draw(USArrests, scale = "column", main = "USArrests")
  expect_gt(file.size(drawn$file), 5000)
  result <- drawn$result
  z <- scale(USArrests)
  expect_identical(result$rows$merge, hclust(dist(result$data), "average")$merge)
  expect_identical(result$colInd, hclust(dist(t(result$data)), "average")$order)
  # Robust limits (2nd and 98th percentiles, numpy's default), centred at 0
  # for z-scores.
  expect_equal(c(result$scale$vmin, result$scale$vmax),
               unname(quantile(result$data, c(0.02, 0.98), type = 7)), tolerance = 1e-15)
  expect_identical(result$scale$center, 0)
  # The title's band lies above the column tree's.
  expect_gte(result$layout$title[3], result$layout$col_tree[4])
  expect_lte(result$layout$col_tree[4], result$layout$title[3])
})

test_that("cell colours: rdbu_r between the limits, missing cells #808080", {
  scale <- heatclust:::.fit_color_scale(c(-1, 0, 1), robust = FALSE)
  colours <- heatclust:::.cell_colours(c(-5, -1, 0, 1, 5, NA), scale, NULL, NULL, "#808080")
  expect_identical(colours, c("#053061", "#053061", "#F7F7F7", "#67001F", "#67001F", "#808080"))
  cases <- list(
    list(list(vmin = 2, vmax = 1), "needs vmin below vmax, but they are 2 and 1"),
    list(list(vmin = 5, robust = FALSE), "but they are 5 and 1 (one of them from the data)"),
    list(list(vmax = Inf), "vmax needs a finite number"),
    list(list(center = NA), "center needs a finite number"))
  for (case in cases) {
    expect_error(do.call(heatclust:::.fit_color_scale, c(list(c(-1, 0, 1)), case[[1]])),
                 case[[2]], fixed = TRUE)
  }
  fitted <- heatclust:::.fit_color_scale(c(-1, 0, 3), vmin = -2, center = 1, robust = FALSE)
  # The farther limit from the centre sets the spread on both sides.
  expect_equal(heatclust:::.scale_position(fitted, c(-2, 1, 4)), c(0, 0.5, 5 / 6))
  x <- as.matrix(USArrests)
  x[3, 2] <- NA
  drawn <- draw(x, metric = "correlation", scale = "column", optimal_order = TRUE)
  expect_true(anyNA(drawn$result$data))
  expect_identical(drawn$result$rows$dist.method, "correlation")
})

test_that("annotation tracks get the tool's colours and legends", {
  colours <- list(kind = c(crime = "#FF0000"))
  drawn <- draw(USArrests, annotation_row = region, annotation_col = kind,
                annotation_colors = colours)
  tracks <- drawn$result$tracks
  size <- tracks$rows$size
  expect_identical(size$legend$labels, c("long", "short"))
  expect_identical(size$legend$colours, c("#E69F00", "#56B4E9"))
  expect_identical(size$colours[rownames(USArrests) == "Alabama"], "#56B4E9")
  urban <- tracks$rows$urban
  expect_equal(c(urban$legend$low, urban$legend$high), range(USArrests$UrbanPop))
  expect_identical(urban$colours[which.min(USArrests$UrbanPop)], "#440154")  # viridis' first
  expect_identical(tracks$columns$kind$legend$colours, c("#FF0000", "#E69F00"))
  # Past 8 categories the palette goes on with Tol's muted colours; past 17
  # it repeats, with a warning.
  many <- data.frame(k = sprintf("c%02d", seq_len(50) %% 18), row.names = rownames(USArrests))
  expect_warning(drawn <- draw(USArrests, annotation_row = many), "18 categories")
  expect_match(drawn$result$notes, "18 categories to colour; past 17 the colours repeat")
  palette <- drawn$result$tracks$rows$k$legend$colours
  expect_identical(palette[9:10], c("#CC6677", "#332288"))
  expect_identical(palette[18], palette[1])
  expect_length(unique(palette), 17L)
})

test_that("the legends and the title are drawn into the picture", {
  skip_if(Sys.which("pdftotext") == "", "pdftotext (Debian's poppler-utils) is missing")
  drawn <- draw(USArrests, scale = "column", annotation_row = region, annotation_col = kind,
                main = "Arrests by state")
  text <- system2("pdftotext", c("-layout", drawn$file, "-"), stdout = TRUE)
  # R's pdf() writes the hyphen of "z-score" as a minus sign.
  for (words in c("Arrests by state", "score by column", "size", "long", "short", "urban",
                  "32 to 91", "kind", "crime", "people")) {
    expect_true(any(grepl(words, text, fixed = TRUE)), info = words)
  }
  # The title's line comes before (above) every other text line.
  expect_match(text[nzchar(trimws(text))][1L], "Arrests by state")
})

test_that("annotation names are matched as the tool matches them", {
  partial <- region[c(1:3, 1), ]
  rownames(partial) <- c(rownames(region)[1:3], "Atlantis")
  expect_warning(drawn <- draw(USArrests, annotation_row = partial),
                 "annotation_row: 1 of 4 names match no row of the matrix: 'Atlantis'")
  expect_identical(drawn$result$tracks$rows$size$colours[4], "#CCCCCC")
  expect_true(drawn$result$tracks$rows$size$legend$missing)
  cases <- list(
    list(list(annotation_row = data.frame(a = 1, row.names = "Atlantis")),
         "annotation_row: none of its 1 names is one of the rows of the matrix: 'Atlantis'"),
    list(list(annotation_col = kind, annotation_colors = list(kind = c(violent = "red"))),
         "no categorical track 'kind' has a category 'violent' to give a colour"),
    list(list(annotation_col = kind, annotation_colors = list(knd = c(crime = "red"))),
         "annotation_colors: no track 'knd'"))
  for (case in cases) {
    expect_error(do.call(draw, c(list(USArrests), case[[1]])), case[[2]], fixed = TRUE)
  }
})

test_that("trees are cut by height as cutree(h = ) cuts them, or into k clusters", {
  drawn <- draw(USArrests, scale = "column", cut_height_rows = 1.5, cutree_cols = 3)
  expected <- cutree(drawn$result$rows, h = 1.5)
  expect_identical(names(drawn$result$row_clusters), rownames(USArrests))
  expect_identical(length(unique(paste(drawn$result$row_clusters, expected))),
                   length(unique(expected)))
  expect_false(is.unsorted(drawn$result$row_clusters[drawn$result$rowInd]))
  expect_identical(length(unique(drawn$result$col_clusters)), 3L)
  # The default k shrinks to the leaves there are; a k given does not.
  two <- matrix(c(1, 4, 2, 3), 2)
  expect_identical(unname(draw(two)$result$row_clusters), 1:2)
  expect_error(draw(two, cutree_rows = 3),
               "cannot cut the rows into 3 clusters: there are only 2 rows")
})

test_that("trees given as hclust or dendrogram are drawn instead of clustering", {
  x <- as.matrix(USArrests)
  own <- hclust(dist(x), "complete")
  shuffled <- x[50:1, ]  # the tree names its leaves, so the rows' order does not matter
  cases <- list(list(Rowv = own), list(Rowv = as.dendrogram(own)), list(cluster_rows = own))
  for (case in cases) {
    drawn <- do.call(draw, c(list(shuffled, cutree_rows = 4), case))
    expect_identical(rownames(shuffled)[drawn$result$rowInd], own$labels[own$order],
                     info = names(case))
    expect_identical(unname(drawn$result$row_clusters[rownames(x)]) > 0, rep(TRUE, 50))
    expect_identical(length(unique(paste(drawn$result$row_clusters[rownames(x)],
                                         cutree(own, 4)))), 4L)
  }
  columns <- hclust(dist(t(x)), "single")
  drawn <- draw(x, Colv = columns, cluster_rows = FALSE)
  expect_identical(drawn$result$colInd, columns$order)
  expect_identical(drawn$result$rowInd, seq_len(50))
  expect_null(drawn$result$rows)
  expect_null(draw(x, Rowv = NA)$result$rows)  # heatmap()'s NA: no tree
  unnamed <- own
  unnamed$labels <- NULL
  expect_identical(draw(x, Rowv = unnamed)$result$rowInd, own$order)
  renamed <- own
  renamed$labels[1] <- "Atlantis"
  cases <- list(
    list(list(Rowv = hclust(dist(x[1:10, ]))), "a tree of 50 leaves has 49 merges"),
    list(list(Rowv = renamed), "Rowv: the tree's labels are not the 50 names"),
    list(list(Rowv = "yes"), "Rowv must be TRUE, FALSE, an hclust or a dendrogram"),
    list(list(Rowv = own, cluster_rows = own), "give Rowv or cluster_rows, not both"),
    list(list(Rowv = own, two_way = TRUE), "Rowv given as a tree needs each dimension"),
    list(list(Colv = FALSE, two_way = TRUE), "Colv = FALSE needs each dimension"))
  for (case in cases) {
    expect_error(do.call(draw, c(list(x), case[[1]])), case[[2]], fixed = TRUE)
  }
})

test_that("pheatmap draws the trees given as cluster_rows and cluster_cols", {
  skip_if_not_installed("pheatmap")
  for (options in list(list(), list(metric = "correlation", method = "ward.D2"))) {
    h <- do.call(heatclust_cluster, c(list(USArrests, scale = "column"), options))
    file <- tempfile(fileext = ".pdf")
    drawn <- pheatmap::pheatmap(h$data, cluster_rows = h$rows, cluster_cols = h$columns,
                                cutree_rows = 4, filename = file)
    expect_identical(drawn$tree_row$order, h$rows$order)
    expect_identical(drawn$tree_col$labels, colnames(USArrests))
  }
})

test_that("bad drawing arguments stop with a clear error", {
  cases <- list(
    list(list(cutree_rows = 51), "cannot cut the rows into 51 clusters: there are only 50 rows"),
    list(list(col = c("red", "blue"), breaks = 1:2), "breaks must be increasing"),
    list(list(cutree_rows = 2, cut_height_rows = 1), "not both"),
    list(list(cut_height_cols = "1"), "cut_height_cols must be a finite"),
    list(list(na_col = "nocolour"), "na_col must be one colour"),
    list(list(col = "red"), "col must be at least two colours"))
  for (case in cases) {
    expect_error(do.call(draw, c(list(USArrests), case[[1]])), case[[2]], fixed = TRUE)
  }
})
