#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# package_deb.sh [BUILD_DIR]: builds the library and the tool for /usr and
# makes the Debian packages libheatclust0, libheatclust-dev and heatclust
# with CPack (Debian packages dpkg-dev and fakeroot; the tool needs what
# docs/install.md's table lists). They land in BUILD_DIR/packages (default
# build-deb/packages); install them with
#   sudo apt install ./build-deb/packages/*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-deb}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DHEATCLUST_BUILD_TESTS=OFF -DHEATCLUST_BUILD_BENCHMARKS=OFF -DHEATCLUST_BUILD_TOOL=ON >/dev/null
cmake --build "$build" -j "${HEATCLUST_JOBS:-$(nproc)}"
rm -f "$build"/packages/*.deb
(cd "$build" && cpack -G DEB)
ls "$build"/packages/*.deb
