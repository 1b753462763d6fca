#!/bin/sh
# msrun --check on the engine plug-in and a copy of Oxtera's with one member
# misspelt: exit 1, and the fault placed by file, line and column with the
# kind the walk gives (score.HitPoints is a HitPointList, whatever score is)
# and the name of that kind it is nearest to.
# Usage: check-planted-member.sh MSRUN SOURCE_DIR
msrun=$1
src=$2
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
sed 's/hitPoint\.Bar,/hitPoint.Bra,/' "$src/resources/sibelius/QV_Oxtera.plg" > "$dir/QV_Oxtera.plg"
"$msrun" --check "$src/resources/sibelius/KWE.plg" "$dir/QV_Oxtera.plg" > "$dir/out"
rc=$?
cat "$dir/out"
test $rc -eq 1 || { echo "exit $rc, not 1"; exit 1; }
test "$(wc -l < "$dir/out")" -eq 1 || { echo "not exactly one fault"; exit 1; }
grep -Eq "^QV_Oxtera\.plg:[0-9]+:[0-9]+: ScoreEncoder_encodeHitPoints: HitPoint has no member 'Bra' \(the nearest it has is 'Bar'\)$" "$dir/out"
