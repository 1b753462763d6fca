#!/usr/bin/env bash
# Rounds 100 real distinct pages (fixtures/make-real-pages.sh) on the
# calling thread alone, on two threads and on sixteen: the same bytes each
# time, and the rounded file, which holds the input and its update, within
# 2.2 times the input's size.
#
#   check-real-pages.sh OMV_PDF WORK_FOLDER
set -uo pipefail
omv="$1"
work="$2"
here="$(cd "$(dirname "$0")" && pwd)"
rm -rf "$work"
mkdir -p "$work"
failures=0
fail() {
    echo "FAIL $1"
    failures=$((failures + 1))
}

"$here/fixtures/make-real-pages.sh" "$work/pages.pdf" 100 || { echo "FAIL: the pages could not be made"; exit 1; }
for threads in 0 2 16; do
    "$omv" round --threads "$threads" "$work/pages.pdf" "$work/rounded-$threads.pdf" > "$work/rounded-$threads.txt" ||
        fail "round on $threads threads: $(tail -3 "$work/rounded-$threads.txt")"
done
grep -q "pagesRewritten: 100" "$work/rounded-0.txt" || fail "not every page rewritten: $(cat "$work/rounded-0.txt")"
for threads in 2 16; do
    cmp -s "$work/rounded-0.pdf" "$work/rounded-$threads.pdf" || fail "$threads threads wrote other bytes than one"
done
input=$(stat -c %s "$work/pages.pdf")
output=$(stat -c %s "$work/rounded-0.pdf")
echo "input $input bytes, rounded $output"
((output * 10 <= input * 22)) || fail "the rounded file is more than 2.2 times its input"

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "100 real pages rounded to the same bytes on any thread count, within 2.2 times their size"
