#!/usr/bin/env bash
# Renders each of Omvelle's PDF fixtures before and after rounding, page by
# page, as PNG files with the input on the left and the result on the
# right, for a person to look at the corners: the project's own scores and
# those engraved by MuseScore, LilyPond and abcm2ps (fixtures/engraved/).
#
#   scripts/omv-round-preview.sh [OUT_FOLDER] [--set PROPERTY=VALUE]...
#
# OUT_FOLDER defaults to build/omv-preview; the settings are those of
# `omv-pdf round` (the state tree's defaults when none are given). Needs
# the build (build/tests/tools/omv/omv-pdf) and pdftoppm.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
out="$root/build/omv-preview"
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
    out="$1"
    shift
fi
omv="$root/build/tests/tools/omv/omv-pdf"
[ -x "$omv" ] || { echo "build first: $omv is missing" >&2; exit 1; }
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
. "$root/tests/support/test-fonts.sh" "$work/fonts"

for fixture in two-staves three-pages reel waltz rounding noteheads \
    engraved/demo-Reunion engraved/Fugue_1-Bravura engraved/Dynamic_Strings-Gonville engraved/lilypond-piano engraved/abcm2ps-accordion; do
    in="$root/tests/tools/omv/fixtures/$fixture.pdf"
    name="${fixture##*/}"
    "$omv" round "$@" "$in" "$work/$name.pdf" > "$out/$name-counters.txt"
    pdftoppm -r 150 "$in" "$work/$name-before"
    pdftoppm -r 150 "$work/$name.pdf" "$work/$name-after"
    for before in "$work/$name-before"*.ppm; do
        page="${before##*-before-}"
        /usr/bin/python3 - "$before" "$work/$name-after-$page" "$out/$name-${page%.ppm}.png" <<'PY'
import struct
import sys
import zlib

def ppm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    return int(fields[1]), int(fields[2]), data[pos + 1:]

(w, h, left), (w2, h2, right) = ppm(sys.argv[1]), ppm(sys.argv[2])
gap = 12
width, height = w + gap + w2, max(h, h2)
rows = bytearray()
for y in range(height):
    rows.append(0)
    rows += left[y * w * 3:(y + 1) * w * 3] if y < h else b"\xff" * w * 3
    rows += b"\x80" * gap * 3
    rows += right[y * w2 * 3:(y + 1) * w2 * 3] if y < h2 else b"\xff" * w2 * 3

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

with open(sys.argv[3], "wb") as f:
    f.write(b"\x89PNG\r\n\x1a\n")
    f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
    f.write(chunk(b"IDAT", zlib.compress(bytes(rows), 6)))
    f.write(chunk(b"IEND", b""))
PY
    done
done
echo "side-by-side pages in $out"
