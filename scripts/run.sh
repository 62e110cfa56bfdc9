#!/usr/bin/env bash
# Builds the library and its example host, then clusters the bundled data
# set (US arrests by state) and prints the merges and both leaf orders.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake g++ make
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target agl_example >/dev/null
exec build/agl_example data/usarrests.csv "$@"
