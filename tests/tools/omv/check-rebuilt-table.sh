#!/usr/bin/env bash
# Checks omv-pdf's rebuilt cross-reference table against two established
# readers on files without any table, written here: pages whose strings
# quote later objects' headers, whose streams hold a copy of a page object,
# and that are followed by comments quoting a header. omv-pdf counts the
# pages mutool counts, and qpdf where it rebuilds the table by syntax too
# (it takes a header inside a stream's data for an object); it reads each
# page's MediaBox as mutool does; and its rewrite passes qpdf --check, keeps
# the input as its prefix and lists every page again.
#
#   check-rebuilt-table.sh OMV_PDF WORK_FOLDER
set -uo pipefail
omv="$1"
work="$2"
rm -rf "$work"
mkdir -p "$work"
failures=0

fail() {
    echo "FAIL $1: $2"
    failures=$((failures + 1))
}

for tool in qpdf mutool cmp; do
    command -v "$tool" > /dev/null || { echo "FAIL: $tool is missing (scripts/install-deps.sh installs it)"; exit 1; }
done

/usr/bin/python3 - "$work" <<'PY'
import sys

def table_less(pages, page, data, between):
    out = [b"%PDF-1.4\n"]
    def obj(num, body):
        out.append(b"%d 0 obj\n%s\nendobj\n" % (num, body))
    obj(1, b"<< /Type /Catalog /Pages 2 0 R >>")
    kids = b" ".join(b"%d 0 R" % (10 + 2 * k) for k in range(pages))
    obj(2, b"<< /Type /Pages /Kids [" + kids + b"] /Count %d >>" % pages)
    for k in range(pages):
        obj(10 + 2 * k, b"<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Contents %d 0 R%s >>" % (11 + 2 * k, page(k)))
        out.append(between(k))
        content = data(k)
        obj(11 + 2 * k, b"<< /Length %d >>\nstream\n" % len(content) + content + b"\nendstream")
    out.append(b"trailer\n<< /Root 1 0 R >>\n%%EOF\n")
    return b"".join(out)

none = lambda k: b""
drawing = lambda k: b"0 0 m %d 10 l S" % k
files = {
    "strings": table_less(4000, lambda k: b" /T (see %d 0 obj and %d 0 obj)" % (12 + 2 * k, 13 + 2 * k), drawing, none),
    "streams": table_less(300, none, lambda k: b"q\n%d 0 obj\n<< /Type /Page /MediaBox [0 0 5 5] >>\nendobj\nQ " % (10 + 2 * k) + drawing(k), none),
    "comments": table_less(300, none, drawing, lambda k: b"%% this page once was %d 0 obj\n" % (11 + 2 * k)),
}
for name, data in files.items():
    with open(f"{sys.argv[1]}/{name}.pdf", "wb") as f:
        f.write(data)
PY

for name in strings streams comments; do
    in="$work/$name.pdf"
    out="$work/$name-rewritten.pdf"
    pages="$("$omv" info "$in" | awk '/^pages:/ { print $2 }')"
    mupdf_pages="$(mutool info "$in" 2>/dev/null | awk '/^Pages:/ { print $2 }')"
    [ -n "$pages" ] && [ "$pages" = "$mupdf_pages" ] || fail "$name" "omv-pdf counts '$pages' pages, mutool $mupdf_pages"
    if [ "$name" != streams ]; then
        qpdf_pages="$(qpdf --show-npages "$in" 2>/dev/null)"
        [ "$pages" = "$qpdf_pages" ] || fail "$name" "omv-pdf counts '$pages' pages, qpdf $qpdf_pages"
    fi
    for object in 10 $((8 + 2 * pages)); do
        ours="$("$omv" show "$in" "$object" | grep -o '/MediaBox \[[^]]*\]' | tr -s ' ')"
        theirs="$(mutool show "$in" "$object" 2>/dev/null | tr '\n' ' ' | grep -o '/MediaBox \[[^]]*\]' | tr -s ' ' | sed 's/\[ /[/; s/ \]/]/')"
        [ -n "$ours" ] && [ "$ours" = "$theirs" ] || fail "$name" "object $object: '$ours', mutool reads '$theirs'"
    done

    "$omv" rewrite "$in" "$out" > "$work/$name.notes" || { fail "$name" "rewrite failed"; continue; }
    [ -s "$work/$name.notes" ] && fail "$name" "rewrite: $(head -n1 "$work/$name.notes")"
    qpdf --check "$out" > "$work/$name.check" 2>&1 || fail "$name" "qpdf --check of the rewrite: $(tail -n2 "$work/$name.check")"
    cmp -s -n "$(stat -c %s "$in")" "$in" "$out" || fail "$name" "the input is not a prefix of the rewrite"
    [ "$(qpdf --show-npages "$out" 2>/dev/null)" = "$pages" ] || fail "$name" "the rewrite lists $(qpdf --show-npages "$out" 2>/dev/null) pages"
done

if [ "$failures" -gt 0 ]; then
    echo "$failures failures"
    exit 1
fi
echo "every rebuilt table checked"
