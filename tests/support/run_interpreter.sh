#!/usr/bin/env bash
# run_host_test.sh python|r SCRIPT LIBRARY
# Runs a host test with Debian's interpreter, or exits 77 (skipped) with the
# name of the missing package when the interpreter or a module is absent.
set -u
kind=$1
script=$2
lib=$3
case "$kind" in
  python)
    if ! /usr/bin/python3 -c 'import numpy' 2>/dev/null; then
      echo "SKIP: /usr/bin/python3 with numpy is missing (Debian package python3-numpy)"
      exit 77
    fi
    exec /usr/bin/python3 "$script" "$lib"
    ;;
  r)
    if ! command -v Rscript >/dev/null 2>&1; then
      echo "SKIP: Rscript is missing (Debian package r-base-core)"
      exit 77
    fi
    exec Rscript --vanilla "$script" "$lib"
    ;;
esac
echo "unknown host kind: $kind"
exit 2
