#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bad_inputs.sh SOURCE_DIR: installs the R package built from the tree into
# a scratch library and runs the shared table of bad inputs through it
# (tests/r/bad_inputs.R). Exits 77 (skipped) without R or jsonlite.
set -euo pipefail
source=$1
if ! command -v R >/dev/null 2>&1; then
  echo "SKIP: R is missing (Debian package r-base-core)"
  exit 77
fi
if ! Rscript -e 'quit(status = !requireNamespace("jsonlite", quietly = TRUE))' >/dev/null 2>&1; then
  echo "SKIP: the R package jsonlite is missing (Debian package r-cran-jsonlite)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/lib"
bash "$source/r/build_package.sh" "$work" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
R CMD INSTALL -l "$work/lib" "$work"/heatclust_*.tar.gz >"$work/install.log" 2>&1 ||
  { tail -n 40 "$work/install.log"; exit 1; }
Rscript --vanilla "$source/tests/r/bad_inputs.R" "$source/tests/data/bad_inputs.json" "$work/lib"
