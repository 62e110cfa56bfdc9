# SPDX-License-Identifier: MIT
# The shared table of bad inputs (tests/data/bad_inputs.json) through the R
# package: each case's matrix as a labelled matrix, its options as
# heatclust_cluster arguments (row_k / col_k and row_cut / col_cut go to
# heatclust_heatmap's cutree_rows / cutree_cols and cut_height_rows /
# cut_height_cols, vmin, vmax, center and colormap (as col) to its
# colour scale, branch_colors as it is, legend as legend_position,
# col_label_angle as angle_col and label_size as fontsize, drawn on a null
# device); a refusal is an error
# whose message holds the case's words, unless the table records a
# difference for R.
#
#   Rscript bad_inputs.R TABLE_JSON PACKAGE_LIBRARY
args <- commandArgs(trailingOnly = TRUE)
suppressMessages(library(jsonlite))
library(heatclust, lib.loc = args[2])
cases <- fromJSON(args[1], simplifyVector = FALSE)$cases

as_matrix <- function(rows) {
  values <- t(vapply(rows, function(row) vapply(row, function(v) {
    if (is.null(v)) NA_real_ else as.numeric(v)  # "inf" and "-inf" read as infinities
  }, numeric(1)), numeric(length(rows[[1]]))))
  if (length(rows[[1]]) == 1L) values <- t(values)
  dimnames(values) <- list(paste0("r", seq_len(nrow(values))), paste0("c", seq_len(ncol(values))))
  values
}

run_case <- function(case) {
  x <- as_matrix(case$matrix)
  o <- case$options
  cluster_args <- list(x)
  for (key in intersect(names(o), c("method", "metric", "scale", "two_way", "threads"))) {
    cluster_args[[key]] <- o[[key]]
  }
  drawing <- c(row_k = "cutree_rows", col_k = "cutree_cols", row_cut = "cut_height_rows",
               col_cut = "cut_height_cols", vmin = "vmin", vmax = "vmax", center = "center",
               colormap = "col", branch_colors = "branch_colors",
               legend = "legend_position", col_label_angle = "angle_col", label_size = "fontsize")
  given <- intersect(names(o), names(drawing))
  if (length(given) == 0L) return(do.call(heatclust_cluster, cluster_args))
  for (key in given) {
    cluster_args[[drawing[[key]]]] <- if (is.character(o[[key]])) o[[key]] else as.numeric(o[[key]])
  }
  grDevices::pdf(NULL)
  on.exit(grDevices::dev.off())
  do.call(heatclust_heatmap, cluster_args)
}

failures <- character()
for (case in cases) {
  expected <- if (!is.null(case$differences$r)) case$differences$r else case
  verdict <- expected$verdict
  error <- tryCatch({
    run_case(case)
    NULL
  }, error = function(e) conditionMessage(e))
  got <- if (is.null(error)) "accepted" else "refused"
  problem <- NULL
  if (got != verdict) {
    problem <- paste0(got, " (", if (is.null(error)) "no error" else error, "), expected ", verdict)
  } else if (got == "refused") {
    missing_words <- Filter(function(w) !grepl(tolower(w), tolower(error), fixed = TRUE),
                            unlist(expected$reason))
    if (length(missing_words) > 0) {
      problem <- paste0("refused with '", error, "', without: ", paste(missing_words, collapse = ", "))
    }
  }
  if (!is.null(problem)) failures <- c(failures, paste0(case$name, ": ", problem))
}
if (length(failures) > 0) {
  cat(failures, sep = "\n")
  quit(status = 1)
}
cat("all", length(cases), "cases as the table says\n")
