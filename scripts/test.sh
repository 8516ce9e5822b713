#!/usr/bin/env bash
# Builds everything and runs every test suite: the core natively (with
# sanitizers), the fuzz target over its corpus, then the Windows build under
# Wine (platform tests and the real program end to end) on a display and a
# Wine prefix of its own, which are stopped again however the run ends.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ensure_packages
cd "$ZORVIK_ROOT"
jobs=$(nproc)

echo "== core, native"
cmake --preset native >/dev/null
cmake --build --preset native -j"$jobs"
ctest --preset native -j"$jobs"

echo "== fuzzing the text parsers and the import file"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j"$jobs"
fuzz_work=$(mktemp -d)
cleanup() {
  stop_wineserver
  [ -n "${ZORVIK_XVFB_PID:-}" ] && kill "$ZORVIK_XVFB_PID" 2>/dev/null || true
  rm -rf "$fuzz_work"
}
trap cleanup EXIT
# New inputs go to scratch folders, so the committed corpora stay as they are.
for run in text:20 settings_file:15; do
  fuzzer=${run%%:*}
  mkdir -p "$fuzz_work/$fuzzer"
  build/fuzz/fuzz/${fuzzer}_fuzzer -max_total_time=${run##*:} -rss_limit_mb=1024 -print_final_stats=0 \
    "$fuzz_work/$fuzzer" "fuzz/corpus/$fuzzer" 2>"$fuzz_work.log" || { tail -50 "$fuzz_work.log"; exit 1; }
done
rm -f "$fuzz_work.log"

echo "== Windows build with clang (a second compiler, warnings as errors)"
cmake --preset windows-clang >/dev/null
cmake --build --preset windows-clang -j"$jobs"

echo "== Windows build, tests under Wine"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"
start_xvfb 2560x1600
prepare_prefix
set_dpi 96
ctest --preset windows -j"$jobs"

echo "== every window at 150 % and 200 % scale"
for dpi in 144 192; do
  set_dpi "$dpi"
  wine build/windows/tests/e2e/e2e_tests.exe --gtest_filter='*AtThisDpi*' >"build/windows/dpi-$dpi.log" 2>&1 \
    || { set_dpi 96; cat "build/windows/dpi-$dpi.log"; exit 1; }
done
set_dpi 96
echo "Screenshots: $ZORVIK_ROOT/build/windows/screenshots"
