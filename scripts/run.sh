#!/usr/bin/env bash
# Builds the program and starts it under Wine, in a Wine virtual desktop so
# that its tray icon can be seen and clicked. Without a display it runs on a
# virtual one for a few seconds and saves a screenshot of the desktop.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
ensure_packages
cd "$ZORVIK_ROOT"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$(nproc)" --target Zorvik

# The program's tasks live in this prefix's registry; it is kept outside the
# build tree so that a clean build does not lose them.
export WINEPREFIX=${ZORVIK_WINEPREFIX:-$HOME/.zorvik/wineprefix}
exe=build/windows/bin/Zorvik.exe

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  prepare_prefix
  echo "Zorvik runs in the Wine desktop window; use its tray icon (bottom right) to end it."
  wine "$exe" >/dev/null 2>&1
else
  start_xvfb
  trap 'wineserver -k >/dev/null 2>&1 || true; kill "$ZORVIK_XVFB_PID" 2>/dev/null || true' EXIT
  prepare_prefix
  wine "$exe" >/dev/null 2>&1 &
  sleep 8
  mkdir -p build/screenshots
  shot="$ZORVIK_ROOT/build/screenshots/run-desktop.png"
  import -window root "$shot"
  echo "No display: Zorvik ran on a virtual display ($DISPLAY). Screenshot of its desktop: $shot"
fi
