# Inputs the command-line tool refuses are refused here too, with its
# reason: values whose z-scores overflow, and columns whose doubles are not
# the numbers they show.

test_that("scaling refuses what overflows, as the tool does, and keeps what it scales", {
  big <- .Machine$double.xmax
  cases <- list(
    # A non-constant column whose standard deviation overflows.
    list(data.frame(a = c(big, -big, 0, 1), b = 1:4), "column", "column 'a'"),
    list(data.frame(a = c(big, big, 1, 0), b = 1:4), "column", "column 'a'"),  # the sum
    list(t(data.frame(r1 = c(big, -big, 0), r2 = 1:3)), "row", "row 'r1'"))
  for (case in cases) {
    for (f in list(heatclust_cluster, function(...) heatclust_heatmap(..., legend = FALSE))) {
      expect_error(f(case[[1]], scale = case[[2]]),
                   paste("the values of", case[[3]], "are too large to scale"), fixed = TRUE)
    }
  }
  # Large but finite spreads, and a constant column, scale as the tool scales.
  x <- cbind(a = c(1e150, -1e150, 0, 5e149), b = c(2, 2, 2, 2), c = c(1, NA, 3, 4))
  z <- heatclust_cluster(x, scale = "column")$data
  expect_identical(unname(z[, "b"]), rep(0, 4))
  expect_true(is.na(z[2, "c"]))
  expect_equal(unname(z[, "a"]), as.vector(scale(x[, "a"] / 1e150)), tolerance = 1e-15)
  expect_equal(sd(z[, "c"], na.rm = TRUE), 1)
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
