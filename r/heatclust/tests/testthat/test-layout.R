# SPDX-License-Identifier: MIT
# The layout: title, label sizes and angles, legend positions, and labels
# kept legible or hidden with a note.

draw <- function(..., size = c(8, 8)) {
  file <- tempfile(fileext = ".pdf")
  pdf(file, size[1], size[2])
  on.exit(dev.off())
  list(result = heatclust_heatmap(...), file = file)
}

pdf_text <- function(file) system2("pdftotext", c("-layout", file, "-"), stdout = TRUE)

genes <- function(n, m) {
  set.seed(n + m)
  matrix(rnorm(n * m), n, m, dimnames = list(sprintf("gene%04d", seq_len(n)),
                                             sprintf("sample_%02d", seq_len(m))))
}

test_that("labels are drawn legible, in the cells' pitch, or hidden with a note", {
  # (rows, columns, device size, angle): every shown label at 5 points or
  # more and no larger than its cell's pitch; hidden ones named in a note.
  cases <- list(list(50, 4, c(8, 8), 90), list(120, 30, c(8, 8), 90), list(300, 40, c(8, 8), 45),
                list(300, 40, c(8, 30), 0), list(20, 12, c(5, 5), 0), list(20, 60, c(6, 6), 45))
  for (case in cases) {
    info <- paste(case[[1]], "x", case[[2]], "on", paste(case[[3]], collapse = "x"), "at",
                  case[[4]])
    drawn <- draw(genes(case[[1]], case[[2]]), angle_col = case[[4]], size = case[[3]])
    layout <- drawn$result$layout
    pitch <- layout$inches / c(case[[2]], case[[1]]) * 72
    for (side in c("rows", "columns")) {
      labels <- layout$labels[[side]]
      if (labels$shown) {
        expect_gte(labels$points, 5)
        expect_lte(labels$points, 10)
        across <- if (side == "rows") pitch[2] else pitch[1] * (if (case[[4]] == 45) sqrt(0.5) else 1)
        expect_lte(labels$points, across, label = paste(info, side))
      } else {
        expect_true(any(grepl(paste(sub("s$", "", side), "labels hidden"), drawn$result$notes)),
                    info = paste(info, side))
      }
    }
  }
  # 300 rows on 8 inches cannot be read: hidden, and the picture says so.
  drawn <- draw(genes(300, 6))
  expect_false(drawn$result$layout$labels$rows$shown)
  expect_true(drawn$result$layout$labels$columns$shown)
  skip_if(Sys.which("pdftotext") == "", "pdftotext (Debian's poppler-utils) is missing")
  text <- paste(pdf_text(drawn$file), collapse = "\n")
  expect_match(text, "row labels hidden: 300 rows")
  expect_false(grepl("gene0001", text, fixed = TRUE))
  expect_match(text, "sample_01")
})

test_that("sizes given are drawn as given; the defaults shrink to the cells", {
  x <- genes(30, 5)
  small <- draw(x, fontsize = 6)$result$layout$labels
  expect_identical(small$columns$points, 6)
  expect_lte(small$rows$points, 6)
  given <- draw(genes(300, 5), fontsize_row = 3, fontsize_col = 14)$result$layout$labels
  expect_identical(c(given$rows$points, given$columns$points), c(3, 14))
  expect_true(given$rows$shown)
  # Short names side by side (angle 0) fit their columns at the full size.
  colnames(x) <- LETTERS[1:5]
  flat <- draw(x, angle_col = 0)$result$layout$labels$columns
  expect_true(flat$shown)
  expect_identical(flat$points, 10)
  cex <- draw(x, cexRow = 0.5)$result$layout$labels$rows
  expect_identical(cex$points, 6)  # half of pdf()'s 12-point type
  cases <- list(list(list(fontsize_row = 8, cexRow = 1), "give fontsize_row or cexRow, not both"),
                list(list(fontsize = 0), "fontsize must be a positive number of points"),
                list(list(fontsize_col = "big"), "fontsize_col must be a positive number"),
                list(list(angle_col = 30), "angle_col must be 90, 45 or 0, not 30"),
                list(list(legend_position = "left"), "legend_position must be one of right, top, bottom, none, not 'left'"),
                list(list(legend = "yes"), "legend must be TRUE, FALSE or NA"),
                list(list(main = c("a", "b")), "main must be one string"))
  for (case in cases) {
    expect_error(do.call(draw, c(list(x), case[[1]])), case[[2]], fixed = TRUE)
  }
})

test_that("the legends go right, above, below or nowhere", {
  kind <- data.frame(kind = c("crime", "crime", "people", "crime"),
                     row.names = colnames(USArrests))
  at <- function(position, ...) {
    draw(USArrests, annotation_col = kind, legend_position = position, ...)$result$layout
  }
  right <- at("right")
  expect_gte(right$legend[1], right$row_tree[2])
  top <- at("top", main = "Arrests")
  expect_gte(top$legend[3], top$col_tree[4])
  expect_lte(top$legend[4], top$title[3])
  bottom <- at("bottom")
  expect_lte(bottom$legend[4], bottom$cells[3])
  expect_null(at("none")$legend)
  # Without a legend on the right, the cells take its room.
  expect_gt(bottom$cells[2], right$cells[2])
  skip_if(Sys.which("pdftotext") == "", "pdftotext (Debian's poppler-utils) is missing")
  words <- function(...) paste(pdf_text(draw(USArrests, annotation_col = kind, ...)$file),
                               collapse = "\n")
  expect_match(words(legend_position = "bottom"), "people")
  expect_false(grepl("people", words(legend_position = "none"), fixed = TRUE))
  # legend = FALSE drops the colour key only; annotation_legend the tracks'.
  no_key <- words(legend = FALSE)
  expect_false(grepl("value", no_key, fixed = TRUE))
  expect_match(no_key, "people")
  expect_false(grepl("people", words(annotation_legend = FALSE), fixed = TRUE))
  # A long legend gives way so that the next one is drawn too.
  many <- data.frame(state = state.name, division = state.division, row.names = state.name)
  text <- suppressWarnings(paste(pdf_text(draw(USArrests, annotation_row = many,
                                               size = c(7, 5))$file), collapse = "\n"))
  expect_match(text, "and [0-9]+ more")
  expect_match(text, "division")
  expect_match(text, "Pacific")
  # No title unless one is given.
  expect_identical(draw(USArrests)$result$layout$title[3:4], c(0.99, 0.99))
})
