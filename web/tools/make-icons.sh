#!/bin/sh
# Draws the application mark (a white "Т" on a dark-blue rounded square) and writes the browser favicon and the
# desktop host's window icons. The letter is drawn as two bars rather than typeset, so the result does not depend
# on the fonts installed. Metadata (timestamps) is left out so that a re-run gives byte-identical files.
# Needs ImageMagick 6 (`convert`). Run from anywhere: paths are relative to this script.
set -eu

here=$(cd "$(dirname "$0")" && pwd)
web="$here/.."
icons="$web/../host/icons"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Master at 1024 px; every size is scaled down from it for clean anti-aliased edges.
convert -size 1024x1024 xc:none \
  -fill '#2c5aa0' -draw 'roundrectangle 0,0 1023,1023 200,200' \
  -fill '#1d3a6e' -draw 'roundrectangle 40,40 983,983 165,165' \
  -fill '#ffffff' -draw 'rectangle 232,232 791,372' -draw 'rectangle 441,232 582,812' \
  "$work/master.png"

write() {
  convert "$work/master.png" -filter Lanczos -resize "$1x$1" -depth 8 -strip \
    -define png:exclude-chunks=date,time -define png:color-type=6 "$2"
}

mkdir -p "$web/public" "$icons"
write 32 "$web/public/favicon.png"
write 32 "$icons/32x32.png"
write 128 "$icons/128x128.png"
write 256 "$icons/128x128@2x.png"
