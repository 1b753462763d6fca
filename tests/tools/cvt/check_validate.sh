#!/bin/sh
# cvtdrv's validator commands on small scripts: the line form from source,
# the path form from the same script's tree, exit 1 on a refusal, and the
# mutation answer for a tree and for source, a function nothing calls
# counting for nothing.
#   check_validate.sh CVTDRV
set -eu
drv="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

expect() { # what, expected, actual
    if [ "$2" != "$3" ]; then
        echo "$1: expected $2, got $3"
        exit 1
    fi
}

printf 'let c = "x";\nprint(-c);\n' > "$dir/negated-text.orv"
if out=$("$drv" validate-source "$dir/negated-text.orv"); then expect "validate-source exit" 1 0; fi
expect validate-source '{"ok": false, "error": "Orvex: line 2: must be a number"}' "$out"
"$drv" parse "$dir/negated-text.orv" > "$dir/negated-text.json"
if out=$("$drv" validate "$dir/negated-text.json"); then expect "validate exit" 1 0; fi
expect validate '{"ok": false, "error": "body[1].value.a: must be a number"}' "$out"

printf 'Sibelius.Execute("flip");\n' > "$dir/flip.orv"
expect "validate-source flip" '{"ok": true, "error": ""}' "$("$drv" validate-source "$dir/flip.orv")"
expect "mutating flip" true "$("$drv" mutating "$dir/flip.orv")"
"$drv" parse "$dir/flip.orv" > "$dir/flip.json"
expect "mutating flip tree" true "$("$drv" mutating "$dir/flip.json")"
printf 'print(Sibelius.ActiveScore.StaffCount);\n' > "$dir/read.orv"
expect "mutating read" false "$("$drv" mutating "$dir/read.orv")"
# A function nothing calls never runs: the script changes nothing, as
# prepare answers it.
printf 'function hide() {\n  Sibelius.ActiveScore.NthStaff(1).NthBar(1).NthBarObject(0).Hidden = true;\n}\n' > "$dir/uncalled.orv"
expect "mutating uncalled" false "$("$drv" mutating "$dir/uncalled.orv")"
printf 'hide();\n' >> "$dir/uncalled.orv"
expect "mutating called" true "$("$drv" mutating "$dir/uncalled.orv")"
