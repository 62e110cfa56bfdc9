# SPDX-License-Identifier: MIT
# Each dimension on its own against R's dist, cor and hclust on R's data
# sets, with and without missing values; the optimal order; R's tools on
# the results; a failed library call.

data_sets <- list(USArrests = USArrests, mtcars = mtcars, longley = longley, swiss = swiss,
                  attitude = attitude, trees = trees)

with_missing <- function(x, count, seed) {
  set.seed(seed)
  x <- as.matrix(x)
  x[sample(length(x), count)] <- NA
  x
}

test_that("distances equal dist() and 1 - cor() with and without missing values", {
  for (name in names(data_sets)) {
    for (x in list(as.matrix(data_sets[[name]]), with_missing(data_sets[[name]], 8, 1))) {
      info <- paste(name, if (anyNA(x)) "with NA" else "")
      same <- function(metric, reference) {
        expect_equal(as.vector(heatclust_dist(x, metric, threads = 2L)), as.vector(reference),
                     tolerance = 1e-13, info = paste(info, metric))
      }
      for (metric in c("euclidean", "manhattan", "maximum")) same(metric, dist(x, metric))
      same("sqeuclidean", dist(x)^2)
      pearson <- cor(t(x), use = "pairwise.complete.obs")
      same("correlation", as.dist(1 - pearson))
      same("abscorrelation", as.dist(1 - abs(pearson)))
      same("spearman", as.dist(1 - cor(t(x), use = "pairwise.complete.obs",
                                        method = "spearman")))
    }
  }
  d <- heatclust_dist(USArrests, "cosine")
  expect_s3_class(d, "dist")
  expect_identical(labels(d), rownames(USArrests))
  expect_identical(attr(d, "method"), "cosine")
})

test_that("every method equals hclust(as.dist(D)) with its cutree partitions", {
  methods <- c("single", "complete", "average", "mcquitty", "centroid", "median", "ward.D",
               "ward.D2")
  for (name in c("USArrests", "mtcars", "swiss", "attitude")) {
    x <- scale(as.matrix(data_sets[[name]]))
    for (metric in c("euclidean", "correlation")) {
      d <- heatclust_dist(x, metric)
      for (method in methods) {
        info <- paste(name, metric, method)
        h <- heatclust_hclust(d, method)
        reference <- hclust(d, method)
        expect_identical(h$merge, reference$merge, info = info)
        expect_identical(h$order, reference$order, info = info)
        expect_equal(h$height, reference$height, tolerance = 1e-12, info = info)
        expect_identical(h$labels, rownames(x), info = info)
        for (k in 2:(nrow(x) - 1L)) {
          expect_identical(cutree(h, k), cutree(reference, k), info = paste(info, k))
        }
      }
    }
  }
})

test_that("default trees are both dimensions' hclust trees, missing values included", {
  x <- with_missing(scale(USArrests), 6, 2)
  h <- heatclust_cluster(x, method = "complete", metric = "manhattan")
  expect_null(h$merges)
  rows <- hclust(dist(x, "manhattan"), "complete")
  columns <- hclust(dist(t(x), "manhattan"), "complete")
  expect_identical(h$rows$merge, rows$merge)
  expect_equal(h$rows$height, rows$height, tolerance = 1e-12)
  expect_identical(h$columns$order, columns$order)
  expect_identical(h$columns$labels, colnames(USArrests))
  expect_identical(h$rows$dist.method, "manhattan")
  expect_error(heatclust_cluster(matrix(c(1, NA, 3, NA, 2, 3), 3)), "no defined dissimilarity between them")
})

test_that("the optimal order is one the tree allows and no worse than hclust's", {
  cost <- function(order, d) {
    m <- as.matrix(d)
    sum(m[cbind(order[-length(order)], order[-1])])
  }
  allowed <- function(tree) {
    position <- match(seq_along(tree$order), tree$order)
    members <- list()
    for (r in seq_len(nrow(tree$merge))) {
      leaves <- unlist(lapply(tree$merge[r, ], function(m) if (m < 0) -m else members[[m]]))
      members[[r]] <- leaves
      if (diff(range(position[leaves])) != length(leaves) - 1L) return(FALSE)
    }
    TRUE
  }
  d <- heatclust_dist(scale(USArrests), "correlation")
  tree <- heatclust_hclust(d, "average")
  best <- heatclust_optimal_order(tree, d)
  expect_true(allowed(best))
  expect_lt(cost(best$order, d), cost(tree$order, d))
  expect_identical(best$merge, tree$merge)
  expect_identical(best$labels, tree$labels)
  two_way <- heatclust_cluster(USArrests, optimal_order = TRUE, two_way = TRUE)
  expect_identical(two_way$rows$order,
                   heatclust_optimal_order(heatclust_cluster(USArrests, two_way = TRUE)$rows,
                                           heatclust_dist(USArrests))$order)
  expect_error(heatclust_optimal_order(structure(list(merge = matrix(c(-1L, -1L, -2L, -3L), 2)),
                                                 class = "hclust"), dist(1:3)), "not a tree")
  expect_error(heatclust_optimal_order(tree, dist(1:3)), "one row per merge")
})

test_that("bad arguments of the one-dimension functions stop with a clear error", {
  expect_error(heatclust_dist(USArrests, "mahalanobis"), "metric must be one of")
  expect_error(heatclust_dist(USArrests[1, ]), "at least 2 rows")
  expect_error(heatclust_dist(matrix(c(1, Inf), 2)), "x[2, 1] is Inf", fixed = TRUE)
  expect_error(heatclust_dist(USArrests, threads = -1), "threads must be a whole number")
  expect_error(heatclust_hclust(dist(1:4), "ward"), "method must be one of")
  expect_error(heatclust_hclust(matrix(1:6, 2)), "dist object or a square matrix")
})

test_that("a call the library cannot complete stops instead of returning garbage", {
  skip_on_os("windows")
  # A child R whose address space leaves the library no room for the
  # 20,000-row triangle (1.6 GB) that the memory check allows.
  script <- tempfile(fileext = ".R")
  writeLines(c(sprintf(".libPaths(%s)", paste(deparse(.libPaths()), collapse = "")), "library(heatclust)",
               "x <- matrix(seq_len(40000) / 7, ncol = 2)",
               "r <- tryCatch(heatclust_cluster(x, two_way = TRUE), error = conditionMessage)",
               "cat(if (is.character(r)) r else 'returned', '\\n')"), script)
  out <- system2("sh", c("-c", shQuote(sprintf("ulimit -v 1000000 && '%s' --vanilla '%s'",
                                               file.path(R.home("bin"), "Rscript"), script))),
                 stdout = TRUE, stderr = TRUE)
  expect_match(paste(out, collapse = "\n"), "AglDistances could not obtain its working memory")
})
