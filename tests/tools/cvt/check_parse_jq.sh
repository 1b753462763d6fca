#!/bin/sh
# cvtdrv parse prints a tree that jq reads, with every key in its place:
# jq -c keeps the key order, so the text must equal the kept one-line tree.
set -eu
cvtdrv="$1"
fixtures="$2"
status=0
for source in "$fixtures"/*.orv; do
    expected="${source%.orv}.json"
    actual=$("$cvtdrv" parse "$source" | jq -c .)
    if [ "$actual" != "$(cat "$expected")" ]; then
        echo "differs from $expected: $actual"
        status=1
    fi
done
# An error is the text alone, with exit status 1.
printf 'return 1;' > "${TMPDIR:-/tmp}/cvtdrv-top-return.$$"
if out=$("$cvtdrv" parse "${TMPDIR:-/tmp}/cvtdrv-top-return.$$"); then
    echo "a top-level return parsed: $out"
    status=1
elif [ "$out" != "Orvex: line 1: unexpected 'return'" ]; then
    echo "unexpected error text: $out"
    status=1
fi
rm -f "${TMPDIR:-/tmp}/cvtdrv-top-return.$$"
exit $status
