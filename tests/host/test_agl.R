# SPDX-License-Identifier: MIT
# Loads libheatclust with dyn.load and calls Agl through .C, as an R host
# does. When the first merge joins rows, the row distances come from the
# original data, so the row hierarchy must cut into the same partitions as
# hclust(dist(x)) at every k, with the same heights except where Agl lifted
# a height above its (single-precision) previous height.
args <- commandArgs(trailingOnly = TRUE)
dyn.load(args[1])

agl <- function(x, method) {
  n <- nrow(x); m <- ncol(x); total <- n + m - 2L
  r <- .C("Agl", dimension = integer(total), method = as.integer(method),
          merge = integer(2L * total), height = double(total),
          dims = as.integer(c(n, m)), rows = integer(n), cols = integer(m),
          data = as.double(x))
  r$merge <- matrix(r$merge, ncol = 2L)
  r
}

f32 <- function(x) readBin(writeBin(x, raw(), size = 4), "double", size = 4)

same_partition <- function(a, b) {
  length(unique(paste(a, b))) == length(unique(a)) && length(unique(a)) == length(unique(b))
}

check <- function(name, x, method, code) {
  x <- as.matrix(x)
  n <- nrow(x)
  r <- agl(x, code)
  stopifnot(r$dimension[1] == 0L)
  rows <- r$dimension == 0L
  reference <- stats::hclust(dist(x), method = method)
  ours <- structure(list(merge = r$merge[rows, , drop = FALSE], height = seq_len(n - 1L),
                         order = r$rows, labels = rownames(x), method = method),
                    class = "hclust")
  for (k in seq_len(n)) {
    if (!same_partition(cutree(ours, k), cutree(reference, k))) {
      stop(sprintf("%s, %s: partitions differ at k = %d", name, method, k))
    }
  }
  stopifnot(identical(sort(r$rows), seq_len(n)), identical(sort(r$cols), seq_len(ncol(x))))

  previous <- 0
  row_merge <- 0L
  lifted <- 0L
  for (t in seq_along(r$height)) {
    h <- r$height[t]
    if (rows[t]) {
      row_merge <- row_merge + 1L
      d <- reference$height[row_merge]
      if (abs(h - d) > 1e-9 * abs(d)) {
        # The only allowed difference: a distance below the previous height
        # is lifted to that height plus 1 in single precision.
        if (!(h == f32(previous + 1) && d < previous * (1 + 1e-9))) {
          stop(sprintf("%s, %s: row merge %d at %.17g, hclust %.17g", name, method,
                       row_merge, h, d))
        }
        lifted <- lifted + 1L
      }
    }
    previous <- f32(h)
  }
  cat(sprintf("%-16s %-9s partitions equal for k = 1..%d; %d of %d row heights lifted\n",
              name, method, n, lifted, n - 1L))
}

methods <- c(average = 1L, complete = 5L, single = 4L, ward.D = 0L)
sets <- list(USArrests = USArrests, mtcars = mtcars, scaledUSArrests = scale(USArrests))
for (set in names(sets)) {
  for (method in names(methods)) check(set, sets[[set]], method, methods[[method]])
}
cat("R host: .C(\"Agl\") OK\n")
