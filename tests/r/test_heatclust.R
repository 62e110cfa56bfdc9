# r/heatclust.R: hclust objects that R's own tools accept, partitions equal
# to hclust(dist(x)) when the first merge joins rows, and a table of bad
# inputs that stop with a clear error.
args <- commandArgs(trailingOnly = TRUE)
source(args[1])
heatclust_load(args[2])

failures <- 0L
check <- function(what, ok) {
  if (!isTRUE(ok)) {
    message("FAILED: ", what)
    failures <<- failures + 1L
  }
}

same_partition <- function(a, b) {
  length(unique(paste(a, b))) == length(unique(a)) && length(unique(a)) == length(unique(b))
}

# R's tools work on the result.
h <- heatclust_agl(USArrests, "average")
check("rows are an hclust", inherits(h$rows, "hclust") && inherits(h$columns, "hclust"))
check("labels", identical(h$rows$labels, rownames(USArrests)) &&
                identical(h$columns$labels, colnames(USArrests)))
check("cutree k = 4", length(unique(cutree(h$rows, k = 4))) == 4L)
check("as.dendrogram", stats::nobs(as.dendrogram(h$rows)) == 50L)
pdf(NULL)
plot(h$rows)
rect.hclust(h$rows, k = 4)
plot(h$columns)
invisible(dev.off())
check("merges in order", nrow(h$rows$merge) == 49L && nrow(h$columns$merge) == 3L &&
                         length(h$height) == 52L)

# With the first merge a row merge, the row hierarchy is hclust's.
set.seed(3)
for (method in c("average", "complete", "single")) {
  for (trial in 1:3) {
    x <- matrix(rnorm(15 * 4), 15, 4)
    r <- heatclust_agl(x, method)
    check(sprintf("%s trial %d starts with a row merge", method, trial), r$dimension[1] == 0L)
    reference <- hclust(dist(x), method = method)
    for (k in 1:15) {
      check(sprintf("%s trial %d k = %d", method, trial, k),
            same_partition(cutree(r$rows, k = k), cutree(reference, k = k)))
    }
  }
}

m <- matrix(c(1, 3, 4, 2, 5, 4), 3, 2)
with_na <- m; with_na[2, 2] <- NA
with_nan <- m; with_nan[1, 1] <- NaN
with_inf <- m; with_inf[3, 1] <- Inf
bad <- list(
  list("character matrix", quote(heatclust_agl(matrix(letters[1:6], 3))), "must be numeric"),
  list("logical matrix", quote(heatclust_agl(matrix(TRUE, 3, 2))), "must be numeric"),
  list("complex matrix", quote(heatclust_agl(m + 1i)), "must be numeric"),
  list("vector", quote(heatclust_agl(1:6)), "numeric matrix or data frame"),
  list("list", quote(heatclust_agl(list(1, 2))), "numeric matrix or data frame"),
  list("NULL", quote(heatclust_agl(NULL)), "numeric matrix or data frame"),
  list("text column", quote(heatclust_agl(data.frame(a = 1:3, b = c("x", "y", "z")))),
       "column(s) b are not numeric"),
  list("one row", quote(heatclust_agl(m[1, , drop = FALSE])), "at least 2 rows and 2 columns"),
  list("one column", quote(heatclust_agl(m[, 1, drop = FALSE])), "not 3 x 1"),
  list("empty", quote(heatclust_agl(matrix(numeric(0), 0, 0))), "not 0 x 0"),
  list("NA", quote(heatclust_agl(with_na)), "x[2, 2] is NA"),
  list("NaN", quote(heatclust_agl(with_nan)), "x[1, 1] is NaN"),
  list("Inf", quote(heatclust_agl(with_inf)), "x[3, 1] is Inf"),
  list("unknown method", quote(heatclust_agl(m, "median")), "method must be one of"),
  list("method code", quote(heatclust_agl(m, 1)), "method must be one of"),
  list("two methods", quote(heatclust_agl(m, c("single", "average"))), "method must be one of"),
  list("missing library", quote(heatclust_load("/nonexistent/libheatclust.so")),
       "could not be loaded"))
for (case in bad) {
  message_text <- tryCatch({
    eval(case[[2]])
    "no error"
  }, error = function(e) conditionMessage(e))
  check(sprintf("bad input '%s': got '%s'", case[[1]], message_text),
        grepl(case[[3]], message_text, fixed = TRUE))
}
heatclust_load(args[2])
message(length(bad), " bad inputs tried")

if (failures > 0L) quit(status = 1L)
message("all R checks passed")
