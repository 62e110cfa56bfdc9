# SPDX-License-Identifier: MIT
# Where each part of the heat map goes, measured in inches on the device:
# labels left of the cells and below them, row tracks and the row tree on
# the right, column tracks and the column tree above, the title on top,
# the legends on the right, above or below, notes at the bottom. Labels
# are sized to their cells and hidden, with a note, where they could not
# be read.

# Journals' smallest legible type: labels that would be smaller are hidden.
.min_label_points <- 5
.track_inches <- 0.18
.gap_inches <- 0.06  # between the blocks of a split (pheatmap's gaps are 4 points)

.points_cex <- function(points) points / graphics::par("ps")

# The widest and tallest of `labels` drawn at `points`, in inches.
.text_extent <- function(labels, points, font = 1L) {
  if (length(labels) == 0L) return(c(0, 0))
  cex <- .points_cex(points)
  c(max(graphics::strwidth(labels, units = "inches", cex = cex, font = font)),
    graphics::strheight("Mg", units = "inches", cex = cex))
}

# The room labels at `points` and `angle` take away from the cells, in
# inches (across the labels' line); row labels read as columns' at 90.
.label_depth <- function(labels, points, angle) {
  extent <- .text_extent(labels, points)
  switch(as.character(angle), "0" = extent[2L], "45" = (extent[1L] + extent[2L]) * sqrt(0.5),
         extent[1L]) + 0.05
}

# The labels of one dimension: their size in points and whether they are
# drawn. `pitch` is the inches from one cell to the next, `room` the most
# inches they may take across their line; `given` a size the user asked
# for, `forced` labels the user gave (both always drawn).
.size_labels <- function(labels, pitch, room, fontsize, given, forced, angle, what) {
  if (!is.null(given)) return(list(points = given, shown = TRUE, note = NULL))
  spacing <- pitch * 72 * (if (angle == 45) sqrt(0.5) else 1)
  points <- min(fontsize, 0.9 * spacing)
  if (angle == 0) {
    # Side by side: the widest label fits its cell.
    points <- min(points, 0.95 * pitch / .text_extent(labels, 1)[1L])
  }
  depth <- .label_depth(labels, points, angle) - 0.05
  if (depth > room) points <- points * room / depth
  if (forced || points >= .min_label_points) {
    return(list(points = points, shown = TRUE, note = NULL))
  }
  list(points = points, shown = FALSE,
       note = sprintf(paste0("%s labels hidden: %d %s leave %.2g pt per label, under the %g pt ",
                             "that stay legible (a larger picture, or fontsize_%s, shows them)"),
                      what, length(labels), if (what == "row") "rows" else "columns",
                      points, .min_label_points, if (what == "row") "row" else "col"))
}

# The figure regions (x0, x1, y0, y1 as fractions of the device) of every
# part, from the sizes in `s` (inches, and the counts of what is drawn).
.regions <- function(s) {
  width <- s$device[1L]
  height <- s$device[2L]
  pad <- 0.08
  legend_right <- s$legend_position == "right" && s$legend_size[1L] > 0
  legend_band <- s$legend_position %in% c("top", "bottom") && s$legend_size[2L] > 0
  # Across, left to right.
  left <- pad + s$row_label_depth
  right <- width - pad - (if (legend_right) s$legend_size[1L] + 0.15 else 0)
  tree_width <- if (s$row_tree) 0.14 * width else 0
  tracks_width <- .track_inches * s$row_tracks
  cells_right <- right - tree_width - (if (s$row_tree) 0.04 else 0) - tracks_width -
    (if (s$row_tracks > 0) 0.03 else 0)
  cells_right <- max(cells_right, left + 0.2 * width)
  # Down, top to bottom.
  top <- height - pad - s$title_depth
  legend_top <- top
  if (legend_band && s$legend_position == "top") top <- top - s$legend_size[2L] - 0.1
  tree_depth <- if (s$col_tree) 0.14 * height else if (s$row_tracks > 0) s$track_name_depth else 0
  col_tracks_top <- top - tree_depth - (if (s$col_tree || s$row_tracks > 0) 0.03 else 0)
  cells_top <- col_tracks_top - .track_inches * s$col_tracks - (if (s$col_tracks > 0) 0.03 else 0)
  bottom <- pad + s$notes_depth
  legend_bottom <- bottom
  if (legend_band && s$legend_position == "bottom") bottom <- bottom + s$legend_size[2L] + 0.1
  cells_bottom <- min(bottom + s$col_label_depth, cells_top - 0.2 * height)
  fig <- function(x0, x1, y0, y1) c(x0 / width, x1 / width, y0 / height, y1 / height)
  legend <- if (legend_right) {
    fig(right + 0.15, right + 0.15 + s$legend_size[1L], max(bottom, top - s$legend_size[2L]),
        top)
  } else if (legend_band && s$legend_position == "top") {
    fig(pad, pad + s$legend_size[1L], legend_top - s$legend_size[2L], legend_top)
  } else if (legend_band) {
    fig(pad, pad + s$legend_size[1L], legend_bottom, legend_bottom + s$legend_size[2L])
  }
  tracks_left <- cells_right + (if (s$row_tracks > 0) 0.03 else 0)
  tree_left <- tracks_left + tracks_width + (if (s$row_tree) 0.04 else 0)
  list(cells = fig(left, cells_right, cells_bottom, cells_top),
       title = fig(0, width, height - pad - s$title_depth, height - pad),
       row_tree = fig(tree_left, tree_left + tree_width, cells_bottom, cells_top),
       col_tree = fig(left, cells_right, top - tree_depth, top),
       row_tracks = fig(tracks_left, tracks_left + tracks_width, cells_bottom, cells_top),
       col_tracks = fig(left, cells_right, cells_top + 0.03, col_tracks_top),
       legend = legend, notes = fig(pad, width - pad, pad, pad + s$notes_depth),
       inches = c(cells_right - left, cells_top - cells_bottom))
}
