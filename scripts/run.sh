#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the library and the heatclust command-line tool, then draws the
# clustered heat map of the bundled data set (US arrests by state, 1973):
# states and variables clustered under average linkage on column z-scores,
# the states cut into 4 clusters and the variables into 2. Prints where the
# SVG was written; extra arguments go to heatclust (e.g. -m ward).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
ensure_packages cmake g++ make nlohmann-json3-dev libcli11-dev zlib1g-dev
ensure_packages pkg-config libcairo2-dev libpango1.0-dev fonts-dejavu-core
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_BUILD_TESTS=OFF >/dev/null
cmake --build build -j "$(nproc)" --target heatclust_cli >/dev/null
# The tool refuses an option given twice, so an argument given here
# replaces the default of the same option (bash scripts/run.sh -o map.png).
given() {
  local arg name
  for arg in "${extra[@]}"; do
    for name in "$@"; do
      [ "$arg" = "$name" ] || [ "${arg%%=*}" = "$name" ] && return 0
    done
  done
  return 1
}
extra=("$@")
defaults=()
given --scale -s || defaults+=(--scale column)
given --row-k --row-cut || defaults+=(--row-k 4)
given --col-k --col-cut || defaults+=(--col-k 2)
given --json || defaults+=(--json build/usarrests.json)
given --csv || defaults+=(--csv build/usarrests-ordered.csv)
output=build/usarrests.svg
given -o --output || defaults+=(-o "$output")
build/heatclust "${defaults[@]}" "$@" data/usarrests.csv
