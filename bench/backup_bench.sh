#!/usr/bin/env bash
# Mirror backup against Wine's xcopy on a generated tree (about 5,000 files in
# 200 folders, some 300 MB), under the build's own Wine prefix. Prints the
# times and the ratios (below 1: faster than xcopy). Arguments: files folders.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
cd "$ZORVIK_ROOT"
cmake --preset windows >/dev/null
cmake --build --preset windows -j2 --target backup_bench >/dev/null
work="$ZORVIK_ROOT/build/bench-backup"
rm -rf "$work"
trap 'stop_wineserver; rm -rf "$work"' EXIT
prepare_prefix
start_wineserver
wine build/windows/bin/backup_bench.exe "Z:${work//\//\\}" "${1:-5000}" "${2:-200}" </dev/null 2>/dev/null
