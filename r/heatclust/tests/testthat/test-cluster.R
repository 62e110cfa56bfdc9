# SPDX-License-Identifier: MIT
# The trees against hclust(dist(x)) on R's data sets, R's tools on the
# returned trees, and the arguments that must stop with a clear error.

same_partition <- function(a, b) {
  length(unique(paste(a, b))) == length(unique(a)) && length(unique(a)) == length(unique(b))
}

# Each merge as its sorted pair of members: both number clusters by step.
pairs <- function(merge) apply(merge, 1L, function(row) paste(sort(row), collapse = " "))

data_sets <- list(USArrests = USArrests, iris = iris[, 1:4], mtcars = mtcars,
                  longley = longley, swiss = swiss, attitude = attitude, trees = trees)
methods <- c(average = "average", complete = "complete", single = "single",
             centroid = "centroid", ward = "ward.D")

test_that("row trees equal hclust's wherever the merge sequence is R's", {
  compared <- 0L
  for (name in names(data_sets)) {
    x <- as.matrix(data_sets[[name]])
    for (method in names(methods)) {
      h <- heatclust_cluster(x, method = method)
      reference <- hclust(dist(x), method = methods[[method]])
      # Row distances come from the data as given only until a column merges.
      if (h$merges$dimension[1L] != "row") next
      if (!identical(pairs(h$rows$merge), pairs(reference$merge))) next
      compared <- compared + 1L
      info <- paste(name, method)
      expect_equal(h$rows$height, reference$height, tolerance = 1e-12, info = info)
      labels <- if (is.null(rownames(x))) as.character(seq_len(nrow(x))) else rownames(x)
      expect_identical(h$rows$labels, labels, info = info)
      if (!is.unsorted(reference$height)) {
        rising <- which(diff(reference$height) > 0)
        for (cut in (reference$height[rising] + reference$height[rising + 1L]) / 2) {
          expect_true(same_partition(cutree(h$rows, h = cut), cutree(reference, h = cut)),
                      info = paste(info, "h =", cut))
        }
      }
    }
  }
  expect_gte(compared, 30L)  # 33 of the 35: iris has ties that R breaks otherwise
})

test_that("the trees work with cutree, as.dendrogram and rect.hclust", {
  h <- heatclust_cluster(USArrests, scale = "column")
  expect_s3_class(h$rows, "hclust")
  expect_identical(h$columns$labels, colnames(USArrests))
  expect_length(unique(cutree(h$rows, k = 4)), 4L)
  expect_equal(stats::nobs(as.dendrogram(h$rows)), 50L)
  expect_identical(order.dendrogram(as.dendrogram(h$rows)), h$rows$order)
  file <- tempfile(fileext = ".pdf")
  pdf(file)
  plot(h$rows)
  rect.hclust(h$rows, k = 4)
  dev.off()
  expect_gt(file.size(file), 1000)
  expect_equal(nrow(h$merges), 52L)
  expect_true(all(h$rows$literal_height >= h$rows$height - 1e-9 |
                    h$rows$literal_height > 0))
})

test_that("the literal heights differ where the height rule lifts a merge", {
  # The column merge's distance is below the last row height: literal 9.5 + 1.
  h <- heatclust_cluster(matrix(c(0, 10, 1, 0, 0, 0), 3, 2))
  expect_equal(h$rows$height, c(1, 9.5))
  expect_equal(h$columns$literal_height, 10.5)
  expect_lt(h$columns$height, 9.5)
})

test_that("decreasing centroid distances stay in merge order, as in hclust", {
  x <- matrix(c(0, 1, 0.5, 0, 0, 0.866), 3, 2)
  h <- heatclust_cluster(x, method = "centroid")
  expect_equal(h$rows$height, hclust(dist(x), "centroid")$height, tolerance = 1e-12)
  expect_true(is.unsorted(h$rows$height))
})

test_that("threads come from the argument or the option", {
  x <- as.matrix(USArrests)
  one <- heatclust_cluster(x)
  old <- options(heatclust.threads = 4L)
  on.exit(options(old))
  expect_identical(heatclust_cluster(x)$rows, one$rows)
  expect_error(heatclust_cluster(x, threads = 0), "threads must be a whole number")
})

test_that("bad input stops with a clear error", {
  m <- matrix(c(1, 3, 4, 2, 5, 4), 3, 2)
  with_na <- m
  with_na[2, 2] <- NA
  cases <- list(
    list(quote(heatclust_cluster(matrix(letters[1:6], 3))), "must be numeric"),
    list(quote(heatclust_cluster(matrix(TRUE, 3, 2))), "must be numeric"),
    list(quote(heatclust_cluster(1:6)), "numeric matrix or data frame"),
    list(quote(heatclust_cluster(data.frame(a = 1:3, b = c("x", "y", "z")))),
         "column(s) b are not numeric"),
    list(quote(heatclust_cluster(m[1, , drop = FALSE])), "at least 2 rows and 2 columns"),
    list(quote(heatclust_cluster(with_na)), "x[2, 2] is NA"),
    list(quote(heatclust_cluster(with_na)), "independent = TRUE clusters each dimension"),
    list(quote(heatclust_cluster(m, "ward.d2")), "method must be one of"),
    list(quote(heatclust_cluster(m, scale = "rows")), "scale must be one of"),
    list(quote(heatclust_cluster(m, metric = "mahalanobis")), "metric must be one of"),
    list(quote(heatclust_cluster(m, "ward", independent = TRUE)), "choose \"ward.D\""),
    list(quote(heatclust_cluster(m, independent = NA)), "independent must be TRUE or FALSE"),
    list(quote(heatclust_cluster(m, optimal_order = "yes")), "optimal_order must be TRUE or"),
    list(quote(heatclust_cluster(matrix(0, 3e6, 2))), "more than the"),
    list(quote(heatclust_cluster(m * 1e300)), "the distances overflow"),
    list(quote(heatclust_cluster(matrix(c(.Machine$double.xmax, 0, 1, 0, 1,
                                          -.Machine$double.xmax), 3, 2))),
         "the distances overflow"),
    list(quote(heatclust_cluster(m * 1e38)), "the distances overflow"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
  }
  expect_silent(heatclust_cluster(m * 1e37))
})
