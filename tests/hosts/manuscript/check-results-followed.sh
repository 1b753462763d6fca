#!/bin/sh
# msrun --check over every shipped plug-in text together, with a fault planted
# in a copy of one where only what calls return shows the kind: a member on
# the wrong kind through a chain from a value of no shown kind (Morvel's
# dictionary), through a parameter of an attached method (Lyrvane's writer,
# whose src no text shows a kind for), and a typed walk of a kind the value
# never yields (Kelvra's bar, from a staff of no shown kind). Each run exits 1
# with exactly the planted fault, by file, line and column and naming the
# kind. The shipped texts pass (msrun_check_host_plugins).
# Usage: check-results-followed.sh MSRUN SOURCE_DIR
. "$(dirname "$0")/plant-faults.sh"

plant QV_Morvel "s/\.NthBar(sel\.FirstBarNumber)\.GetKeySignatureAt(sel\.FirstBarSr)/.NthBar(sel.FirstBarNumber).CurrentKeySignature(sel.FirstBarSr)/" \
    "Bar has no method 'CurrentKeySignature'"
plant QV_Lyrvane "s/dyn_getDynamicsAtLocation(staves, src\.ParentBar\.BarNumber, src\.Position)/dyn_getDynamicsAtLocation(staves, src.ParentBar.ParentBar.BarNumber, src.Position)/" \
    "Bar has no member 'ParentBar'"
plant QV_Kelvra "s/^\( *\)bar = staff\.NthBar(n);/&\n\1for each Staff s in bar {\n\1}/" \
    "for each Staff over a Bar walks nothing: a Bar never yields a Staff"
exit $failed
