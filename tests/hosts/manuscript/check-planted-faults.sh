#!/bin/sh
# msrun --check over every shipped plug-in text together, with faults planted
# in a copy of one: a member of the wrong kind and a wrong argument count in
# each of five texts, Lyrvane's among them (its SetMethod under a computed
# name used to switch those checks off for every text), then writes to three
# read-only properties. Each run exits 1 with exactly the planted faults, by
# file, line and column. The shipped texts pass (msrun_check_host_plugins).
# Usage: check-planted-faults.sh MSRUN SOURCE_DIR
. "$(dirname "$0")/plant-faults.sh"

plant QV_Tembrel "s/'length', bar\.Length)/'length', bar.Duration)/; s/bar\.AddNote(dataNote\.position, dataNote\.pitch, dataNote\.duration)/bar.AddNote(dataNote.position, dataNote.pitch)/" \
    "Bar has no member 'Duration'" "Bar.AddNote takes 3 to 7 arguments but is given 2"
plant QV_Lyrvane "s/key = bar\.GetKeySignatureAt(loc\.position);/key = bar.CurrentKeySignature(loc.position);/; s/\.NthBar(loc\.barNumber);/.NthBar(loc.barNumber, 1);/" \
    "Bar has no method 'CurrentKeySignature'" "Staff.NthBar takes 1 argument but is given 2"
plant QV_Oxtera "s/if (noteRest\.NoteCount > 0)/if (noteRest.BarObjectCount > 0)/; s/this\.writeToFirstBar(score\.NthStaff(staffNum), payload);/this.writeToFirstBar(score.NthStaff(), payload);/" \
    "NoteRest has no member 'BarObjectCount'" "Score.NthStaff takes 1 argument but is given 0"
plant QV_Zeltran "s/^    return noteRest\.Duration;/    return noteRest.Length;/; s/sel\.SelectPassage(1, score\.SystemStaff\.BarCount, 1, 1);/sel.SelectPassage();/" \
    "NoteRest has no member 'Length'" "Selection.SelectPassage takes 1 to 6 arguments but is given 0"
plant QV_Vardex "s/staff\.NthBar(1)\.AddText(0, /staff.NthBarObject(1).AddText(0, /; s/selection\.SelectPassage(1, barCount, staff\.StaffNum, staff\.StaffNum)/selection.SelectPassage(1, barCount, staff.StaffNum, staff.StaffNum, 0, 0, 0)/" \
    "Staff has no method 'NthBarObject'" "Selection.SelectPassage takes 1 to 6 arguments but is given 7"

# Three writes the host refuses, each in a text of its own: a note's pitch,
# a note-rest's count of notes and a bar's number.
rm -rf "$dir/texts" && mkdir "$dir/texts" && cp "$src"/resources/sibelius/*.plg "$dir/texts/"
sed "s/^\( *\)note = bar\.AddNote(dataNote\.position, dataNote\.pitch, dataNote\.duration);/&\n\1note.Pitch = 60;/" "$src/resources/sibelius/QV_Tembrel.plg" > "$dir/texts/QV_Tembrel.plg"
sed "s/^\( *\)if (noteRest\.NoteCount > 0) {/\1noteRest.NoteCount = 0;\n&/" "$src/resources/sibelius/QV_Oxtera.plg" > "$dir/texts/QV_Oxtera.plg"
sed "s/^bar = score\.NthStaff(loc\.topStaffNumber)\.NthBar(loc\.barNumber);/&\nbar.BarNumber = 1;/" "$src/resources/sibelius/QV_Lyrvane.plg" > "$dir/texts/QV_Lyrvane.plg"
"$msrun" --check "$dir"/texts/*.plg > "$dir/out"
rc=$?
ok=1
[ $rc -eq 1 ] || ok=0
[ "$(wc -l < "$dir/out")" -eq 3 ] || ok=0
grep -q "^QV_Tembrel\.plg:[0-9]*:[0-9]*: .*Note\.Pitch is read-only" "$dir/out" || ok=0
grep -q "^QV_Oxtera\.plg:[0-9]*:[0-9]*: .*NoteRest\.NoteCount is read-only" "$dir/out" || ok=0
grep -q "^QV_Lyrvane\.plg:[0-9]*:[0-9]*: .*Bar\.BarNumber is read-only" "$dir/out" || ok=0
if [ $ok -ne 1 ]; then
    echo "read-only writes: exit $rc, expected three refusals:"
    cat "$dir/out"
    failed=1
fi
exit $failed
