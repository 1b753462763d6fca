#!/usr/bin/env bash
# Checks that `omv-pdf round` draws a few engraved fixtures as it drew them
# before its reader, writer and compression were made leaner: each page of
# the rounded file, with the default settings, renders (pdftoppm, 100 dpi,
# grey, under the project's fonts: reel.pdf names Times-Bold without
# embedding it) to the very pixels recorded in fixtures/rounded-renders.md5; and
# the rounding gives the same bytes on one thread and on eight. A change to
# the rounding that means to draw otherwise records the new renders with
# --record, and says why in its commit.
#
#   check-renders.sh OMV_PDF FIXTURES_FOLDER WORK_FOLDER [--record]
set -uo pipefail
omv="$1"
fixtures="$2"
work="$3"
record="${4:-}"
recorded="$fixtures/rounded-renders.md5"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../../support/test-fonts.sh" "$work/fonts"
failures=0

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

for tool in pdftoppm md5sum cmp; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

for file in waltz.pdf reel.pdf three-pages.pdf two-staves.pdf; do
    name="${file%.pdf}"
    "$omv" round --threads 1 "$fixtures/$file" "$work/$name.pdf" > /dev/null || { fail "$name" "round failed"; continue; }
    if [ "$record" != "--record" ]; then
        "$omv" round --threads 8 "$fixtures/$file" "$work/$name-8.pdf" > /dev/null || fail "$name" "round on 8 threads failed"
        cmp -s "$work/$name.pdf" "$work/$name-8.pdf" || fail "$name" "one thread and eight give other bytes"
    fi
    pdftoppm -r 100 -gray "$work/$name.pdf" "$work/$name" || fail "$name" "pdftoppm failed"
done

(cd "$work" && md5sum -- *.pgm) > "$work/renders.md5"
if [ "$record" = "--record" ]; then
    cp "$work/renders.md5" "$recorded"
    echo "recorded $(wc -l < "$recorded") renders in $recorded"
    exit 0
fi
[ -s "$work/renders.md5" ] || fail renders "no page rendered"
diff <(sort -k2 "$recorded") <(sort -k2 "$work/renders.md5") > "$work/renders.diff" ||
    fail renders "pages drawn otherwise than recorded: $(grep '^>' "$work/renders.diff" | awk '{ print $3 }' | tr '\n' ' ')"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every page drawn as recorded"
