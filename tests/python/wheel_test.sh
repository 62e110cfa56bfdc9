#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wheel_test.sh SOURCE_DIR: builds the wheel offline from a copy of the
# source tree with Debian's python3-build (the build compiles the library
# with CMake), installs it into a fresh virtual environment that sees the
# system's numpy, scipy, pandas and matplotlib, and runs the package's tests
# there with no environment variable pointing at a library or a source tree.
# Exits 77 (skipped) when a Debian package it needs is missing.
set -euo pipefail
source=$1
for module in build venv numpy scipy pandas matplotlib setuptools wheel; do
  if ! /usr/bin/python3 -c "import $module" 2>/dev/null; then
    echo "SKIP: Python module $module is missing (Debian package python3-$module)"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The copy keeps the developer's tree free of the build's leftovers.
mkdir "$work/src"
(cd "$source" && tar --exclude='./build*' --exclude=./.git --exclude='./python/build' \
  --exclude='*.egg-info' -cf - .) | tar -xf - -C "$work/src"
/usr/bin/python3 -m build --no-isolation --wheel --outdir "$work/dist" "$work/src/python" \
  >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
wheel=$(ls "$work"/dist/heatclust-*.whl)
echo "built $(basename "$wheel")"

/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index "$wheel"
rm -rf "$work/src/python/heatclust"  # nothing may be imported from the tree

cd "$work"
export -n PYTHONPATH HEATCLUST_LIBRARY 2>/dev/null || true
unset PYTHONPATH HEATCLUST_LIBRARY
"$work/venv/bin/python" - <<'PY'
import pathlib, sys, heatclust
package = pathlib.Path(heatclust.__file__).parent
assert str(package).startswith(sys.prefix), package
library = heatclust._library.library()._name
assert library == str(package / "libheatclust.so"), library
print("imports from", package, "with the bundled library")
PY
for test in test_heatclust.py test_cluster.py test_heatmap.py test_one_dimension.py; do
  MPLBACKEND=Agg "$work/venv/bin/python" "$work/src/tests/python/$test"
done
echo "wheel installed into a fresh virtual environment and passed the package's tests"
