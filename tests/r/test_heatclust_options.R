# r/heatclust_options.R: dist and hclust objects that R's own tools accept,
# equal to dist(), hclust() and cor(); an optimal order the tree allows that
# is no worse than hclust's; clear errors for bad input.
args <- commandArgs(trailingOnly = TRUE)
source(args[1])
source(args[2])
heatclust_load(args[3])

failures <- 0L
check <- function(what, ok) {
  if (!isTRUE(ok)) {
    message("FAILED: ", what)
    failures <<- failures + 1L
  }
}

x <- as.matrix(scale(USArrests))
d <- heatclust_dist(x)
check("a dist object like dist()", inherits(d, "dist") && identical(labels(d), labels(dist(x))) &&
                                   isTRUE(all.equal(as.vector(d), as.vector(dist(x)), tol = 1e-14)))
dc <- heatclust_dist(x, "correlation", threads = 3L)
check("correlation", isTRUE(all.equal(as.matrix(dc), 1 - cor(t(x)), tol = 1e-13,
                                      check.attributes = FALSE)))
for (method in names(heatclust_linkages)) {
  h <- heatclust_hclust(d, method)
  ref <- hclust(dist(x), method)
  check(paste(method, "equals hclust"), identical(h$merge, ref$merge) &&
        identical(h$order, ref$order) && isTRUE(all.equal(h$height, ref$height, tol = 1e-12)))
  check(paste(method, "cutree"), identical(cutree(h, k = 5), cutree(ref, k = 5)))
}
h <- heatclust_hclust(d, "average")
pdf(NULL)
plot(h)
rect.hclust(h, k = 4)
invisible(dev.off())
check("labels", identical(h$labels, rownames(USArrests)))

cost <- function(order, d) {
  m <- as.matrix(d)
  sum(m[cbind(order[-length(order)], order[-1])])
}
optimal <- heatclust_optimal_order(h, d)
tree_spans <- function(tree, order) {
  position <- match(seq_along(order), order)
  members <- list()
  for (r in seq_len(nrow(tree$merge))) {
    leaves <- unlist(lapply(tree$merge[r, ], function(m) if (m < 0) -m else members[[m]]))
    members[[r]] <- leaves
    if (diff(range(position[leaves])) != length(leaves) - 1L) return(FALSE)
  }
  TRUE
}
check("optimal order is allowed", identical(sort(optimal), seq_len(50L)) && tree_spans(h, optimal))
check("optimal order is no worse", cost(optimal, d) <= cost(h$order, d))

# Missing values: dist() and cor() skip them pair by pair.
set.seed(1)
y <- x
y[sample(length(y), 20)] <- NA
check("missing values, manhattan",
      isTRUE(all.equal(as.vector(heatclust_dist(y, "manhattan")),
                       as.vector(dist(y, "manhattan")), tol = 1e-13)))

stops <- function(expr) inherits(tryCatch(expr, error = function(e) e), "error")
check("unknown metric", stops(heatclust_dist(x, "mahalanobis")))
check("unknown method", stops(heatclust_hclust(d, "ward")))
check("one row", stops(heatclust_dist(x[1, , drop = FALSE])))
check("not numeric", stops(heatclust_dist(matrix(letters[1:4], 2))))
check("bad threads", stops(heatclust_dist(x, threads = 0)))
check("not a tree", stops(heatclust_optimal_order(
  structure(list(merge = matrix(c(-1L, -1L, -2L, -3L), 2)), class = "hclust"), dist(1:3))))
check("wrong size", stops(heatclust_optimal_order(h, dist(1:3))))

if (failures > 0L) quit(status = 1L)
cat("heatclust_options.R: all checks passed\n")
