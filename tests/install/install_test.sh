#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# install_test.sh BUILD_DIR SOURCE_DIR
# Installs the built tree under a temporary prefix, checks that only public
# headers came along and that each compiles on its own, then builds the
# tiny C consumer against it twice, with find_package and with pkg-config, and
# runs both, runs the installed tool, and uses the installed library from
# the Python package, which has none of its own.
set -euo pipefail
build=$1
source=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
libdir=$(dirname "$(find "$prefix" -name 'libheatclust.so' | head -n 1)")
for file in "$libdir/libheatclust.so" "$prefix/include/heatclust/interface/heatclust.h" \
  "$prefix/include/heatclust/interface/export.h" "$prefix/include/heatclust/views/matrix2d.h" \
  "$libdir/pkgconfig/heatclust.pc" "$libdir/cmake/heatclust/heatclustConfig.cmake"; do
  [ -e "$file" ] || { echo "not installed: $file"; exit 1; }
done
# The SONAME link is what the loader looks for.
soname=$(objdump -p "$libdir/libheatclust.so" | awk '/SONAME/ {print $2}')
[ -e "$libdir/$soname" ] || { echo "SONAME link $soname missing"; exit 1; }

echo "== installed headers"
# Only public headers: the internals cannot be linked against from outside.
internal=$(find "$prefix/include/heatclust" -path '*/internal*')
[ -z "$internal" ] || { printf 'internal headers installed:\n%s\n' "$internal"; exit 1; }
# Each header compiles on its own with only the installed tree on the
# include path: C++ for all, and C too for the plain interface.
includedir=$prefix/include/heatclust
headers=$(cd "$includedir" && find . -name '*.h' | sed 's|^\./||' | sort)
for header in $headers; do
  printf '#include "%s"\n' "$header" >"$work/header.cc"
  c++ -std=c++17 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$includedir" "$work/header.cc" ||
    { echo "$header does not compile on its own as C++"; exit 1; }
done
printf '#include "interface/heatclust.h"\n' >"$work/header.c"
cc -std=c99 -fsyntax-only -Wall -Wextra -Wpedantic -Werror -I"$includedir" "$work/header.c" ||
  { echo "interface/heatclust.h does not compile on its own as C"; exit 1; }
echo "$(echo "$headers" | wc -w) headers compile on their own"

echo "== find_package(heatclust)"
cmake -S "$source/tests/install/consumer" -B "$work/cmake-build" \
  -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake-build" >/dev/null
"$work/cmake-build/consumer"

echo "== pkg-config heatclust"
if command -v pkg-config >/dev/null; then
  export PKG_CONFIG_PATH=$libdir/pkgconfig
  # shellcheck disable=SC2046
  cc -o "$work/pc-consumer" "$source/tests/install/consumer/consumer.c" \
    $(pkg-config --cflags --libs heatclust) -Wl,-rpath,"$libdir"
  "$work/pc-consumer"
else
  echo "pkg-config missing (Debian package pkg-config): skipped"
fi

if [ -x "$prefix/bin/heatclust" ]; then
  echo "== installed command-line tool"
  "$prefix/bin/heatclust" -q -o "$work/usarrests.svg" "$source/data/usarrests.csv"
  [ -s "$work/usarrests.svg" ]
  echo "installed heatclust tool works"
fi

if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  echo "== Python package on the installed library"
  # The package with no library of its own and no build tree beside it
  # falls back to the system's libheatclust.so.0, here the installed one.
  mkdir "$work/site"
  cp -r "$source/python/heatclust" "$work/site/"
  (cd "$work" && env -u HEATCLUST_LIBRARY PYTHONPATH=$work/site LD_LIBRARY_PATH=$libdir \
    /usr/bin/python3 -c 'import heatclust, numpy as np
assert heatclust._library.library()._name.endswith("libheatclust.so.0")
r = heatclust.agl(np.array([[0.0, 0], [10, 0], [1, 0]]), method="average")
assert r.height.tolist() == [1.0, 9.5, 10.5], r.height
print("the Python package works on the installed library")')
fi
