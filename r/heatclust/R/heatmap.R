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

# One block's tree in `fig`: its heights scaled by `scale` (the block's
# share of the tallest block's height), the leaves' axis over [0, 1], the
# heights over [0, reach]; its branches in `colours`, the cut dashed
# where `cut_line`.
.draw_tree <- function(drawing, fig, side, reach, scale, colours, cut_line) {
  lines <- drawing$lines
  heights <- if (side == "row") c(1, 3, 5, 7, 9, 11) else c(2, 4, 6, 8, 10, 12)
  lines[, heights] <- lines[, heights] * scale
  if (side == "row") .panel(fig, c(0, reach), c(1, 0)) else .panel(fig, c(0, 1), c(0, reach))
  for (s in 0:2) {
    segments(lines[, 4 * s + 1], lines[, 4 * s + 2], lines[, 4 * s + 3], lines[, 4 * s + 4],
             col = colours)
  }
  if (!cut_line) return(invisible())
  cut <- drawing$cut * scale
  if (side == "row") {
    segments(cut, 0, cut, 1, lty = 2, col = "grey30")
  } else {
    segments(0, cut, 1, cut, lty = 2, col = "grey30")
  }
}

# The leaves an image shows: no device shows more cells than it has pixels,
# and Cairo's refuse images over 32,767 pixels a side, so beyond 16,384
# rows or columns evenly spaced ones stand for their neighbours.
.displayed <- function(order) {
  if (length(order) <= 16384L) return(order)
  order[round(seq(1, length(order), length.out = 16384L))]
}

# Where the slots of a dimension's blocks lie on its axis: block b's slots
# at first[b], ..., last[b], `gap` units between blocks; `at` each drawn
# slot's place, `total` the axis' length.
.block_positions <- function(blocks, gap) {
  sizes <- vapply(blocks, function(b) length(b$order), integer(1))
  offsets <- c(0, cumsum(sizes + gap))[seq_along(sizes)]
  list(first = offsets + 1, last = offsets + sizes,
       at = unlist(lapply(seq_along(sizes), function(b) offsets[b] + seq_len(sizes[b]))),
       total = sum(sizes) + gap * (length(sizes) - 1L))
}

# The part of figure region `fig` that block b takes along its dimension.
.block_fig <- function(fig, places, b, side) {
  # The axis runs from 0.5 to total + 0.5.
  from <- (places$first[b] - 1) / places$total
  to <- places$last[b] / places$total
  if (side == "row") {
    c(fig[1L], fig[2L], fig[4L] - to * (fig[4L] - fig[3L]), fig[4L] - from * (fig[4L] - fig[3L]))
  } else {
    c(fig[1L] + from * (fig[2L] - fig[1L]), fig[1L] + to * (fig[2L] - fig[1L]), fig[3L], fig[4L])
  }
}

.draw_tracks <- function(tracks, blocks, places, fig, side, points) {
  count <- length(tracks)
  cex <- .points_cex(points)
  if (side == "row") {
    .panel(fig, c(0.5, count + 0.5), c(places$total + 0.5, 0.5))
  } else {
    .panel(fig, c(0.5, places$total + 0.5), c(count + 0.5, 0.5))
  }
  for (b in seq_along(blocks)) {
    shown <- .displayed(blocks[[b]]$order)
    colours <- matrix(vapply(tracks, function(track) track$colours[shown],
                             character(length(shown))), ncol = count)
    low <- places$first[b] - 0.5
    high <- places$last[b] + 0.5
    if (side == "row") {
      graphics::rasterImage(colours, 0.5, high, count + 0.5, low, interpolate = FALSE)
    } else {
      graphics::rasterImage(t(colours), low, count + 0.5, high, 0.5, interpolate = FALSE)
    }
  }
  # Names outside the panel, so not clipped to it.
  if (side == "row") {
    axis(3, at = seq_len(count), labels = names(tracks), las = 2, tick = FALSE, cex.axis = cex,
         line = -0.4, xpd = NA)
  } else {
    axis(2, at = seq_len(count), labels = names(tracks), las = 1, tick = FALSE, cex.axis = cex,
         line = -0.4, xpd = NA)
  }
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

.check_points <- function(value, name) {
  if (is.null(value)) return(NULL)
  if (!is.numeric(value) || length(value) != 1L || !is.finite(value) || value <= 0) {
    shown <- if (is.atomic(value) && length(value) == 1L) paste0(", not ", format(value)) else ""
    stop(name, " must be a positive number of points", shown, call. = FALSE)
  }
  as.double(value)
}

# A label size asked for, in points: fontsize_row or heatmap()'s cexRow (a
# multiple of the device's type size), or NULL to size them to the cells.
.label_points <- function(points, cex, name, cex_name) {
  if (!is.null(points) && !is.null(cex)) stop("give ", name, " or ", cex_name, ", not both",
                                              call. = FALSE)
  if (!is.null(cex)) return(.check_points(cex, cex_name) * par("ps"))
  .check_points(points, name)
}

.check_angle <- function(value) {
  if (length(value) != 1L || !(as.character(value) %in% c("0", "45", "90"))) {
    stop("angle_col must be 90, 45 or 0, not ", .given_text(value), call. = FALSE)
  }
  as.integer(value)
}

# One dimension's cut blocks: each block's drawing, cut and branch
# colours, and the cluster limits along the whole dimension. Unsplit, the
# tree is cut as always (the default k shrinking to the leaves there are);
# split, each block is one cluster unless a k or a height is given (a k
# then shrinks to each block's leaves).
.cut_blocks <- function(blocks, split, k, k_given, height, side, colours, track) {
  k_name <- if (side == "row") "cutree_rows" else "cutree_cols"
  height_name <- if (side == "row") "cut_height_rows" else "cut_height_cols"
  cut_given <- k_given || !is.null(height)
  limits <- list()
  for (b in seq_along(blocks)) {
    block <- blocks[[b]]
    size <- length(block$order)
    tree <- block$tree
    if (is.null(tree)) {
      limits[[b]] <- c(1, rep(0, size - 1L))
      next
    }
    k_here <- if (split && !cut_given) 1L else if (split || !k_given) min(k, size) else k
    block$cut <- .cut_height(tree, k_here, height, k_name, height_name)
    block$drawing <- .dendrogram(tree, block$cut, side)
    block$cut_line <- !split || cut_given
    limits[[b]] <- block$drawing$limits
    blocks[[b]] <- block
  }
  clusters <- cumsum(unlist(limits) == 1)
  at <- 0L
  for (b in seq_along(blocks)) {
    block <- blocks[[b]]
    size <- length(block$order)
    if (!is.null(block$tree)) {
      lines <- block$drawing$lines
      drawn <- rgb(lines[, 13], lines[, 14], lines[, 15], lines[, 16])
      blocks[[b]]$colours <- .branch_colours(colours, block$tree, block$members, drawn,
                                             clusters[at + seq_len(size)],
                                             split && sum(limits[[b]] == 1) == 1L, track)
    }
    at <- at + size
  }
  list(blocks = blocks, limits = limits)
}

# The trees drawn and their cuts as the result gives them: unsplit the one
# tree and its cut, split a list of trees and a vector of cuts by group.
.result_trees <- function(blocks, split) {
  if (!split) return(list(tree = blocks[[1L]]$tree, cut = blocks[[1L]]$cut))
  list(tree = lapply(blocks, function(b) b$tree),
       cut = vapply(blocks, function(b) if (is.null(b$cut)) NA_real_ else b$cut, numeric(1)))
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
                              cexRow = NULL, cexCol = NULL, main = NULL, fontsize = 10,
                              fontsize_row = NULL, fontsize_col = NULL, angle_col = 90,
                              legend = TRUE, legend_position = "right",
                              annotation_legend = TRUE, row_split = NULL,
                              column_split = NULL, col_split = NULL,
                              branch_colors = "okabe-ito",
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
  if (!is.null(column_split) && !is.null(col_split)) {
    stop("give column_split or col_split, not both", call. = FALSE)
  }
  split_name <- if (is.null(col_split)) "column_split" else "col_split"
  if (is.null(column_split)) column_split <- col_split
  if (!is.null(cluster_rows)) Rowv <- cluster_rows
  if (!is.null(cluster_cols)) Colv <- cluster_cols
  na_col <- if (is.null(na_col)) .heatclust_missing_cell
            else .check_colours(na_col, "na_col", one = TRUE)
  .check_colours(col, "col")
  if (!is.null(breaks) && (is.null(col) || !is.numeric(breaks) ||
                           length(breaks) != length(col) + 1L || is.unsorted(breaks))) {
    stop("breaks must be increasing numbers, one more than the colours in col", call. = FALSE)
  }
  fontsize <- .check_points(fontsize, "fontsize")
  angle_col <- .check_angle(angle_col)
  legend <- .check_flag(legend, "legend")
  annotation_legend <- .check_flag(annotation_legend, "annotation_legend")
  legend_position <- .check_choice(legend_position, "legend_position",
                                   c("right", "top", "bottom", "none"))
  if (!is.null(main) && (!is.character(main) || length(main) != 1L || is.na(main))) {
    stop("main must be one string, the title", call. = FALSE)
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
  # Colours that repeat are said in the picture's notes as well as warned.
  repeats <- character()
  noted <- function(w) {
    if (grepl("the colours repeat", conditionMessage(w), fixed = TRUE)) {
      repeats <<- c(repeats, conditionMessage(w))
    }
  }
  withCallingHandlers({
    row_tracks <- .annotation(annotation_row, rownames(values), annotation_colors,
                              "annotation_row")
    col_tracks <- .annotation(annotation_col, colnames(values), annotation_colors,
                              "annotation_col")
  }, warning = noted)
  .check_colours_used(annotation_colors, list(annotation_row, annotation_col))
  branch_colors <- .check_branch_colors(branch_colors, c(names(row_tracks), names(col_tracks)))
  row_groups <- .split_groups(row_split, rownames(values), annotation_row, "row_split",
                              "annotation_row")
  col_groups <- .split_groups(column_split, colnames(values), annotation_col, split_name,
                              "annotation_col")
  for (side in list(list(row_groups, rows, "row_split", "Rowv"),
                    list(col_groups, cols, split_name, "Colv"))) {
    if (is.null(side[[1]])) next
    if (side[[2]]$given) {
      stop(side[[3]], " clusters each group on its own, so it takes no tree given as ",
           side[[4]], call. = FALSE)
    }
    .check_two_way(plan, side[[3]])
  }
  scale_fit <- .fit_color_scale(values, vmin, vmax, center, robust,
                                diverging = is.null(col), z_scores = z_scores)

  trees <- .trees(values, plan, threads, call, rows = rows$cluster && is.null(row_groups),
                  columns = cols$cluster && is.null(col_groups))
  group_tree <- function(side) function(members) {
    if (side == "row") {
      .trees(values[members, , drop = FALSE], plan, threads, call, columns = FALSE)$rows
    } else {
      .trees(values[, members, drop = FALSE], plan, threads, call, rows = FALSE)$columns
    }
  }
  no_tree <- function(members) NULL
  row_blocks <- .blocks(row_groups, if (rows$cluster) trees$rows else rows$tree, n,
                        if (rows$cluster) group_tree("row") else no_tree)
  col_blocks <- .blocks(col_groups, if (cols$cluster) trees$columns else cols$tree, m,
                        if (cols$cluster) group_tree("column") else no_tree)
  row_cut <- .cut_blocks(row_blocks, !is.null(row_groups), cutree_rows, !missing(cutree_rows),
                         cut_height_rows, "row", branch_colors, row_tracks[[branch_colors]])
  col_cut <- .cut_blocks(col_blocks, !is.null(col_groups), cutree_cols, !missing(cutree_cols),
                         cut_height_cols, "column", branch_colors, col_tracks[[branch_colors]])
  row_blocks <- row_cut$blocks
  col_blocks <- col_cut$blocks
  row_order <- unlist(lapply(row_blocks, function(b) b$order), use.names = FALSE)
  col_order <- unlist(lapply(col_blocks, function(b) b$order), use.names = FALSE)
  has_tree <- function(blocks) any(vapply(blocks, function(b) !is.null(b$tree), logical(1)))

  old <- par(no.readonly = TRUE)
  on.exit(par(old))
  plot.new()
  fontsize_row <- .label_points(fontsize_row, cexRow, "fontsize_row", "cexRow")
  fontsize_col <- .label_points(fontsize_col, cexCol, "fontsize_col", "cexCol")
  small <- fontsize * 0.8
  colour_of <- function(v) .cell_colours(v, scale_fit, col, breaks, na_col)
  key <- if (legend) {
    list(scale = scale_fit, colour_of = colour_of,
         title = if (z_scores) paste("z-score by", scale[1L]) else "value")
  }
  blocks <- if (legend_position == "none") list()
            else .legend_blocks(key, if (annotation_legend) c(row_tracks, col_tracks), small)
  device <- par("din")
  title_depth <- if (is.null(main)) 0 else fontsize * 1.3 / 72 * 1.8
  sizes <- list(device = device, legend_position = legend_position,
                legend_size = .legend_size(blocks, legend_position,
                                           if (legend_position == "right") {
                                             c(0.3 * device[1L], device[2L] - 0.16 - title_depth)
                                           } else c(device[1L] - 0.16, 0.3 * device[2L])),
                row_tree = has_tree(row_blocks), col_tree = has_tree(col_blocks),
                row_tracks = length(row_tracks), col_tracks = length(col_tracks),
                title_depth = title_depth,
                track_name_depth = .text_extent(names(row_tracks), small)[1L] + 0.06,
                notes_depth = 0, row_label_depth = 0, col_label_depth = 0)
  track_names <- .text_extent(names(col_tracks), small)[1L] + 0.06
  gaps <- c(length(row_blocks), length(col_blocks)) - 1L
  labels <- NULL
  # Labels sized to the cells change the cells' room, so the sizes settle
  # over a few rounds.
  for (round in 1:3) {
    regions <- .regions(sizes)
    pitch <- (regions$inches[2:1] - gaps * .gap_inches) / c(n, m)
    labels <- list(
      rows = .size_labels(labRow, pitch[1L], 0.3 * device[1L], fontsize, fontsize_row,
                          !is.null(labRow_given), 90, "row"),
      columns = .size_labels(labCol, pitch[2L], 0.3 * device[2L], fontsize, fontsize_col,
                             !is.null(labCol_given), angle_col, "column"))
    notes <- c(repeats, unlist(lapply(labels, function(l) l$note), use.names = FALSE))
    sizes$row_label_depth <- max(if (labels$rows$shown) .label_depth(labRow, labels$rows$points, 90)
                                 else 0, if (length(col_tracks) > 0L) track_names else 0)
    sizes$col_label_depth <- if (labels$columns$shown) {
      .label_depth(labCol, labels$columns$points, angle_col)
    } else 0
    sizes$notes_depth <- length(notes) * small / 72 * 1.5
  }
  cells <- regions$cells
  gap_units <- .gap_inches / pitch
  row_places <- .block_positions(row_blocks, gap_units[1L])
  col_places <- .block_positions(col_blocks, gap_units[2L])
  .panel(cells, c(0.5, col_places$total + 0.5), c(row_places$total + 0.5, 0.5))
  for (r in seq_along(row_blocks)) {
    for (k in seq_along(col_blocks)) {
      shown <- values[.displayed(row_blocks[[r]]$order), .displayed(col_blocks[[k]]$order),
                      drop = FALSE]
      graphics::rasterImage(matrix(colour_of(shown), nrow = nrow(shown)),
                            col_places$first[k] - 0.5, row_places$last[r] + 0.5,
                            col_places$last[k] + 0.5, row_places$first[r] - 0.5,
                            interpolate = FALSE)
      if (isTRUE(rectangles)) {
        boxes <- .rectangles(row_cut$limits[[r]], col_cut$limits[[k]])
        dx <- col_places$first[k] - 1
        dy <- row_places$first[r] - 1
        rect(boxes[, 1] + dx, boxes[, 2] + dy, boxes[, 3] + dx, boxes[, 4] + dy,
             border = "black", lwd = 1.5)
      }
    }
  }
  inch <- c(graphics::grconvertX(1, "inches", "user") - graphics::grconvertX(0, "inches", "user"),
            graphics::grconvertY(0, "inches", "user") - graphics::grconvertY(1, "inches", "user"))
  if (labels$rows$shown) {
    text(0.5 - 0.04 * inch[1L], row_places$at, labRow[row_order], adj = c(1, 0.5), xpd = NA,
         cex = .points_cex(labels$rows$points))
  }
  if (labels$columns$shown) {
    y <- row_places$total + 0.5 + 0.04 * inch[2L]
    adj <- switch(as.character(angle_col), "0" = c(0.5, 1), "45" = c(1, 1), c(1, 0.5))
    text(col_places$at, y, labCol[col_order], srt = angle_col, adj = adj, xpd = NA,
         cex = .points_cex(labels$columns$points))
  }
  draw_trees <- function(blocks, places, fig, side) {
    tops <- vapply(blocks, function(b) {
      if (is.null(b$tree)) return(0)
      last <- b$tree$height[length(b$tree$height)]
      if (is.finite(last) && last > 0) last else 1
    }, numeric(1))
    share <- tops / max(tops)
    reach <- max(1, unlist(lapply(seq_along(blocks), function(b) {
      d <- blocks[[b]]$drawing
      if (is.null(d)) 0 else share[b] * c(abs(d$lines[, 1:12]), d$cut)
    }))) * 1.02
    for (b in seq_along(blocks)) {
      block <- blocks[[b]]
      if (is.null(block$tree)) next
      .draw_tree(block$drawing, .block_fig(fig, places, b, side), side, reach, share[b],
                 block$colours, block$cut_line)
    }
  }
  draw_trees(row_blocks, row_places, regions$row_tree, "row")
  draw_trees(col_blocks, col_places, regions$col_tree, "column")
  if (length(row_tracks) > 0L) {
    .draw_tracks(row_tracks, row_blocks, row_places, regions$row_tracks, "row", small)
  }
  if (length(col_tracks) > 0L) {
    .draw_tracks(col_tracks, col_blocks, col_places, regions$col_tracks, "column", small)
  }
  if (length(blocks) > 0L) .draw_legends(blocks, regions$legend, legend_position, small)
  if (!is.null(main)) {
    .panel(regions$title, c(0, 1), c(0, 1))
    text(0.5, 0.5, main, font = 2, cex = .points_cex(fontsize * 1.3))
  }
  if (length(notes) > 0L) {
    .panel(regions$notes, c(0, 1), c(length(notes), 0))
    text(0, seq_along(notes) - 0.5, notes, adj = c(0, 0.5), cex = .points_cex(small),
         col = "grey30")
  }
  row_result <- .result_trees(row_blocks, !is.null(row_groups))
  col_result <- .result_trees(col_blocks, !is.null(col_groups))
  row_limits <- unlist(row_cut$limits)
  col_limits <- unlist(col_cut$limits)
  regions$labels <- labels
  invisible(list(rowInd = row_order, colInd = col_order, rows = row_result$tree,
                 columns = col_result$tree, data = values, scale = scale_fit,
                 cuts = list(rows = row_result$cut, columns = col_result$cut),
                 layout = regions, notes = notes,
                 clustering = .clustering_note(plan, trees),
                 row_clusters = .clusters(row_limits, row_order, rownames(values)),
                 col_clusters = .clusters(col_limits, col_order, colnames(values)),
                 row_split = if (!is.null(row_groups)) names(row_groups),
                 col_split = if (!is.null(col_groups)) names(col_groups),
                 branch_colours = list(
                   rows = lapply(row_blocks, function(b) b$colours),
                   columns = lapply(col_blocks, function(b) b$colours)),
                 tracks = list(rows = row_tracks, columns = col_tracks)))
}
