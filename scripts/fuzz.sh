#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# fuzz.sh SECONDS [TARGET...]: runs each fuzz target of build-fuzz/ for
# SECONDS on its committed corpus, two at a time. New inputs go to a
# scratch folder; a crash leaves its input in build-fuzz/crashes/ and fails.
# A long campaign: bash scripts/fuzz.sh 3600 agl_fuzzer
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for f in build-fuzz/fuzz/*_fuzzer; do targets+=("$(basename "$f")"); done
fi
mkdir -p build-fuzz/crashes
run_one() {
  local target=$1 seconds=$2
  local scratch
  scratch=$(mktemp -d)
  local environment=()
  case $target in
    # The distributed entries' targets start a one-rank MPI job, which
    # must be allowed as root, keeps to shared memory, and leaves Open
    # MPI's own allocations behind at exit (each input's leaks are still
    # checked).
    *_mpi_fuzzer)
      environment=(OMPI_ALLOW_RUN_AS_ROOT=1 OMPI_ALLOW_RUN_AS_ROOT_CONFIRM=1
        OMPI_MCA_btl=self,vader "ASAN_OPTIONS=${ASAN_OPTIONS:-}:leak_check_at_exit=0") ;;
  esac
  if env "${environment[@]}" build-fuzz/fuzz/"$target" -max_total_time="$seconds" \
    -max_len=4096 -timeout=10 \
    -artifact_prefix=build-fuzz/crashes/"$target"- "$scratch" fuzz/corpus/"$target" \
    >build-fuzz/"$target".log 2>&1; then
    echo "$target: $(grep -o 'Done [0-9]* runs in [0-9]* second' build-fuzz/"$target".log), no crash"
    rm -rf "$scratch"
  else
    echo "$target: FAILED, see build-fuzz/$target.log and build-fuzz/crashes/"
    tail -20 build-fuzz/"$target".log
    rm -rf "$scratch"
    return 1
  fi
}
export -f run_one
printf '%s\n' "${targets[@]}" | xargs -P 2 -I{} bash -c 'run_one "$@"' _ {} "$seconds"
