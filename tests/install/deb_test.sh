#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# deb_test.sh SOURCE_DIR: the Debian packages as apt users get them. Makes
# them with scripts/package_deb.sh, checks their names, contents and
# dependencies, unpacks them with dpkg -x into a folder that stands for a
# clean root, and from there runs the tool, builds and runs a C program
# with `pkg-config --cflags --libs heatclust`, and uses the unpacked
# library from the Python package (which then has none of its own) and
# from the R package installed with HEATCLUST_SYSTEM_LIBRARY=yes. Exits 77
# (skipped) without dpkg-dev, file or pkg-config.
set -euo pipefail
source=$1
for tool in dpkg-deb dpkg-shlibdeps file pkg-config cc; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (Debian packages dpkg-dev, file, pkg-config, gcc)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
version=$(sed -n 's/^project(heatclust VERSION \([0-9.]*\).*/\1/p' "$source/CMakeLists.txt")

bash "$source/scripts/package_deb.sh" "$work/build" >"$work/package.log" 2>&1 ||
  { cat "$work/package.log"; exit 1; }
packages=$work/build/packages
arch=$(dpkg --print-architecture)
for name in libheatclust0 libheatclust-dev heatclust; do
  deb=$packages/${name}_$version-1_$arch.deb
  [ -f "$deb" ] || { echo "no package $(basename "$deb"):"; ls "$packages"; exit 1; }
  [ "$(dpkg-deb -f "$deb" Package)" = "$name" ]
  dpkg-deb -c "$deb" | grep -q "/usr/share/doc/$name/copyright$" ||
    { echo "$name has no copyright file"; exit 1; }
  dpkg-deb -x "$deb" "$work/root"
done
for name in libheatclust-dev heatclust; do
  depends=$(dpkg-deb -f "$packages/${name}_$version-1_$arch.deb" Depends)
  grep -q "libheatclust0 (= $version-1)" <<<"$depends" ||
    { echo "$name does not depend on libheatclust0 (= $version-1): $depends"; exit 1; }
done
echo "made libheatclust0, libheatclust-dev and heatclust $version-1 with their dependencies"

root=$work/root
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || gcc -print-multiarch)
libdir=$root/usr/lib/$multiarch
for file in "$libdir/libheatclust.so.0" "$libdir/libheatclust.so" "$libdir/pkgconfig/heatclust.pc" \
  "$libdir/cmake/heatclust/heatclustConfig.cmake" "$root/usr/include/heatclust/interface/heatclust.h" \
  "$root/usr/bin/heatclust"; do
  [ -e "$file" ] || { echo "not in the packages: ${file#"$root"}"; exit 1; }
done

# loads_packaged_library FILE: FILE's libheatclust.so.0 is the unpacked one.
loads_packaged_library() {
  local loaded
  loaded=$(ldd "$1" | awk '$1 == "libheatclust.so.0" {print $3}')
  [ -n "$loaded" ] && [ "$(realpath "$loaded")" = "$(realpath "$libdir/libheatclust.so.0")" ] ||
    { ldd "$1"; echo "$1 does not load the packaged library"; return 1; }
}
# The tool finds the unpacked library through its RPATH, not the system's.
loads_packaged_library "$root/usr/bin/heatclust"
"$root/usr/bin/heatclust" -q --row-k 4 -o "$work/usarrests.png" "$source/data/usarrests.csv"
[ "$(head -c 4 "$work/usarrests.png" | od -An -c | tr -d ' ')" = '211PNG' ]
echo "the packaged tool ($("$root/usr/bin/heatclust" --version)) draws a PNG"

export PKG_CONFIG_PATH=$libdir/pkgconfig LD_LIBRARY_PATH=$libdir
[ "$(pkg-config --modversion heatclust)" = "$version" ]
# shellcheck disable=SC2046
cc -std=c99 -Wall -Werror -o "$work/consumer" "$source/tests/install/consumer/consumer.c" \
  $(pkg-config --cflags --libs heatclust)
"$work/consumer"
echo "a C program built with pkg-config --cflags --libs heatclust runs"

if /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
  # Two levels down, where no build/ folder sits beside it.
  mkdir -p "$work/python/site"
  cp -r "$source/python/heatclust" "$work/python/site/"
  (cd "$work" && env -u HEATCLUST_LIBRARY PYTHONPATH=$work/python/site /usr/bin/python3 -c '
import sys, heatclust, numpy as np
assert heatclust._library.library()._name.endswith("libheatclust.so.0")
r = heatclust.agl(np.array([[0.0, 0], [10, 0], [1, 0]]), method="average")
assert r.height.tolist() == [1.0, 9.5, 10.5], r.height
print("the Python package without a library of its own uses the packaged one")')
fi

if command -v R >/dev/null 2>&1; then
  bash "$source/r/build_package.sh" "$work" >"$work/r-build.log" 2>&1 ||
    { cat "$work/r-build.log"; exit 1; }
  mkdir "$work/library"
  HEATCLUST_SYSTEM_LIBRARY=yes R CMD INSTALL -l "$work/library" "$work"/heatclust_*.tar.gz \
    >"$work/r-install.log" 2>&1 || { cat "$work/r-install.log"; exit 1; }
  grep -q "linking the system's libheatclust $version" "$work/r-install.log"
  loads_packaged_library "$work/library/heatclust/libs/heatclust.so"
  R_LIBS=$work/library Rscript -e '
library(heatclust)
d <- dist(USArrests)
stopifnot(identical(heatclust_hclust(d, "complete")$merge, hclust(d, "complete")$merge))
cat("the R package installed with HEATCLUST_SYSTEM_LIBRARY=yes uses the packaged library\n")'
fi
