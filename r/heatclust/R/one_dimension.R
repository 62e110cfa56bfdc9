# SPDX-License-Identifier: MIT
# Each dimension on its own: distances between rows, clustering of a "dist"
# object by R's hclust methods, optimal leaf order.

# The codes RowDistances and ClusterDistances take (interface/heatclust.h),
# copied as in python/heatclust/_one_dimension.py; tests/interface/copies_agree_test.py
# checks the copies against the header.
.heatclust_metrics <- c(euclidean = 0L, sqeuclidean = 1L, manhattan = 2L, maximum = 3L,
                        correlation = 4L, abscorrelation = 5L, spearman = 6L, cosine = 7L)
.heatclust_linkages <- c(ward.D = 1L, single = 2L, complete = 3L, average = 4L,
                         mcquitty = 5L, median = 6L, centroid = 7L, ward.D2 = 8L)

heatclust_dist <- function(x, metric = "euclidean", threads = getOption("heatclust.threads", 1L)) {
  metric <- .check_choice(metric, "metric", names(.heatclust_metrics))
  threads <- .check_count(threads, "threads", 1L)
  x <- .check_matrix(x, missing = TRUE, min_columns = 1L)
  n <- nrow(x)
  if (as.double(n) * (n - 1) / 2 > .Machine$integer.max) {
    stop("x has too many rows for .C: ", n, call. = FALSE)
  }
  .check_memory(8 * (n * (n - 1) / 2 + length(x)), sprintf("distances of %d rows", n))
  r <- .C(C_RowDistances, dims = as.integer(dim(x)), data = as.double(x),
          metric = .heatclust_metrics[[metric]], distances = rep(NaN, n * (n - 1) / 2),
          threads = threads, NAOK = TRUE)
  structure(r$distances, Size = n, Labels = rownames(x), Diag = FALSE, Upper = FALSE,
            method = metric, call = match.call(), class = "dist")
}

# ClusterDistances on the values of d (a copy: .C duplicates its arguments).
.cluster_dist <- function(d, method, call) {
  n <- attr(d, "Size")
  r <- .C(C_ClusterDistances, n = as.integer(n), method = .heatclust_linkages[[method]],
          distances = as.double(d), merge = integer(2L * (n - 1L)), height = double(n - 1L),
          order = integer(n), threads = 1L, NAOK = TRUE)
  # The entry writes nothing when it cannot get working memory.
  if (!identical(sort(r$order), seq_len(n))) {
    stop("ClusterDistances could not obtain its working memory", call. = FALSE)
  }
  labels <- attr(d, "Labels")
  structure(list(merge = matrix(r$merge, ncol = 2L), height = r$height, order = r$order,
                 labels = if (is.null(labels)) NULL else as.character(labels),
                 method = method, call = call, dist.method = attr(d, "method")),
            class = "hclust")
}

heatclust_hclust <- function(d, method = "average") {
  method <- .check_choice(method, "method", names(.heatclust_linkages))
  d <- .check_dist(d)
  .cluster_dist(d, method, match.call())
}

heatclust_optimal_order <- function(tree, d) {
  if (!inherits(tree, "hclust")) stop("tree must be an hclust object", call. = FALSE)
  d <- .check_dist(d)
  n <- attr(d, "Size")
  merge <- tree$merge
  if (!is.numeric(merge) || !identical(dim(merge), c(n - 1L, 2L)) || anyNA(merge) ||
      any(merge != round(merge)) || any(abs(merge) > .Machine$integer.max)) {
    stop("tree$merge must be a whole-number matrix with one row per merge of d's ", n,
         " items", call. = FALSE)
  }
  # The entry's tables take about 2.25 n^2 reals.
  .check_memory(8 * 2.25 * n * n, sprintf("the optimal leaf order of %d leaves", n))
  r <- .C(C_OptimalLeafOrder, n = as.integer(n), merge = as.integer(merge),
          distances = as.double(d), order = rep(-1L, n), NAOK = TRUE)
  if (r$order[1L] == 0L) stop("tree$merge is not a tree", call. = FALSE)
  if (r$order[1L] < 0L) {
    stop("OptimalLeafOrder could not obtain its working memory", call. = FALSE)
  }
  tree$order <- r$order
  tree
}

.check_dist <- function(d) {
  if (!inherits(d, "dist")) {
    if (!is.null(dim(d)) && (length(dim(d)) != 2L || nrow(d) != ncol(d))) {
      stop("d must be a dist object or a square matrix, not ",
           paste(dim(d), collapse = " x "), call. = FALSE)
    }
    d <- tryCatch(stats::as.dist(d), error = function(e) {
      stop("d must be a dist object or a square matrix: ", conditionMessage(e), call. = FALSE)
    })
  }
  n <- attr(d, "Size")
  if (is.null(n) || n < 2L || length(d) != n * (n - 1) / 2 || !is.numeric(d)) {
    stop("d must hold the dissimilarities of at least 2 items", call. = FALSE)
  }
  if (length(d) > .Machine$integer.max) stop("d is too large for .C", call. = FALSE)
  d
}

# One dimension's tree: the rows of x clustered on their own.
.alone <- function(x, metric, method, optimal_order, threads, side, call) {
  d <- heatclust_dist(x, metric, threads)
  tree <- .cluster_dist(d, method, call)
  if (!all(is.finite(tree$height))) {
    stop(sprintf(paste0("some %ss have no %s distance (no value in common, or a constant %s ",
                        "under a correlation), so the %s tree ends in merges at infinite ",
                        "height; drop those or choose another metric"), side, metric, side,
                 side), call. = FALSE)
  }
  if (optimal_order) tree <- heatclust_optimal_order(tree, d)
  tree
}
