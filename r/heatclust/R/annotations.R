# SPDX-License-Identifier: MIT
# Annotation tracks (pheatmap's annotation_row and annotation_col): one bar
# of colours per column of the data frame, matched to the rows or columns of
# the matrix by its row names, each with its legend, by the command-line
# tool's rules (cli/view/annotations.cc).

# The tool's rule for names that match nothing: none matching is refused,
# some unmatched are noted (here as a warning), up to ten named.
.name_list <- function(names) {
  shown <- paste0("'", names[seq_len(min(10L, length(names)))], "'", collapse = ", ")
  if (length(names) > 10L) paste0(shown, " and ", length(names) - 10L, " more") else shown
}

.check_unknown_names <- function(unknown, given, source, what) {
  if (length(unknown) == 0L) return(invisible())
  if (length(unknown) >= given) {
    stop(sprintf("%s: none of its %d names is one of the %s of the matrix: %s", source, given,
                 what, .name_list(unknown)), call. = FALSE)
  }
  warning(sprintf("%s: %d of %d names match no %s of the matrix: %s", source, length(unknown),
                  given, sub("s$", "", what), .name_list(unknown)), call. = FALSE)
}

# The categories of a track in their colour order: a factor's levels as
# given, any other values in byte order (as the tool sorts them).
.categories <- function(values) {
  present <- values[!is.na(values)]
  if (is.factor(values)) return(levels(droplevels(present)))
  sort(unique(as.character(present)), method = "radix")
}

# A numeric track: every value present a finite number.
.is_numeric_track <- function(values) {
  is.numeric(values) && !is.factor(values) && any(!is.na(values)) &&
    all(is.finite(values[!is.na(values)]))
}

# One track: its colours per label position and its legend.
.track <- function(name, values, given, source) {
  missing <- is.na(values)
  colours <- rep(.heatclust_missing_annotation, length(values))
  if (.is_numeric_track(values)) {
    limits <- .color_limits(values, robust = FALSE)
    scale <- list(vmin = limits[1L], vmax = limits[2L], center = NULL)
    stops <- if (is.null(given)) .heatclust_viridis else .stops(given)
    colours[!missing] <- .map_colours(stops, .scale_position(scale, values[!missing]))
    legend <- list(kind = "numeric", stops = stops, low = limits[1L], high = limits[2L])
  } else {
    categories <- .categories(values)
    if (!is.null(given) && (is.null(names(given)) || any(names(given) == ""))) {
      stop(source, ": annotation_colors$", name, " must name the category of each colour",
           call. = FALSE)
    }
    unused <- setdiff(names(given), categories)
    if (length(unused) > 0L) {
      stop(sprintf(paste0("annotation_colors: no categorical track '%s' has a category '%s' ",
                          "to give a colour"), name, unused[1L]), call. = FALSE)
    }
    unassigned <- setdiff(categories, names(given))
    if (length(unassigned) > length(.heatclust_categorical)) {
      warning(sprintf(paste0("%s: track '%s' has %d categories to colour; past %d the ",
                             "colours repeat"), source, name, length(unassigned),
                      length(.heatclust_categorical)), call. = FALSE)
    }
    palette <- rep_len(.heatclust_categorical, length(unassigned))
    colour_of <- c(stats::setNames(palette, unassigned), given[intersect(names(given), categories)])
    colour_of <- colour_of[categories]
    colours[!missing] <- unname(colour_of[as.character(values[!missing])])
    legend <- list(kind = "categorical", labels = categories, colours = unname(colour_of))
  }
  if (any(missing)) legend$missing <- TRUE
  # Each label's value as text, for the branches coloured by this track.
  keys <- if (is.numeric(values) && !is.factor(values)) sprintf("%.17g", values)
          else as.character(values)
  keys[missing] <- NA
  list(name = name, colours = colours, legend = legend, keys = keys)
}

# The tracks of `annotation` for the matrix's `labels`, or NULL.
.annotation <- function(annotation, labels, colors, source) {
  if (is.null(annotation)) return(NULL)
  what <- if (source == "annotation_row") "rows" else "columns"
  if (!is.data.frame(annotation) || ncol(annotation) == 0L) {
    stop(source, " must be a data frame with one column a track, its row names the ", what,
         " of x", call. = FALSE)
  }
  if (!is.null(colors) && !is.list(colors)) {
    stop("annotation_colors must be a list of colours by track name", call. = FALSE)
  }
  disguised <- vapply(annotation, .disguised_numbers, logical(1))
  if (any(disguised)) {
    stop(.integer64_message(paste0(source, ": column(s) ",
                                   paste(names(annotation)[disguised], collapse = ", "),
                                   " are")), call. = FALSE)
  }
  names <- rownames(annotation)
  .check_unknown_names(setdiff(names, labels), length(names), source, what)
  at <- match(labels, names)
  lapply(stats::setNames(names(annotation), names(annotation)), function(track) {
    values <- annotation[[track]]
    if (is.factor(values)) values <- factor(values[at], levels = levels(values))
    else values <- values[at]
    .track(track, values, colors[[track]], source)
  })
}

# Colours given for tracks that none of the annotations has.
.check_colours_used <- function(colors, tracks) {
  unknown <- setdiff(names(colors), unlist(lapply(tracks, names)))
  if (length(unknown) > 0L) {
    stop(sprintf("annotation_colors: no track '%s' in annotation_row or annotation_col",
                 unknown[1L]), call. = FALSE)
  }
}
