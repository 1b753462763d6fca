#!/bin/sh
# msrun --check over every shipped plug-in text together, with a fault planted
# in a copy of one that only following the text shows: a method on an element
# of a list the text fills (Corvent's probe, a bar pushed and taken back), a
# member on what a method of the text returns (the note-rest its probe target
# gives), a member of Sibelius and a method of a bar called by name through a
# literal (a misspelt name, a wrong count), and a constant of the wrong family
# (Quellan's octave transposition given a page size). Each run exits 1 with
# exactly the planted fault, by file, line and column. The shipped texts pass
# (msrun_check_host_plugins).
# Usage: check-shapes-followed.sh MSRUN SOURCE_DIR
. "$(dirname "$0")/plant-faults.sh"

plant QV_Corvent "s/^bar = target\.ParentBar;$/&\nheld = CreateSparseArray();\nheld.Push(bar);\nheld[0].AddNote(0);/" \
    "Bar.AddNote takes 3 to 7 arguments but is given 1"
plant QV_Corvent "s/^note = target\.Lowest;$/&\nstaves = target.BarCount;/" \
    "NoteRest has no member 'BarCount'"
plant QV_Corvent "s/^bar = target\.ParentBar;$/&\nbox = 'MesageBox';\nSibelius.@box('probe');/" \
    "Sibelius has no method 'MesageBox' (the nearest listed is 'MessageBox')"
plant QV_Corvent "s/^bar = target\.ParentBar;$/&\nverb = 'AddNote';\nbar.@verb(0);/" \
    "Bar.AddNote takes 3 to 7 arguments but is given 1"
plant QV_Quellan "s/nr\.Transpose(7 \* octaves, 5, false);/nr.Transpose(7 * octaves, PageSizeA4, false);/" \
    "PageSizeA4 is a PageSize constant, where NoteRest.Transpose's argument 2 takes an Interval constant"
exit $failed
