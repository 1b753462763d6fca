#!/usr/bin/env bash
# The rounded file beside its input: every engraved fixture (the engravers'
# scores of engraved/ and scores/, the project's own LilyPond and abcm2ps
# pieces) and 400 real distinct pages (fixtures/make-real-pages.sh) rounded
# with the default settings within twice the input's size, and with smooth
# stems within three times; the 400 pages the same bytes on the calling
# thread alone, on two threads and on sixteen, under both settings. The
# rounded file holds the input and its update, so twice the input is an
# update as large as the file. Sizes are the same on every machine.
#
#   check-output-size.sh OMV_PDF FIXTURES_FOLDER WORK_FOLDER
set -uo pipefail
omv="$1"
fixtures="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

# Fails unless OUT is within TIMES (in tenths) of IN.
within() {
    local what="$1" in="$2" out="$3" tenths="$4" a b
    a=$(stat -c %s "$in")
    b=$(stat -c %s "$out")
    echo "$what: $(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.3f", b / a }') times $a bytes"
    ((b * 10 <= a * tenths)) || fail "$what: $b bytes, more than $tenths tenths of its input's $a"
}

rounded() {
    local in="$1" out="$2"
    shift 2
    "$omv" round "$@" "$in" "$out" > "$out.txt" || fail "$(basename "$in") $*: $(tail -3 "$out.txt")"
}

for in in "$fixtures"/engraved/*.pdf "$fixtures"/scores/*.pdf "$fixtures"/lily-*.pdf "$fixtures"/abc-grace.pdf "$fixtures"/bench-score.pdf \
          "$fixtures"/two-staves.pdf "$fixtures"/three-pages.pdf "$fixtures"/rounding.pdf "$fixtures"/waltz.pdf "$fixtures"/reel.pdf; do
    name="$(basename "$in" .pdf)"
    rounded "$in" "$work/$name-default.pdf"
    within "$name" "$in" "$work/$name-default.pdf" 20
    rounded "$in" "$work/$name-smooth.pdf" --set smoothStemOnHead=true
    within "$name with smooth stems" "$in" "$work/$name-smooth.pdf" 30
done

"$fixtures/make-real-pages.sh" "$work/pages.pdf" 400 || { echo "FAIL: the pages could not be made"; exit 1; }
for setting in default smooth; do
    set_args=()
    [ "$setting" = smooth ] && set_args=(--set smoothStemOnHead=true)
    for threads in 0 2 16; do
        rounded "$work/pages.pdf" "$work/pages-$setting-$threads.pdf" --threads "$threads" "${set_args[@]}"
    done
    grep -q "pagesRewritten: 400" "$work/pages-$setting-0.pdf.txt" || fail "$setting: not every page rewritten"
    for threads in 2 16; do
        cmp -s "$work/pages-$setting-0.pdf" "$work/pages-$setting-$threads.pdf" || fail "$setting: $threads threads wrote other bytes than one"
    done
done
within "400 real pages" "$work/pages.pdf" "$work/pages-default-0.pdf" 20
within "400 real pages with smooth stems" "$work/pages.pdf" "$work/pages-smooth-0.pdf" 30

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every engraved fixture and 400 real pages within twice their size (three times with smooth stems), the same bytes on any thread count"
