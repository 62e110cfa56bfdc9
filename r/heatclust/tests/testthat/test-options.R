# The one-dimension functions: dist and hclust objects equal to R's own,
# an optimal order the tree allows and no worse than hclust's, clear errors.

x <- as.matrix(scale(USArrests))
d <- heatclust_dist(x)

test_that("distances equal dist() and cor(), with missing values too", {
  expect_s3_class(d, "dist")
  expect_identical(labels(d), labels(dist(x)))
  expect_equal(as.vector(d), as.vector(dist(x)), tolerance = 1e-14)
  dc <- heatclust_dist(x, "correlation", threads = 3L)
  expect_equal(as.matrix(dc), 1 - cor(t(x)), tolerance = 1e-13, ignore_attr = TRUE)
  y <- x
  set.seed(1)
  y[sample(length(y), 20)] <- NA
  expect_equal(as.vector(heatclust_dist(y, "manhattan")), as.vector(dist(y, "manhattan")),
               tolerance = 1e-13)
})

test_that("every method equals hclust and cuts as cutree does", {
  for (method in c("ward.D", "single", "complete", "average", "mcquitty", "median",
                   "centroid", "ward.D2")) {
    h <- heatclust_hclust(d, method)
    ref <- hclust(dist(x), method)
    expect_identical(h$merge, ref$merge, label = method)
    expect_identical(h$order, ref$order, label = method)
    expect_equal(h$height, ref$height, tolerance = 1e-12, label = method)
    expect_identical(cutree(h, k = 5), cutree(ref, k = 5), label = method)
  }
  expect_identical(heatclust_hclust(d)$labels, rownames(USArrests))
})

test_that("the optimal order is one the tree allows and no worse", {
  h <- heatclust_hclust(d, "average")
  optimal <- heatclust_optimal_order(h, d)
  position <- match(seq_along(optimal), optimal)
  members <- list()
  for (r in seq_len(nrow(h$merge))) {
    leaves <- unlist(lapply(h$merge[r, ], function(m) if (m < 0) -m else members[[m]]))
    members[[r]] <- leaves
    expect_equal(diff(range(position[leaves])), length(leaves) - 1L)
  }
  m <- as.matrix(d)
  cost <- function(o) sum(m[cbind(o[-length(o)], o[-1])])
  expect_lte(cost(optimal), cost(h$order))
})

test_that("bad input stops with an error", {
  h <- heatclust_hclust(d, "average")
  expect_error(heatclust_dist(x, "mahalanobis"), "metric")
  expect_error(heatclust_hclust(d, "ward"), "method")
  expect_error(heatclust_dist(x[1, , drop = FALSE]), "2 rows")
  expect_error(heatclust_dist(matrix(letters[1:4], 2)), "numeric")
  expect_error(heatclust_dist(x, threads = 0), "threads")
  bad <- structure(list(merge = matrix(c(-1L, -1L, -2L, -3L), 2)), class = "hclust")
  expect_error(heatclust_optimal_order(bad, dist(1:3)), "not a tree")
  expect_error(heatclust_optimal_order(h, dist(1:3)), "one row per merge")
})
