#!/bin/sh
# cvtdrv selfcheck and subtests from a shell: the self-check's one line of
# JSON read by jq, its total made of 80 checks and the sub-tests' own counts,
# and one line for each sub-test.
#   check_selfcheck.sh CVTDRV
set -eu
drv="$1"

expect() { # what, expected, actual
    if [ "$2" != "$3" ]; then
        echo "$1: expected $2, got $3"
        exit 1
    fi
}

status=0
report=$("$drv" selfcheck) || status=$?
expect "selfcheck lines" 1 "$(printf '%s\n' "$report" | wc -l)"
ok=$(printf '%s' "$report" | jq -r .ok)
if [ "$ok" = true ]; then expect "selfcheck exit" 0 "$status"; else expect "selfcheck exit" 1 "$status"; fi
expect "failed counts the failures" "$(printf '%s' "$report" | jq '.failures // [] | length')" "$(printf '%s' "$report" | jq .failed)"

expect "subtests lines" 3 "$("$drv" subtests | wc -l)"
subtests=$("$drv" subtests)
counted=$(printf '%s\n' "$subtests" | jq -s 'map(.passed + .failed) | add')
unreadable=$((3 - $(printf '%s\n' "$subtests" | grep -c '^{')))
expect "total" $((80 + counted + unreadable)) "$(printf '%s' "$report" | jq '.passed + .failed')"
echo ok
