#!/bin/sh
# cvtdrv's script-tool commands on the fixtures, their answers read by jq.
# $1: cvtdrv, $2: the fixtures folder.
set -eu
drv=$1
dir=$2
fail() { echo "FAIL: $*"; exit 1; }

prepared=$("$drv" prepare "$dir/call.json" "$dir/context.json")
[ "$(echo "$prepared" | jq -r '.ok')" = true ] || fail "prepare: $prepared"
[ "$(echo "$prepared" | jq -c '.payload | keys_unsorted')" = '["functions","body","options"]' ] || fail "payload keys: $prepared"
[ "$(echo "$prepared" | jq -c '[.. | objects | select(.method? == "NthBar") | .args[0]]')" = '[13]' ] || fail "printed bar 12 is internal 13: $prepared"
[ "$(echo "$prepared" | jq -r '.mutating')" = true ] || fail "mutating: $prepared"

echo "$prepared" | jq '.payload' > "${TMPDIR:-/tmp}/cvt-payload-$$.json"
dry=$("$drv" with-dry-run "${TMPDIR:-/tmp}/cvt-payload-$$.json" true)
rm -f "${TMPDIR:-/tmp}/cvt-payload-$$.json"
# The budget prepare sized from the context: 10000, and 30 for each of its
# 14 bars of its one staff and the system staff.
[ "$(echo "$dry" | jq -c '.options')" = '{"dryRun":true,"maxSteps":10840,"trace":false}' ] || fail "with-dry-run: $dry"

[ "$("$drv" dry-run-text "$dir/dry-run-result.json" "$dir/context.json")" = "This will:
- Add a note to object" ] || fail "dry-run-text"
[ "$("$drv" user-result "$dir/crashed-result.json" "Hide" --detail)" = "That needed too many steps. Try a smaller range." ] || fail "user-result"
[ "$("$drv" tool-result "$dir/crashed-result.json" | jq -c .)" = '{"execution":"crashed","outcome":"completed","messages":[{"level":"info","text":"Started."}],"error":"STEP_BUDGET_EXCEEDED"}' ] || fail "tool-result"
[ "$("$drv" classify validate 'Orvex: line 4: unknown method "toLowerCase" on Note' | jq -c .)" = '{"category":"catalog","construct":".toLowerCase"}' ] || fail "classify"
"$drv" selftest rejection | jq -e '.ok' > /dev/null || fail "selftest rejection"
echo ok
