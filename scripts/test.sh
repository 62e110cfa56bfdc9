#!/usr/bin/env bash
# Builds everything and runs the whole test suite: formatting, clang-tidy on
# the library's sources, then every unit and host test under CTest.
#
# As root, installs the Debian packages the tests need when they are
# missing; otherwise it names them, and only the tests that need them are
# skipped.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh

ensure_packages cmake g++ make libgtest-dev libbenchmark-dev clang-tidy clang-format \
  python3-numpy python3-scipy r-base-core

jobs=$(nproc)
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_WERROR=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON
cmake --build build -j "$jobs"

library_dirs=(interface views agglomerative dendrogram palette rectangles biclust)
existing=()
for dir in "${library_dirs[@]}"; do [ -d "$dir" ] && existing+=("$dir"); done

echo "== clang-format"
git ls-files -- '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror

echo "== clang-tidy"
find "${existing[@]}" -name '*.cc' -print0 |
  xargs -0 -n 1 -P "$jobs" clang-tidy -p build --quiet 2>/dev/null

echo "== ctest"
(cd build && ctest --output-on-failure -j "$jobs")
