#!/bin/sh
# tempo-texts.sh MSRUN SOURCE_DIR
# Oxtera's tempo texts end to end in the ManuScript runner: a score whose
# system staff holds a tempo mark, an inner text left behind and a "~[t]"
# text is read as the tool's curve; an edit mutes the mark and writes a ramp
# from 100 to 104 BPM across bar 2; the curve is read again and the score's
# system texts printed. tempo-texts.jq checks both.
set -eu
msrun=$1
src=$2
"$msrun" --score "$src/tests/tools/oxt/fixtures/host-tempo-texts.json" --print-score \
    --with "$src/resources/sibelius/KWE.plg" "$src/resources/sibelius/QV_Oxtera.plg" \
    retrieveScore '{"dataStr": ""}' \
    --then requestTempoCurve '{}' \
    --then editTempoCurve '{"playLinePoser": {"barId": 1, "pos": 0}, "markMutings": [{"barId": 1, "pos": 0, "mode": "M"}], "edit": {"coreFrom": {"barId": 2, "pos": 0}, "coreTo": {"barId": 3, "pos": 0}, "bars": [{"barId": 2, "nodes": [{"pos": 0, "val": 100, "reachShape": "J"}]}, {"barId": 3, "nodes": [{"pos": 0, "val": 104, "reachShape": "R"}]}]}}' \
    --then requestTempoCurve '{}' > "${TMPDIR:-/tmp}/tempo-texts.$$"
trap 'rm -f "${TMPDIR:-/tmp}/tempo-texts.$$"' EXIT
# The two curves (one line each), then the score (the rest after "score: ").
awk '/^requestTempoCurve result: /{ sub(/^requestTempoCurve result: /, ""); print; next }
     /^score: /{ f = 1; sub(/^score: /, "") } f' "${TMPDIR:-/tmp}/tempo-texts.$$" \
    | jq -se -f "$src/tests/tools/oxt/checks/tempo-texts.jq"
