# SPDX-License-Identifier: MIT
# Sourced by the R package's test scripts: skips (status 77) unless R and
# the R package named in $1 (its Debian package in $2) are there, then
# builds the package's source tarball from the tree ($source) into a
# scratch folder, $work (removed on exit), and names it in $tarball.
if ! command -v R >/dev/null 2>&1; then
  echo "SKIP: R is missing (Debian package r-base-core)"
  exit 77
fi
if ! Rscript -e "quit(status = !requireNamespace('$1', quietly = TRUE))" >/dev/null 2>&1; then
  echo "SKIP: the R package $1 is missing (Debian package $2)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export MAKEFLAGS=${MAKEFLAGS:--j$(nproc)}
bash "$source/r/build_package.sh" "$work" >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
tarball=$(ls "$work"/heatclust_*.tar.gz)
