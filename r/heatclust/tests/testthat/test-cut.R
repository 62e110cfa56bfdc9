# SPDX-License-Identifier: MIT
# The shared table of cut cases (tests/data/cut_cases.json, copied into the
# package when it is built): the cut the heat map uses for k clusters, and
# how many clusters the dendrogram entry then colours.

test_that("cuts into k clusters follow the shared table", {
  skip_if_not_installed("jsonlite")
  table <- test_path("cut_cases.json")
  expect_true(file.exists(table), info = "the build copies tests/data/cut_cases.json here")
  cases <- jsonlite::fromJSON(table, simplifyVector = FALSE)$cases
  expect_gt(length(cases), 10L)
  for (case in cases) {
    height <- as.double(unlist(case$height))
    m <- length(height)
    # A chain: each merge joins the next leaf to the cluster so far.
    merge <- rbind(c(-1L, -2L), if (m > 1L) cbind(-seq(3L, m + 1L), seq_len(m - 1L)))
    tree <- list(merge = merge, height = height, order = seq_len(m + 1L))
    cut <- heatclust:::.height_for_clusters(height, case$k)
    expect_identical(cut, as.double(case$cut), info = case$name)
    drawn <- .Call(heatclust:::C_heatclust_dendrogram, 0L, as.double(tree$merge), height,
                   tree$order, cut)
    expect_identical(as.integer(sum(drawn$limits == 1)), as.integer(case$clusters),
                     info = case$name)
  }
})
