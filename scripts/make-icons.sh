#!/usr/bin/env bash
# Draws the three tray icons (clock face; green for monitoring on, grey with
# a red bar for off) at every size Windows asks for. A light rim around the
# dark ring keeps the face apart from dark and light taskbars alike. Run by hand when the
# design changes; the .ico files are committed.
set -euo pipefail
out=$(cd "$(dirname "$0")/../src/app/res" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

draw() {  # name face-colour ring-colour [bar]
  local name=$1 face=$2 ring=$3 bar=${4:-} s files=()
  for s in 16 20 24 32 40 48 64 256; do
    local w=$(( s > 24 ? s / 16 : 1 ))
    local c=$(( s / 2 )) r=$(( s / 2 - w ))
    local args=(-size "${s}x${s}" xc:none
      -stroke none -fill '#f4f6f8' -draw "circle $c,$c $c,0"
      -stroke "$ring" -strokewidth "$w" -fill "$face"
      -draw "circle $c,$c $c,$(( c - r + w / 2 + w ))"
      -stroke white -strokewidth "$(( w + (s >= 32 ? 1 : 0) ))"
      -draw "line $c,$c $c,$(( c - r * 6 / 10 ))"
      -draw "line $c,$c $(( c + r * 45 / 100 )),$c")
    if [ -n "$bar" ]; then
      args+=(-stroke "$bar" -strokewidth "$(( w * 2 + 1 ))" -draw "line $(( s / 6 )),$(( s * 5 / 6 )) $(( s * 5 / 6 )),$(( s / 6 ))")
    fi
    convert "${args[@]}" "$tmp/$name-$s.png"
    files+=("$tmp/$name-$s.png")
  done
  convert "${files[@]}" "$out/$name.ico"
}

draw main '#1f6fd1' '#0b3d7a'
draw enashut '#1e9e4a' '#0d5c28'
draw disshut '#8a8f96' '#4d5157' '#d83030'
