#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# wheel_test.sh SOURCE_DIR: the Python package as pip users get it. From a
# copy of the tree, `python3 -m build --no-isolation` makes the sdist and
# then the wheel from the unpacked sdist alone (what pip does with an
# sdist from an index); the wheel is installed into a fresh virtual
# environment that sees Debian's numpy, scipy, pandas and matplotlib, and
# with the tree deleted and no environment variable pointing anywhere it
# clusters a DataFrame, draws a figure, passes the package's tests and runs
# the console command `heatclust`. Then the sdist is built again with no
# working compiler, and python/ alone with no sources: both must fail with
# a message saying why, and leave no wheel. Exits 77 (skipped) when a
# Debian package it needs is missing.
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
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

# The copy keeps the developer's tree free of the build's leftovers.
mkdir "$work/src"
(cd "$source" && tar --exclude='./build*' --exclude=./.git --exclude='./python/build' \
  --exclude='*.egg-info' --exclude=node_modules -cf - .) | tar -xf - -C "$work/src"
/usr/bin/python3 -m build --no-isolation --outdir "$work/dist" "$work/src/python" \
  >"$work/build.log" 2>&1 || { cat "$work/build.log"; exit 1; }
sdist=$(ls "$work"/dist/heatclust-*.tar.gz)
wheel=$(ls "$work"/dist/heatclust-*.whl)
platform=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_platform().replace("-", "_").replace(".", "_"))')
case $(basename "$wheel") in
  heatclust-*-py3-none-"$platform".whl) echo "built $(basename "$sdist") and $(basename "$wheel")" ;;
  *) echo "the wheel is not tagged py3-none-$platform: $(basename "$wheel")"; exit 1 ;;
esac
listing=$(tar -tzf "$sdist")
grep -q '/native/interface/heatclust.h$' <<<"$listing" ||
  { echo "the sdist carries no library sources"; exit 1; }

/usr/bin/python3 -m venv --system-site-packages "$work/venv"
"$work/venv/bin/pip" install --quiet --no-index "$wheel"
# The package's tests and the data they read, in the layout they expect.
mkdir -p "$work/run/tests/python" "$work/run/data"
cp "$source"/tests/python/test_*.py "$work/run/tests/python/"
cp -r "$source/tests/data" "$work/run/tests/"
cp "$source/data/usarrests.csv" "$work/run/"
cp "$source/data/usarrests.csv" "$work/run/data/"
rm -rf "$work/src"  # nothing may come from the tree

cd "$work/run"
unset PYTHONPATH HEATCLUST_LIBRARY
export MPLBACKEND=Agg
"$work/venv/bin/python" - <<'PY'
import pathlib, sys
import pandas as pd
import heatclust

package = pathlib.Path(heatclust.__file__).parent
assert str(package).startswith(sys.prefix), package
library = heatclust._library.library()._name
assert library == str(package / "lib" / "libheatclust.so.0"), library
df = pd.read_csv("usarrests.csv", index_col=0)
result = heatclust.cluster(df, row_k=4)
assert sorted(result.rows.leaf_labels()) == sorted(df.index)
assert result.rows.membership.nunique() == 4, result.rows.membership
heatclust.heatmap(df, z_score=1, row_k=4).savefig("usarrests.png", dpi=50)
assert pathlib.Path("usarrests.png").read_bytes()[:8] == b"\x89PNG\r\n\x1a\n"
print("imports from", package, "with the bundled library; clusters and draws")
PY
for test in tests/python/test_*.py; do
  "$work/venv/bin/python" "$test" >"$work/test.log" 2>&1 || { cat "$work/test.log"; exit 1; }
done
echo "the package's tests pass in the virtual environment"

version=$("$work/venv/bin/heatclust" --version)
[[ $version == "heatclust "* ]] || { echo "heatclust --version said: $version"; exit 1; }
"$work/venv/bin/heatclust" -q --row-k 4 -o usarrests.svg usarrests.csv
"$work/venv/bin/heatclust" -q -o usarrests.html usarrests.csv
grep -q '<svg' usarrests.svg && grep -q '<html' usarrests.html
set +e
"$work/venv/bin/heatclust" -q -o x.svg missing.csv 2>/dev/null
status=$?
set -e
[ "$status" = 2 ] || { echo "heatclust on a missing input exited $status, not 2"; exit 1; }
echo "the console command heatclust ($version) draws SVG and the page, and passes on its status"

# A machine without a compiler: the wheel's build from the sdist must stop.
mkdir "$work/nocc"
tar -xzf "$sdist" -C "$work/nocc"
if CC=/bin/false CXX=/bin/false /usr/bin/python3 -m build --no-isolation --wheel \
  --outdir "$work/nocc/dist" "$work/nocc"/heatclust-* >"$work/nocc.log" 2>&1; then
  echo "a build with no working compiler succeeded"; exit 1
fi
grep -q 'heatclust: configuring the library.s build with CMake (a C and C++17 compiler' \
  "$work/nocc.log" || { cat "$work/nocc.log"; echo "no clear message"; exit 1; }
if ls "$work/nocc/dist"/*.whl >/dev/null 2>&1; then echo "a wheel was left"; exit 1; fi
# python/ copied on its own has nothing to compile.
mkdir "$work/alone"
tar -xzf "$sdist" -C "$work/alone" --exclude='*/native'
if /usr/bin/python3 -m build --no-isolation --wheel --outdir "$work/alone/dist" \
  "$work/alone"/heatclust-* >"$work/alone.log" 2>&1; then
  echo "a build without the C++ sources succeeded"; exit 1
fi
grep -q "heatclust: the library's C++ sources are missing" "$work/alone.log" ||
  { cat "$work/alone.log"; echo "no clear message"; exit 1; }
echo "without a compiler, or without the sources, the build stops and says why"
