# Each dimension on its own: distances between rows, clustering of a
# dissimilarity object by R's hclust methods, optimal leaf order.

# The codes of RowDistances and ClusterDistances (interface/heatclust.h).
.heatclust_metrics <- c(euclidean = 0L, sqeuclidean = 1L, manhattan = 2L, maximum = 3L,
                        correlation = 4L, abscorrelation = 5L, spearman = 6L, cosine = 7L)
.heatclust_linkages <- c(ward.D = 1L, single = 2L, complete = 3L, average = 4L, mcquitty = 5L,
                         median = 6L, centroid = 7L, ward.D2 = 8L)

.option_code <- function(value, table, what) {
  if (!is.character(value) || length(value) != 1L || !(value %in% names(table))) {
    stop(what, " must be one of ", paste(names(table), collapse = ", "), call. = FALSE)
  }
  table[[value]]
}

heatclust_dist <- function(x, metric = "euclidean", threads = 1L) {
  code <- .option_code(metric, .heatclust_metrics, "metric")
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
  r <- .C(C_RowDistances, dims = as.integer(dim(x)), data = as.double(x), metric = code,
          distances = double(n * (n - 1) / 2), threads = as.integer(threads), NAOK = TRUE)
  structure(r$distances, Size = n, Labels = rownames(x), Diag = FALSE, Upper = FALSE,
            method = metric, class = "dist")
}

heatclust_hclust <- function(d, method = "average") {
  call <- match.call()
  code <- .option_code(method, .heatclust_linkages, "method")
  if (!inherits(d, "dist")) d <- stats::as.dist(d)
  n <- attr(d, "Size")
  if (is.null(n) || n < 2L) stop("d must hold at least 2 items", call. = FALSE)
  r <- .C(C_ClusterDistances, n = as.integer(n), method = code, distances = as.double(d),
          merge = integer(2L * (n - 1L)), height = double(n - 1L), order = integer(n),
          threads = 1L, NAOK = TRUE)
  if (!identical(sort(r$order), seq_len(n))) {
    stop("ClusterDistances could not obtain its working memory", call. = FALSE)
  }
  labels <- attr(d, "Labels")
  structure(list(merge = matrix(r$merge, ncol = 2L), height = r$height, order = r$order,
                 labels = if (is.null(labels)) NULL else as.character(labels), method = method,
                 call = call, dist.method = attr(d, "method")),
            class = "hclust")
}

heatclust_optimal_order <- function(tree, d) {
  if (!inherits(tree, "hclust")) stop("tree must be an hclust object", call. = FALSE)
  if (!inherits(d, "dist")) d <- stats::as.dist(d)
  n <- attr(d, "Size")
  if (!identical(dim(tree$merge), c(n - 1L, 2L))) {
    stop("tree$merge must have one row per merge of d's ", n, " items", call. = FALSE)
  }
  r <- .C(C_OptimalLeafOrder, n = as.integer(n), merge = as.integer(tree$merge),
          distances = as.double(d), order = rep(-1L, n), NAOK = TRUE)
  if (r$order[1] == 0L) stop("tree$merge is not a tree", call. = FALSE)
  if (r$order[1] < 0L) stop("OptimalLeafOrder could not obtain its working memory", call. = FALSE)
  r$order
}
