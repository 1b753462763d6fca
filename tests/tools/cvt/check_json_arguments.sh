#!/bin/sh
# cvtdrv reads an argument or a file holding one bare JSON value (a number, a
# text, a boolean) as that value, as it reads an object or a list; it used to
# take a bare number as text, and `validate` refused it as "not JSON".
#   check_json_arguments.sh CVTDRV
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

expect "printed bar 9 without printed numbers" '{"bar": 9, "error": ""}' "$("$drv" cmd.printedToInternal '{}' 9)"
for value in 42 '"text"' true null; do
    printf '%s' "$value" > "$dir/value.json"
    if out=$("$drv" validate "$dir/value.json"); then expect "validate $value exit" 1 0; fi
    case "$out" in
        '{"ok": false, "error": '*) ;;
        *) expect "validate $value" '{"ok": false, ...}' "$out" ;;
    esac
done
printf '1, 2' > "$dir/two.json"
if out=$("$drv" validate "$dir/two.json"); then expect "validate two values exit" 1 0; fi
case "$out" in
    "not JSON"*) ;;
    *) expect "validate two values" "not JSON..." "$out" ;;
esac
echo "bare JSON values read"
