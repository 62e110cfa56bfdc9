#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# build_package.sh [OUTPUT_DIR]: makes the R source package
# heatclust_<version>.tar.gz with R CMD build, the library's sources copied
# into it from this tree (the tarball then installs anywhere with
# R CMD INSTALL). Writes into OUTPUT_DIR (default: the current folder).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$PWD}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Built from a copy, so the tree keeps no generated files.
cp -r "$here/heatclust" "$work/heatclust"
rm -rf "$work/heatclust/src/lib" "$work/heatclust/src/Makevars"
find "$work/heatclust/src" \( -name '*.o' -o -name '*.so' \) -delete
sh "$here/heatclust/tools/copy_sources.sh" "$here/.." "$work/heatclust"
(cd "$out" && R CMD build --no-manual "$work/heatclust")
