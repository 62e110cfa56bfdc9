#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# subproject_test.sh SOURCE_DIR
# Builds a project that adds heatclust with add_subdirectory, runs its
# consumer, and checks what a subproject must leave alone: no tests, no
# install rules, and outputs inside the subproject's own binary folder.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build=$work/build

cmake -S "$source/tests/install/subproject" -B "$build" -DHEATCLUST_SOURCE_DIR="$source" >/dev/null
cmake --build "$build" -j 2 >/dev/null
"$build/consumer"

[ -e "$build/heatclust/libheatclust.so" ] ||
  { echo "libheatclust.so is not in the subproject's binary folder"; exit 1; }
[ ! -e "$build/libheatclust.so" ] || { echo "libheatclust.so landed in the parent's folder"; exit 1; }
tests=$(cd "$build" && ctest -N | awk '/Total Tests:/ {print $3}')
[ "$tests" = 0 ] || { echo "a subproject registered $tests tests"; exit 1; }
cmake --install "$build" --prefix "$work/prefix" >/dev/null
[ ! -e "$work/prefix" ] || { echo "a subproject installed files:"; find "$work/prefix"; exit 1; }
echo "heatclust works as a subproject"
