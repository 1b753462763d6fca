#!/usr/bin/env bash
# Checks omv-pdf against qpdf and poppler on every PDF fixture: the page
# count pdfinfo gives; the refusals of what cannot be rewritten; and for a
# rewrite, that qpdf --check passes, the input is a byte prefix of the
# output, the new trailer's Prev is the input's startxref (a standalone
# table, without Prev, when the input had none), and every page renders
# pixel-identical at 72 dpi.
#
#   check-fixtures.sh OMV_PDF FIXTURES_FOLDER WORK_FOLDER
set -uo pipefail
omv="$1"
fixtures="$2"
work="$3"
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

last_startxref() { tail -c 64 "$1" | tr '\r' '\n' | grep -a -A1 '^startxref' | tail -n1; }
last_trailer() { tr '\r' '\n' < "$1" | grep -a '^<<\|trailer' | tail -n1; }

refused() {
    local file="$1" sentence="$2" out
    out="$("$omv" info "$fixtures/$file")" && fail "$file" "was not refused"
    [ "$out" = "$sentence" ] || fail "$file" "refused with '$out', not '$sentence'"
}

# Sets info to omv-pdf's info, after checking its page count against pdfinfo's.
info=""
counted() {
    local file="$1" pages
    pages="$(pdfinfo "$fixtures/$file" 2>/dev/null | awk '/^Pages:/ { print $2 }')"
    info="$("$omv" info "$fixtures/$file")" || { fail "$file" "info: $info"; return 1; }
    grep -qx "pages: $pages" <<< "$info" || fail "$file" "page count: '$info', pdfinfo says $pages"
}

rewritten() {
    local file="$1" in="$fixtures/$1" out="$work/$1"
    local expected
    counted "$file" || return

    "$omv" rewrite "$in" "$out" > "$work/$file.notes" || { fail "$file" "rewrite failed"; return; }
    [ -s "$work/$file.notes" ] && fail "$file" "pages left unchanged: $(cat "$work/$file.notes")"
    qpdf --check "$out" > "$work/$file.check" 2>&1 || fail "$file" "qpdf --check: $(tail -n3 "$work/$file.check")"
    cmp -s -n "$(stat -c %s "$in")" "$in" "$out" || fail "$file" "the input is not a prefix of the output"

    local trailer
    trailer="$(tail -c 400 "$out" | tr '\r' '\n' | grep -a -A1 '^trailer' | tail -n1)"
    if grep -qx "xref: complete" <<< "$info"; then
        expected="$(last_startxref "$in")"
        grep -q "/Prev $expected >>" <<< "$trailer" || fail "$file" "trailer '$trailer' does not end in /Prev $expected"
    else
        grep -q "/Prev" <<< "$trailer" && fail "$file" "a standalone update names a Prev: $trailer"
        grep -aq "^0 [0-9]*$" < <(tail -c +"$(stat -c %s "$in")" "$out") || fail "$file" "the new table does not start at object 0"
    fi

    mkdir -p "$work/before" "$work/after"
    pdftoppm -r 72 "$in" "$work/before/$file" && pdftoppm -r 72 "$out" "$work/after/$file" || fail "$file" "pdftoppm failed"
    for page in "$work/before/$file"*.ppm; do
        [ -e "$page" ] || { fail "$file" "no page rendered"; break; }
        cmp -s "$page" "$work/after/$(basename "$page")" || fail "$file" "$(basename "$page") renders differently"
    done
}

for tool in qpdf pdfinfo pdftoppm cmp; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

for file in two-staves.pdf three-pages.pdf reel.pdf waltz.pdf qpdf-uncompressed.pdf no-xref-table.pdf \
            handmade-inline-image.pdf handmade-multiple-contents.pdf; do
    rewritten "$file"
done

refused qpdf-object-streams.pdf "This PDF uses a compressed cross-reference stream (PDF 1.5 or later), which is not supported."
refused qpdf-encrypted.pdf "Encrypted PDFs are not supported."

# A damaged stream, and one that inflates past the bound (in bounded memory:
# a 1 GiB address space would not hold its 260 MiB many times over), leave
# their page as it was, with the reason.
for case in "handmade-corrupt-flate.pdf" "handmade-flate-bomb.pdf"; do
    counted "$case"
    # The address sanitizer reserves terabytes of address space up front, so
    # under it the bound is its own allocator's report, not an address limit.
    if [ -n "${ASAN_OPTIONS:-}" ]; then cap=unlimited; else cap=1048576; fi
    notes="$( (ulimit -v "$cap"; "$omv" rewrite "$fixtures/$case" "$work/$case") )" || fail "$case" "rewrite failed"
    [ "$notes" = "page 1 left unchanged: corrupt Flate data" ] || fail "$case" "notes: '$notes'"
    cmp -s "$fixtures/$case" "$work/$case" || fail "$case" "an unchanged page still changed the file"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every fixture checked"
