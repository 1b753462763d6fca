#!/usr/bin/env bash
# Checks omv-pdf against qpdf and poppler on every PDF fixture: the page
# count pdfinfo gives; the refusals of what cannot be rewritten; and for a
# rewrite, that qpdf --check passes, the input is a byte prefix of the
# output, the new trailer's Prev is the input's startxref (a standalone
# table, without Prev, when the input had none), and every page renders
# pixel-identical at 72 dpi. With "real-files", the same for the damaged
# and unusual files of realfiles.py (rendered beside qpdf's repair of the
# input), each also rounded and checked by qpdf, and its hostile files read
# and rounded within a bounded address space.
#
#   check-fixtures.sh OMV_PDF FIXTURES_FOLDER WORK_FOLDER [real-files]
set -uo pipefail
omv="$1"
fixtures="$2"
work="$3"
set_name="${4:-engraved}"
rm -rf "$work"
mkdir -p "$work"
. "$(dirname "$0")/../../support/test-fonts.sh" "$work/fonts"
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

# Fails unless qpdf --check of FILE ends with the code WANTED (0: no fault;
# 3: warnings only, for an input whose own check warns alike).
checked() {
    local name="$1" file="$2" wanted="$3" code=0
    qpdf --check "$file" > "$file.check" 2>&1 || code=$?
    [ "$code" = "$wanted" ] || fail "$name" "qpdf --check ended $code, not $wanted: $(tail -n3 "$file.check")"
}

rewritten() {
    local file="$1" in="$fixtures/$1" out="$work/$1" qpdf_code="${2:-0}"
    local expected
    counted "$file" || return

    "$omv" rewrite "$in" "$out" > "$work/$file.notes" || { fail "$file" "rewrite failed"; return; }
    [ -s "$work/$file.notes" ] && fail "$file" "pages left unchanged: $(cat "$work/$file.notes")"
    checked "$file" "$out" "$qpdf_code"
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

    # A damaged input renders as qpdf repairs it (poppler leaves pages placed
    # directly in Kids blank).
    local reference="$in"
    if [ "$set_name" = "real-files" ]; then
        reference="$work/repaired-$file"
        qpdf "$in" --pages . -- "$reference" > /dev/null 2>&1
        [ -s "$reference" ] || { fail "$file" "qpdf could not repair the input"; return; }
    fi
    mkdir -p "$work/before" "$work/after"
    pdftoppm -r 72 "$reference" "$work/before/$file" && pdftoppm -r 72 "$out" "$work/after/$file" || fail "$file" "pdftoppm failed"
    for page in "$work/before/$file"*.ppm; do
        [ -e "$page" ] || { fail "$file" "no page rendered"; break; }
        cmp -s "$page" "$work/after/$(basename "$page")" || fail "$file" "$(basename "$page") renders differently"
    done
}

# Rounds FILE with every feature on: qpdf --check as for a rewrite, and
# pdfinfo counts the input's pages.
rounded() {
    local file="$1" in="$fixtures/$1" out="$work/rounded-$1" qpdf_code="${2:-0}"
    "$omv" round --set roundStrokes=true --set smoothStemOnHead=true "$in" "$out" > "$work/$file.round" || { fail "$file" "round failed"; return; }
    grep -q "^note:" "$work/$file.round" && fail "$file" "round: $(grep "^note:" "$work/$file.round")"
    checked "rounded $file" "$out" "$qpdf_code"
    [ "$(pdfinfo "$out" 2>/dev/null | awk '/^Pages:/ { print $2 }')" = "$(pdfinfo "$in" 2>/dev/null | awk '/^Pages:/ { print $2 }')" ] ||
        fail "$file" "the rounded file's page count differs"
}

# Reads and rounds a hostile FILE with the given settings in a bounded
# address space; its time is the test's time-out.
ends() {
    local file="$1" out
    shift
    local cap=1048576 # KiB; the address sanitizer reserves terabytes up front
    [ -n "${ASAN_OPTIONS:-}" ] && cap=unlimited
    out="$( (ulimit -v "$cap"; "$omv" info "$fixtures/$file") )" || fail "$file" "info: $out"
    out="$( (ulimit -v "$cap"; "$omv" round "$@" "$fixtures/$file" "$work/$file") )" || fail "$file" "round: $out"
}

for tool in qpdf pdfinfo pdftoppm cmp; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

if [ "$set_name" = "real-files" ]; then
    for file in real-leading-bytes.pdf real-stale-startxref.pdf real-array-prev.pdf real-direct-pages.pdf; do
        rewritten "$file"
        rounded "$file"
    done
    # qpdf warns of a page listed twice in the input and in the update alike,
    # and of a missing header.
    rewritten real-page-listed-twice.pdf 3
    rounded real-page-listed-twice.pdf 3
    rewritten real-no-header.pdf 3
    rounded real-no-header.pdf 3
    refused real-encrypted-leading-bytes.pdf "Encrypted PDFs are not supported."

    for file in hostile-shared-kids.pdf hostile-open-strings.pdf hostile-open-trailers.pdf hostile-shared-content-bomb.pdf; do
        ends "$file"
    done
    ends hostile-font-bomb.pdf --set smoothStemOnHead=true

    [ "$failures" -gt 0 ] && { echo "$failures failures"; exit 1; }
    echo "every real file checked"
    exit 0
fi

for file in two-staves.pdf three-pages.pdf reel.pdf waltz.pdf qpdf-uncompressed.pdf no-xref-table.pdf \
            handmade-inline-image.pdf handmade-multiple-contents.pdf; do
    rewritten "$file"
done

refused qpdf-object-streams.pdf "This PDF uses a compressed cross-reference stream (PDF 1.5 or later), which is not supported."
refused qpdf-encrypted.pdf "Encrypted PDFs are not supported."

# A damaged stream, and one that inflates past the bound (in bounded memory:
# a 1 GiB address space would not hold its 260 MiB many times over), leave
# their page as it was, with the reason: the bomb's names the limit it met.
for case in "handmade-corrupt-flate.pdf=corrupt Flate data" \
            "handmade-flate-bomb.pdf=decoded data of more than 268435456 bytes (limit maxDecodedStreamBytes)"; do
    reason="${case#*=}"
    case="${case%%=*}"
    counted "$case"
    # The address sanitizer reserves terabytes of address space up front, so
    # under it the bound is its own allocator's report, not an address limit.
    if [ -n "${ASAN_OPTIONS:-}" ]; then cap=unlimited; else cap=1048576; fi
    notes="$( (ulimit -v "$cap"; "$omv" rewrite "$fixtures/$case" "$work/$case") )" || fail "$case" "rewrite failed"
    [ "$notes" = "page 1 left unchanged: $reason" ] || fail "$case" "notes: '$notes'"
    cmp -s "$fixtures/$case" "$work/$case" || fail "$case" "an unchanged page still changed the file"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every fixture checked"
