#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# run_python.sh [--needs MODULE,...] SCRIPT ARGS...: the Python case of
# tests/support/run_interpreter.sh, under the name that cli_test calls.
exec "$(dirname "$0")/../support/run_interpreter.sh" python "$@"
