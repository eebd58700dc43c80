#!/usr/bin/env bash
# Makes the packaging icons from one source image, icons/source.png: a
# 1024 x 1024 black square with "Pavo" in near-white, drawn here from the
# DejaVu Sans Bold font so that the source itself can be remade.
#
# Each icon is the source scaled down with a box filter: every pixel is the
# average of a square block of the source, so the lettering of the 32 x 32
# icon stays within rows 11 to 20 and columns 5 to 26, and every pixel stays a
# grey. Needs ImageMagick 6 and python3.
#
#   tools/make_icons.sh [--keep-source]
set -euo pipefail
cd "$(dirname "$0")/.."

font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
text_level=0.95 # near-white: 242 of 255
out=icons
mkdir -p "$out"
png_options=(-strip -define png:exclude-chunks=date,time -define png:color-type=6 -define png:bit-depth=8)

if [[ ${1:-} != --keep-source ]]; then
  # The lettering is drawn large, trimmed to its ink and fitted to the box of
  # the 32 x 32 grid's columns 5..26 and rows 11..20, i.e. 704 x 320 pixels at
  # (160, 352) in the source.
  convert -size 4000x1400 xc:black -font "$font" -pointsize 1000 -fill white \
    -gravity center -annotate +0+0 'Pavo' -trim +repage -resize '704x320!' \
    -evaluate multiply "$text_level" "$out/.lettering.png"
  convert -size 1024x1024 xc:black "$out/.lettering.png" -geometry +160+352 -composite \
    -colorspace Gray -alpha off -strip -define png:exclude-chunks=date,time "$out/source.png"
  rm -f "$out/.lettering.png"
fi

scaled() { # size output
  convert "$out/source.png" -filter box -resize "$1x$1" -colorspace Gray -type TrueColorAlpha -alpha opaque \
    "${png_options[@]}" "PNG32:$2"
}
scaled 32 "$out/32x32.png"
scaled 128 "$out/128x128.png"
scaled 256 "$out/128x128@2x.png"
scaled 16 "$out/.16.png"
scaled 48 "$out/.48.png"

convert "$out/.16.png" "$out/32x32.png" "$out/.48.png" "$out/128x128@2x.png" "$out/icon.ico"

# icns: the type code and big-endian length of the file, then one block per
# image (type code, length including the 8-byte header, PNG data).
python3 - "$out" <<'PY'
import struct, sys
out = sys.argv[1]
blocks = [(b"icp5", "32x32.png"), (b"ic07", "128x128.png"), (b"ic08", "128x128@2x.png"), (b"ic13", "128x128@2x.png")]
body = b"".join(kind + struct.pack(">I", 8 + len(data)) + data
                for kind, data in ((k, open(f"{out}/{name}", "rb").read()) for k, name in blocks))
with open(f"{out}/icon.icns", "wb") as f:
    f.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PY
rm -f "$out/.16.png" "$out/.48.png"
