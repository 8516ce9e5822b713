#!/usr/bin/env bash
# Builds Zorvik, the baseline tray program and the side-by-side driver for
# Windows and runs them under Wine on a display and prefix of their own.
# Prints, each as the median of interleaved rounds with its spread: start-up
# time to the tray icon and private memory at idle, against the baseline
# tray program; one scan over 1,000 stored tasks, against bare reads of the
# same values; and the size of the shipped Zorvik.exe. The machine's load is
# printed before and after, as the figures depend on it.
# Arguments: [memory rounds] [start-up rounds] [scan rounds].
# Leaves Zorvik's store key filled with the 1,000 benchmark tasks of this
# prefix (build/bench-windows/wineprefix), nothing else.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../scripts/lib.sh"
ensure_packages
cd "$ZORVIK_ROOT"
memory_rounds=${1:-9}
build=build/bench-windows
cmake -S . -B "$build" --toolchain cmake/mingw-w64.cmake -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j2 --target Zorvik tray_baseline side_by_side >/dev/null
export WINEPREFIX=$ZORVIK_ROOT/$build/wineprefix
trap 'stop_wineserver; [ -n "${ZORVIK_XVFB_PID:-}" ] && kill "$ZORVIK_XVFB_PID" 2>/dev/null || true' EXIT
start_xvfb
prepare_prefix
start_wineserver
echo "load before: $(uptime)"
wine "$build/bench/wine/side_by_side.exe" "$(winepath -w "$build/bin/Zorvik.exe")" \
  "$(winepath -w "$build/bench/wine/tray_baseline.exe")" "${2:-21}" "${3:-41}" 2>/dev/null

# Private memory (clean and dirty private pages, Linux's view of the Wine
# process) three seconds after each program started, when it sits idle, and
# the part of it that is the program's own image: Linux counts a file's pages
# as private while one process maps them, where Windows counts image pages as
# shared and leaves them out of a program's private bytes. Prints "total image".
private_kib() {  # exe
  wine "$1" >/dev/null 2>&1 &
  local pid=$! code=0
  sleep 3
  if [ ! -e "/proc/$pid/smaps" ]; then
    wait "$pid" || code=$?
    echo "$(basename "$1") ended before it was measured, with exit code $code" >&2
    return 1
  fi
  awk -v exe="$(basename "$1")" '
    /^[0-9a-f]+-[0-9a-f]+ / { own = index($0, exe) > 0 }
    /^Private_(Clean|Dirty):/ { total += $2; if (own) image += $2 }
    END { print total, image }' "/proc/$pid/smaps"
  # Wine ends only the thread that takes a SIGTERM; a program left running
  # would greet the next start with its "already running" box.
  kill -KILL "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}
zorvik_kib=() base_kib=() zorvik_rest=() base_rest=()
measure() {  # exe total-array rest-array
  local total image
  read -r total image < <(private_kib "$1") || exit 1
  eval "$2+=($total)"
  eval "$3+=($((total - image)))"
}
for ((round = 0; round < memory_rounds; round++)); do
  # Each side first in turn, as in the timed rounds.
  if ((round % 2 == 0)); then
    measure "$build/bin/Zorvik.exe" zorvik_kib zorvik_rest
    measure "$build/bench/wine/tray_baseline.exe" base_kib base_rest
  else
    measure "$build/bench/wine/tray_baseline.exe" base_kib base_rest
    measure "$build/bin/Zorvik.exe" zorvik_kib zorvik_rest
  fi
done
# Median, quartiles and range of a list of numbers, one a line.
spread() {
  sort -n | awk '{ v[NR] = $1 }
    function q(p,  at, lo) { at = 1 + p * (NR - 1); lo = int(at); return v[lo] + (v[lo + (lo < NR)] - v[lo]) * (at - lo) }
    END { printf fmt " (quartiles " fmt "-" fmt ", range " fmt "-" fmt ")", q(0.5), q(0.25), q(0.75), v[1], v[NR] }' fmt="$1"
}
report_memory() {  # title zorvik-array base-array
  local -n z=$2 b=$3
  local z_median b_median
  z_median=$(printf '%s\n' "${z[@]}" | spread %d | cut -d' ' -f1)
  b_median=$(printf '%s\n' "${b[@]}" | spread %d | cut -d' ' -f1)
  echo "$1, KiB, median of $memory_rounds interleaved rounds:"
  echo "  Zorvik     $(printf '%s\n' "${z[@]}" | spread %d)"
  echo "  baseline   $(printf '%s\n' "${b[@]}" | spread %d)"
  echo "  ratio      $(awk -v z="$z_median" -v b="$b_median" 'BEGIN { printf "%.2f", z / b }') (round by round: $(
    for i in "${!z[@]}"; do awk -v z="${z[$i]}" -v b="${b[$i]}" 'BEGIN { print z / b }'; done | spread %.2f))"
}
report_memory "private memory at idle" zorvik_kib base_kib
report_memory "the same without each program's own exe image" zorvik_rest base_rest
size=$(stat -c %s "$build/bin/Zorvik.exe")
echo "Zorvik.exe: $size bytes ($(awk -v s="$size" 'BEGIN { printf "%.2f MiB", s / 1048576 }'))," \
  "imports $(x86_64-w64-mingw32-objdump -p "$build/bin/Zorvik.exe" | awk '/DLL Name/ { printf "%s ", $3 }')"
echo "load after: $(uptime)"
