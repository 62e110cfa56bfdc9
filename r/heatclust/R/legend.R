# SPDX-License-Identifier: MIT
# The legends beside the heat map: the colour key with round ticks, and one
# block per annotation track.

# A tick value's text: a multiple of 10^exponent with no more digits than
# that needs (NULL exponent: an end of the range).
.tick_text <- function(value, exponent) {
  text <- if (is.null(exponent) || abs(value) >= 1e6 || (value != 0 && abs(value) < 1e-4)) {
    sprintf("%.3g", value)
  } else {
    sprintf("%.*f", max(0L, -exponent), value)
  }
  if (!grepl("[^-0.]", text)) "0" else text
}

# Ticks at multiples of 1, 2 or 5 times a power of ten within [low, high]:
# the finest step giving 2 to 7 ticks whose labels (widths measured by
# `width`, in units of the span [0, 1]) stay `gap` apart; else the two ends;
# else none. The command-line tool's pictures label their key the same way.
.legend_ticks <- function(low, high, width, gap) {
  if (!(high > low) || !is.finite(high - low)) return(NULL)
  place <- function(values, texts) {
    positions <- pmin(pmax((values - low) / (high - low), 0), 1)
    widths <- vapply(texts, width, numeric(1))
    if (any(widths > 1)) return(NULL)
    centres <- pmin(pmax(positions, widths / 2), 1 - widths / 2)
    starts <- centres - widths / 2
    ends <- centres + widths / 2
    if (length(values) > 1L && any(starts[-1L] < ends[-length(ends)] + gap)) return(NULL)
    list(position = positions, centre = centres, text = unname(texts))
  }
  top <- floor(log10(high - low))
  for (exponent in (top - 2):(top + 1)) {
    for (mantissa in c(1, 2, 5)) {
      step <- mantissa * 10^exponent
      first <- ceiling(low / step - 1e-9)
      last <- floor(high / step + 1e-9)
      if (last - first + 1 < 2 || last - first + 1 > 7) next
      values <- seq(first, last) * step
      ticks <- place(values, vapply(values, .tick_text, character(1), exponent = exponent))
      if (!is.null(ticks)) return(ticks)
    }
  }
  place(c(low, high), c(.tick_text(low, NULL), .tick_text(high, NULL)))
}

# The legends as blocks, each with its size in inches: the colour key
# (`key`: its scale, colour function and title; NULL for none), then one
# block per track. Text at `points`.
.legend_blocks <- function(key, tracks, points) {
  line <- points / 72 * 1.5
  swatch <- .text_extent("MM", points)[1L]
  blocks <- list()
  if (!is.null(key)) {
    width <- max(1.3, .text_extent(key$title, points)[1L])
    blocks[[1L]] <- c(key, list(kind = "key", width = width, height = 2 * line + 0.16))
  }
  for (track in tracks) {
    legend <- track$legend
    entries <- if (legend$kind == "numeric") {
      paste(sprintf("%.6g", legend$low), "to", sprintf("%.6g", legend$high))
    } else legend$labels
    if (isTRUE(legend$missing)) entries <- c(entries, "missing")
    extra <- if (legend$kind == "numeric") 3 * swatch else swatch * 1.3
    width <- max(.text_extent(track$name, points, font = 2L)[1L],
                 extra + .text_extent(entries, points)[1L])
    blocks[[length(blocks) + 1L]] <- list(kind = "track", track = track, entries = entries,
                                          width = width,
                                          height = line * (length(entries) + 1.5))
  }
  blocks
}

# The inches the legends take: a column on the right, or a band of blocks
# side by side above or below, each at most `limit` inches.
.legend_size <- function(blocks, position, limit) {
  if (length(blocks) == 0L || position == "none") return(c(0, 0))
  widths <- vapply(blocks, function(b) b$width, numeric(1))
  heights <- vapply(blocks, function(b) b$height, numeric(1))
  if (position == "right") return(c(min(max(widths), limit[1L]), min(sum(heights), limit[2L])))
  c(min(sum(widths) + 0.25 * (length(blocks) - 1L), limit[1L]), min(max(heights), limit[2L]))
}

# The colour key with its title at (x, top), `width` inches wide.
.draw_key <- function(block, x, top, width, points) {
  scale <- block$scale
  cex <- .points_cex(points)
  line <- points / 72 * 1.5
  graphics::text(x, top, block$title, cex = cex, adj = c(0, 1))
  positions <- seq(0, 1, length.out = 256)
  values <- .scale_value(scale, positions)
  if (!(scale$vmax > scale$vmin)) values <- rep(scale$vmin, 256)
  bar_top <- top - line
  bar_bottom <- bar_top - 0.14
  graphics::rasterImage(matrix(block$colour_of(values), nrow = 1), x, bar_bottom, x + width,
                        bar_top, interpolate = FALSE)
  graphics::rect(x, bar_bottom, x + width, bar_top, border = "grey40", lwd = 0.5)
  ticks <- .legend_ticks(scale$vmin, scale$vmax,
                         function(text) graphics::strwidth(text, units = "inches",
                                                           cex = cex) / width,
                         graphics::strwidth("m", units = "inches", cex = cex) / width)
  if (!is.null(ticks)) {
    graphics::segments(x + ticks$position * width, bar_bottom, x + ticks$position * width,
                       bar_bottom - 0.04, col = "grey30")
    graphics::text(x + ticks$centre * width, bar_bottom - 0.06, ticks$text, cex = cex,
                   adj = c(0.5, 1))
  }
}

# A track's legend at (x, top) within `room` inches down: its name, then
# its categories as swatches or its gradient with its range; entries that
# do not fit are counted on the last line.
.draw_track_legend <- function(block, x, top, room, points) {
  cex <- .points_cex(points)
  line <- points / 72 * 1.5
  swatch <- graphics::strwidth("MM", units = "inches", cex = cex)
  lines <- floor(room / line) - 1L
  if (lines < 1L) return(invisible())
  track <- block$track
  legend <- track$legend
  graphics::text(x, top, track$name, font = 2, cex = cex, adj = c(0, 1))
  y <- top - line
  entries <- block$entries
  colours <- if (legend$kind == "numeric") NA else legend$colours
  if (isTRUE(legend$missing)) colours <- c(colours, .heatclust_missing_annotation)
  shown <- if (length(entries) > lines) lines - 1L else length(entries)
  for (k in seq_len(shown)) {
    if (legend$kind == "numeric" && k == 1L) {
      ramp <- .map_colours(legend$stops, seq(0, 1, length.out = 64))
      graphics::rasterImage(matrix(ramp, nrow = 1), x, y - line * 0.8, x + 3 * swatch * 0.9, y,
                            interpolate = FALSE)
      graphics::text(x + 3 * swatch, y - line * 0.4, entries[k], cex = cex, adj = c(0, 0.5))
    } else {
      graphics::rect(x, y - line * 0.8, x + swatch, y, col = colours[k], border = NA)
      graphics::text(x + swatch * 1.3, y - line * 0.4, entries[k], cex = cex, adj = c(0, 0.5))
    }
    y <- y - line
  }
  if (shown < length(entries)) {
    graphics::text(x, y - line * 0.4, sprintf("and %d more", length(entries) - shown), cex = cex,
                   adj = c(0, 0.5), font = 3)
  }
}

# The legends into the figure region `fig`, as .legend_size placed them.
.draw_legends <- function(blocks, fig, position, points) {
  inches <- graphics::par("din")
  width <- (fig[2L] - fig[1L]) * inches[1L]
  height <- (fig[4L] - fig[3L]) * inches[2L]
  .panel(fig, c(0, width), c(0, height))
  rooms <- if (position == "right") .share_height(blocks, height) else rep(height, length(blocks))
  x <- 0
  top <- height
  for (b in seq_along(blocks)) {
    block <- blocks[[b]]
    if (x >= width) break
    if (block$kind == "key") {
      .draw_key(block, x, top, min(block$width, width - x), points)
    } else {
      .draw_track_legend(block, x, top, rooms[b], points)
    }
    if (position == "right") top <- top - rooms[b] else x <- x + block$width + 0.25
  }
}

# The inches down each block of a column of legends may take: all it needs
# when they fit; else the key its own, and the tracks an equal share, a
# track that needs less giving the rest to the others.
.share_height <- function(blocks, height) {
  needs <- vapply(blocks, function(b) b$height, numeric(1))
  if (sum(needs) <= height) return(needs)
  keys <- vapply(blocks, function(b) b$kind == "key", logical(1))
  rooms <- needs
  left <- height - sum(needs[keys])
  open <- which(!keys)
  while (length(open) > 0L) {
    share <- left / length(open)
    small <- open[needs[open] <= share]
    if (length(small) == 0L) {
      rooms[open] <- share
      break
    }
    left <- left - sum(needs[small])
    open <- setdiff(open, small)
  }
  rooms
}
