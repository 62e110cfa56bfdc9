# SPDX-License-Identifier: MIT
# heatclust_cluster: the trees of both dimensions as hclust objects, each
# dimension clustered on its own (as hclust(dist(x, metric), method)) or
# both in one two-way agglomeration.

# The mean and the sample standard deviation of each line's present values
# (lines along rows or along columns), summed in double precision in order
# along the line, two passes, as the command-line tool computes them.
.line_moments <- function(x, by_row) {
  lines <- if (by_row) nrow(x) else ncol(x)
  along <- function(k) if (by_row) x[, k] else x[k, ]
  sum <- numeric(lines)
  present <- integer(lines)
  for (k in seq_len(if (by_row) ncol(x) else nrow(x))) {
    v <- along(k)
    here <- !is.na(v)
    sum[here] <- sum[here] + v[here]
    present <- present + here
  }
  mean <- sum / present
  squares <- numeric(lines)
  for (k in seq_len(if (by_row) ncol(x) else nrow(x))) {
    v <- along(k)
    here <- !is.na(v)
    d <- v[here] - mean[here]
    squares[here] <- squares[here] + d * d
  }
  list(mean = mean, sd = ifelse(present > 1L, sqrt(squares / (present - 1L)), 0),
       present = present)
}

# z-scores by row or by column as the command-line tool computes them
# (cli/clustering/preprocess.cc): a constant line becomes 0. A line whose sum or
# squares overflow is first scaled by the power of two that brings its
# largest magnitude below 1 (exact, and the z-scores do not depend on it);
# one that still overflows is refused, never turned into zeros.
.z_scores <- function(x, by) {
  by_row <- by == "row"
  moments <- .line_moments(x, by_row)
  overflowed <- function(m) which(m$present > 0L & (!is.finite(m$mean) | !is.finite(m$sd)))
  redo <- overflowed(moments)
  if (length(redo) > 0L) {
    part <- if (by_row) x[redo, , drop = FALSE] else x[, redo, drop = FALSE]
    largest <- apply(abs(part), if (by_row) 1L else 2L, max, na.rm = TRUE)
    # frexp's exponent: largest = m 2^e with m in [0.5, 1).
    e <- floor(log2(largest)) + 1
    e <- e + (largest >= 2^e) - (largest < 2^(e - 1))
    part <- sweep(part, if (by_row) 1L else 2L, 2^-e, "*")
    again <- .line_moments(part, by_row)
    if (by_row) x[redo, ] <- part else x[, redo] <- part
    moments$mean[redo] <- again$mean
    moments$sd[redo] <- again$sd
  }
  bad <- overflowed(moments)
  if (length(bad) > 0L) {
    names <- if (by_row) rownames(x) else colnames(x)
    name <- if (is.null(names)) as.character(bad[1L]) else names[bad[1L]]
    stop(sprintf("the values of %s '%s' are too large to scale", if (by_row) "row" else "column",
                 name), call. = FALSE)
  }
  margin <- if (by_row) 1L else 2L
  spread <- ifelse(moments$sd > 0, moments$sd, Inf)  # a constant line: (x - mean) / Inf is 0
  sweep(sweep(x, margin, moments$mean), margin, spread, "/")
}

# Under pairwise skipping a row or column with no value has no
# dissimilarity to any other: refused, as the tool refuses it.
.check_something_present <- function(x) {
  for (side in c("column", "row")) {
    present <- if (side == "row") rowSums(!is.na(x)) else colSums(!is.na(x))
    empty <- which(present == 0)
    if (length(empty) > 0L) {
      names <- if (side == "row") rownames(x) else colnames(x)
      stop(sprintf("%s '%s' has no values, so no dissimilarity to the other %ss", side,
                   names[empty[1L]], side), call. = FALSE)
    }
  }
}

.prepare <- function(x, scale, missing = TRUE) {
  x <- .check_matrix(x, missing)
  scale <- .check_choice(scale[1L], "scale", c("none", "row", "column"))
  if (scale != "none") x <- .z_scores(x, scale)
  if (is.null(rownames(x))) rownames(x) <- as.character(seq_len(nrow(x)))
  if (is.null(colnames(x))) colnames(x) <- as.character(seq_len(ncol(x)))
  if (anyNA(x)) .check_something_present(x)
  x
}

# Under every method but centroid a merged cluster is no closer to the rest
# than its parts were, so its tree cannot invert; the two-way sequence can
# still dip (a merge one rounding below the one before, or cluster means
# moved by the other dimension's merges). Each such merge is reported at the
# running maximum, the least height that keeps every cut by height valid,
# as the command-line tool reports it.
.keep_from_falling <- function(height, method) {
  if (method == "centroid" || length(height) == 0L) height else cummax(height)
}

.agl <- function(x, method, threads) {
  n <- nrow(x)
  m <- ncol(x)
  .check_memory(8 * (.pairs(n) + .pairs(m) + 2 * as.double(n) * m),
                sprintf("the two-way clustering of %d x %d", n, m))
  r <- .Call(C_heatclust_agl, x, .heatclust_methods[[method]], threads)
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
  structure(list(merge = r$merge[pick, , drop = FALSE],
                 height = .keep_from_falling(r$distance[pick], method),
                 order = if (side == 0L) r$rows else r$cols, labels = labels,
                 method = if (method == "ward") "ward.D" else method, call = call,
                 dist.method = "euclidean", literal_height = r$height[pick]),
            class = "hclust")
}

# The clustering asked for: method, metric, two-way or each dimension on its
# own. `independent` is the default's own name, kept for older calls.
.plan <- function(method, metric, two_way, optimal_order, independent = NULL,
                  memory = "auto") {
  method <- .check_choice(method, "method",
                          union(names(.heatclust_methods), names(.heatclust_linkages)))
  metric <- .check_choice(metric, "metric", names(.heatclust_metrics))
  memory <- .check_choice(memory[1L], "memory", c("auto", "stored", "data"))
  for (flag in list(list(two_way, "two_way"), list(optimal_order, "optimal_order"))) {
    if (!is.logical(flag[[1]]) || length(flag[[1]]) != 1L || is.na(flag[[1]])) {
      stop(flag[[2]], " must be TRUE or FALSE", call. = FALSE)
    }
  }
  if (!is.null(independent)) {
    if (!is.logical(independent) || length(independent) != 1L || is.na(independent)) {
      stop("independent must be TRUE or FALSE", call. = FALSE)
    }
    if (two_way && independent) {
      stop("two_way and independent are two ways of clustering: give one", call. = FALSE)
    }
    two_way <- !independent
  }
  if (two_way && memory != "auto") {
    stop("memory chooses how a dimension clustered on its own keeps its dissimilarities; the ",
         "two-way clustering stores them (drop two_way)", call. = FALSE)
  }
  reason <- if (metric != "euclidean") paste("the", metric, "metric")
            else if (!(method %in% names(.heatclust_methods))) paste("the", method, "method")
  list(method = method, metric = metric, two_way = two_way, optimal_order = optimal_order,
       memory = memory, reason = reason,
       # Ward's minimum variance, as scipy and seaborn mean "ward".
       linkage = if (method == "ward") "ward.D2" else method)
}

# Refuses the two-way clustering where something needs each dimension on
# its own (`reason`, or the plan's own).
.check_two_way <- function(plan, reason = plan$reason) {
  if (plan$two_way && !is.null(reason)) {
    stop("two_way = TRUE clusters rows and columns together on Euclidean distances, and ",
         reason, " needs each dimension clustered on its own: drop two_way", call. = FALSE)
  }
}

# What made the trees, in the words a reader of R or scipy knows, and
# which dimensions were clustered from the data with no stored
# dissimilarities.
.clustering_note <- function(plan, trees = NULL) {
  if (plan$two_way) {
    return("trees: two-way clustering, rows and columns merged in one sequence on cluster means")
  }
  from_data <- c(rows = identical(trees$rows$memory, "data"),
                 columns = identical(trees$columns$memory, "data"))
  paste0("trees: each dimension clustered on its own, as R's hclust",
         if (plan$method == "ward") " (ward is ward.D2)" else "",
         if (any(from_data)) paste0("; ", paste(names(from_data)[from_data], collapse = " and "),
                                    " clustered from the data, no dissimilarities stored"))
}

.two_way <- function(x, plan, threads, call) {
  if (anyNA(x)) x <- .check_matrix(x, missing = FALSE)  # stops, naming the first
  r <- .agl(x, plan$method, threads)
  trees <- list(rows = .hclust(r, 0L, rownames(x), plan$method, call),
                columns = .hclust(r, 1L, colnames(x), plan$method, call))
  if (plan$optimal_order) {
    # Ordered for the plain Euclidean distances the two-way clustering starts from.
    trees$rows <- heatclust_optimal_order(trees$rows, heatclust_dist(x, threads = threads))
    trees$columns <- heatclust_optimal_order(trees$columns,
                                             heatclust_dist(t(x), threads = threads))
  }
  trees$merges <- data.frame(dimension = c("row", "column")[r$dimension + 1L],
                             first = r$merge[, 1L], second = r$merge[, 2L],
                             distance = r$distance, literal_height = r$height)
  trees
}

# The trees of the dimensions asked for (NULL for the others).
.trees <- function(x, plan, threads, call, rows = TRUE, columns = TRUE) {
  if (plan$two_way) return(.two_way(x, plan, threads, call))
  cluster <- function(y, side) {
    .alone(y, plan$metric, plan$linkage, plan$optimal_order, threads, side, call, plan$memory)
  }
  list(rows = if (rows) cluster(x, "row"), columns = if (columns) cluster(t(x), "column"),
       merges = NULL)
}

heatclust_cluster <- function(x, method = "average", metric = "euclidean", two_way = FALSE,
                              optimal_order = FALSE, scale = c("none", "row", "column"),
                              memory = c("auto", "stored", "data"),
                              threads = getOption("heatclust.threads", 1L), independent = NULL) {
  call <- match.call()
  plan <- .plan(method, metric, two_way, optimal_order, independent, memory)
  .check_two_way(plan)
  threads <- .check_count(threads, "threads", 0L)
  x <- .prepare(x, scale)
  trees <- .trees(x, plan, threads, call)
  c(trees, list(data = x, clustering = .clustering_note(plan, trees)))
}
