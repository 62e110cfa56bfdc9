# SPDX-License-Identifier: MIT
# Inputs as the command-line tool takes them: z-scores of huge values,
# rows with nothing to compare, cuts of inverted trees, and columns whose
# doubles are not the numbers they show.

test_that("z-scores whose sums or squares overflow are the tool's, not zeros", {
  big <- .Machine$double.xmax
  # Each line overflows the plain formula; the tool scales it by a power of
  # two first, which leaves the z-scores as they are.
  cases <- list(list(c(big, -big, 0, 1), "column"), list(c(big, big, 1, 0), "column"),
                list(c(1e308, 3, 1, 2), "column"), list(c(big, -big, 0, 1), "row"))
  for (case in cases) {
    line <- case[[1]]
    x <- if (case[[2]] == "column") cbind(a = line, b = 1:4) else rbind(a = line, b = 1:4)
    z <- heatclust_cluster(x, scale = case[[2]])$data
    got <- if (case[[2]] == "column") z[, "a"] else z["a", ]
    expect_equal(unname(got), as.vector(scale(line * 2^-1024)), tolerance = 1e-12,
                 info = paste(line, collapse = " "))
  }
  x <- cbind(a = c(1e150, -1e150, 0, 5e149), b = c(2, 2, 2, 2), c = c(1, NA, 3, 4))
  z <- heatclust_cluster(x, scale = "column")$data
  expect_identical(unname(z[, "b"]), rep(0, 4))
  expect_true(is.na(z[2, "c"]))
  expect_equal(unname(z[, "a"]), as.vector(scale(x[, "a"] / 1e150)), tolerance = 1e-15)
  # The plain formula's bits where nothing overflows: sums in double
  # precision in order (R's own sum() keeps more bits).
  column <- as.matrix(USArrests)[, 2]
  mean <- Reduce(`+`, column) / 50
  expect_identical(unname(heatclust_cluster(USArrests, scale = "column")$data[, 2]),
                   unname((column - mean) / sqrt(Reduce(`+`, (column - mean)^2) / 49)))
})

test_that("what the tool refuses before clustering is refused here too, with its reason", {
  empty_row <- rbind(r1 = c(NA, NA, NA), r2 = c(3, 4, 1), r3 = c(4, 5, 7))
  colnames(empty_row) <- c("a", "b", "c")
  inverted <- matrix(c(0, 2, 1, 9, 0, 0, 1.8, 9), 4, 2)
  cases <- list(
    list(quote(heatclust_cluster(empty_row)),
         "row 'r1' has no values, so no dissimilarity to the other rows"),
    list(quote(heatclust_heatmap(inverted, method = "centroid", cut_height_rows = 1)),
         "cannot cut the rows at a height: their merge heights decrease at merge"),
    list(quote(heatclust_cluster(matrix(c(1, NA, 3, NA, 2, 3), 3))),
         "cannot cluster the rows: 1 of their merges join groups with no defined dissimilarity"))
  for (case in cases) {
    expect_error(eval(case[[1]]), case[[2]], fixed = TRUE, info = deparse(case[[1]]))
  }
})

test_that("integer64 columns are refused, not clustered on their bits", {
  # bit64's class on its storage: doubles holding 64-bit integer patterns.
  bits <- structure(c(4.94065645841247e-324, 9.88131291682493e-324, 1.48219693752374e-323),
                    class = "integer64")
  frame <- data.frame(a = c(1, 2, 3), b = c(2, 5, 1))
  frame$id <- bits
  for (f in list(heatclust_cluster, heatclust_heatmap, heatclust_dist)) {
    expect_error(f(frame), "column(s) id are bit64::integer64", fixed = TRUE)
  }
  expect_error(heatclust_cluster(structure(c(bits, bits), dim = c(3L, 2L), class = "integer64")),
               "x is bit64::integer64", fixed = TRUE)
  annotation <- data.frame(row.names = c("1", "2", "3"))
  annotation$n <- bits
  expect_error(heatclust_heatmap(frame[1:2], annotation_row = annotation),
               "annotation_row: column(s) n are bit64::integer64", fixed = TRUE)
})
