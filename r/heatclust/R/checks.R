# SPDX-License-Identifier: MIT
# Argument checks: each stops with a message naming the argument and what is
# wrong, before any buffer reaches the library (which checks nothing).

# The library's method codes (agglomerative/internal/linkage.h), copied as in
# cli/, python/ and bench/; tests/interface/copies_agree_test.py checks them.
.heatclust_methods <- c(ward = 0L, average = 1L, centroid = 2L, single = 4L, complete = 5L)

# The literal heights keep the previous height in single precision, so every
# distance must fit there for them to mean anything.
.single_max <- 3.4028234663852886e38

# Columns stored as something other than the numbers they show: bit64's
# integer64 keeps 64-bit integers in the bits of doubles, so read as doubles
# they are garbage, and above 2^53 no double holds them exactly.
.disguised_numbers <- function(column) inherits(column, "integer64")

.integer64_message <- function(what) {
  paste0(what, " bit64::integer64, whose values are 64-bit integers stored in the bits of ",
         "doubles; convert with as.numeric() first (exact up to 2^53)")
}

# x as a numeric matrix; NA and NaN are missing values where allowed.
.check_matrix <- function(x, missing = FALSE, min_columns = 2L) {
  if (is.data.frame(x)) {
    disguised <- vapply(x, .disguised_numbers, logical(1))
    if (any(disguised)) {
      stop(.integer64_message(paste0("x: column(s) ", paste(names(x)[disguised], collapse = ", "),
                                     " are")), call. = FALSE)
    }
    numeric_columns <- vapply(x, function(column) is.numeric(column) && !is.logical(column),
                              logical(1))
    if (!all(numeric_columns)) {
      stop("x: column(s) ", paste(names(x)[!numeric_columns], collapse = ", "),
           " are not numeric", call. = FALSE)
    }
    x <- as.matrix(x)
  }
  if (.disguised_numbers(x)) stop(.integer64_message("x is"), call. = FALSE)
  if (!is.matrix(x)) {
    stop("x must be a numeric matrix or data frame, not ", class(x)[1], call. = FALSE)
  }
  if (!is.numeric(x) || is.logical(x)) stop("x must be numeric, not ", typeof(x), call. = FALSE)
  if (nrow(x) < 2L || ncol(x) < min_columns) {
    stop(sprintf("x must have at least 2 rows and %d column%s, not %d x %d", min_columns,
                 if (min_columns == 1L) "" else "s", nrow(x), ncol(x)), call. = FALSE)
  }
  bad <- which(if (missing) is.infinite(x) else !is.finite(x), arr.ind = TRUE)
  if (length(bad) > 0L) {
    hint <- if (missing) "" else paste0(
      "; the two-way clustering needs every value: without two_way = TRUE each dimension ",
      "is clustered on its own, skipping missing values pair by pair")
    stop(sprintf("x must be finite%s: x[%d, %d] is %s (%d such entries)%s",
                 if (missing) " or NA" else "", bad[1, 1], bad[1, 2],
                 format(x[bad[1, 1], bad[1, 2]]), nrow(bad), hint), call. = FALSE)
  }
  if (!is.double(x)) storage.mode(x) <- "double"
  x
}

.physical_memory <- function() .Call(C_heatclust_physical_memory)

# The pairs among n items, the length of their dissimilarities: in doubles,
# since R's integers overflow from 46,342 items on.
.pairs <- function(n) as.double(n) * (n - 1) / 2

# Refuses work needing more memory than the machine has: the allocation
# would succeed on credit and R be killed once the pages are touched.
.check_memory <- function(bytes, what, hint = "") {
  available <- .physical_memory()
  if (available > 0 && bytes > available) {
    stop(sprintf("%s needs %.3g GB, more than the %.3g GB of this machine%s", what, bytes / 1e9,
                 available / 1e9, hint), call. = FALSE)
  }
}

# What the user gave, as a message repeats it: a name in quotes, anything
# else as R prints it (its first line).
.given_text <- function(value) {
  if (is.character(value) && length(value) == 1L && !is.na(value)) {
    return(paste0("'", value, "'"))
  }
  deparse(value, nlines = 1L)
}

.check_choice <- function(value, name, allowed) {
  if (!is.character(value) || length(value) != 1L || is.na(value) || !(value %in% allowed)) {
    stop(name, " must be one of ", paste(allowed, collapse = ", "), ", not ", .given_text(value),
         call. = FALSE)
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
