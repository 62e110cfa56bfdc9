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

# The colour key in the figure region `fig`: the map between the limits,
# its title above and its ticks below.
.draw_key <- function(scale, colour_of, fig, title) {
  .panel(fig, c(0, 1), c(0, 1))
  positions <- seq(0, 1, length.out = 256)
  values <- .scale_value(scale, positions)
  if (!(scale$vmax > scale$vmin)) values <- rep(scale$vmin, 256)
  graphics::rasterImage(matrix(colour_of(values), nrow = 1), 0, 0.45, 1, 0.8,
                        interpolate = FALSE)
  graphics::rect(0, 0.45, 1, 0.8, border = "grey40", lwd = 0.5)
  cex <- 0.6
  ticks <- .legend_ticks(scale$vmin, scale$vmax,
                         function(text) graphics::strwidth(text, cex = cex),
                         graphics::strwidth("m", cex = cex))
  if (!is.null(ticks)) {
    graphics::segments(ticks$position, 0.45, ticks$position, 0.38, col = "grey30")
    graphics::text(ticks$centre, 0.32, ticks$text, cex = cex, adj = c(0.5, 1))
  }
  graphics::text(0, 0.9, title, cex = 0.65, adj = c(0, 0))
}

# The tracks' legends, top down in the figure region `fig`: each track's
# name, then its categories as swatches or its gradient with its range.
.draw_track_legends <- function(tracks, fig) {
  .panel(fig, c(0, 1), c(0, 1))
  cex <- 0.65
  line <- graphics::strheight("Mg", cex = cex) * 1.5
  swatch <- graphics::strwidth("MM", cex = cex)
  y <- 1
  for (track in tracks) {
    if (y - 2 * line < 0) break
    graphics::text(0, y, track$name, font = 2, cex = cex, adj = c(0, 1))
    y <- y - line
    legend <- track$legend
    if (legend$kind == "numeric") {
      colours <- .map_colours(legend$stops, seq(0, 1, length.out = 64))
      graphics::rasterImage(matrix(colours, nrow = 1), 0, y - line * 0.8, 3 * swatch, y,
                            interpolate = FALSE)
      graphics::text(3 * swatch + swatch / 3, y - line * 0.4,
                     paste(sprintf("%.6g", legend$low), "to", sprintf("%.6g", legend$high)),
                     cex = cex, adj = c(0, 0.5))
      y <- y - line
    } else {
      entries <- legend$labels
      colours <- legend$colours
      for (k in seq_along(entries)) {
        if (y - line < 0) break
        graphics::rect(0, y - line * 0.8, swatch, y, col = colours[k], border = NA)
        graphics::text(swatch * 1.3, y - line * 0.4, entries[k], cex = cex, adj = c(0, 0.5))
        y <- y - line
      }
    }
    if (isTRUE(legend$missing) && y - line >= 0) {
      graphics::rect(0, y - line * 0.8, swatch, y, col = .heatclust_missing_annotation,
                     border = NA)
      graphics::text(swatch * 1.3, y - line * 0.4, "missing", cex = cex, adj = c(0, 0.5))
      y <- y - line
    }
    y <- y - line / 2
  }
}
