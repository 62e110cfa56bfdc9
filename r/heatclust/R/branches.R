# SPDX-License-Identifier: MIT
# The colours of a tree's branches: the clusters at the cut in one of the
# named sets, the library's own rainbow, or an annotation track's colours
# where all the leaves under a branch share its value. The names are the
# command-line tool's and the Python package's.

# Okabe and Ito's and Tol's muted 9: the two halves of the one categorical
# palette the tracks use, without Okabe and Ito's black, the colour of
# branches no cluster owns (a function, as the palette's file is read after
# this one).
.branch_sets <- function() {
  list("okabe-ito" = .heatclust_categorical[1:7], "tol-muted" = .heatclust_categorical[9:17])
}

# Branches that belong to no cluster, or whose leaves differ.
.neutral_branch <- "#000000"

.check_branch_colors <- function(value, tracks) {
  sets <- c(names(.branch_sets()), "rainbow")
  if (!is.character(value) || length(value) != 1L || is.na(value) ||
      !(value %in% c(sets, tracks))) {
    stop("branch_colors must be one of ", paste(sets, collapse = ", "),
         " or the name of an annotation track, not ", .given_text(value), call. = FALSE)
  }
  value
}

# The first and last leaf slot (in the block's drawn order) under each
# merge of `tree`.
.merge_spans <- function(tree) {
  first <- tree$merge[, 1L]
  second <- tree$merge[, 2L]
  m <- length(first)
  slot <- integer(m + 1L)
  slot[tree$order] <- seq_len(m + 1L)
  low <- integer(m)
  high <- integer(m)
  # Scalar steps: a merge's members are leaves or earlier merges.
  for (r in seq_len(m)) {
    a <- first[r]
    b <- second[r]
    if (a < 0L) a_low <- a_high <- slot[-a] else { a_low <- low[a]; a_high <- high[a] }
    if (b < 0L) b_low <- b_high <- slot[-b] else { b_low <- low[b]; b_high <- high[b] }
    low[r] <- min(a_low, b_low)
    high[r] <- max(a_high, b_high)
  }
  list(low = low, high = high)
}

# One colour per merge of a block's tree. `drawn` is the library's line
# colours, `cluster` each slot's cluster number along the whole dimension,
# `whole` TRUE to colour every merge as one cluster (a split block left
# uncut), `track` the annotation track to colour by (its `keys` and
# `colours` per member of the dimension) or NULL.
.branch_colours <- function(set, tree, members, drawn, cluster, whole, track) {
  if (set == "rainbow" && is.null(track)) return(drawn)
  spans <- .merge_spans(tree)
  order <- members[tree$order]
  if (!is.null(track)) {
    keys <- track$keys[order]
    changes <- c(TRUE, is.na(keys[-1L]) | is.na(keys[-length(keys)]) |
                   keys[-1L] != keys[-length(keys)])
    run <- cumsum(changes)
    shared <- run[spans$low] == run[spans$high] & !is.na(keys[spans$low])
    return(ifelse(shared, track$colours[order[spans$low]], .neutral_branch))
  }
  # A track of the other dimension leaves this one in the default set.
  palette <- .branch_sets()[[set]]
  if (is.null(palette)) palette <- .branch_sets()[["okabe-ito"]]
  inside <- whole | toupper(drawn) != "#000000FF"
  ifelse(inside, palette[(cluster[spans$low] - 1L) %% length(palette) + 1L], .neutral_branch)
}
