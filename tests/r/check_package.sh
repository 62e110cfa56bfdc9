#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# check_package.sh SOURCE_DIR: builds the R package's source tarball from
# the tree and runs R CMD check on it (its testthat tests included); fails
# on any ERROR or WARNING. Exits 77 (skipped) without R or testthat.
set -euo pipefail
source=$1
if ! command -v R >/dev/null 2>&1; then
  echo "SKIP: R is missing (Debian package r-base-core)"
  exit 77
fi
if ! Rscript -e 'quit(status = !requireNamespace("testthat", quietly = TRUE))' >/dev/null 2>&1; then
  echo "SKIP: the R package testthat is missing (Debian package r-cran-testthat)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
bash "$source/r/build_package.sh" "$work" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
tarball=$(ls "$work"/heatclust_*.tar.gz)
cd "$work"
# No manual: its PDF needs LaTeX, which a test machine need not have.
_R_CHECK_FORCE_SUGGESTS_=false R CMD check --no-manual "$tarball" >"$work/check.log" 2>&1 || true
cat "$work/check.log"
status=$(grep -E '^Status:' "$work/check.log" || true)
if [ -z "$status" ] || grep -Eq 'ERROR|WARNING' <<<"$status"; then
  for log in heatclust.Rcheck/00install.out heatclust.Rcheck/tests/testthat.Rout.fail; do
    [ -f "$log" ] && tail -n 40 "$log"
  done
  echo "R CMD check did not pass: ${status:-no status}"
  exit 1
fi
echo "R CMD check passed: $status"
