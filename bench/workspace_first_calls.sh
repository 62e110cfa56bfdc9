#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# workspace_first_calls.sh BUILD [N M CALLS PAUSE]: every call's time, first and
# repeats, with and without a workspace, each configuration in a fresh
# process (docs/measurements.md has the figures). Defaults: 20,000 x 20,
# 4 calls, 1 and 8 threads, average linkage (two-way code 1,
# ClusterDistances code 4), no pause between calls.
set -euo pipefail
build=${1:?build folder}
n=${2:-20000}
m=${3:-20}
calls=${4:-4}
pause=${5:-0}
# The order of the runs: the first process touches memory that no process
# has used for a while, the later ones reuse the pages it has just freed.
modes=${MODES:-plain workspace}
program="$build"/bench/workspace_benchmark
echo "transparent huge pages: $(cat /sys/kernel/mm/transparent_hugepage/enabled 2>/dev/null || echo unknown)"
for threads in 1 8; do
  for mode in $modes; do
    "$program" agl "$mode" "$n" "$m" 1 "$threads" "$calls" "$pause"
  done
  for mode in $modes; do
    "$program" cluster "$mode" "$n" "$m" 4 "$threads" "$calls" "$pause"
  done
done
