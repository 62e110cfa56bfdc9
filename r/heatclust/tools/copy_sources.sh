#!/bin/sh
# SPDX-License-Identifier: MIT
# copy_sources.sh PROJECT_DIR PACKAGE_DIR: copies the library's C++
# sources from the project tree into the package's src/lib, replacing any
# earlier copy, and the shared table of cut cases into its tests (which
# R CMD check runs where the project tree is out of reach). The project keeps the only committed copy; this one is made
# whenever the package is built or installed from the tree.
set -e
project=$1
package=$2
rm -rf "$package/src/lib"
# The project lists its library folders once, one a line with # comments.
folders=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$project/cmake/library_folders.txt")
for dir in $folders; do
  (cd "$project" && find "$dir" \( -name '*.cc' -o -name '*.h' \) -print) |
    while read -r file; do
      mkdir -p "$package/src/lib/$(dirname "$file")"
      cp "$project/$file" "$package/src/lib/$file"
    done
done
mkdir -p "$package/tests/testthat"
cp "$project/tests/data/cut_cases.json" "$package/tests/testthat/cut_cases.json"
