# SPDX-License-Identifier: MIT
# Where each value falls on the colour map, by the command-line tool's
# rules: limits from the library's ColorLimits (robust 2nd-98th
# percentiles by default) unless vmin or vmax are given, an optional centre
# at the middle of the map, colours linear between the map's stops.

# The shortest decimal text that reads back as x, as the tool writes
# numbers into its messages.
.shortest_text <- function(x) {
  for (digits in 1:17) {
    text <- sprintf("%.*g", digits, x)
    if (as.numeric(text) == x) return(text)
  }
  sprintf("%.17g", x)
}

.check_limit <- function(value, name) {
  if (is.null(value)) return(NULL)
  if (!is.numeric(value) || length(value) != 1L || !is.finite(value)) {
    stop(name, " needs a finite number", call. = FALSE)
  }
  as.double(value)
}

# The library's limits of `values` (NaN and NA skipped): robust or the
# full range.
.color_limits <- function(values, robust) {
  if (length(values) > .Machine$integer.max) {
    stop("too many values for one colour scale", call. = FALSE)
  }
  limits <- .Call(C_heatclust_color_limits, as.double(values), as.integer(robust))
  if (anyNA(limits)) stop("ColorLimits could not obtain its working memory", call. = FALSE)
  limits
}

# The scale of `values`: list(vmin, vmax, center), center NULL for none. A
# diverging map is centred at 0 for z-scores unless a centre is given.
.fit_color_scale <- function(values, vmin = NULL, vmax = NULL, center = NULL, robust = TRUE,
                             diverging = TRUE, z_scores = FALSE) {
  vmin <- .check_limit(vmin, "vmin")
  vmax <- .check_limit(vmax, "vmax")
  center <- .check_limit(center, "center")
  robust <- .check_flag(robust, "robust")
  found <- .color_limits(values, robust)
  low <- if (is.null(vmin)) found[1L] else vmin
  high <- if (is.null(vmax)) found[2L] else vmax
  if (!(is.null(vmin) && is.null(vmax)) && !(low < high)) {
    stop("the colour scale needs vmin below vmax, but they are ", .shortest_text(low), " and ",
         .shortest_text(high), if (is.null(vmin) || is.null(vmax)) " (one of them from the data)",
         call. = FALSE)
  }
  if (is.null(center) && diverging && z_scores) center <- 0
  list(vmin = low, vmax = high, center = center)
}

# Each value's place on the map, in [0, 1]; NaN and NA stay NA. In halves,
# so that no difference of finite doubles overflows.
.scale_position <- function(scale, values) {
  v <- pmin(pmax(values, scale$vmin), scale$vmax)
  if (!is.null(scale$center)) {
    c <- scale$center / 2
    spread <- max(scale$vmax / 2 - c, c - scale$vmin / 2)
    if (!(spread > 0)) return(ifelse(is.na(values), NA_real_, 0.5))
    return(pmin(pmax(0.5 + (v / 2 - c) / spread / 2, 0), 1))
  }
  range <- scale$vmax / 2 - scale$vmin / 2
  if (!(range > 0)) return(ifelse(is.na(values), NA_real_, 0.5))
  pmin(pmax((v / 2 - scale$vmin / 2) / range, 0), 1)
}

# The value at `position` on the map: .scale_position's inverse there.
.scale_value <- function(scale, position) {
  if (!is.null(scale$center)) {
    c <- scale$center / 2
    spread <- max(scale$vmax / 2 - c, c - scale$vmin / 2)
    return(pmin(pmax(2 * (c + (position - 0.5) * 2 * spread), scale$vmin), scale$vmax))
  }
  pmin(pmax(2 * (scale$vmin / 2 + position * (scale$vmax / 2 - scale$vmin / 2)), scale$vmin),
       scale$vmax)
}

# A map as its stops (a k x 3 matrix of components in [0, 1]).
.stops <- function(colours) t(grDevices::col2rgb(colours)) / 255

.default_map <- function() .stops(rev(.heatclust_rdbu))

# The map's colours at `position` (NA: `na`), linear between neighbouring
# stops, stop 1 at 0 and the last at 1, rounded to 8 bits.
.map_colours <- function(stops, position, na = .heatclust_missing_cell) {
  last <- nrow(stops) - 1L
  p <- ifelse(is.na(position) | !(position > 0), 0, pmin(position, 1))
  scaled <- p * last
  low <- pmin(floor(scaled), last)
  high <- pmin(low + 1, last)
  fraction <- scaled - low
  channel <- function(k) {
    a <- stops[low + 1, k]
    b <- stops[high + 1, k]
    value <- a + (b - a) * fraction
    pmin(pmax(floor(value * 255 + 0.5), 0), 255)
  }
  colours <- grDevices::rgb(channel(1), channel(2), channel(3), maxColorValue = 255)
  colours[is.na(position)] <- na
  colours
}
