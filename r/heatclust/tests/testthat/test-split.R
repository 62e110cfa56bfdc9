# SPDX-License-Identifier: MIT
# Splits (row_split, column_split) and branch colours: each group
# clustered on its own and drawn as its own block with its own tree; the
# branches in the named sets, the library's rainbow or an annotation's
# colours.

draw <- function(...) {
  file <- tempfile(fileext = ".pdf")
  pdf(file, 8, 8)
  on.exit(dev.off())
  heatclust_heatmap(...)
}

regions <- data.frame(region = as.character(state.region), size = state.area > 1e5,
                      row.names = state.name)
kind <- data.frame(kind = factor(c("crime", "crime", "people", "crime"),
                                 levels = c("people", "crime")),
                   row.names = colnames(USArrests))

# The leaves under each merge of an hclust tree, by recursion on the merges.
leaves_under <- function(merge) {
  under <- list()
  for (r in seq_len(nrow(merge))) {
    under[[r]] <- unlist(lapply(merge[r, ], function(a) if (a < 0) -a else under[[a]]))
  }
  under
}

test_that("each block's tree is the clustering of its group alone", {
  x <- as.matrix(USArrests)
  cases <- list(
    list(args = list(row_split = "region", annotation_row = regions), side = "rows",
         groups = unique(as.character(state.region)), of = as.character(state.region)),
    list(args = list(row_split = state.region), side = "rows",  # a factor: its levels' order
         groups = levels(state.region), of = as.character(state.region)),
    list(args = list(column_split = "kind", annotation_col = kind), side = "columns",
         groups = c("people", "crime"), of = as.character(kind$kind)),
    list(args = list(col_split = c("a", "b", "b", "a"), scale = "column", method = "complete"),
         side = "columns", groups = c("a", "b"), of = c("a", "b", "b", "a")),
    list(args = list(row_split = stats::setNames(rev(as.character(state.region)),
                                                 rev(state.name)),
                     metric = "correlation", method = "ward"), side = "rows",
         groups = unique(as.character(state.region)), of = as.character(state.region)))
  for (case in cases) {
    result <- do.call(draw, c(list(x), case$args))
    info <- paste(names(case$args), collapse = " ")
    trees <- result[[case$side]]
    expect_identical(names(trees), case$groups, info = info)
    order <- if (case$side == "rows") result$rowInd else result$colInd
    drawn <- integer()
    for (g in case$groups) {
      members <- which(case$of == g)
      if (length(members) == 1L) {
        expect_null(trees[[g]], info = paste(info, g))
        drawn <- c(drawn, members)
        next
      }
      values <- if (case$side == "rows") result$data[members, , drop = FALSE]
                else t(result$data[, members, drop = FALSE])
      method <- if (is.null(case$args$method)) "average" else case$args$method
      expected <- if (is.null(case$args$metric)) hclust(dist(values), method)
                  else heatclust_cluster(values, metric = case$args$metric, method = method)$rows
      expect_identical(trees[[g]]$merge, expected$merge, info = paste(info, g))
      expect_equal(trees[[g]]$height, expected$height, tolerance = 1e-14, info = paste(info, g))
      expect_identical(trees[[g]]$labels[trees[[g]]$order], rownames(values)[expected$order])
      drawn <- c(drawn, members[expected$order])
    }
    # The blocks follow one another in the groups' order; uncut, each is one cluster.
    expect_identical(order, drawn, info = info)
    clusters <- if (case$side == "rows") result$row_clusters else result$col_clusters
    expect_identical(unname(clusters[order]), rep(seq_along(case$groups),
                                                  as.vector(table(case$of)[case$groups])))
  }
})

test_that("split blocks are drawn apart and cut on their own", {
  result <- draw(USArrests, row_split = state.region, cutree_rows = 2,
                 column_split = c(1, 1, 2, 2))
  # Each of the 4 groups cut into 2: 8 clusters, numbered along the drawn order.
  expect_identical(unname(result$row_clusters[result$rowInd]),
                   rep(1:8, unlist(lapply(result$rows, function(tree) {
                     as.vector(table(cutree(tree, 2))[unique(cutree(tree, 2)[tree$order])])
                   }))))
  expect_named(result$cuts$rows, levels(state.region))
  # A group of one has no tree, and no cut.
  single <- draw(USArrests, row_split = c("alone", rep("rest", 49)))
  expect_null(single$rows$alone)
  expect_identical(single$rowInd[1], 1L)
  expect_true(is.na(single$cuts$rows[["alone"]]))
  kept <- draw(USArrests, row_split = state.region, Rowv = FALSE)
  expect_identical(kept$rowInd, unlist(lapply(levels(state.region),
                                              function(g) which(state.region == g))))
  x <- as.matrix(USArrests)
  cases <- list(
    list(list(row_split = "region"), "row_split = 'region' names no column of annotation_row"),
    list(list(row_split = c("a", "b")), "row_split must name a column of annotation_row or give one group per row (50)"),
    list(list(row_split = c(NA, rep("a", 49))), "row_split: 'Alabama' has no group"),
    list(list(column_split = 1:4, col_split = 1:4), "give column_split or col_split, not both"),
    list(list(row_split = state.region, Rowv = hclust(dist(x))),
         "row_split clusters each group on its own, so it takes no tree given as Rowv"),
    list(list(col_split = c(1, 1, 2, 2), two_way = TRUE), "col_split needs each dimension"))
  for (case in cases) {
    expect_error(do.call(draw, c(list(x), case[[1]])), case[[2]], fixed = TRUE)
  }
})

test_that("branches take the colours of their cluster in the set named", {
  okabe_ito <- c("#E69F00", "#56B4E9", "#009E73", "#F0E442", "#0072B2", "#D55E00", "#CC79A7")
  tol_muted <- c("#CC6677", "#332288", "#DDCC77", "#117733", "#88CCEE", "#882255", "#44AA99",
                 "#999933", "#AA4499")
  for (set in list(list("okabe-ito", okabe_ito), list("tol-muted", tol_muted))) {
    # 12 clusters: past the set's end the colours start again.
    result <- draw(USArrests, scale = "column", cutree_rows = 12, branch_colors = set[[1]])
    tree <- result$rows
    cluster <- result$row_clusters
    under <- leaves_under(tree$merge)
    expected <- vapply(seq_along(under), function(r) {
      inside <- tree$height[r] <= result$cuts$rows && length(unique(cluster[under[[r]]])) == 1L
      if (inside) set[[2]][(cluster[under[[r]][1]] - 1L) %% length(set[[2]]) + 1L] else "#000000"
    }, character(1))
    expect_identical(toupper(result$branch_colours$rows[[1]]), expected, info = set[[1]])
  }
  # rainbow: the library's own colours, as its dendrogram entry gives them.
  result <- draw(USArrests, cutree_rows = 4, branch_colors = "rainbow")
  lines <- heatclust:::.dendrogram(result$rows, result$cuts$rows, "row")$lines
  expect_identical(result$branch_colours$rows[[1]],
                   rgb(lines[, 13], lines[, 14], lines[, 15], lines[, 16]))
  expect_gt(length(unique(result$branch_colours$rows[[1]])), 4L)
})

test_that("branches coloured by an annotation take its colour where their leaves agree", {
  result <- draw(USArrests, annotation_row = regions, branch_colors = "region")
  track <- result$tracks$rows$region
  under <- leaves_under(result$rows$merge)
  expected <- vapply(under, function(leaves) {
    if (length(unique(state.region[leaves])) == 1L) track$colours[leaves[1]] else "#000000"
  }, character(1))
  expect_identical(result$branch_colours$rows[[1]], expected)
  expect_true(any(expected != "#000000") && any(expected == "#000000"))
  # Split by the same track: every branch of a block is its group's colour;
  # the columns, with no such track, keep the default set.
  split <- draw(USArrests, annotation_row = regions, row_split = "region",
                branch_colors = "region")
  for (g in names(split$rows)) {
    colour <- unique(track$colours[state.region == g])
    expect_identical(unique(split$branch_colours$rows[[g]]), colour, info = g)
  }
  expect_true(all(split$branch_colours$columns[[1]] %in% c("#000000", "#E69F00", "#56B4E9")))
  # A logical track counts as categories too.
  expect_silent(draw(USArrests, annotation_row = regions, branch_colors = "size"))
  expect_error(draw(USArrests, branch_colors = "viridis"),
               "branch_colors must be one of okabe-ito, tol-muted, rainbow or the name of an annotation track, not 'viridis'",
               fixed = TRUE)
})
