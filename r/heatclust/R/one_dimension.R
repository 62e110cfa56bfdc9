# SPDX-License-Identifier: MIT
# Each dimension on its own: distances between rows, clustering of a "dist"
# object by R's hclust methods, optimal leaf order, and the clustering
# from the data that needs no stored distances.

# The codes RowDistances and ClusterDistances take (interface/heatclust.h),
# copied as in python/heatclust/_one_dimension.py; tests/interface/copies_agree_test.py
# checks the copies against the header.
.heatclust_metrics <- c(euclidean = 0L, sqeuclidean = 1L, manhattan = 2L, maximum = 3L,
                        correlation = 4L, abscorrelation = 5L, spearman = 6L, cosine = 7L)
.heatclust_linkages <- c(ward.D = 1L, single = 2L, complete = 3L, average = 4L,
                         mcquitty = 5L, median = 6L, centroid = 7L, ward.D2 = 8L)

# The methods the library clusters from the data (ClusterData), each with
# the metric it takes there (NA: any); ward.D2, centroid and median measure
# clusters by centroids, so they need every value.
.from_data <- list(single = NA_character_, ward.D2 = "euclidean", centroid = "sqeuclidean",
                   median = "sqeuclidean")
.from_data_text <- paste0("single linkage (any metric), ward.D2 (euclidean) and centroid ",
                          "and median (sqeuclidean)")

heatclust_dist <- function(x, metric = "euclidean", threads = getOption("heatclust.threads", 1L)) {
  metric <- .check_choice(metric, "metric", names(.heatclust_metrics))
  threads <- .check_count(threads, "threads", 0L)
  x <- .check_matrix(x, missing = TRUE, min_columns = 1L)
  n <- nrow(x)
  .check_memory(8 * (.pairs(n) + length(x)), sprintf("distances of %d rows", n))
  distances <- .Call(C_heatclust_row_distances, x, .heatclust_metrics[[metric]], threads)
  # The entry writes nothing (NA stays) when it cannot get working memory.
  if (n > 1L && is.na(distances[1L]) && !is.nan(distances[1L])) {
    stop("RowDistances could not obtain its working memory", call. = FALSE)
  }
  structure(distances, Size = n, Labels = rownames(x), Diag = FALSE, Upper = FALSE,
            method = metric, call = match.call(), class = "dist")
}

.as_hclust <- function(r, n, labels, method, metric, call, entry) {
  # The entries write nothing when they cannot get working memory.
  if (!identical(sort(r$order), seq_len(n))) {
    stop(entry, " could not obtain its working memory", call. = FALSE)
  }
  structure(list(merge = matrix(r$merge, ncol = 2L), height = r$height, order = r$order,
                 labels = if (is.null(labels)) NULL else as.character(labels),
                 method = method, call = call, dist.method = metric),
            class = "hclust")
}

# ClusterDistances on the values of d; `overwrite`: d is the caller's own
# and may serve as the entry's working memory instead of a copy.
.cluster_dist <- function(d, method, call, threads = 1L, overwrite = FALSE) {
  n <- attr(d, "Size")
  r <- .Call(C_heatclust_cluster_distances, d, as.integer(n), .heatclust_linkages[[method]],
             threads, overwrite)
  .as_hclust(r, n, attr(d, "Labels"), method, attr(d, "method"), call, "ClusterDistances")
}

heatclust_hclust <- function(d, method = "average", threads = getOption("heatclust.threads", 1L)) {
  method <- .check_choice(method, "method", names(.heatclust_linkages))
  threads <- .check_count(threads, "threads", 0L)
  d <- .check_dist(d)
  .cluster_dist(d, method, match.call(), threads)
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
  order <- .Call(C_heatclust_optimal_order, as.integer(merge), d)
  if (order[1L] == 0L) stop("tree$merge is not a tree", call. = FALSE)
  if (order[1L] < 0L) {
    stop("OptimalLeafOrder could not obtain its working memory", call. = FALSE)
  }
  tree$order <- order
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
  if (is.null(n) || n < 2L || length(d) != .pairs(n) || !is.numeric(d)) {
    stop("d must hold the dissimilarities of at least 2 items", call. = FALSE)
  }
  if (!is.double(d)) storage.mode(d) <- "double"
  d
}

# From this many items on, auto takes single linkage from the data even
# where the triangle fits (the spanning tree over computed distances is then
# the faster), as the command-line tool does.
.data_single_from <- 5000L

# How one dimension is clustered: "stored" (its dissimilarities, then
# ClusterDistances) or "data" (ClusterData, no dissimilarities kept).
# "auto" takes the data where the method runs from it and the stored
# triangle would not fit this machine's memory, or for single linkage from
# .data_single_from items on.
.memory_path <- function(x, metric, method, memory, optimal_order, side) {
  if (memory == "stored") return("stored")
  wanted <- .from_data[[method]]
  refusal <- if (!.has_cluster_data()) {
    "this build of the library has no clustering from the data (ClusterData)"
  } else if (optimal_order) {
    "optimal_order needs the stored dissimilarities"
  } else if (is.null(wanted) || !(is.na(wanted) || wanted == metric)) {
    paste0(method, " linkage with the ", metric, " metric needs the stored dissimilarities ",
           "(from the data: ", .from_data_text, ")")
  } else if (method != "single" && anyNA(x)) {
    paste0(method, " from the data needs every value present")
  }
  if (memory == "data") {
    if (!is.null(refusal)) {
      stop("cannot cluster the ", side, "s from the data (memory = \"data\"): ", refusal,
           call. = FALSE)
    }
    return("data")
  }
  if (!is.null(refusal)) return("stored")
  n <- nrow(x)
  available <- .physical_memory()
  fits <- available <= 0 || 8 * (.pairs(n) + 3 * length(x)) <= available
  if (!fits || (method == "single" && n >= .data_single_from)) "data" else "stored"
}

# What the stored path would need, and what runs without it, for the
# refusal when it does not fit.
.stored_hint <- function() {
  paste0("; ", .from_data_text, " run from the data in memory linear in the rows ",
         "(memory = \"data\"); other methods need the dissimilarities, which the ",
         "distributed build spreads across machines")
}

# One dimension's tree: the rows of x clustered on their own.
.alone <- function(x, metric, method, optimal_order, threads, side, call, memory = "auto") {
  path <- .memory_path(x, metric, method, memory, optimal_order, side)
  if (path == "data") {
    r <- .Call(C_heatclust_cluster_data, x, .heatclust_metrics[[metric]],
               .heatclust_linkages[[method]], threads)
    tree <- .as_hclust(r, nrow(x), rownames(x), method, metric, call, "ClusterData")
  } else {
    n <- nrow(x)
    .check_memory(8 * (.pairs(n) + length(x)),
                  sprintf("the %s dissimilarities of %d %ss", metric, n, side), .stored_hint())
    d <- heatclust_dist(x, metric, threads)
    # d is this function's own: the clustering may work in it unless the
    # optimal order still needs it.
    tree <- .cluster_dist(d, method, call, threads, overwrite = !optimal_order)
    if (optimal_order) tree <- heatclust_optimal_order(tree, d)
  }
  undefined <- sum(!is.finite(tree$height))
  if (undefined > 0L) {
    stop(sprintf(paste0("cannot cluster the %ss: %d of their merges join groups with no ",
                        "defined dissimilarity between them (%ss that share no present value, ",
                        "that are constant under a correlation, or whose dissimilarity exceeds ",
                        "the largest double); another metric may help"), side, undefined, side),
         call. = FALSE)
  }
  tree$memory <- path
  tree
}

# Whether this build of the library clusters from the data (ClusterData).
.has_cluster_data <- function() {
  !is.null(.Call(C_heatclust_cluster_data, matrix(0, 1L, 1L), 0L, 2L, 1L))
}
