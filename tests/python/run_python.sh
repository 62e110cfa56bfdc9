#!/usr/bin/env bash
# run_python.sh [--needs MODULE,...] SCRIPT ARGS...
# Runs a test script with Debian's Python, or exits 77 (skipped) naming what
# is missing.
set -u
needs=""
if [ "${1:-}" = "--needs" ]; then
  needs=$2
  shift 2
fi
if [ ! -x /usr/bin/python3 ]; then
  echo "SKIP: /usr/bin/python3 is missing (Debian package python3)"
  exit 77
fi
for module in ${needs//,/ }; do
  if ! /usr/bin/python3 -c "import $module" 2>/dev/null; then
    echo "SKIP: Python module $module is missing (Debian package python3-$module)"
    exit 77
  fi
done
exec /usr/bin/python3 "$@"
