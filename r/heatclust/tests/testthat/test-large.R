# SPDX-License-Identifier: MIT
# More rows than R's hclust takes (65,536): clustered from the data (about
# 5 s on 2 cores, a few MB), and a tree of that size given, cut and drawn.

test_that("70,000 rows cluster into an hclust that cutree and as.dendrogram accept", {
  skip_if_not(heatclust:::.has_cluster_data(), "this library has no ClusterData")
  skip_if(heatclust:::.physical_memory() > 0 && heatclust:::.physical_memory() < 2e9,
          "less than 2 GB of memory")
  set.seed(70)
  n <- 70000L
  x <- matrix(runif(2 * n), n, 2)
  started <- proc.time()[["elapsed"]]
  # auto takes single linkage from the data from 5,000 rows on.
  h <- heatclust_cluster(x, method = "single", threads = 2L)
  expect_lt(proc.time()[["elapsed"]] - started, 60)
  tree <- h$rows
  expect_s3_class(tree, "hclust")
  expect_identical(dim(tree$merge), c(n - 1L, 2L))
  expect_identical(sort(tree$order), seq_len(n))
  expect_false(is.unsorted(tree$height))
  expect_identical(tree$memory, "data")
  expect_length(unique(cutree(tree, k = 5)), 5L)
  # R's own as.dendrogram takes one to two minutes over 70,000 leaves: run
  # where slow tests are asked for.
  if (nzchar(Sys.getenv("HEATCLUST_SLOW_TESTS"))) {
    expect_equal(stats::nobs(as.dendrogram(tree)), n)
  }
  # The rows' tree is single linkage's: the same as the stored path's on a
  # part small enough to store.
  part <- x[1:3000, ]
  expect_identical(heatclust_cluster(part, "single", memory = "data")$rows[c("merge", "height")],
                   heatclust_cluster(part, "single", memory = "stored")$rows[c("merge", "height")])
})

test_that("a tree of 70,000 leaves given as Rowv is cut and drawn", {
  n <- 70000L
  x <- matrix(seq_len(2 * n) %% 97, n, 2, dimnames = list(paste0("r", seq_len(n)), c("a", "b")))
  # A balanced tree by halving: leaves in pairs, then pairs of pairs.
  members <- as.list(-seq_len(n))
  merge <- matrix(0L, n - 1L, 2L)
  height <- numeric(n - 1L)
  step <- 0L
  level <- 0
  while (length(members) > 1L) {
    level <- level + 1
    odd <- if (length(members) %% 2L == 1L) members[length(members)]
    pairs <- matrix(unlist(members[seq_len(length(members) %/% 2L * 2L)]), ncol = 2L, byrow = TRUE)
    rows <- step + seq_len(nrow(pairs))
    merge[rows, ] <- pairs
    height[rows] <- level
    step <- step + nrow(pairs)
    members <- c(as.list(rows), odd)
  }
  tree <- structure(list(merge = merge, height = height, order = seq_len(n),
                         labels = rownames(x), method = "given"), class = "hclust")
  file <- tempfile(fileext = ".png")
  png(file, 600, 800)
  drawn <- heatclust_heatmap(x, Rowv = tree, cutree_rows = 3, legend = FALSE)
  dev.off()
  expect_identical(drawn$rowInd, seq_len(n))
  expect_identical(unname(drawn$row_clusters), unname(cutree(tree, k = 3)))
  expect_gt(file.size(file), 1000)
})

test_that("auto clusters from the data where the tool does, and says so", {
  skip_if_not(heatclust:::.has_cluster_data(), "this library has no ClusterData")
  x <- matrix(rnorm(2 * 6000), 6000, 2)
  h <- heatclust_cluster(x, "single")
  expect_identical(h$rows$memory, "data")  # from 5,000 on
  expect_match(h$clustering, "rows clustered from the data, no dissimilarities stored")
  expect_identical(heatclust_cluster(x[1:100, ], "single")$rows$memory, "stored")
  expect_identical(heatclust_cluster(x[1:100, ], "average")$rows$memory, "stored")
  cases <- list(
    list(quote(heatclust_cluster(x[1:9, ], "average", memory = "data")),
         "average linkage with the euclidean metric needs the stored dissimilarities"),
    list(quote(heatclust_cluster(x[1:9, ], "centroid", memory = "data")),
         "centroid linkage with the euclidean metric"),
    list(quote(heatclust_cluster(x[1:9, ], "single", memory = "data", optimal_order = TRUE)),
         "optimal_order needs the stored dissimilarities"),
    list(quote(heatclust_cluster(rbind(c(NA, 1), x[1:9, ]), "ward", memory = "data")),
         "cannot cluster the rows from the data (memory = \"data\"): ward.D2 from the data needs"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
  }
  # From the data, the trees are the stored path's.
  y <- x[1:400, ]
  for (method in c("single", "ward", "centroid")) {
    metric <- if (method == "centroid") "sqeuclidean" else "euclidean"
    a <- heatclust_cluster(y, method, metric = metric, memory = "data")$rows
    b <- heatclust_cluster(y, method, metric = metric, memory = "stored")$rows
    expect_identical(a$merge, b$merge, info = method)
    expect_equal(a$height, b$height, tolerance = 1e-12, info = method)
  }
})

test_that("without ClusterData, auto stores the dissimilarities and data is refused", {
  skip_if(heatclust:::.has_cluster_data(), "this library has ClusterData")
  x <- matrix(rnorm(2 * 6000), 6000, 2)
  expect_identical(heatclust_cluster(x[1:50, ], "single")$rows$memory, "stored")
  expect_error(heatclust_cluster(x, "single", memory = "data"),
               "cannot cluster the rows from the data (memory = \"data\"): this build",
               fixed = TRUE)
})
