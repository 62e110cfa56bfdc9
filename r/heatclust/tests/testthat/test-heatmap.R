# SPDX-License-Identifier: MIT
# The heat map drawn into a PDF device, with its trees, cuts and tracks.

draw <- function(...) {
  file <- tempfile(fileext = ".pdf")
  pdf(file, 8, 8)
  on.exit(dev.off())
  list(result = heatclust_heatmap(...), file = file)
}

test_that("the heat map draws the clustering into a PDF", {
  region <- data.frame(size = ifelse(nchar(rownames(USArrests)) > 8, "long", "short"),
                       row.names = rownames(USArrests))
  kind <- data.frame(kind = c("crime", "crime", "people", "crime"),
                     row.names = colnames(USArrests))
  drawn <- draw(USArrests, scale = "column", cutree_rows = 4, annotation_row = region,
                annotation_col = kind, main = "USArrests",
                annotation_colors = list(kind = c(crime = "red", people = "blue")))
  expect_gt(file.size(drawn$file), 5000)
  h <- heatclust_cluster(USArrests, scale = "column")
  expect_identical(drawn$result$rowInd, h$rows$order)
  expect_identical(drawn$result$colInd, h$columns$order)
  expect_identical(drawn$result$rows$merge, h$rows$merge)
})

test_that("the trees are cut by height as cutree(h = ) cuts them, or into k clusters", {
  drawn <- draw(USArrests, scale = "column", cut_height_rows = 1.5, cutree_cols = 3)
  expected <- cutree(drawn$result$rows, h = 1.5)
  expect_identical(names(drawn$result$row_clusters), rownames(USArrests))
  expect_identical(length(unique(drawn$result$row_clusters)), length(unique(expected)))
  expect_identical(length(unique(paste(drawn$result$row_clusters, expected))),
                   length(unique(expected)))
  along <- drawn$result$row_clusters[drawn$result$rowInd]
  expect_false(is.unsorted(along))  # numbered along the drawn order
  expect_identical(length(unique(drawn$result$col_clusters)), 3L)
})

test_that("missing values are clustered pairwise and drawn", {
  x <- as.matrix(USArrests)
  x[c(3, 20), 2] <- NA
  drawn <- draw(x, metric = "correlation", scale = "column", optimal_order = TRUE,
                na_col = "grey40")
  expect_true(anyNA(drawn$result$data))
  expect_identical(drawn$result$rows$dist.method, "correlation")
  expect_error(draw(x), "independent = TRUE clusters each dimension")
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
    expect_gt(file.size(file), 5000)
  }
})

test_that("Rowv = FALSE keeps the rows in their order and draws no row tree", {
  drawn <- draw(as.matrix(mtcars), Rowv = FALSE, scale = "column")
  expect_identical(drawn$result$rowInd, seq_len(nrow(mtcars)))
})

test_that("bad drawing arguments stop with a clear error", {
  expect_error(draw(USArrests, cutree_rows = 51), "cutree_rows must be a whole number")
  expect_error(draw(USArrests, breaks = 1:3), "breaks must be increasing")
  expect_error(draw(USArrests, cutree_rows = 2, cut_height_rows = 1), "not both")
  expect_error(draw(USArrests, cut_height_cols = "1"), "cut_height_cols must be a finite")
  expect_error(draw(USArrests, na_col = "nocolour"), "na_col must be one colour")
  expect_error(draw(USArrests, annotation_row = data.frame(a = 1, row.names = "Atlantis")),
               "share no label")
  expect_error(draw(USArrests, annotation_col = data.frame(k = c("a", "b", "a", "b"),
                                                           row.names = colnames(USArrests)),
                    annotation_colors = list(k = c(a = "red"))), "no colour for b")
})
