#!/bin/sh
# Replays saved fuzz inputs, each with an empty temporary folder of its own
# (TMPDIR), and fails when a replay leaves anything in it: the suite replays
# every saved input in a process of its own, and what one left behind would
# pile up in the temporary folder run after run.
#
#   replay-leaves-no-scratch.sh <folder> [<program> <target> <input>]...
set -eu
folder="$1"
shift
while [ $# -ge 3 ]; do
    program="$1" target="$2" input="$3"
    shift 3
    rm -rf "$folder"
    mkdir -p "$folder"
    if ! TMPDIR="$folder" "$program" "$target" "$input" > /dev/null; then
        echo "the replay of $target $input failed"
        exit 1
    fi
    left="$(cd "$folder" && find . -mindepth 1 | sort)"
    if [ -n "$left" ]; then
        printf 'the replay of %s %s left in the temporary folder:\n%s\n' "$target" "$input" "$left"
        exit 1
    fi
done
rm -rf "$folder"
