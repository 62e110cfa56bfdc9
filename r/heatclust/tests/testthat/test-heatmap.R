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

test_that("Rowv = FALSE keeps the rows in their order and draws no row tree", {
  drawn <- draw(as.matrix(mtcars), Rowv = FALSE, scale = "column")
  expect_identical(drawn$result$rowInd, seq_len(nrow(mtcars)))
})

test_that("bad drawing arguments stop with a clear error", {
  expect_error(draw(USArrests, cutree_rows = 51), "cutree_rows must be a whole number")
  expect_error(draw(USArrests, breaks = 1:3), "breaks must be increasing")
  expect_error(draw(USArrests, annotation_row = data.frame(a = 1, row.names = "Atlantis")),
               "share no label")
  expect_error(draw(USArrests, annotation_col = data.frame(k = c("a", "b", "a", "b"),
                                                           row.names = colnames(USArrests)),
                    annotation_colors = list(k = c(a = "red"))), "no colour for b")
})
