#!/usr/bin/env bash
# Checks `omv-pdf round` on the engraved fixtures with every feature on: the
# run succeeds, qpdf --check passes, the input is a byte prefix of the
# output, pdfinfo counts the same pages, a second run gives the same bytes,
# and at 100 dpi in grey the output differs from the input only close to the
# input's ink. On the notehead fixture the noteheads are blended, its
# dashed line renders exactly as before, and no number of the new content
# has more than four decimals.
#
#   check-rounding.sh OMV_PDF FIXTURES_FOLDER WORK_FOLDER
set -uo pipefail
omv="$1"
fixtures="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../../support/test-fonts.sh" "$work/fonts"
failures=0
settings=(--set roundStrokes=true --set lineBulgePct=40 --set bulgeRandomPct=50 --set bulgeSeed=3 --set smoothStemOnHead=true)

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

for tool in qpdf pdfinfo pdftoppm cmp; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

# Every pixel that changed by more than anti-aliasing must lie within
# RADIUS pixels of a pixel that had ink in the input.
near_ink() {
    /usr/bin/python3 - "$1" "$2" <<'PY'
import sys

RADIUS, INK, CHANGE = 4, 200, 48

def pgm(path):
    data = open(path, "rb").read()
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos + 1:]

w, h, before = pgm(sys.argv[1])
w2, h2, after = pgm(sys.argv[2])
if (w, h) != (w2, h2):
    sys.exit("the page size changed")
# The input's ink grown by RADIUS: a running window along rows, then columns.
ink = [1 if v < INK else 0 for v in before]
def grow(cells, count, stride, lines, step):
    out = [0] * len(cells)
    for line in range(lines):
        base = line * step
        total = 0
        for i in range(count + RADIUS):
            if i < count:
                total += cells[base + i * stride]
            if i - 2 * RADIUS - 1 >= 0:
                total -= cells[base + (i - 2 * RADIUS - 1) * stride]
            j = i - RADIUS
            if 0 <= j < count:
                out[base + j * stride] = 1 if total else 0
    return out
near = grow(grow(ink, w, 1, h, w), h, w, w, 1)
far = [i for i in range(w * h) if abs(before[i] - after[i]) > CHANGE and not near[i]]
if far:
    i = far[0]
    sys.exit("%d pixels changed away from the ink, the first at (%d, %d)" % (len(far), i % w, i // w))
PY
}

for file in two-staves.pdf three-pages.pdf reel.pdf waltz.pdf rounding.pdf noteheads.pdf; do
    in="$fixtures/$file" out="$work/$file"
    "$omv" round "${settings[@]}" "$in" "$out" > "$work/$file.counters" || { fail "$file" "round failed"; continue; }
    qpdf --check "$out" > "$work/$file.check" 2>&1 || fail "$file" "qpdf --check: $(tail -n3 "$work/$file.check")"
    cmp -s -n "$(stat -c %s "$in")" "$in" "$out" || fail "$file" "the input is not a prefix of the output"
    before="$(pdfinfo "$in" | awk '/^Pages:/ { print $2 }')"
    after="$(pdfinfo "$out" | awk '/^Pages:/ { print $2 }')"
    [ "$before" = "$after" ] || fail "$file" "pdfinfo counts $after pages, not $before"
    "$omv" round "${settings[@]}" "$in" "$work/again-$file" > /dev/null
    cmp -s "$out" "$work/again-$file" || fail "$file" "a second run gave other bytes"
    grep -qx "pagesRewritten: $before" "$work/$file.counters" || fail "$file" "not every page rewritten: $(tr '\n' ' ' < "$work/$file.counters")"

    mkdir -p "$work/before" "$work/after"
    pdftoppm -r 100 -gray "$in" "$work/before/$file" && pdftoppm -r 100 -gray "$out" "$work/after/$file" || fail "$file" "pdftoppm failed"
    for page in "$work/before/$file"*.pgm; do
        [ -e "$page" ] || { fail "$file" "no page rendered"; break; }
        message="$(near_ink "$page" "$work/after/$(basename "$page")" 2>&1)" || fail "$file" "$(basename "$page"): $message"
    done
done

# The noteheads of the embedded font are blended; the new numbers are
# short; and the dashed line (y 170 pt of 200, x 20 to 280) keeps its
# dashes where no setting asks for round caps.
notes="$work/noteheads.pdf.counters"
grep -q "^blendedNoteheads: [1-9]" "$notes" || fail noteheads.pdf "no notehead blended: $(tr '\n' ' ' < "$notes")"
"$omv" round --set lineBulgePct=40 "$fixtures/noteheads.pdf" "$work/dashed.pdf" > /dev/null || fail noteheads.pdf "round failed"
pdftoppm -r 300 -gray -x 75 -y 690 -W 1100 -H 40 "$fixtures/noteheads.pdf" "$work/dash-before" \
    && pdftoppm -r 300 -gray -x 75 -y 690 -W 1100 -H 40 "$work/dashed.pdf" "$work/dash-after" || fail noteheads.pdf "pdftoppm failed"
cmp -s "$work/dash-before-1.pgm" "$work/dash-after-1.pgm" || fail noteheads.pdf "the dashed line renders differently"
"$omv" content "$work/noteheads.pdf" 1 | grep -Eq '[0-9]\.[0-9]{5}' && fail noteheads.pdf "a number with more than four decimals"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every fixture rounded and checked"
