#!/usr/bin/env bash
# Builds Zorvik, the baseline tray program and the side-by-side driver for
# Windows and runs them under Wine on a display and prefix of their own.
# Prints start-up time, private memory and scan cost with their ratios.
# Leaves Zorvik's store key filled with the 1,000 benchmark tasks of this
# prefix (build/bench-windows/wineprefix), nothing else.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
ensure_packages
cd "$ZORVIK_ROOT"
build=build/bench-windows
cmake -S . -B "$build" --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target Zorvik tray_baseline side_by_side >/dev/null
export WINEPREFIX=$ZORVIK_ROOT/$build/wineprefix
trap 'stop_wineserver; [ -n "${ZORVIK_XVFB_PID:-}" ] && kill "$ZORVIK_XVFB_PID" 2>/dev/null || true' EXIT
start_xvfb
prepare_prefix
start_wineserver
wine "$build/bench/wine/side_by_side.exe" "$(winepath -w "$build/bin/Zorvik.exe")" \
  "$(winepath -w "$build/bench/wine/tray_baseline.exe")" 2>/dev/null

# Private memory (clean and dirty private pages, Linux's view of the Wine
# process) two seconds after each program started.
private_kib() {  # exe
  wine "$1" >/dev/null 2>&1 &
  local pid=$!
  sleep 3
  awk '/^Private_(Clean|Dirty):/ { sum += $2 } END { print sum }' "/proc/$pid/smaps_rollup"
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
zorvik_kib=$(private_kib "$build/bin/Zorvik.exe")
base_kib=$(private_kib "$build/bench/wine/tray_baseline.exe")
awk -v z="$zorvik_kib" -v b="$base_kib" \
  'BEGIN { printf "private memory after start, KiB: Zorvik %d, baseline %d, ratio %.2f\n", z, b, z / b }'
