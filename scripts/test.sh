#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds everything and runs the whole test suite: formatting, clang-tidy on
# the library's sources, every unit and host test under CTest (the C hosts
# and the fuzz corpus also under valgrind), the Agl differential test and
# the corpus with the portable vector kernels, then the suite again under
# AddressSanitizer and UndefinedBehaviorSanitizer, the concurrency test
# under ThreadSanitizer, and every fuzz target for a bounded time.
#
#   bash scripts/test.sh          everything (what CI runs)
#   bash scripts/test.sh quick    the plain build and its tests only
#
# As root, installs the Debian packages the tests need when they are
# missing; otherwise it names them, and only the tests that need them are
# skipped. HEATCLUST_FUZZ_SECONDS sets each fuzz target's time (default 30),
# HEATCLUST_JOBS the parallel jobs (default: every core).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
mode=${1:-full}

ensure_packages cmake g++ make libgtest-dev libbenchmark-dev clang clang-tidy clang-format \
  libclang-rt-14-dev valgrind python3-numpy python3-scipy python3-fastcluster r-base-core
# The command-line tool, its picture test, and the installation test.
ensure_packages nlohmann-json3-dev libcli11-dev librsvg2-bin pkg-config python3-setuptools python3-pip
# The tool's PNG and PDF backends, and the picture tests that open them.
ensure_packages libcairo2-dev libpango1.0-dev libpng-dev fonts-dejavu-core poppler-utils python3-pil
# The tool's input formats: a workbook written by openpyxl, converted by xlsx2csv.
ensure_packages python3-openpyxl xlsx2csv
# The tool's tree exports read back by R's ape; its colour tables checked against matplotlib's.
ensure_packages r-cran-ape python3-matplotlib
# The CDT/GTR/ATR export opened in Java TreeView on a virtual screen.
ensure_packages treeview xvfb imagemagick
# The shared table of bad inputs read by the R runner.
ensure_packages r-cran-jsonlite
# The interactive page: zlib for its values, and its tests in headless
# Chromium through playwright-core from npm (Debian's npm only where none is
# installed: it conflicts with other Node.js packages).
ensure_packages zlib1g-dev chromium python3-pil
command -v npm >/dev/null || ensure_packages nodejs npm
if command -v npm >/dev/null && [ ! -d tests/page/node_modules/playwright-core ]; then
  (cd tests/page && npm ci --no-audit --no-fund --loglevel=error) ||
    echo "npm ci failed in tests/page: the page tests will be skipped"
fi
# The distributed build (libheatclust_mpi, heatclust-mpi) and its tests under mpirun.
ensure_packages libopenmpi-dev openmpi-bin
# The Python package's cluster(), heatmap() and wheel; the R package's tests.
ensure_packages python3-pandas python3-matplotlib python3-build python3-venv python3-wheel \
  r-cran-testthat r-cran-pheatmap python3-anndata
# The Debian packages made with CPack (dpkg-shlibdeps for their dependencies; file for CPack).
ensure_packages dpkg-dev file

jobs=${HEATCLUST_JOBS:-$(nproc)}

stage() { printf '\n== %s\n' "$*"; }

stage "build"
# run.sh configures the same tree without tests; switch them back on.
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_WERROR=ON -DHEATCLUST_BUILD_TESTS=ON \
  -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
cmake --build build -j "$jobs"

stage "clang-format"
git ls-files -- '*.cc' '*.h' '*.c' | xargs clang-format --dry-run --Werror

stage "clang-tidy"
# The library's folders, as the build reads them; the header filter matches
# them by absolute path, which is how clang-tidy names the headers. Its own
# errors stay visible; only its per-file "N warnings generated." count is
# dropped.
mapfile -t library_dirs < <(grep -v -e '^#' -e '^$' cmake/library_folders.txt)
root=$(printf '%s' "$PWD" | sed 's/[][\\.*^$+?(){}|]/\\&/g')
header_filter="^$root/($(IFS='|'; echo "${library_dirs[*]}"))/"
find "${library_dirs[@]}" -name '*.cc' -print0 |
  xargs -0 -n 1 -P "$jobs" clang-tidy -p build --quiet --header-filter="$header_filter" \
    2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)

stage "tests"
(cd build && ctest --output-on-failure -j "$jobs")

stage "distributed build (MPI)"
# Optional, and only where MPI is installed: its own tree, so that the
# default build never sees MPI; only the distributed targets and their
# tests are built there.
if command -v mpicxx >/dev/null && command -v mpirun >/dev/null; then
  cmake -S . -B build-mpi -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_WERROR=ON \
    -DHEATCLUST_BUILD_TESTS=ON -DHEATCLUST_MPI=ON -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null
  cmake --build build-mpi -j "$jobs" --target heatclust_mpi heatclust_mpi_tool heatclust_cli \
    distributed_hclust_test distributed_agl_test cluster_rows_mpi_fuzzer_replay \
    agl_distances_mpi_fuzzer_replay
  find distributed -name '*.cc' -print0 |
    xargs -0 -n 1 -P "$jobs" clang-tidy -p build-mpi --quiet \
      --header-filter="^$root/distributed/" 2> >(grep -v '^[0-9]* warnings\? generated\.$' >&2)
  (cd build-mpi && ctest --output-on-failure -j "$jobs" -L mpi)
else
  echo "MPI is missing (Debian packages libopenmpi-dev, openmpi-bin): skipped"
fi

[ "$mode" = quick ] && exit 0

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export TSAN_OPTIONS=halt_on_error=1

stage "portable kernels"
# This machine's vector kernels are what the other stages run; here the
# portable ones run end to end, in the tests labelled "kernels": the fast
# Agl against the literal one, and the fuzz corpus.
cmake -S . -B build-portable -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_WERROR=ON \
  -DHEATCLUST_PORTABLE_KERNELS=ON >/dev/null
cmake --build build-portable -j "$jobs" --target kernel_tests >/dev/null
(cd build-portable && ctest --output-on-failure -j "$jobs" -L '^kernels$')

stage "tests under AddressSanitizer + UndefinedBehaviorSanitizer"
# GCC's undefined-behaviour set leaves out real-to-integer overflow; add it.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug \
  -DHEATCLUST_SANITIZE=address,undefined,float-cast-overflow >/dev/null
cmake --build build-asan -j "$jobs" >/dev/null
(cd build-asan && ctest --output-on-failure -j "$jobs" -LE '^interpreter$')
# Python and R are not instrumented: the runtimes go first by preloading,
# and their interpreters' own leaks at exit are not the library's.
(cd build-asan && ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 \
  LD_PRELOAD="$(gcc -print-file-name=libasan.so) $(gcc -print-file-name=libubsan.so)" \
  ctest --output-on-failure -j "$jobs" -L '^interpreter$')
# The clusterings on ranks, 1 to 4 of them (about 20 s on two cores).
# Open MPI's own allocations left at exit are not the library's: no leak
# check here.
if command -v mpicxx >/dev/null && command -v mpirun >/dev/null; then
  cmake -S . -B build-asan-mpi -DCMAKE_BUILD_TYPE=Debug -DHEATCLUST_MPI=ON \
    -DHEATCLUST_SANITIZE=address,undefined,float-cast-overflow >/dev/null
  cmake --build build-asan-mpi -j "$jobs" --target distributed_hclust_test \
    distributed_agl_test >/dev/null
  (cd build-asan-mpi && ASAN_OPTIONS=halt_on_error=1:detect_leaks=0 \
    ctest --output-on-failure -R '^distributed_(hclust|agl)_[1-4]_ranks$')
fi

stage "concurrency under ThreadSanitizer"
cmake -S . -B build-tsan -DCMAKE_BUILD_TYPE=Debug -DHEATCLUST_SANITIZE=thread \
  >/dev/null
cmake --build build-tsan -j "$jobs" --target concurrency_test >/dev/null
(cd build-tsan && ctest --output-on-failure -R '^concurrency_test$')

stage "fuzzing"
# With MPI installed, the distributed entries' targets come along.
fuzz_mpi=OFF
if command -v mpicxx >/dev/null && command -v mpirun >/dev/null; then fuzz_mpi=ON; fi
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=Release -DHEATCLUST_FUZZ=ON \
  -DHEATCLUST_SANITIZE=address,undefined -DHEATCLUST_BUILD_TESTS=OFF \
  -DHEATCLUST_MPI="$fuzz_mpi" >/dev/null
cmake --build build-fuzz -j "$jobs" >/dev/null
bash scripts/fuzz.sh "${HEATCLUST_FUZZ_SECONDS:-30}"

printf '\nall stages passed\n'
