# SPDX-License-Identifier: MIT
# heatclust_heatmap: the clustered heat map with base graphics, drawn from
# the library's dendrogram line matrices and cluster rectangles, laid out
# as the command-line tool lays out its pictures: labels left of the cells,
# row tracks and the row tree on their right, column tracks and the column
# tree above, the title above everything, the legends in a column of their
# own on the right.

# The line records and cluster limits of one tree cut at a height.
.dendrogram <- function(tree, cut, side) {
  m <- nrow(tree$merge)
  r <- .Call(C_heatclust_dendrogram, if (side == "row") 0L else 1L, as.double(tree$merge),
             as.double(tree$height), as.integer(tree$order), as.double(cut))
  # The entry writes nothing NaN, and nothing at all when memory runs out.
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
  rects <- .Call(C_heatclust_rectangles, as.double(row_limits), as.double(col_limits),
                 as.integer(count))
  if (anyNA(rects)) stop("ProcessClusterOnRect could not obtain its working memory",
                         call. = FALSE)
  matrix(rects, ncol = 7L)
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

# The leaves an image shows: no device shows more cells than it has pixels,
# and Cairo's refuse images over 32,767 pixels a side, so beyond 16,384
# rows or columns evenly spaced ones stand for their neighbours.
.displayed <- function(order) {
  if (length(order) <= 16384L) return(order)
  order[round(seq(1, length(order), length.out = 16384L))]
}

.draw_tracks <- function(tracks, order, fig, side) {
  count <- length(tracks)
  shown <- .displayed(order)
  colours <- vapply(tracks, function(track) track$colours[shown], character(length(shown)))
  colours <- matrix(colours, ncol = count)
  if (side == "row") {
    .panel(fig, c(0.5, count + 0.5), c(length(order) + 0.5, 0.5))
    graphics::rasterImage(colours, 0.5, length(order) + 0.5, count + 0.5, 0.5,
                          interpolate = FALSE)
    # Names outside the panel, so not clipped to it.
    axis(3, at = seq_len(count), labels = names(tracks), las = 2, tick = FALSE, cex.axis = 0.6,
         line = -0.4, xpd = NA)
  } else {
    .panel(fig, c(0.5, length(order) + 0.5), c(count + 0.5, 0.5))
    graphics::rasterImage(t(colours), 0.5, count + 0.5, length(order) + 0.5, 0.5,
                          interpolate = FALSE)
    axis(2, at = seq_len(count), labels = names(tracks), las = 1, tick = FALSE, cex.axis = 0.6,
         line = -0.4, xpd = NA)
  }
}

# The figure regions (x0, x1, y0, y1 in [0, 1]) of every part of the
# picture; the title's band lies above the column tree's.
.layout <- function(row_tracks, col_tracks, row_tree, col_tree, legends, titled) {
  track <- 0.025
  legend_left <- if (legends) 0.8 else 0.99
  title_bottom <- if (titled) 0.94 else 0.99
  tree_right <- legend_left - 0.01
  tree_left <- if (row_tree) tree_right - 0.14 else tree_right
  tracks_right <- tree_left - 0.005
  tracks_left <- tracks_right - track * row_tracks
  cells <- c(0.18, tracks_left - 0.003, 0.15, 0)
  col_tree_top <- title_bottom
  # The row tracks' names stand above them, in the column tree's band or a
  # band of their own.
  col_tree_bottom <- col_tree_top - if (col_tree) 0.14 else if (row_tracks > 0) 0.05 else 0
  col_tracks_top <- col_tree_bottom - 0.005
  col_tracks_bottom <- col_tracks_top - track * col_tracks
  cells[4] <- col_tracks_bottom - 0.003
  list(cells = cells, title = c(0, 1, title_bottom, 1),
       row_tree = c(tree_left, tree_right, cells[3], cells[4]),
       col_tree = c(cells[1], cells[2], col_tree_bottom, col_tree_top),
       row_tracks = c(tracks_left, tracks_right, cells[3], cells[4]),
       col_tracks = c(cells[1], cells[2], col_tracks_bottom, col_tracks_top),
       key = c(legend_left + 0.01, 0.98, title_bottom - 0.09, title_bottom - 0.01),
       track_legends = c(legend_left + 0.01, 1, 0.05, title_bottom - 0.11))
}

# The cells' colours: the tool's map and scale by default; `col` given: its
# colours as the map's stops; `breaks` given too: `col` by those bins.
.cell_colours <- function(values, scale, col, breaks, na_col) {
  if (!is.null(breaks)) {
    bin <- findInterval(values, breaks, rightmost.closed = TRUE, all.inside = TRUE)
    colours <- col[bin]
    colours[is.na(values)] <- na_col
    return(colours)
  }
  stops <- if (is.null(col)) .default_map() else .stops(col)
  .map_colours(stops, .scale_position(scale, values), na_col)
}

.check_colours <- function(value, name, one = FALSE) {
  if (is.null(value)) return(NULL)
  # One name where the colours belong: a map named as the tool or seaborn
  # names them ("viridis"), which R takes as its colours instead.
  if (!one && is.character(value) && length(value) == 1L) {
    stop(name, " must be at least two colours, not the one name ", .given_text(value),
         ": heatclust_heatmap knows no colour map by name; give the map's colours, e.g. ",
         "hcl.colors(256, \"Blue-Red 3\")", call. = FALSE)
  }
  if (!is.character(value) || length(value) < (if (one) 1L else 2L) ||
      (one && length(value) != 1L) ||
      inherits(tryCatch(col2rgb(value), error = identity), "error")) {
    stop(name, if (one) " must be one colour" else " must be at least two colours",
         call. = FALSE)
  }
  value
}

heatclust_heatmap <- function(x, Rowv = TRUE, Colv = TRUE, scale = c("none", "row", "column"),
                              method = "average", metric = "euclidean", two_way = FALSE,
                              optimal_order = FALSE, cutree_rows = 3L, cutree_cols = 2L,
                              cut_height_rows = NULL, cut_height_cols = NULL,
                              rectangles = TRUE, col = NULL, breaks = NULL, vmin = NULL,
                              vmax = NULL, center = NULL, robust = TRUE,
                              na_col = NULL,
                              annotation_row = NULL, annotation_col = NULL,
                              annotation_colors = NULL, labRow = NULL, labCol = NULL,
                              cexRow = NULL, cexCol = NULL, main = NULL, legend = TRUE,
                              cluster_rows = NULL, cluster_cols = NULL,
                              memory = c("auto", "stored", "data"),
                              threads = getOption("heatclust.threads", 1L),
                              independent = NULL) {
  call <- match.call()
  if (!missing(cutree_rows) && !is.null(cut_height_rows)) {
    stop("give cutree_rows or cut_height_rows, not both", call. = FALSE)
  }
  if (!missing(cutree_cols) && !is.null(cut_height_cols)) {
    stop("give cutree_cols or cut_height_cols, not both", call. = FALSE)
  }
  if (!missing(Rowv) && !is.null(cluster_rows)) {
    stop("give Rowv or cluster_rows, not both", call. = FALSE)
  }
  if (!missing(Colv) && !is.null(cluster_cols)) {
    stop("give Colv or cluster_cols, not both", call. = FALSE)
  }
  if (!is.null(cluster_rows)) Rowv <- cluster_rows
  if (!is.null(cluster_cols)) Colv <- cluster_cols
  na_col <- if (is.null(na_col)) .heatclust_missing_cell
            else .check_colours(na_col, "na_col", one = TRUE)
  .check_colours(col, "col")
  if (!is.null(breaks) && (is.null(col) || !is.numeric(breaks) ||
                           length(breaks) != length(col) + 1L || is.unsorted(breaks))) {
    stop("breaks must be increasing numbers, one more than the colours in col", call. = FALSE)
  }
  plan <- .plan(method, metric, two_way, optimal_order, independent, memory)
  threads <- .check_count(threads, "threads", 0L)
  values <- .prepare(x, scale)
  z_scores <- scale[1L] != "none"
  n <- nrow(values)
  m <- ncol(values)
  rows <- .given_tree(Rowv, rownames(values), if (is.null(cluster_rows)) "Rowv" else "cluster_rows")
  cols <- .given_tree(Colv, colnames(values), if (is.null(cluster_cols)) "Colv" else "cluster_cols")
  for (side in list(list(rows, "Rowv"), list(cols, "Colv"))) {
    if (!side[[1]]$cluster) {
      .check_two_way(plan, paste0(side[[2]],
                                  if (side[[1]]$given) " given as a tree" else " = FALSE"))
    }
  }
  .check_two_way(plan)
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
  .check_colours_used(annotation_colors, list(annotation_row, annotation_col))
  scale_fit <- .fit_color_scale(values, vmin, vmax, center, robust,
                                diverging = is.null(col), z_scores = z_scores)

  trees <- .trees(values, plan, threads, call, rows = rows$cluster, columns = cols$cluster)
  row_tree <- if (rows$cluster) trees$rows else rows$tree
  col_tree <- if (cols$cluster) trees$columns else cols$tree
  row_order <- if (is.null(row_tree)) seq_len(n) else row_tree$order
  col_order <- if (is.null(col_tree)) seq_len(m) else col_tree$order

  layout <- .layout(length(row_tracks), length(col_tracks), !is.null(row_tree),
                    !is.null(col_tree), isTRUE(legend) || length(row_tracks) +
                      length(col_tracks) > 0L, !is.null(main))
  old <- par(no.readonly = TRUE)
  on.exit(par(old))
  plot.new()
  cells <- layout$cells
  .panel(cells, c(0.5, m + 0.5), c(n + 0.5, 0.5))
  colour_of <- function(v) .cell_colours(v, scale_fit, col, breaks, na_col)
  shown <- values[.displayed(row_order), .displayed(col_order), drop = FALSE]
  graphics::rasterImage(matrix(colour_of(shown), nrow = nrow(shown)), 0.5, n + 0.5, m + 0.5,
                        0.5, interpolate = FALSE)
  cexRow <- if (is.null(cexRow)) min(1, 0.2 + 1 / log10(n + 1) / 2) else cexRow
  cexCol <- if (is.null(cexCol)) min(1, 0.2 + 1 / log10(m + 1) / 2) else cexCol
  # Labels whose cells are under about 3 points are left out, as they
  # could not be read; labRow and labCol given on purpose are always drawn.
  inches <- par("din")
  if (!is.null(labRow_given) || (cells[4] - cells[3]) * inches[2] / n >= 0.04) {
    axis(2, at = seq_len(n), labels = labRow[row_order], las = 1, tick = FALSE,
         cex.axis = cexRow, line = -0.5)
  }
  if (!is.null(labCol_given) || (cells[2] - cells[1]) * inches[1] / m >= 0.04) {
    axis(1, at = seq_len(m), labels = labCol[col_order], las = 2, tick = FALSE,
         cex.axis = cexCol, line = -0.5)
  }

  limits <- list(rows = c(1, rep(0, n - 1L)), columns = c(1, rep(0, m - 1L)))
  cuts <- list(rows = NULL, columns = NULL)
  if (!is.null(row_tree)) {
    # The default k, like the tool's, shrinks to the leaves there are.
    if (missing(cutree_rows)) cutree_rows <- min(cutree_rows, n)
    cuts$rows <- .cut_height(row_tree, cutree_rows, cut_height_rows, "cutree_rows",
                             "cut_height_rows")
    drawing <- .dendrogram(row_tree, cuts$rows, "row")
    .draw_tree(drawing, layout$row_tree, "row")
    limits$rows <- drawing$limits
  }
  if (!is.null(col_tree)) {
    if (missing(cutree_cols)) cutree_cols <- min(cutree_cols, m)
    cuts$columns <- .cut_height(col_tree, cutree_cols, cut_height_cols, "cutree_cols",
                                "cut_height_cols")
    drawing <- .dendrogram(col_tree, cuts$columns, "column")
    .draw_tree(drawing, layout$col_tree, "column")
    limits$columns <- drawing$limits
  }
  if (isTRUE(rectangles)) {
    .panel(cells, c(0.5, m + 0.5), c(n + 0.5, 0.5))
    boxes <- .rectangles(limits$rows, limits$columns)
    rect(boxes[, 1], boxes[, 2], boxes[, 3], boxes[, 4], border = "black", lwd = 1.5)
  }
  if (length(row_tracks) > 0L) .draw_tracks(row_tracks, row_order, layout$row_tracks, "row")
  if (length(col_tracks) > 0L) .draw_tracks(col_tracks, col_order, layout$col_tracks, "column")
  if (isTRUE(legend)) {
    title <- if (z_scores) paste("z-score by", scale[1L]) else "value"
    .draw_key(scale_fit, colour_of, layout$key, title)
  }
  if (length(row_tracks) + length(col_tracks) > 0L) {
    .draw_track_legends(c(row_tracks, col_tracks), layout$track_legends)
  }
  if (!is.null(main)) {
    .panel(layout$title, c(0, 1), c(0, 1))
    text(0.5, 0.5, main, font = 2, cex = 1.1)
  }
  invisible(list(rowInd = row_order, colInd = col_order, rows = row_tree, columns = col_tree,
                 data = values, scale = scale_fit, cuts = cuts, layout = layout,
                 clustering = .clustering_note(plan, trees),
                 row_clusters = .clusters(limits$rows, row_order, rownames(values)),
                 col_clusters = .clusters(limits$columns, col_order, colnames(values)),
                 tracks = list(rows = row_tracks, columns = col_tracks)))
}
