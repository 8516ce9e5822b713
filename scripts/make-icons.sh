#!/usr/bin/env bash
# Draws the program's icons: a clock face, blue for the program itself, green
# for monitoring on, grey with a red bar for off. The program's own icon holds
# every size Explorer and the dialogs ask for; the tray icons hold the sizes a
# notification area asks for at 100 % to 300 % scale, each in two variants: a
# light rim that keeps the face apart from a dark taskbar, and a dark rim for
# a light one. The countdown's buttons carry a green tick ("now") and a red
# cross ("cancel") at the small-icon sizes of 100 % to 200 % scale. Run by
# hand when the design changes; the .ico files are committed.
set -euo pipefail
out=$(cd "$(dirname "$0")/../src/app/res" && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT

draw() {  # file rim-colour face-colour ring-colour bar-colour|"" size...
  local file=$1 rim=$2 face=$3 ring=$4 bar=$5 s files=()
  shift 5
  for s in "$@"; do
    local w=$(( s > 24 ? s / 16 : 1 ))
    local c=$(( s / 2 )) r=$(( s / 2 - w ))
    local args=(-size "${s}x${s}" xc:none
      -stroke none -fill "$rim" -draw "circle $c,$c $c,0"
      -stroke "$ring" -strokewidth "$w" -fill "$face"
      -draw "circle $c,$c $c,$(( c - r + w / 2 + w ))"
      -stroke white -strokewidth "$(( w + (s >= 32 ? 1 : 0) ))"
      -draw "line $c,$c $c,$(( c - r * 6 / 10 ))"
      -draw "line $c,$c $(( c + r * 45 / 100 )),$c")
    if [ -n "$bar" ]; then
      args+=(-stroke "$bar" -strokewidth "$(( w * 2 + 1 ))" -draw "line $(( s / 6 )),$(( s * 5 / 6 )) $(( s * 5 / 6 )),$(( s / 6 ))")
    fi
    convert "${args[@]}" "$tmp/$s.png"
    files+=("$tmp/$s.png")
  done
  convert "${files[@]}" "$out/$file.ico"
  rm -f "${files[@]}"
}

light_rim='#f4f6f8' dark_rim='#2b2f35'
draw main "$light_rim" '#1f6fd1' '#0b3d7a' '' 16 20 24 32 40 48 64 256
for theme in dark light; do
  rim=$light_rim
  [ "$theme" = light ] && rim=$dark_rim
  draw "tray-start-$theme" "$rim" '#1f6fd1' '#0b3d7a' '' 16 20 24 32 48
  draw "tray-on-$theme" "$rim" '#1e9e4a' '#0d5c28' '' 16 20 24 32 48
  draw "tray-off-$theme" "$rim" '#8a8f96' '#4d5157' '#d83030' 16 20 24 32 48
done

glyph() {  # file colour "x,y x,y ..." (a path on a 16-pixel grid, "|" starts another) size...
  local file=$1 colour=$2 path=$3 s files=()
  shift 3
  for s in "$@"; do
    local mvg="stroke $colour stroke-width $(( s / 8 + 1 )) stroke-linecap round stroke-linejoin round fill none"
    local part point
    IFS='|' read -ra parts <<<"$path"
    for part in "${parts[@]}"; do
      mvg+=" polyline"
      for point in $part; do
        mvg+=" $(( ${point%,*} * s / 16 )),$(( ${point#*,} * s / 16 ))"
      done
    done
    convert -size "${s}x${s}" xc:none -draw "$mvg" "$tmp/$s.png"
    files+=("$tmp/$s.png")
  done
  convert "${files[@]}" "$out/$file.ico"
  rm -f "${files[@]}"
}

glyph run-now '#1e9e4a' '3,8 7,12 13,4' 16 20 24 32
glyph cancel '#d83030' '4,4 12,12|12,4 4,12' 16 20 24 32
