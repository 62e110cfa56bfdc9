#!/usr/bin/env bash
# run_r.sh INTERFACE LIBRARY SCRIPT: runs SCRIPT with Rscript, or exits 77
# (skipped) when R is missing.
set -u
if ! command -v Rscript >/dev/null 2>&1; then
  echo "SKIP: Rscript is missing (Debian package r-base-core)"
  exit 77
fi
exec Rscript --vanilla "$3" "$1" "$2"
