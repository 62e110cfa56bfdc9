# SPDX-License-Identifier: MIT
# heatclust_cluster: both trees of a two-way agglomeration as hclust objects.

#' @noRd
.z_scores <- function(x, by) {
  margin <- if (by == "row") 1L else 2L
  # Missing values take no part in the mean and the standard deviation.
  centred <- sweep(x, margin, apply(x, margin, mean, na.rm = TRUE))
  spread <- apply(x, margin, sd, na.rm = TRUE)
  spread[!is.finite(spread) | spread == 0] <- Inf  # a constant row or column becomes 0
  scaled <- sweep(centred, margin, spread, "/")
  if (!all(is.finite(scaled[!is.na(x)]))) {
    stop("scaling overflows: the values are too large to scale; rescale the data first",
         call. = FALSE)
  }
  scaled
}

.prepare <- function(x, scale, missing = FALSE) {
  x <- .check_matrix(x, missing)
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
  .check_memory(8 * (n * (n - 1) / 2 + m * (m - 1) / 2 + n * m),
                sprintf("clustering %d x %d", n, m))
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

# Whether the call clusters each dimension on its own: asked for, or implied
# by a metric other than Euclidean or by one of R's methods that the two-way
# clustering lacks.
.plan <- function(method, metric, independent, optimal_order) {
  method <- .check_choice(method, "method",
                          union(names(.heatclust_methods), names(.heatclust_linkages)))
  metric <- .check_choice(metric, "metric", names(.heatclust_metrics))
  for (flag in list(list(independent, "independent"), list(optimal_order, "optimal_order"))) {
    if (!is.logical(flag[[1]]) || length(flag[[1]]) != 1L || is.na(flag[[1]])) {
      stop(flag[[2]], " must be TRUE or FALSE", call. = FALSE)
    }
  }
  alone <- independent || metric != "euclidean" || !(method %in% names(.heatclust_methods))
  if (alone && method == "ward") {
    stop("method = \"ward\" is the two-way clustering's Ward; clustering each dimension on ",
         "its own, choose \"ward.D\" or \"ward.D2\"", call. = FALSE)
  }
  list(method = method, metric = metric, alone = alone, optimal_order = optimal_order)
}

.two_way <- function(x, plan, threads, call) {
  r <- .agl(x, plan$method, threads)
  trees <- list(rows = .hclust(r, 0L, rownames(x), plan$method, call),
                columns = .hclust(r, 1L, colnames(x), plan$method, call))
  if (plan$optimal_order) {
    trees$rows <- heatclust_optimal_order(trees$rows, heatclust_dist(x, threads = threads))
    trees$columns <- heatclust_optimal_order(trees$columns,
                                             heatclust_dist(t(x), threads = threads))
  }
  trees$merges <- data.frame(dimension = c("row", "column")[r$dimension + 1L],
                             first = r$merge[, 1L], second = r$merge[, 2L],
                             distance = r$distance, literal_height = r$height)
  trees
}

heatclust_cluster <- function(x, method = "average", metric = "euclidean", independent = FALSE,
                              optimal_order = FALSE, scale = c("none", "row", "column"),
                              threads = getOption("heatclust.threads", 1L)) {
  call <- match.call()
  plan <- .plan(method, metric, independent, optimal_order)
  threads <- .check_count(threads, "threads", 1L)
  x <- .prepare(x, scale, plan$alone)
  if (!plan$alone) return(c(.two_way(x, plan, threads, call), list(data = x)))
  list(rows = .alone(x, plan$metric, plan$method, plan$optimal_order, threads, "row", call),
       columns = .alone(t(x), plan$metric, plan$method, plan$optimal_order, threads, "column",
                        call),
       merges = NULL, data = x)
}
