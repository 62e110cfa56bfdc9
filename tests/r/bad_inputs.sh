#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# bad_inputs.sh SOURCE_DIR: installs the R package built from the tree into
# a scratch library and runs the shared table of bad inputs through it
# (tests/r/bad_inputs.R). Exits 77 (skipped) without R or jsonlite.
set -euo pipefail
source=$1
# shellcheck source=package_tarball.sh
source "$(dirname "$0")/package_tarball.sh" jsonlite r-cran-jsonlite
mkdir "$work/lib"
R CMD INSTALL -l "$work/lib" "$tarball" >"$work/install.log" 2>&1 ||
  { tail -n 40 "$work/install.log"; exit 1; }
Rscript --vanilla "$source/tests/r/bad_inputs.R" "$source/tests/data/bad_inputs.json" "$work/lib"
