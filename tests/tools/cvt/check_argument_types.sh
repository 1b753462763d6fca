#!/bin/sh
# cvtdrv refuses an argument of the wrong JSON type with exit 2 and a line
# naming the argument and what it was given; it used to read "9", 9.5 and
# null as bar 0 and answer with no error.
#   check_argument_types.sh CVTDRV
set -eu
drv="$1"

fail() {
    echo "$1"
    exit 1
}

# refused COMMAND EXPECTED-MESSAGE ARGS...
refused() {
    command=$1
    message=$2
    shift 2
    if out=$("$drv" "$command" "$@" 2>&1); then fail "$command $*: accepted, answered $out"; fi
    status=0
    "$drv" "$command" "$@" > /dev/null 2>&1 || status=$?
    [ "$status" -eq 2 ] || fail "$command $*: exit $status, not 2"
    [ "$out" = "$command: $message" ] || fail "$command $*: said \"$out\", not \"$command: $message\""
}

refused cmd.printedToInternal 'argument 2 must be a whole number, not the string "9"' '{}' '"9"'
refused cmd.printedToInternal 'argument 2 must be a whole number, not 9.5' '{}' 9.5
refused cmd.printedToInternal 'argument 2 must be a whole number, not null' '{}' null
refused cmd.printedToInternal 'argument 2 must be a whole number, not true' '{}' true
refused cmd.tupletPlayedQuarters 'argument 2 must be a number, not the string "a"' 3 a
refused InstrumentTypes.search 'argument 1 must be a text, not 5' 5 3

# The right types still answer.
out=$("$drv" cmd.printedToInternal '{}' 9)
[ "$out" = '{"bar": 9, "error": ""}' ] || fail "cmd.printedToInternal {} 9: $out"
echo "wrong argument types refused"
