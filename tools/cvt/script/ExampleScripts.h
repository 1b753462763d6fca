/*
 * Holds sample scripts as constant text and runs nothing itself. The parser's tests parse each
 * entry of fixtures and compare the result with the entry of fixtureTrees at the same index. The
 * printer's tests parse each entry, print the tree, parse the print and check that the tree has
 * survived. pianoMiddleStaff stands outside the array, so a walk over fixtures does not reach it,
 * and the printer's tests name it directly. As the data is inline constexpr, it has one definition
 * however many source files include the header.
 */
#pragma once

// The language's example programs, shared by the self tests of the parser
// and of the printer: each laid out as the printer prints it, between a
// leading and a trailing line break.
namespace cvt::script::examples
{
// Both pointers refer to string literals, which live as long as the program, so an Example can be
// copied freely and owns nothing. It stays a plain aggregate so that the table below can be built
// at compile time.
struct Example
{
    // Starts a failure message about this script and the path to the faulty node, as in
    // count.functions[0].
    const char* name;
    const char* source;
};

// The order matters: the parser's tests pair entry i with fixtureTrees[i] by index alone, so
// adding, moving or removing a script needs the same change there. Each script has to pass the
// validator too, not just parse. Some entries are there for their control flow. In "flags", i
// climbs by 1, values below 5 take the continue, and the break at 8 makes it print "i is 8". In
// "call", m3Call uses inc before its definition and takes n from 1 to 2 to 3.
inline constexpr Example fixtures[] = {
    { "count", "\nfunction countHighNotes(threshold: number)\n    \"Count selected notes at or above MIDI threshold.\"\n{\n  // selected notes only\n  let count = 0;\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n      for (let i = 0; i < obj.NoteCount; i++) {\n        const note = obj[i];\n        if (note.Pitch >= threshold) {\n          count += 1;\n        }\n      }\n    }\n  }\n  print(\"There are \" + count + \" selected notes at or above the threshold.\");\n}\n" },
    { "hide", "\nfunction hidePastTick(tick: number)\n    \"Hide selected note rests whose position is past a tick.\"\n{\n  let count = 0;\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n      if (obj.Position > tick) {\n        obj.Hidden = true;\n        count += 1;\n      }\n    }\n  }\n  print(\"Hidden \" + count + \" selected notes.\");\n}\n" },
    { "transpose", "\nfunction transposeHighNotes(threshold: number)\n    \"Transpose selected notes at or above MIDI threshold up an octave.\"\n{\n  let count = 0;\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n      for (let i = 0; i < obj.NoteCount; i++) {\n        const note = obj[i];\n        if (note.Pitch >= threshold) {\n          note.Transpose(7, \"IntervalPerfect\");\n          count += 1;\n        }\n      }\n    }\n  }\n  print(\"Transposed \" + count + \" selected notes up an octave.\");\n}\n" },
    { "flip", "\nfunction flipEveryOtherNote()\n    \"Flip every other selected note via Sibelius.Execute.\"\n{\n  let index = 0;\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"NoteRest\") {\n      if (index % 2 == 0) {\n        obj.Select();\n        Sibelius.Execute(\"flip\");\n      }\n      index++;\n    }\n  }\n}\n" },
    { "add note", "\nfunction addNoteCQuarter()\n    \"Write a C quarter on staff 1 bar 1 via Bar.AddNote.\"\n{\n  const score: Score = Sibelius.ActiveScore;\n  const staff: Staff = score.NthStaff(1);\n  const bar: Bar = staff.NthBar(1);\n  bar.AddNote(0, 60, 256);\n}\n" },
    { "add text", "\nfunction addTextExpression()\n    \"Create staff-text Expression via Bar.AddText.\"\n{\n  const score: Score = Sibelius.ActiveScore;\n  const staff: Staff = score.NthStaff(1);\n  const bar: Bar = staff.NthBar(1);\n  bar.AddText(0, \"mf\", \"text.staff.expression\");\n}\n" },
    { "clarinet", "\nfunction createInstrumentClarinet()\n    \"Add a Bb clarinet via Score.CreateInstrumentReturnStave.\"\n{\n  const score: Score = Sibelius.ActiveScore;\n  score.CreateInstrumentReturnStave(\"instrument.wind.clarinet.bflat\");\n}\n" },
    { "navigation", "\nfunction countNotesInFirstBar()\n    \"Count notes on staff 1 bar 1.\"\n{\n  let count = 0;\n  const score: Score = Sibelius.ActiveScore;\n  const staff: Staff = score.NthStaff(1);\n  const bar: Bar = staff.NthBar(1);\n  for (let o = 0; o < bar.BarObjectCount; o++) {\n    const obj = bar.NthBarObject(o);\n    if (obj.Type == \"NoteRest\") {\n      for (let i = 0; i < obj.NoteCount; i++) {\n        count += 1;\n      }\n    }\n  }\n  print(\"There are \" + count + \" notes in the first bar.\");\n}\n" },
    { "flags", "\nfunction m3Flags()\n    \"while + continue + break on a local counter.\"\n{\n  let i = 0;\n  while (i < 10) {\n    i += 1;\n    if (i < 5) {\n      continue;\n    }\n    if (i == 8) {\n      break;\n    }\n  }\n  print(\"i is \" + i);\n}\n" },
    { "collect-then-delete", "\nfunction deleteSelectedTuplets()\n    \"Collect selected tuplets, then delete them outside the Selection loop.\"\n{\n  let list: Tuplet[] = [];\n  for (const obj of Sibelius.ActiveScore.Selection) {\n    if (obj.Type == \"Tuplet\") {\n      list.push(obj);\n    }\n  }\n  for (const tup of list) {\n    tup.Delete();\n  }\n}\n" },
    { "call", "\nfunction m3Call()\n    \"Call same-turn callee inc twice.\"\n{\n  let n = 1;\n  n = inc(n);\n  n = inc(n);\n  return n;\n}\n\nfunction inc(x: number)\n{\n  return x + 1;\n}\n" },
};

/** Two functions: a name test with its brace on the header line, and a
    search that collects staves, branches on the count and reads a fixed-key
    object. */
inline constexpr const char* pianoMiddleStaff =
    "function isPianoName(name: string) {\n"
    "  return name.toLowerCase().includes(\"piano\");\n"
    "}\n"
    "\n"
    "function findMiddlePianoStaff()\n"
    "    \"Find the middle piano staff and print its name.\"\n"
    "{\n"
    "  const score: Score = Sibelius.ActiveScore;\n"
    "  let pianoStaffs: Staff[] = [];\n"
    "  for (let s = 1; s <= score.StaffCount; s++) {\n"
    "    const staff: Staff = score.NthStaff(s);\n"
    "    if (isPianoName(staff.FullInstrumentName)) {\n"
    "      pianoStaffs.push(staff);\n"
    "    }\n"
    "  }\n"
    "  if (pianoStaffs.length === 0) {\n"
    "    print(\"No piano staff found.\");\n"
    "    return;\n"
    "  } else if (pianoStaffs.length === 1) {\n"
    "    const only: Staff = pianoStaffs[0];\n"
    "    print(\"One piano staff: \" + only.FullInstrumentName);\n"
    "    return;\n"
    "  }\n"
    "  let middle = 0;\n"
    "  for (let i = 0; i < pianoStaffs.length; i++) {\n"
    "    if (i * 2 < pianoStaffs.length) {\n"
    "      middle = i;\n"
    "    }\n"
    "  }\n"
    "  const meta = { kind: \"piano\" };\n"
    "  const chosen: Staff = pianoStaffs[middle];\n"
    "  print(\"Middle \" + meta.kind + \" staff: \" + chosen.FullInstrumentName);\n"
    "}\n";
} // namespace cvt::script::examples
