# SPDX-License-Identifier: MIT
# Trees a user gives for a dimension (Rowv, Colv, cluster_rows,
# cluster_cols) and the cut of a tree into k clusters.

# What to do with one dimension: list(cluster = TRUE) to cluster it,
# list(cluster = FALSE, tree = NULL) to keep the input order (FALSE or NA), or a given
# hclust or dendrogram as list(cluster = FALSE, tree = <hclust>), its leaves
# matched to `labels` by name where it names them.
.given_tree <- function(value, labels, name) {
  if (is.logical(value) && length(value) == 1L) {
    # NA, as heatmap() takes it: no tree, the input order.
    return(list(cluster = isTRUE(value), tree = NULL, given = FALSE))
  }
  if (inherits(value, "dendrogram")) {
    value <- tryCatch(stats::as.hclust(value), error = function(e) {
      stop(name, ": the dendrogram does not convert to an hclust tree: ", conditionMessage(e),
           call. = FALSE)
    })
  }
  if (!inherits(value, "hclust")) {
    stop(name, " must be TRUE, FALSE, an hclust or a dendrogram object", call. = FALSE)
  }
  n <- length(labels)
  merge <- value$merge
  if (!is.numeric(merge) || !identical(dim(merge), c(n - 1L, 2L)) || anyNA(merge) ||
      any(merge != round(merge))) {
    stop(sprintf("%s: a tree of %d leaves has %d merges, one per row of its merge matrix",
                 name, n, n - 1L), call. = FALSE)
  }
  merge <- matrix(as.integer(merge), ncol = 2L)
  leaves <- -merge[merge < 0L]
  step <- row(merge)[merge > 0L]
  clusters <- merge[merge > 0L]
  if (!identical(sort(leaves), seq_len(n)) || anyDuplicated(clusters) ||
      any(clusters >= step)) {
    stop(name, ": the merge matrix is not a tree (each leaf once, each merge used once by a ",
         "later one)", call. = FALSE)
  }
  order <- value$order
  if (!is.numeric(order) || length(order) != n || !identical(sort(as.integer(order)),
                                                             seq_len(n))) {
    stop(name, ": order must hold each of the ", n, " leaves once", call. = FALSE)
  }
  height <- as.double(value$height)
  if (length(height) != n - 1L || !all(is.finite(height))) {
    stop(name, ": height must hold ", n - 1L, " finite numbers", call. = FALSE)
  }
  order <- as.integer(order)
  if (!is.null(value$labels)) {
    # Leaf j of the tree is the row or column named value$labels[j].
    at <- match(as.character(value$labels), labels)
    if (anyNA(at) || anyDuplicated(at)) {
      stop(name, ": the tree's labels are not the ", n, " names of that dimension of x",
           call. = FALSE)
    }
    merge[merge < 0L] <- -at[-merge[merge < 0L]]
    order <- at[order]
  }
  value$merge <- merge
  value$height <- height
  value$order <- order
  value$labels <- labels
  list(cluster = FALSE, tree = value, given = TRUE)
}

# The height that cuts `tree` into k clusters: the library's one rule.
.height_for_clusters <- function(height, k) {
  cut <- .Call(C_heatclust_cut_height, as.double(height), as.integer(k))
  if (is.na(cut)) stop("CutHeight wrote no cut", call. = FALSE)
  cut
}

# The k that cuts a tree of `leaves` leaves into k clusters, refused in the
# command-line tool's words, naming the argument.
.check_clusters <- function(k, name, leaves, what) {
  if (!is.numeric(k) || length(k) != 1L || is.na(k) || k != round(k) || k < 1) {
    stop(name, " needs a whole number of clusters, 1 or more, not ", .given_text(k),
         call. = FALSE)
  }
  if (k > leaves) {
    stop(sprintf("%s = %s: cannot cut the %s into %s clusters: there are only %d %s", name,
                 format(k, digits = 15L), what, format(k, digits = 15L), leaves, what),
         call. = FALSE)
  }
  as.integer(k)
}

# The cut height of one tree: at `height` when given, else where it leaves
# k clusters.
.cut_height <- function(tree, k, height, k_name, height_name) {
  if (is.null(height)) {
    what <- if (k_name == "cutree_rows") "rows" else "columns"
    return(.height_for_clusters(tree$height, .check_clusters(k, k_name, length(tree$order),
                                                             what)))
  }
  if (!is.numeric(height) || length(height) != 1L || !is.finite(height)) {
    stop(height_name, " must be a finite number", call. = FALSE)
  }
  # As R's cutree(h = ) and the tool: no height separates the merges made
  # before an inversion from those made after.
  falls <- which(tree$height[-1L] < cummax(tree$height)[-length(tree$height)])
  if (length(falls) > 0L) {
    t <- falls[1L] + 1L
    stop(sprintf(paste0("cannot cut the %s at a height: their merge heights decrease at merge ",
                        "%d (%.6g after %.6g), as centroid linkage can make them; cut into ",
                        "clusters with %s instead"), if (k_name == "cutree_rows") "rows"
                 else "columns", t, tree$height[t], max(tree$height[seq_len(t - 1L)]), k_name),
         call. = FALSE)
  }
  height
}
