# SPDX-License-Identifier: MIT
# Loads libheatclust with dyn.load and calls the one-dimension entries
# through .C, as an R host does, on R's own data sets: the distances must
# equal dist() and 1 - cor(use = "pairwise.complete.obs"), with and without
# missing values, and the clustering of every method must equal hclust()
# (merge, order, heights) and cut into cutree()'s partitions at every k.
args <- commandArgs(trailingOnly = TRUE)
dyn.load(args[1])

metric_codes <- c(euclidean = 0L, sqeuclidean = 1L, manhattan = 2L, maximum = 3L,
                  correlation = 4L, abscorrelation = 5L, spearman = 6L, cosine = 7L)
method_codes <- c(ward.D = 1L, single = 2L, complete = 3L, average = 4L, mcquitty = 5L,
                  median = 6L, centroid = 7L, ward.D2 = 8L)

row_distances <- function(x, metric, threads = 1L) {
  n <- nrow(x)
  .C("RowDistances", dims = as.integer(dim(x)), data = as.double(x),
     metric = metric_codes[[metric]], distances = double(n * (n - 1) / 2),
     threads = as.integer(threads), NAOK = TRUE)$distances
}

cluster <- function(d, method) {
  n <- attr(d, "Size")
  r <- .C("ClusterDistances", n = as.integer(n), method = method_codes[[method]],
          distances = as.double(d), merge = integer(2L * (n - 1L)), height = double(n - 1L),
          order = integer(n), threads = 1L)
  structure(list(merge = matrix(r$merge, ncol = 2L), height = r$height, order = r$order,
                 method = method), class = "hclust")
}

# Cosine similarity over the coordinates both rows hold; R has no such
# distance, so it is written out here.
cosine_distance <- function(x) {
  n <- nrow(x); d <- matrix(0, n, n)
  for (i in seq_len(n)) for (j in seq_len(n)) {
    ok <- !is.na(x[i, ]) & !is.na(x[j, ])
    a <- x[i, ok]; b <- x[j, ok]
    d[i, j] <- 1 - sum(a * b) / (sqrt(sum(a * a)) * sqrt(sum(b * b)))
  }
  d
}

reference_distances <- function(x, metric) {
  pairwise <- function(method) suppressWarnings(cor(t(x), use = "pairwise.complete.obs",
                                                    method = method))
  full <- switch(metric,
    euclidean = as.matrix(dist(x)),
    sqeuclidean = as.matrix(dist(x))^2,
    manhattan = as.matrix(dist(x, "manhattan")),
    maximum = as.matrix(dist(x, "maximum")),
    correlation = 1 - pairwise("pearson"),
    abscorrelation = 1 - abs(pairwise("pearson")),
    spearman = 1 - pairwise("spearman"),
    cosine = cosine_distance(x))
  full[lower.tri(full)]  # column by column below the diagonal: pdist order
}

check_distances <- function(name, x) {
  for (metric in names(metric_codes)) {
    ours <- row_distances(x, metric)
    ref <- reference_distances(x, metric)
    if (!identical(is.na(ours), is.na(ref))) {
      stop(sprintf("%s, %s: NaN at other pairs than R's NA", name, metric))
    }
    known <- !is.na(ref)
    err <- max(0, abs(ours - ref)[known] / pmax(1, abs(ref[known])))
    if (!(err <= 1e-13)) stop(sprintf("%s, %s: differs from R by %g", name, metric, err))
    if (!identical(ours, row_distances(x, metric, threads = 4L))) {
      stop(sprintf("%s, %s: 4 threads differ from 1", name, metric))
    }
  }
}

same_partition <- function(a, b) {
  length(unique(paste(a, b))) == length(unique(a)) && length(unique(a)) == length(unique(b))
}

check_clustering <- function(name, d) {
  stopifnot(!anyDuplicated(as.vector(d)))
  for (method in names(method_codes)) {
    ours <- cluster(d, method)
    ref <- hclust(d, method)
    where <- sprintf("%s, %s", name, method)
    if (!identical(ours$merge, ref$merge)) stop(where, ": merge differs from hclust")
    if (!identical(ours$order, ref$order)) stop(where, ": order differs from hclust")
    err <- max(abs(ours$height - ref$height) / pmax(abs(ref$height), 1e-300))
    if (!(err <= 1e-12)) stop(sprintf("%s: heights differ from hclust by %g", where, err))
    for (k in seq_len(attr(d, "Size"))) {
      if (!same_partition(cutree(ours, k), cutree(ref, k))) {
        stop(sprintf("%s: partitions differ from cutree at k = %d", where, k))
      }
    }
  }
}

with_missing <- function(x, fraction, seed) {
  set.seed(seed)
  x[sample(length(x), round(fraction * length(x)))] <- NA
  x
}

sets <- list(USArrests = as.matrix(USArrests), mtcars = as.matrix(mtcars),
             longley = as.matrix(longley), swiss = as.matrix(swiss),
             iris = unique(as.matrix(iris[, 1:4])))
for (name in names(sets)) {
  x <- sets[[name]]
  check_distances(name, x)
  check_distances(paste(name, "with 10% missing"), with_missing(x, 0.1, 14))
}

# Euclidean without missing values: the bits of Agl's distance primitive
# are checked in the C++ tests; here the bits of dist() itself.
stopifnot(identical(row_distances(sets$USArrests, "euclidean"),
                    as.vector(dist(sets$USArrests))))

check_clustering("USArrests, scaled", dist(scale(USArrests)))
check_clustering("mtcars", dist(mtcars))
check_clustering("mtcars, scaled", dist(scale(mtcars)))
check_clustering("swiss", dist(swiss))
check_clustering("longley", dist(longley))
check_clustering("iris, jittered", {
  set.seed(3)
  dist(as.matrix(iris[, 1:4]) + runif(600, 0, 1e-3))
})
check_clustering("USArrests, correlation", as.dist(1 - cor(t(USArrests))))
cat("one-dimension entries agree with R's dist, cor, hclust and cutree\n")
