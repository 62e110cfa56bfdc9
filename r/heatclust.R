# heatclust for R: two-way agglomerative clustering of a matrix's rows and
# columns through libheatclust's .C interface, returned as standard
# "hclust" objects, so that plot, cutree, as.dendrogram and rect.hclust
# work on them.
#
#   source("r/heatclust.R")
#   h <- heatclust_agl(as.matrix(USArrests), method = "average")
#   plot(h$rows); rect.hclust(h$rows, k = 4); cutree(h$columns, k = 2)
#
# The library is found at the path given to heatclust_load(), else in the
# environment variable HEATCLUST_LIBRARY, else in the build tree next to
# this file (../build/libheatclust.so), else on the system's library path.

# The library's method codes (agglomerative/internal/linkage.h), copied as in
# cli/, python/ and bench/; tests/interface/copies_agree_test.py checks them.
heatclust_methods <- c(ward = 0L, average = 1L, centroid = 2L, single = 4L, complete = 5L)

.heatclust <- new.env(parent = emptyenv())
.heatclust$source_dir <- tryCatch(dirname(normalizePath(sys.frame(1)$ofile)),
                                  error = function(e) NULL)

heatclust_load <- function(path = NULL) {
  candidates <- c(path, Sys.getenv("HEATCLUST_LIBRARY", unset = NA))
  candidates <- candidates[!is.na(candidates) & nzchar(candidates)]
  if (length(candidates) == 0L) {
    if (!is.null(.heatclust$source_dir)) {
      built <- file.path(.heatclust$source_dir, "..", "build", "libheatclust.so")
      if (file.exists(built)) candidates <- normalizePath(built)
    }
    if (length(candidates) == 0L) candidates <- c("libheatclust.so.0", "libheatclust.so")
  }
  errors <- character(0)
  for (candidate in candidates) {
    loaded <- tryCatch(dyn.load(candidate), error = function(e) {
      errors[[length(errors) + 1L]] <<- conditionMessage(e)
      NULL
    })
    if (!is.null(loaded)) {
      .heatclust$dll <- loaded
      return(invisible(loaded))
    }
  }
  stop("libheatclust could not be loaded (set HEATCLUST_LIBRARY or build the project): ",
       paste(errors, collapse = "; "), call. = FALSE)
}

.heatclust_symbol <- function(name) {
  if (is.null(.heatclust$dll)) heatclust_load()
  getNativeSymbolInfo(name, .heatclust$dll)
}

.heatclust_matrix <- function(x) {
  if (is.data.frame(x)) {
    numeric_columns <- vapply(x, is.numeric, logical(1))
    if (!all(numeric_columns)) {
      stop("x: column(s) ", paste(names(x)[!numeric_columns], collapse = ", "),
           " are not numeric", call. = FALSE)
    }
    x <- as.matrix(x)
  }
  if (!is.matrix(x)) stop("x must be a numeric matrix or data frame, not ", class(x)[1],
                          call. = FALSE)
  if (!is.numeric(x) || is.logical(x)) {
    stop("x must be numeric, not ", typeof(x), call. = FALSE)
  }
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

.heatclust_hclust <- function(merge, height, order, labels, method, call) {
  structure(list(merge = merge, height = height, order = order, labels = labels,
                 method = method, call = call, dist.method = "euclidean"),
            class = "hclust")
}

# Clusters the rows and the columns of x in one two-way agglomeration.
# Returns list(rows = hclust, columns = hclust, dimension, merge, height):
# the last three are the merges in the order made (dimension 0 rows, 1
# columns, members numbered within their own dimension).
heatclust_agl <- function(x, method = "average") {
  call <- match.call()
  if (!is.character(method) || length(method) != 1L || !(method %in% names(heatclust_methods))) {
    stop("method must be one of ", paste(names(heatclust_methods), collapse = ", "),
         call. = FALSE)
  }
  x <- .heatclust_matrix(x)
  n <- nrow(x)
  m <- ncol(x)
  total <- n + m - 2L
  r <- .C(.heatclust_symbol("Agl"), dimension = integer(total),
          method = heatclust_methods[[method]], merge = integer(2L * total),
          height = double(total), dims = as.integer(c(n, m)), rows = integer(n),
          cols = integer(m), data = as.double(x), NAOK = FALSE)
  if (!identical(sort(r$rows), seq_len(n))) stop("Agl could not obtain its working memory")
  merge <- matrix(r$merge, ncol = 2L)
  on_rows <- r$dimension == 0L
  labels_of <- function(names, count) if (is.null(names)) as.character(seq_len(count)) else names
  list(rows = .heatclust_hclust(merge[on_rows, , drop = FALSE], r$height[on_rows], r$rows,
                                labels_of(rownames(x), n), method, call),
       columns = .heatclust_hclust(merge[!on_rows, , drop = FALSE], r$height[!on_rows], r$cols,
                                   labels_of(colnames(x), m), method, call),
       dimension = r$dimension, merge = merge, height = r$height)
}
