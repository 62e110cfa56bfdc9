#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The library's dynamic symbol table, demangled, must be exactly the export
# list: nothing listed may be missing, nothing of the library's own extra.
# Instantiations of standard containers and run-time type records may be
# exported or not, so they are left out of the comparison.
set -euo pipefail
lib=$1
list=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

grep -v -e '^#' -e '^[[:space:]]*$' "$list" | sed 's/[[:space:]]*$//' | sort -u >"$tmp/expected"
nm -D --defined-only "$lib" | sed -E 's/^[0-9a-fA-F]* [A-Za-z] //; s/@.*$//' | c++filt |
  grep -v -E '^(std::|__gnu_cxx::|typeinfo |typeinfo name |vtable |VTT |construction vtable |guard variable )' |
  grep -v -E '^(_init|_fini|_edata|_end|__bss_start)$' | sort -u >"$tmp/actual"

if ! diff -u "$tmp/expected" "$tmp/actual" >"$tmp/diff"; then
  echo "export list and dynamic symbol table differ (- listed only, + exported only):"
  cat "$tmp/diff"
  exit 1
fi
echo "exports match: $(wc -l <"$tmp/expected") symbols"
