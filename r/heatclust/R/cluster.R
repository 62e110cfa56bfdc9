# heatclust_cluster: both trees of a two-way agglomeration as hclust objects.

#' @noRd
.z_scores <- function(x, by) {
  margin <- if (by == "row") 1L else 2L
  centred <- sweep(x, margin, apply(x, margin, mean))
  spread <- apply(x, margin, sd)
  spread[!is.finite(spread) | spread == 0] <- Inf  # a constant row or column becomes 0
  scaled <- sweep(centred, margin, spread, "/")
  if (!all(is.finite(scaled))) {
    stop("scaling overflows: the values are too large to scale; rescale the data first",
         call. = FALSE)
  }
  scaled
}

.prepare <- function(x, scale) {
  x <- .check_matrix(x)
  scale <- .check_choice(scale[1L], "scale", c("none", "row", "column"))
  storage.mode(x) <- "double"
  if (scale != "none") x <- .z_scores(x, scale)
  if (is.null(rownames(x))) rownames(x) <- as.character(seq_len(nrow(x)))
  if (is.null(colnames(x))) colnames(x) <- as.character(seq_len(ncol(x)))
  x
}

.agl <- function(x, method, threads) {
  n <- nrow(x)
  m <- ncol(x)
  total <- n + m - 2L
  r <- .C(C_AglDistances, dimension = integer(total), method = .heatclust_methods[[method]],
          merge = integer(2L * total), height = double(total), distance = double(total),
          dims = as.integer(c(n, m)), rows = integer(n), cols = integer(m),
          data = as.double(x), threads = threads, NAOK = TRUE)
  # The entry leaves its buffers untouched when it cannot get working memory.
  if (!identical(sort(r$rows), seq_len(n))) {
    stop("AglDistances could not obtain its working memory", call. = FALSE)
  }
  .check_distances(r$distance, r$height, max(abs(x)))
  r$merge <- matrix(r$merge, ncol = 2L)
  r
}

.hclust <- function(r, side, labels, method, call) {
  pick <- r$dimension == side
  structure(list(merge = r$merge[pick, , drop = FALSE], height = r$distance[pick],
                 order = if (side == 0L) r$rows else r$cols, labels = labels,
                 method = if (method == "ward") "ward.D" else method, call = call,
                 dist.method = "euclidean", literal_height = r$height[pick]),
            class = "hclust")
}

heatclust_cluster <- function(x, method = "average", metric = "euclidean", independent = FALSE,
                              optimal_order = FALSE, scale = c("none", "row", "column"),
                              threads = getOption("heatclust.threads", 1L)) {
  call <- match.call()
  method <- .check_choice(method, "method", names(.heatclust_methods))
  .check_available(metric, independent, optimal_order)
  threads <- .check_count(threads, "threads", 1L)
  x <- .prepare(x, scale)
  r <- .agl(x, method, threads)
  merges <- data.frame(dimension = c("row", "column")[r$dimension + 1L],
                       first = r$merge[, 1L], second = r$merge[, 2L],
                       distance = r$distance, literal_height = r$height)
  list(rows = .hclust(r, 0L, rownames(x), method, call),
       columns = .hclust(r, 1L, colnames(x), method, call),
       merges = merges, data = x)
}
