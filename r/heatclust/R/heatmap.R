# SPDX-License-Identifier: MIT
# heatclust_heatmap: the clustered heat map with base graphics, drawn from
# the library's dendrogram line matrices and cluster rectangles.

# A cut height that leaves exactly k clusters when the heights allow it:
# above every one of the first leaves - k merges and below the next one
# (the command-line tool's rule).
.height_for_clusters <- function(height, k) {
  merges <- length(height)
  below <- merges - k + 1L
  if (below <= 0L) {
    return(if (height[1L] > 0) height[1L] / 2 else height[1L] - 1)
  }
  top_below <- max(height[seq_len(below)])
  if (below == merges) return(top_below)
  following <- height[below + 1L]
  if (following > top_below) top_below + (following - top_below) / 2 else top_below
}

# The cut height of one tree: at `height` when given, else where it leaves
# k clusters.
.cut_height <- function(tree, k, height, k_name, height_name) {
  if (is.null(height)) return(.height_for_clusters(tree$height, .check_count(
    k, k_name, 1L, length(tree$order))))
  if (!is.numeric(height) || length(height) != 1L || !is.finite(height)) {
    stop(height_name, " must be a finite number", call. = FALSE)
  }
  height
}

# The line records and cluster limits of one tree cut at a height.
.dendrogram <- function(tree, cut, side) {
  m <- nrow(tree$merge)
  entry <- if (side == "row") C_ProcessRightSideDendrogram else C_ProcessColDendrogram
  # The entry writes nothing NaN, and nothing at all when memory runs out.
  r <- .C(entry, m = m, merge = as.double(tree$merge), height = as.double(tree$height),
          order = as.integer(tree$order), cut = cut, lines = rep(NaN, 16 * m),
          limits = rep(NaN, m + 1L), NAOK = TRUE)
  if (anyNA(r$lines) || anyNA(r$limits)) {
    stop("the dendrogram entry could not obtain its working memory", call. = FALSE)
  }
  if (!any(r$limits == 1)) r$limits[1L] <- 1  # one cluster: nothing above the cut
  last <- tree$height[m]
  list(lines = matrix(r$lines, ncol = 16L), limits = r$limits,
       cut = cut / (if (is.finite(last) && last > 0) last else 1))
}

# Each leaf's cluster at the cut, numbered along the drawn order, from the
# dendrogram entry's limits: the clusters the rectangles outline.
.clusters <- function(limits, order, labels) {
  clusters <- integer(length(order))
  clusters[order] <- cumsum(limits == 1)
  names(clusters) <- labels
  clusters
}

.rectangles <- function(row_limits, col_limits) {
  count <- sum(row_limits == 1) * sum(col_limits == 1)
  n <- length(row_limits)
  m <- length(col_limits)
  r <- .C(C_ProcessClusterOnRect, dims = as.integer(c(n, m)), extent = as.double(c(n, m)),
          origin = c(0.5, 0.5), rows = as.double(row_limits), cols = as.double(col_limits),
          rects = rep(NaN, 7 * count), colours = 0L, NAOK = TRUE)
  if (anyNA(r$rects)) stop("ProcessClusterOnRect could not obtain its working memory",
                           call. = FALSE)
  matrix(r$rects, ncol = 7L)
}

# Colours of one annotation track: named colours from `colors` when given,
# else a qualitative palette for discrete values and a ramp for numbers.
.track_colours <- function(values, colors) {
  if (!is.null(colors)) {
    missing <- setdiff(unique(as.character(values[!is.na(values)])), names(colors))
    if (length(missing) > 0L) {
      stop("annotation_colors has no colour for ", paste(missing, collapse = ", "),
           call. = FALSE)
    }
    return(unname(colors[as.character(values)]))
  }
  if (is.numeric(values)) {
    ramp <- hcl.colors(64, "YlOrRd", rev = TRUE)
    span <- range(values, na.rm = TRUE)
    step <- if (span[2] > span[1]) (values - span[1]) / (span[2] - span[1]) else 0 * values
    return(ramp[1L + round(step * 63)])
  }
  levels <- unique(as.character(values[!is.na(values)]))
  hcl.colors(max(length(levels), 2L), "Set 2")[match(as.character(values), levels)]
}

.annotation <- function(annotation, labels, colors, name) {
  if (is.null(annotation)) return(NULL)
  if (!is.data.frame(annotation) || is.null(rownames(annotation))) {
    stop(name, " must be a data frame whose row names are the ",
         if (name == "annotation_row") "row" else "column", " labels", call. = FALSE)
  }
  at <- match(labels, rownames(annotation))
  if (all(is.na(at))) stop(name, ": its row names share no label with x", call. = FALSE)
  tracks <- lapply(names(annotation), function(track) {
    colours <- .track_colours(annotation[[track]][at], colors[[track]])
    colours[is.na(colours)] <- "white"
    colours
  })
  names(tracks) <- names(annotation)
  tracks
}

.panel <- function(fig, xlim, ylim) {
  par(fig = fig, mar = c(0, 0, 0, 0), new = TRUE)
  plot.new()
  plot.window(xlim = xlim, ylim = ylim, xaxs = "i", yaxs = "i")
}

.draw_tree <- function(drawing, fig, side) {
  lines <- drawing$lines
  reach <- max(1, abs(lines[, 1:12]), drawing$cut) * 1.02
  if (side == "row") .panel(fig, c(0, reach), c(1, 0)) else .panel(fig, c(0, 1), c(0, reach))
  colours <- rgb(lines[, 13], lines[, 14], lines[, 15], lines[, 16])
  for (s in 0:2) {
    segments(lines[, 4 * s + 1], lines[, 4 * s + 2], lines[, 4 * s + 3], lines[, 4 * s + 4],
             col = colours)
  }
  if (side == "row") {
    segments(drawing$cut, 0, drawing$cut, 1, lty = 2, col = "grey30")
  } else {
    segments(0, drawing$cut, 1, drawing$cut, lty = 2, col = "grey30")
  }
}

.draw_tracks <- function(tracks, order, fig, side) {
  count <- length(tracks)
  leaves <- length(order)
  if (side == "row") {
    .panel(fig, c(0.5, count + 0.5), c(leaves + 0.5, 0.5))
    for (t in seq_len(count)) {
      rect(t - 0.5, seq_len(leaves) - 0.5, t + 0.5, seq_len(leaves) + 0.5,
           col = tracks[[t]][order], border = NA)
    }
    axis(1, at = seq_len(count), labels = names(tracks), las = 2, tick = FALSE, cex.axis = 0.7,
         line = -0.8)
  } else {
    .panel(fig, c(0.5, leaves + 0.5), c(count + 0.5, 0.5))
    for (t in seq_len(count)) {
      rect(seq_len(leaves) - 0.5, t - 0.5, seq_len(leaves) + 0.5, t + 0.5,
           col = tracks[[t]][order], border = NA)
    }
    axis(4, at = seq_len(count), labels = names(tracks), las = 1, tick = FALSE, cex.axis = 0.7,
         line = -0.8)
  }
}

.draw_key <- function(breaks, col, fig) {
  .panel(fig, range(breaks), c(0, 1))
  rect(breaks[-length(breaks)], 0, breaks[-1L], 1, col = col, border = NA)
  axis(1, cex.axis = 0.6, mgp = c(1, 0.2, 0), tcl = -0.2)
}

heatclust_heatmap <- function(x, Rowv = TRUE, Colv = TRUE, scale = c("none", "row", "column"),
                              method = "average", metric = "euclidean", independent = FALSE,
                              optimal_order = FALSE, cutree_rows = 3L, cutree_cols = 2L,
                              cut_height_rows = NULL, cut_height_cols = NULL,
                              rectangles = TRUE, col = NULL, breaks = NULL, na_col = "#808080",
                              annotation_row = NULL, annotation_col = NULL,
                              annotation_colors = NULL, labRow = NULL, labCol = NULL,
                              cexRow = NULL, cexCol = NULL, main = NULL, legend = TRUE,
                              threads = getOption("heatclust.threads", 1L)) {
  if (!missing(cutree_rows) && !is.null(cut_height_rows)) {
    stop("give cutree_rows or cut_height_rows, not both", call. = FALSE)
  }
  if (!missing(cutree_cols) && !is.null(cut_height_cols)) {
    stop("give cutree_cols or cut_height_cols, not both", call. = FALSE)
  }
  if (!is.character(na_col) || length(na_col) != 1L ||
      inherits(tryCatch(col2rgb(na_col), error = identity), "error")) {
    stop("na_col must be one colour", call. = FALSE)
  }
  result <- heatclust_cluster(x, method = method, metric = metric, independent = independent,
                              optimal_order = optimal_order, scale = scale, threads = threads)
  values <- result$data
  n <- nrow(values)
  m <- ncol(values)
  by_rows <- .check_flag(Rowv, "Rowv")
  by_cols <- .check_flag(Colv, "Colv")
  row_order <- if (by_rows) result$rows$order else seq_len(n)
  col_order <- if (by_cols) result$columns$order else seq_len(m)
  labRow_given <- labRow
  labCol_given <- labCol
  labRow <- if (is.null(labRow)) rownames(values) else as.character(labRow)
  labCol <- if (is.null(labCol)) colnames(values) else as.character(labCol)
  if (length(labRow) != n || length(labCol) != m) {
    stop("labRow and labCol must have one label per row and per column", call. = FALSE)
  }
  row_tracks <- .annotation(annotation_row, rownames(values), annotation_colors,
                            "annotation_row")
  col_tracks <- .annotation(annotation_col, colnames(values), annotation_colors,
                            "annotation_col")

  if (is.null(col)) {
    col <- if (scale[1L] == "none") hcl.colors(64, "viridis") else hcl.colors(64, "Blue-Red 3")
  }
  if (is.null(breaks)) {
    span <- if (all(is.na(values))) c(0, 0) else range(values, na.rm = TRUE)
    if (scale[1L] != "none") span <- c(-1, 1) * max(abs(span))
    if (span[2] <= span[1]) span <- span + c(-0.5, 0.5)
    breaks <- seq(span[1], span[2], length.out = length(col) + 1L)
  }
  if (!is.numeric(breaks) || length(breaks) != length(col) + 1L || is.unsorted(breaks)) {
    stop("breaks must be increasing numbers, one more than the colours in col", call. = FALSE)
  }

  old <- par(no.readonly = TRUE)
  on.exit(par(old))
  plot.new()
  track <- 0.025
  left <- 0.2 + track * length(row_tracks)
  right <- 0.8
  bottom <- 0.15
  top <- 0.8 - track * length(col_tracks)
  cells <- c(left, right, bottom, top)
  .panel(cells, c(0.5, m + 0.5), c(n + 0.5, 0.5))
  # image() leaves missing cells out, so they show this background.
  rect(0.5, n + 0.5, m + 0.5, 0.5, col = na_col, border = NA)
  image(seq_len(m), seq_len(n), t(values[row_order, col_order, drop = FALSE]), col = col,
        breaks = breaks, add = TRUE, useRaster = n * m > 10000)
  cexRow <- if (is.null(cexRow)) min(1, 0.2 + 1 / log10(n + 1) / 2) else cexRow
  cexCol <- if (is.null(cexCol)) min(1, 0.2 + 1 / log10(m + 1) / 2) else cexCol
  # Labels whose cells are under about 3 points are left out, as they
  # could not be read; labRow and labCol given on purpose are always drawn.
  inches <- par("din")
  if (!is.null(labRow_given) || (top - bottom) * inches[2] / n >= 0.04) {
    axis(2, at = seq_len(n), labels = labRow[row_order], las = 1, tick = FALSE,
         cex.axis = cexRow, line = -0.5 + track * length(row_tracks) * 40)
  }
  if (!is.null(labCol_given) || (right - left) * inches[1] / m >= 0.04) {
    axis(1, at = seq_len(m), labels = labCol[col_order], las = 2, tick = FALSE,
         cex.axis = cexCol, line = -0.5)
  }

  limits <- list(rows = c(1, rep(0, n - 1L)), columns = c(1, rep(0, m - 1L)))
  if (by_rows) {
    cut <- .cut_height(result$rows, cutree_rows, cut_height_rows, "cutree_rows",
                       "cut_height_rows")
    drawing <- .dendrogram(result$rows, cut, "row")
    .draw_tree(drawing, c(right + 0.005, 0.97, bottom, top), "row")
    limits$rows <- drawing$limits
  }
  if (by_cols) {
    cut <- .cut_height(result$columns, cutree_cols, cut_height_cols, "cutree_cols",
                       "cut_height_cols")
    drawing <- .dendrogram(result$columns, cut, "column")
    .draw_tree(drawing, c(left, right, 0.81, 0.97), "column")
    limits$columns <- drawing$limits
  }
  if (isTRUE(rectangles)) {
    .panel(cells, c(0.5, m + 0.5), c(n + 0.5, 0.5))
    boxes <- .rectangles(limits$rows, limits$columns)
    rect(boxes[, 1], boxes[, 2], boxes[, 3], boxes[, 4], border = "black", lwd = 1.5)
  }
  if (length(row_tracks) > 0L) {
    .draw_tracks(row_tracks, row_order, c(0.2, left - 0.003, bottom, top), "row")
  }
  if (length(col_tracks) > 0L) {
    .draw_tracks(col_tracks, col_order, c(left, right, top + 0.003, 0.8), "column")
  }
  if (isTRUE(legend)) .draw_key(breaks, col, c(0.03, 0.17, 0.9, 0.94))
  if (!is.null(main)) mtext(main, side = 3, line = -1.5, outer = TRUE, font = 2)
  invisible(list(rowInd = row_order, colInd = col_order, rows = result$rows,
                 columns = result$columns, data = values,
                 row_clusters = .clusters(limits$rows, row_order, rownames(values)),
                 col_clusters = .clusters(limits$columns, col_order, colnames(values))))
}
