# heatclust for R, each dimension on its own: distances between rows,
# clustering of a dissimilarity object by R's hclust methods, optimal leaf
# order. Uses the loader of heatclust.R (source that first):
#
#   source("r/heatclust.R"); source("r/heatclust_options.R")
#   d <- heatclust_dist(USArrests, "correlation")     # a "dist" object
#   h <- heatclust_hclust(d, "average")                # an "hclust" object
#   h$order <- heatclust_optimal_order(h, d)
#   plot(h); cutree(h, k = 4)

# The codes of RowDistances and ClusterDistances (interface/heatclust.h).
heatclust_metrics <- c(euclidean = 0L, sqeuclidean = 1L, manhattan = 2L, maximum = 3L,
                       correlation = 4L, abscorrelation = 5L, spearman = 6L, cosine = 7L)
heatclust_linkages <- c(ward.D = 1L, single = 2L, complete = 3L, average = 4L, mcquitty = 5L,
                        median = 6L, centroid = 7L, ward.D2 = 8L)

.heatclust_choice <- function(value, table, what) {
  if (!is.character(value) || length(value) != 1L || !(value %in% names(table))) {
    stop(what, " must be one of ", paste(names(table), collapse = ", "), call. = FALSE)
  }
  table[[value]]
}

# The dissimilarities between the rows of x as a "dist" object. NA and NaN
# are missing values, skipped pair by pair as dist() and
# cor(use = "pairwise.complete.obs") skip them; a pair with nothing to
# compare is NaN.
heatclust_dist <- function(x, metric = "euclidean", threads = 1L) {
  code <- .heatclust_choice(metric, heatclust_metrics, "metric")
  if (is.data.frame(x)) x <- as.matrix(x)
  if (!is.matrix(x) || !is.numeric(x)) stop("x must be a numeric matrix or data frame",
                                            call. = FALSE)
  n <- nrow(x)
  if (n < 2L) stop("x must have at least 2 rows", call. = FALSE)
  if (as.double(n) * (n - 1) / 2 > .Machine$integer.max || length(x) > .Machine$integer.max) {
    stop("x is too large for .C", call. = FALSE)
  }
  if (!is.numeric(threads) || length(threads) != 1L || is.na(threads) || threads < 1) {
    stop("threads must be a positive whole number", call. = FALSE)
  }
  r <- .C(.heatclust_symbol("RowDistances"), dims = as.integer(dim(x)), data = as.double(x),
          metric = code, distances = double(n * (n - 1) / 2), threads = as.integer(threads),
          NAOK = TRUE)
  structure(r$distances, Size = n, Labels = rownames(x), Diag = FALSE, Upper = FALSE,
            method = metric, class = "dist")
}

# hclust(d, method) through the library: the same merge, order and heights.
# d is a "dist" object (or anything as.dist takes). NaN and Inf pairs are
# never merged while another pair remains; what is left at the end merges
# at height Inf.
heatclust_hclust <- function(d, method = "average") {
  call <- match.call()
  code <- .heatclust_choice(method, heatclust_linkages, "method")
  if (!inherits(d, "dist")) d <- stats::as.dist(d)
  n <- attr(d, "Size")
  if (is.null(n) || n < 2L) stop("d must hold at least 2 items", call. = FALSE)
  r <- .C(.heatclust_symbol("ClusterDistances"), n = as.integer(n), method = code,
          distances = as.double(d), merge = integer(2L * (n - 1L)), height = double(n - 1L),
          order = integer(n), threads = 1L, NAOK = TRUE)
  if (!identical(sort(r$order), seq_len(n))) {
    stop("ClusterDistances could not obtain its working memory", call. = FALSE)
  }
  labels <- attr(d, "Labels")
  structure(list(merge = matrix(r$merge, ncol = 2L), height = r$height, order = r$order,
                 labels = if (is.null(labels)) NULL else as.character(labels), method = method,
                 call = call, dist.method = attr(d, "method")),
            class = "hclust")
}

# The leaf order of tree (an "hclust" object) that minimises the sum of d
# between neighbouring leaves.
heatclust_optimal_order <- function(tree, d) {
  if (!inherits(tree, "hclust")) stop("tree must be an hclust object", call. = FALSE)
  if (!inherits(d, "dist")) d <- stats::as.dist(d)
  n <- attr(d, "Size")
  if (!identical(dim(tree$merge), c(n - 1L, 2L))) {
    stop("tree$merge must have one row per merge of d's ", n, " items", call. = FALSE)
  }
  r <- .C(.heatclust_symbol("OptimalLeafOrder"), n = as.integer(n),
          merge = as.integer(tree$merge), distances = as.double(d), order = rep(-1L, n),
          NAOK = TRUE)
  if (r$order[1] == 0L) stop("tree$merge is not a tree", call. = FALSE)
  if (r$order[1] < 0L) stop("OptimalLeafOrder could not obtain its working memory", call. = FALSE)
  r$order
}
