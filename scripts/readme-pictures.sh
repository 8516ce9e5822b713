#!/usr/bin/env bash
# Copies the window pictures the end-to-end tests took at 100 % scale into
# docs/images for the README, small and without metadata. Run after
# scripts/test.sh when a window changes; the PNGs are committed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
shots=$root/build/windows/screenshots
mkdir -p "$root/docs/images"
for pair in tray-menu:tray-menu countdown-96dpi:countdown reminder-96dpi:reminder about-box-96dpi:about-box \
            settings-dialog:settings-dialog task-editor-backup-folder:task-editor history:history \
            warn-ahead-balloon:warn-ahead-balloon; do
  from=${pair%%:*} to=${pair#*:}
  # A balloon is shown with the corner of the screen it comes from.
  crop=()
  [ "$to" = warn-ahead-balloon ] && crop=(-gravity SouthEast -crop 340x120+0+0 +repage)
  if [ -f "$shots/$from.png" ]; then
    convert "$shots/$from.png" "${crop[@]}" -strip -colors 128 "PNG8:$root/docs/images/$to.png"
  else
    echo "missing $shots/$from.png" >&2
  fi
done
