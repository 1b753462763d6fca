#!/bin/sh
# msrun --check on copies of five plug-in texts, each with one member planted
# on a receiver whose kind the text shows (a loop over typed objects, a
# variable from a host call, a chain of typed members): exit 1 and the fault
# naming that kind. The shipped texts pass (msrun_check_host_plugins).
# Usage: check-wrong-kind.sh MSRUN SOURCE_DIR
msrun=$1
src=$2
dir=$(mktemp -d) || exit 2
trap 'rm -rf "$dir"' EXIT
failed=0

# plant PLUGIN SED-EXPRESSION EXPECTED-FAULT
plant() {
    sed "$2" "$src/resources/sibelius/$1.plg" > "$dir/$1.plg"
    if cmp -s "$src/resources/sibelius/$1.plg" "$dir/$1.plg"; then
        echo "$1: nothing planted by $2"
        failed=1
        return
    fi
    # KWE.plg calls into Oxtera's plug-in: the shipped one, or the copy.
    others="$src/resources/sibelius/KWE.plg"
    [ "$1" = QV_Oxtera ] || others="$others $src/resources/sibelius/QV_Oxtera.plg"
    "$msrun" --check $others "$dir/$1.plg" > "$dir/out"
    rc=$?
    if [ $rc -ne 1 ] || ! grep -q "^$1\.plg:[0-9]*:[0-9]*: .*$3" "$dir/out"; then
        echo "$1: exit $rc, expected a fault with \"$3\":"
        cat "$dir/out"
        failed=1
    fi
}

plant QV_Zeltran "s/'position', noteRest\.Position/'position', noteRest.position/" "NoteRest has no member 'position' (the nearest it has is 'Position')"
plant QV_Oxtera "s/if (noteRest\.NoteCount > 0)/if (noteRest.BarObjectCount > 0)/" "NoteRest has no member 'BarObjectCount'"
plant QV_Sayvel "s/obj\.ParentBar\.ParentStaff\.StaffNum/obj.ParentBar.StaffNum/" "Bar has no member 'StaffNum'"
plant QV_Brevon "s/obj = bar\.NthBarObject(i);/obj = bar.NthBar(i);/" "Bar has no method 'NthBar' (the nearest it has is 'NthBarObject')"
plant QV_Vardex "s/staff\.NthBar(1)\.AddText(/staff.NthBarObject(1).AddText(/" "Staff has no method 'NthBarObject' (the nearest it has is 'NthBar')"
exit $failed
