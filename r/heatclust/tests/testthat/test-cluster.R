# SPDX-License-Identifier: MIT
# The default trees against hclust(dist(x, metric), method) on R's data
# sets, the two-way agglomeration under two_way = TRUE, and the arguments
# that must stop with a clear error.

# Sets whose distances hold no ties (ties are broken by the library's
# documented rule, which need not be R's), and an expression-like shape:
# many genes, few samples, log-normal values scaled by gene.
set.seed(20)
expression <- matrix(rlnorm(300 * 12, 5, 1.5), 300, 12,
                     dimnames = list(paste0("g", 1:300), paste0("s", 1:12)))
data_sets <- list(USArrests = USArrests, mtcars = mtcars, swiss = swiss, longley = longley,
                  state.x77 = state.x77, rock = rock)
methods <- c("single", "complete", "average", "mcquitty", "centroid", "median", "ward.D",
             "ward.D2")

same_tree <- function(h, reference, info) {
  expect_identical(h$merge, reference$merge, info = info)
  expect_identical(h$height, reference$height, info = info)
  expect_identical(h$order, reference$order, info = info)
}

test_that("default trees are hclust(dist(x, metric), method), both dimensions", {
  for (name in names(data_sets)) {
    x <- as.matrix(data_sets[[name]])
    for (method in methods) {
      h <- heatclust_cluster(x, method = method)
      info <- paste(name, method)
      same_tree(h$rows, hclust(dist(x), method), paste(info, "rows"))
      same_tree(h$columns, hclust(dist(t(x)), method), paste(info, "columns"))
    }
  }
  scaled <- heatclust_cluster(expression, method = "average", scale = "row")
  reference <- t(scale(t(expression)))
  for (method in methods) {
    h <- heatclust_cluster(expression, method = method, scale = "row", metric = "manhattan")
    same_tree(h$rows, hclust(dist(h$data, "manhattan"), method), paste("expression", method))
    same_tree(h$columns, hclust(dist(t(h$data), "manhattan"), method),
              paste("expression columns", method))
  }
  expect_equal(scaled$data, reference, tolerance = 1e-14, ignore_attr = TRUE)
})

test_that("ward is ward.D2, and every result says which clustering made its trees", {
  x <- as.matrix(USArrests)
  h <- heatclust_cluster(x, method = "ward")
  same_tree(h$rows, hclust(dist(x), "ward.D2"), "ward")
  expect_identical(h$rows$labels, rownames(x))
  expect_identical(h$rows$method, "ward.D2")
  expect_match(h$clustering, "each dimension clustered on its own.*ward is ward.D2")
  expect_match(heatclust_cluster(x, two_way = TRUE)$clustering, "two-way")
})

test_that("the trees work with cutree, as.dendrogram and rect.hclust", {
  h <- heatclust_cluster(USArrests, scale = "column", two_way = TRUE)
  for (tree in list(h$rows, heatclust_cluster(USArrests)$rows)) {
    expect_s3_class(tree, "hclust")
    expect_length(unique(cutree(tree, k = 4)), 4L)
    expect_equal(stats::nobs(as.dendrogram(tree)), 50L)
    expect_identical(order.dendrogram(as.dendrogram(tree)), tree$order)
  }
  file <- tempfile(fileext = ".pdf")
  pdf(file)
  plot(h$rows)
  rect.hclust(h$rows, k = 4)
  dev.off()
  expect_gt(file.size(file), 1000)
  expect_equal(nrow(h$merges), 52L)
})

test_that("two-way heights never fall except under centroid, which keeps its inversions", {
  # The single-linkage case whose second row height came out one ulp low.
  x <- matrix(c(-1, 0, -1, 0, -1, -2, 0, 0, 1, 1, 1, 1), 4, 3)
  expect_identical(heatclust_cluster(x, "single", two_way = TRUE)$rows$height[1:2], c(1, 1))
  set.seed(4)
  for (method in c("single", "complete", "average", "ward")) {
    for (seed in 1:15) {
      y <- matrix(rnorm(40), 10)
      h <- heatclust_cluster(y, method, two_way = TRUE)
      expect_false(is.unsorted(h$rows$height), info = paste(method, seed))
      expect_false(is.unsorted(h$columns$height), info = paste(method, seed))
      expect_silent(cutree(h$rows, h = mean(h$rows$height)))
    }
  }
  inverted <- matrix(c(0, 1, 0.5, 0, 0, 0.866), 3, 2)
  h <- heatclust_cluster(inverted, method = "centroid", two_way = TRUE)
  expect_equal(h$rows$height, hclust(dist(inverted), "centroid")$height, tolerance = 1e-12)
  expect_true(is.unsorted(h$rows$height))
})

test_that("the two-way row tree is hclust's wherever its merge sequence is R's", {
  pairs <- function(merge) apply(merge, 1L, function(row) paste(sort(row), collapse = " "))
  compared <- 0L
  for (name in names(data_sets)) {
    x <- as.matrix(data_sets[[name]])
    for (method in c("average", "complete", "single", "centroid")) {
      h <- heatclust_cluster(x, method = method, two_way = TRUE)
      reference <- hclust(dist(x), method = method)
      # Row distances come from the data as given only until a column merges.
      if (h$merges$dimension[1L] != "row" || !identical(pairs(h$rows$merge),
                                                         pairs(reference$merge))) next
      compared <- compared + 1L
      expect_equal(h$rows$height, reference$height, tolerance = 1e-12, info = paste(name, method))
    }
  }
  expect_gte(compared, 15L)
})

test_that("threads come from the argument or the option", {
  x <- as.matrix(USArrests)
  one <- heatclust_cluster(x, two_way = TRUE)
  old <- options(heatclust.threads = 4L)
  on.exit(options(old))
  expect_identical(heatclust_cluster(x, two_way = TRUE)$rows, one$rows)
  parts <- c("merge", "height", "order")
  expect_identical(heatclust_cluster(x)$rows[parts], heatclust_cluster(x, threads = 1L)$rows[parts])
  expect_error(heatclust_cluster(x, threads = -1), "threads must be a whole number")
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
    list(quote(heatclust_cluster(with_na, two_way = TRUE)), "x[2, 2] is NA"),
    list(quote(heatclust_cluster(with_na, two_way = TRUE)), "without two_way = TRUE each"),
    list(quote(heatclust_cluster(m, "ward.d2")), "method must be one of"),
    list(quote(heatclust_cluster(m, scale = "rows")), "scale must be one of"),
    list(quote(heatclust_cluster(m, metric = "mahalanobis")), "metric must be one of"),
    list(quote(heatclust_cluster(m, memory = "disk")), "memory must be one of"),
    list(quote(heatclust_cluster(m, "ward.D2", two_way = TRUE)),
         "the ward.D2 method needs each dimension clustered on its own: drop two_way"),
    list(quote(heatclust_cluster(m, metric = "cosine", two_way = TRUE)),
         "the cosine metric needs each dimension"),
    list(quote(heatclust_cluster(m, two_way = TRUE, independent = TRUE)), "give one"),
    list(quote(heatclust_cluster(m, two_way = TRUE, memory = "data")),
         "the two-way clustering stores them"),
    list(quote(heatclust_cluster(m, two_way = NA)), "two_way must be TRUE or FALSE"),
    list(quote(heatclust_cluster(m, optimal_order = "yes")), "optimal_order must be TRUE or"),
    list(quote(heatclust_cluster(matrix(0, 3e6, 2), "average")), "more than the"),
    list(quote(heatclust_cluster(m * 1e300, two_way = TRUE)), "the distances overflow"),
    list(quote(heatclust_cluster(m * 1e38, two_way = TRUE)), "the distances overflow"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
  }
  expect_silent(heatclust_cluster(m * 1e37, two_way = TRUE))
  # independent, the default's older name, still works.
  expect_identical(heatclust_cluster(m, independent = TRUE)$rows$merge,
                   heatclust_cluster(m)$rows$merge)
})
