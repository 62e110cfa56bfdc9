#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_package.sh SOURCE_DIR: the R package as R users get it. Builds the
# source tarball from the tree (r/build_package.sh), installs it with
# install.packages(tarball, repos = NULL) into a temporary library and uses
# it from a fresh R, then runs R CMD check --as-cran on it (which installs
# it with R CMD INSTALL and runs its testthat tests); fails on any ERROR or
# WARNING and lists the NOTEs. The incoming checks that need CRAN's servers
# and the clock check that needs a time server are switched off, and the
# manual is left out (its PDF needs LaTeX). Exits 77 (skipped) without R or
# testthat.
set -euo pipefail
source=$1
# shellcheck source=package_tarball.sh
source "$(dirname "$0")/package_tarball.sh" testthat r-cran-testthat
echo "built $(basename "$tarball")"
cd "$work"

mkdir library
Rscript -e 'install.packages(commandArgs(TRUE)[1], lib = commandArgs(TRUE)[2], repos = NULL)' \
  "$tarball" "$work/library" >"$work/install.log" 2>&1 || { cat "$work/install.log"; exit 1; }
R_LIBS="$work/library" Rscript -e '
library(heatclust)
stopifnot(startsWith(find.package("heatclust"), commandArgs(TRUE)[1]))
d <- dist(USArrests)
mine <- heatclust_hclust(d, "average")
theirs <- hclust(d, "average")
stopifnot(identical(mine$merge, theirs$merge), all.equal(mine$height, theirs$height))
stopifnot(packageDescription("heatclust")$License == "MIT + file LICENSE")
cat("install.packages(tarball, repos = NULL) gives a package that equals hclust\n")' "$work/library"

_R_CHECK_CRAN_INCOMING_=false _R_CHECK_CRAN_INCOMING_REMOTE_=false _R_CHECK_SYSTEM_CLOCK_=0 \
  _R_CHECK_FORCE_SUGGESTS_=false \
  R CMD check --as-cran --no-manual "$tarball" >"$work/check.log" 2>&1 || true
status=$(grep -E '^Status:' "$work/check.log" || true)
if [ -z "$status" ] || grep -Eq 'ERROR|WARNING' <<<"$status"; then
  cat "$work/check.log"
  for log in heatclust.Rcheck/00install.out heatclust.Rcheck/tests/testthat.Rout.fail; do
    [ -f "$log" ] && tail -n 40 "$log"
  done
  echo "R CMD check --as-cran did not pass: ${status:-no status}"
  exit 1
fi
# Each NOTE with the lines that say what it is about.
awk '/\.\.\. NOTE$/ {note = 1; print; next} /^\* / {note = 0} note' "$work/check.log"
echo "R CMD check --as-cran passed: $status"
