# SPDX-License-Identifier: MIT
# Splits of a dimension into groups (ComplexHeatmap's row_split and
# column_split): each group is clustered on its own and drawn as its own
# block, with its own tree, apart from its neighbours.

# The groups of `split` for the `labels` of a dimension, as a list of
# member numbers named by group, in factor-level order or else in order of
# first appearance; NULL for no split. `split` is the name of a column of
# `annotation` or one group per label (in the order of the labels, or
# named by them).
.split_groups <- function(split, labels, annotation, name, annotation_name) {
  if (is.null(split)) return(NULL)
  what <- if (annotation_name == "annotation_row") "row" else "column"
  if (is.character(split) && length(split) == 1L && length(labels) != 1L) {
    if (is.null(annotation) || !(split %in% names(annotation))) {
      stop(sprintf("%s = '%s' names no column of %s; give one of its columns or a group per %s",
                   name, split, annotation_name, what), call. = FALSE)
    }
    values <- annotation[[split]]
    at <- match(labels, rownames(annotation))
    split <- if (is.factor(values)) factor(values[at], levels = levels(values)) else values[at]
  } else if (is.atomic(split) && !is.null(names(split)) && length(split) == length(labels) &&
             setequal(names(split), labels)) {
    split <- split[match(labels, names(split))]
  }
  if (!is.atomic(split) || is.null(split) || length(split) != length(labels)) {
    stop(sprintf("%s must name a column of %s or give one group per %s (%d), not %s", name,
                 annotation_name, what, length(labels), .given_text(split)), call. = FALSE)
  }
  if (anyNA(split)) {
    stop(sprintf("%s: %s %s no group", name, .name_list(labels[is.na(split)]),
                 if (sum(is.na(split)) == 1L) "has" else "have"), call. = FALSE)
  }
  groups <- if (is.factor(split)) levels(droplevels(split)) else unique(as.character(split))
  key <- as.character(split)
  stats::setNames(lapply(groups, function(g) which(key == g)), groups)
}

# The blocks of one dimension: each with its members (numbers in the
# matrix), its tree over them (an hclust whose leaves are the members in
# this order, or NULL) and its order as numbers in the matrix. Unsplit, one
# block holding the whole dimension and its tree.
.blocks <- function(groups, tree, size, cluster_group) {
  if (is.null(groups)) {
    order <- if (is.null(tree)) seq_len(size) else tree$order
    return(list(list(name = NULL, members = seq_len(size), tree = tree, order = order)))
  }
  lapply(stats::setNames(names(groups), names(groups)), function(g) {
    members <- groups[[g]]
    tree <- if (length(members) >= 2L) cluster_group(members)
    list(name = g, members = members, tree = tree,
         order = if (is.null(tree)) members else members[tree$order])
  })
}
