#!/bin/sh
# cvtdrv log-turn appends one executed turn: every line is read by jq and
# every "time" by Python's ISO 8601 reader; a second run appends.
set -eu
cvtdrv="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$cvtdrv" log-turn "$dir" > /dev/null
"$cvtdrv" log-turn "$dir" > /dev/null
log="$dir/cvt-usage-log.jsonl"
[ "$(wc -l < "$log")" -eq 2 ] || { echo "expected two lines"; cat "$log"; exit 1; }
jq -c . "$log" > /dev/null
[ "$(jq -r '[.event, .outcome, .retries, (.readSteps | length), .calls, .promptTokens] | @tsv' "$log" | sort -u)" = "$(printf 'turn\texecuted\t1\t1\t2\t2500')" ] \
    || { echo "unexpected turn: $(head -1 "$log")"; exit 1; }
jq -r .time "$log" | /usr/bin/python3 -c '
import sys, datetime
for line in sys.stdin:
    datetime.datetime.fromisoformat(line.strip())
'
