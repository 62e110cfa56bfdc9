#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_interpreter.sh python|r [--needs MODULE,...] SCRIPT ARGS...
# Runs a test script with Debian's interpreter (/usr/bin/python3, or
# Rscript), or exits 77 (skipped) naming the Debian package that is missing:
# the interpreter, or one of the Python modules after --needs.
set -u
kind=$1
shift
needs=""
if [ "${1:-}" = "--needs" ]; then
  needs=$2
  shift 2
fi
case "$kind" in
  python)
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
    ;;
  r)
    if ! command -v Rscript >/dev/null 2>&1; then
      echo "SKIP: Rscript is missing (Debian package r-base-core)"
      exit 77
    fi
    exec Rscript --vanilla "$@"
    ;;
esac
echo "unknown interpreter: $kind"
exit 2
