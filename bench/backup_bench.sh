#!/usr/bin/env bash
# Mirror backup against Wine's xcopy on a generated tree (about 5,000 files in
# 200 folders, some 300 MB), under the build's own Wine prefix: the first
# copy against `xcopy /S /Y`, and a pass with nothing changed against
# `xcopy /D /S /Y`, in interleaved rounds on a settled disk. Prints the
# medians with their spread and the ratios (below 1: faster than xcopy), and
# the machine's load before and after. Arguments: files folders rounds.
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
echo "load before: $(uptime)"
wine build/windows/bin/backup_bench.exe "Z:${work//\//\\}" "${1:-5000}" "${2:-200}" "${3:-9}" </dev/null 2>/dev/null
echo "load after: $(uptime)"
