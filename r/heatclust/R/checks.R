# Argument checks: each stops with a message naming the argument and what is
# wrong, before any buffer reaches the library (which checks nothing).

# The library's method codes (agglomerative/internal/linkage.h), copied as in
# cli/, python/ and bench/; tests/interface/copies_agree_test.py checks them.
.heatclust_methods <- c(ward = 0L, average = 1L, centroid = 2L, single = 4L, complete = 5L)

# The literal heights keep the previous height in single precision, so every
# distance must fit there for them to mean anything.
.single_max <- 3.4028234663852886e38

.check_matrix <- function(x) {
  if (is.data.frame(x)) {
    numeric_columns <- vapply(x, function(column) is.numeric(column) && !is.logical(column),
                              logical(1))
    if (!all(numeric_columns)) {
      stop("x: column(s) ", paste(names(x)[!numeric_columns], collapse = ", "),
           " are not numeric", call. = FALSE)
    }
    x <- as.matrix(x)
  }
  if (!is.matrix(x)) {
    stop("x must be a numeric matrix or data frame, not ", class(x)[1], call. = FALSE)
  }
  if (!is.numeric(x) || is.logical(x)) stop("x must be numeric, not ", typeof(x), call. = FALSE)
  if (nrow(x) < 2L || ncol(x) < 2L) {
    stop(sprintf("x must have at least 2 rows and 2 columns, not %d x %d", nrow(x), ncol(x)),
         call. = FALSE)
  }
  if (length(x) > .Machine$integer.max) stop("x has too many elements for .C", call. = FALSE)
  bad <- which(!is.finite(x), arr.ind = TRUE)
  if (length(bad) > 0L) {
    stop(sprintf("x must be finite: x[%d, %d] is %s (%d such entries)", bad[1, 1], bad[1, 2],
                 format(x[bad[1, 1], bad[1, 2]]), nrow(bad)), call. = FALSE)
  }
  x
}

.check_choice <- function(value, name, allowed) {
  if (!is.character(value) || length(value) != 1L || is.na(value) || !(value %in% allowed)) {
    stop(name, " must be one of ", paste(allowed, collapse = ", "), call. = FALSE)
  }
  value
}

.check_count <- function(value, name, low, high = .Machine$integer.max) {
  if (!is.numeric(value) || length(value) != 1L || is.na(value) || value != round(value) ||
      value < low || value > high) {
    stop(sprintf("%s must be a whole number between %d and %d", name, low, high),
         call. = FALSE)
  }
  as.integer(value)
}

.check_flag <- function(value, name) {
  if (!is.logical(value) || length(value) != 1L) {
    stop(name, " must be TRUE, FALSE or NA", call. = FALSE)
  }
  isTRUE(value)
}

# The options whose entries the library does not have yet.
.check_available <- function(metric, independent, optimal_order) {
  if (!identical(metric, "euclidean")) {
    stop("metric = ", deparse(metric), " needs the distance entries, which this library ",
         "does not have yet; only \"euclidean\" is available", call. = FALSE)
  }
  if (!identical(independent, FALSE)) {
    stop("independent = TRUE (each dimension clustered on its own) needs the distance ",
         "entries, which this library does not have yet", call. = FALSE)
  }
  if (!identical(optimal_order, FALSE)) {
    stop("optimal_order = TRUE needs the optimal leaf order entry, which this library ",
         "does not have yet", call. = FALSE)
  }
}

.check_distances <- function(distance, height, data_max) {
  if (all(is.finite(distance)) && all(is.finite(height)) && all(abs(distance) <= .single_max)) {
    return(invisible())
  }
  stop(sprintf(paste0(
    "the distances overflow: values up to %g are too large to cluster (their squared sums ",
    "exceed the double range, or their distances the single-precision range of about 3.4e38 ",
    "that the literal heights use); rescale the data, e.g. with scale = \"column\""),
    data_max), call. = FALSE)
}
