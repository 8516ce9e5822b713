#!/usr/bin/env bash
# Compiles the help pages into Zorvik.CHM. The sources are UTF-8; the help
# viewer reads a Chinese CHM in code page 936, so the pages are converted on
# the way. Usage: build-chm.sh <staging folder> <output file>
set -euo pipefail
src=$(cd "$(dirname "$0")" && pwd)
stage=$1 out=$2
rm -rf "$stage" && mkdir -p "$stage"
for f in "$src"/*.html "$src"/*.hhc "$src"/*.hhp "$src"/*.css; do
  sed 's/charset=utf-8/charset=gb2312/' "$f" | iconv -f utf-8 -t gbk > "$stage/$(basename "$f")"
done
(cd "$stage" && chmcmd --no-html-scan Zorvik.hhp >/dev/null)
cp "$stage/Zorvik.CHM" "$out"
