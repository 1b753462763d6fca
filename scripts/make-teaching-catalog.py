#!/usr/bin/python3
"""Writes the assistant's teaching catalogue, resources/cvt/teaching-catalog.json.

The host's object model (kinds, members, argument counts, command ids, the
instrument type table, rosters, vocabularies) is transcribed in
teaching-catalog/host-model.json; the teaching texts are written here. What
the model does not state is never made up: an unknown member, argument or
result type is "any" (argument types stay empty), flags are false, numbers 0,
and a description repeats the member's name.

The same file is the ManuScript stand-in's list of host members. Its
memberFacts give, per "Kind.Member", the type of a property or method result
with the reason for it ("type", "why"; "" is a method with no result, "any" a
value whose type the reason explains), whether a method changes the score
with the reason ("changesScore", "changesWhy"; every method carries both),
where a member added for the host plug-ins comes from ("from"), "teach":
false for a member (or, on a kind, a kind) the plug-ins use but the assistant
is not to learn, and "refused" for a method that scripts may not call, naming
one of the model's refusalRules; "setByPlugins" gives the reason a host
plug-in sets a property listed read-only, and "readOnlyWhy" why a property
the host keeps is listed read-only where the stand-in once found it listed
writable. The host's named constants are listed by family under
"constants"; a property's fact (or its row in "bag") names under
"constants" the family it holds, and a method's "argumentConstants" the
family each argument takes by its position from 1, for the stand-in's
checker (the catalogue's "vocabArg", from 0, for a method with a
vocabulary; a vocabulary of named values is a family too). Every method
says where its argument count comes from ("count"): "stated" where the
host's object model states it, else the reason for the count or range its
row gives; the generator refuses a method without one. A member not taught stays out of the objects and their
descriptions but is listed under untaughtMembers, so that the validator
still knows it.

Scripts written by the model must not start programs, reach files beyond the
score or publish it: the refused methods and the model's refusedCommands stay
out of what scripts may call, and the catalogue lists them with their rules
(refusedMembers, refusedCommands) so that a refusal says the rule. The
score's own Save, Save As and Export stay.

Run: /usr/bin/python3 scripts/make-teaching-catalog.py
(or with --check resources/cvt/teaching-catalog.json to test that the shipped
catalogue is the model's)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
MODEL = json.load(open(os.path.join(HERE, "teaching-catalog", "host-model.json"), encoding="utf-8"))
FACTS = MODEL.get("memberFacts", {})


def taught(key):
    return FACTS.get(key, {}).get("teach", True)


def fact_type(key, fallback):
    """The type and whether it is a list: "[Kind]" is a list of Kind."""
    t = FACTS.get(key, {}).get("type", fallback)
    return (t[1:-1], True) if t.startswith("[") else (t, False)
OUT = os.path.join(ROOT, "resources", "cvt", "teaching-catalog.json")

# Methods that launch programs, open other scores, show plug-in dialogs or
# create, read, append to, rename or delete files and folders, and command ids
# that quit the host, install plug-ins or publish the score online, each with
# the rule that keeps it from scripts.
RULES = MODEL["refusalRules"]
REFUSED_METHODS = {key: RULES[f["refused"]] for key, f in FACTS.items() if "refused" in f}
REFUSED_COMMANDS = {c: RULES[rule] for c, rule in MODEL["refusedCommands"].items()}


def refused_members():
    return [{"owner": key.split(".")[0], "name": key.split(".")[1], "rule": rule} for key, rule in REFUSED_METHODS.items()]


def refused_commands():
    return [{"id": c, "rule": rule} for c, rule in REFUSED_COMMANDS.items()]

INTERVAL_TYPES = MODEL["nameSlices"]["intervalTypes"]

# ---------------------------------------------------------------------------
# Texts of the prompt
NON_MAP_KINDS = {"DocumentSetup", "EngravingRules", "Helpers"}
TAUGHT_KINDS = [k for k in MODEL["kinds"] if k.get("teach", True)]
MAP_KINDS = [k["id"] for k in TAUGHT_KINDS if k["id"] not in NON_MAP_KINDS]

SCORE_MAP = "\n".join([
    "- Score map: getProp ActiveScore → Score → Staff (StaffCount + NthStaff, 1-based) → Bar (BarCount + NthBar, 1-based) → "
    "BarObject (BarObjectCount + NthBarObject, 0-based) → NoteRest → Note (NoteCount + nr[i], Pitch). Selection is the only "
    "score object walked with for...of; it yields BarObject. SystemStaff holds titles, tempo and rehearsal marks. DocumentSetup "
    "and EngravingRules are reached from Score (score.DocumentSetup, score.EngravingRules), never from Sibelius. No for...of "
    "on Score, Staff, Bar or NoteRest. Filter BarObject kinds by their Type text (obj.Type == \"NoteRest\"). NumChildren lists "
    "(Plugins, HitPoints, DynamicParts ...) are indexed with list[i]. Create objects with Bar.Add* (AddNote, AddText, AddLine, "
    "AddTuplet, AddClef ...), Score.CreateInstrument* and Score.AddBars. Call describeObject(\"Score\") first, without a group. "
    "Never invent members. Read staff names and bar counts live.",
    "- Ticks are 256 per quarter. NthBar and fromBar, toBar, bar are printed bar numbers unless barNumbering is internal.",
    "- Pitch is read-only MIDI (60 = middle C, concert); never set it. Transpose degree is 0-based diatonic: 0 unison, 7 octave, "
    "12 a thirteenth. An octave is 7 and IntervalPerfect. Pitch + 12 is for AddNote only. Interval qualities: "
    + ", ".join(INTERVAL_TYPES) + ".",
    "- Defaults: a bare C is MIDI 60. A clarinet is the B-flat clarinet: find its id with lookupVocabulary(\"instrumentTypes\", "
    "\"clarinet\") and create it with CreateInstrumentReturnStave. To flip, Select then Execute(\"flip\"). Ask only if unclear.",
    "- Type is a host string. describeObject knows: " + ", ".join(MAP_KINDS) + ". Vocabularies: lookupVocabulary; domain "
    "topics: findConcept; jobs and traps: findTechnique; command ids: findCommand. Collect then mutate (no add/delete while "
    "walking Selection). Script lists and maps are literals ([], { k: v }). PropertyExists is Dictionary-only. Execute is a "
    "callMethod on Sibelius, Sibelius.Execute(id), with an id from findCommand. Run plug-ins through Sibelius.Plugins and "
    "Plugin.Run. File pickers and dialog-opening calls are allowed; ShowDialog is not. Tell the user things with print of a "
    "full sentence. return only inside a function.",
])

HELPERS_INDEX = "Host helpers (call as Helpers.name(...); dig deeper if needed):\n" + "\n".join(
    "- " + name + " -- " + text for name, text in MODEL["helpers"])

STRING_TEXT = ("interface String {\n  readonly length: number;\n  toLowerCase(): string;\n  toUpperCase(): string;\n"
               "  includes(sub: string): boolean;\n  indexOf(sub: string): number; // -1 if not found\n"
               "  startsWith(sub: string): boolean;\n  trim(): string;\n  slice(start: number, end: number): string;\n}")

STRING_INTERFACE = {
    "text": STRING_TEXT,
    "supported": "toLowerCase, toUpperCase, includes, indexOf, startsWith, trim, slice, length",
    "properties": [{"name": "length", "type": "number", "writable": False}],
    "methods": [
        {"name": n, "minArgs": len(a), "maxArgs": len(a), "returns": r, "returnsCollection": False, "args": a}
        for n, a, r in [("toLowerCase", [], "string"), ("toUpperCase", [], "string"), ("includes", ["string"], "boolean"),
                        ("indexOf", ["string"], "number"), ("startsWith", ["string"], "boolean"), ("trim", [], "string"),
                        ("slice", ["number", "number"], "string")]
    ],
}

# ---------------------------------------------------------------------------
# Vocabularies and knowledge
SLICE_DESCRIPTIONS = {
    "intervalTypes": "Transpose quality words the runner accepts (the quality argument of Transpose). The short alias Perfect means IntervalPerfect.",
    "durations": "Named note values in ticks. A quarter is 256. Emit the tick number, not the name.",
    "textStyles": "Text style ids for Bar.AddText and Text.StyleId. Search by words (expression, tempo, title). Emit the id, not the English name.",
    "lineStyles": "Line style ids for Bar.AddLine. Search by words (hairpin, slur, trill). StyleId on Line is read-only.",
    "accidentalStyles": "Constants for Note.AccidentalStyle. Emit the number.",
    "accidentals": "Constants for Note.Accidental (read only). Emit the number.",
    "articulations": "Numbers for NoteRest.GetArticulation / SetArticulation.",
    "barlineTypes": "SpecialBarline constants for Bar.AddSpecialBarline and SpecialBarline.BarlineInternalType.",
    "beams": "Constants for NoteRest.Beam.",
    "clefStyles": "Clef style ids for Bar.AddClef. Search by words (treble, bass, alto, percussion).",
    "houseStyleElements": "Named style elements for Score.ApplyStyle (its second and later string arguments). Emit them exactly.",
    "instrumentTypes": "Instrument type ids for Score.CreateInstrument* and Bar.AddInstrumentChange. Search by words. Never dump the whole table.",
    "noteheadStyles": "Notehead style indices for Note.NoteStyle; NoteStyleName takes a text label.",
    "tupletStyles": "Constants for Bar.AddTuplet / Tuplet.Style. Bracket arguments use TupletBracketOff / On / Auto (0 to 2).",
}

EXCLUDED_INSTRUMENTS = {
    "instrument.fretted.banjo.aDADE.tab", "instrument.fretted.banjo.aEADE.tab", "instrument.fretted.banjo.gCGBD.tab",
    "instrument.fretted.banjo.gCGCD.tab", "instrument.fretted.banjo.gDFAD.tab", "instrument.fretted.banjo.gDGBD.tab",
    "instrument.fretted.banjo.gDGCD.tab", "instrument.fretted.guitar.resonator.c#m.tab",
    "instrument.fretted.guitar.resonator.open.A.tab", "instrument.fretted.guitar.resonator.open.G.tab",
    "instrument.keyboard.tape", "instrument.unpitched.cocoa", "instrument.unpitched.drums.drumset.new", "instrument.unpitched.egg",
}


def slices():
    out = []
    names = dict(MODEL["nameSlices"])
    names["instrumentTypes"] = [i for i in MODEL["instrumentTable"] if i not in EXCLUDED_INSTRUMENTS]
    for s in MODEL["slices"]:
        sid = s["id"]
        rec = {"id": sid, "description": SLICE_DESCRIPTIONS[sid], "queryRequired": s["queryRequired"]}
        if s["unit"]:
            rec["unit"] = s["unit"]
        rec["maxResults"] = s["maxResults"]
        if sid in names:
            rec["names"] = names[sid]
            rec["entries"] = []
        else:
            rec["names"] = []
            rec["entries"] = [{"name": n, "value": v, "aliases": []} for n, v in MODEL["valueSlices"][sid]]
        out.append(rec)
    return out


def knowledge():
    return [{
        "id": "ensembles",
        "description": "Named instrument groups. ids are instrumentTypes style ids in score order, top to bottom. Paste them in "
                       "order into CreateInstrumentAtBottomReturnStave, one call per id. Use a single match; when several match, "
                       "ask which. Do not invent a roster.",
        "queryRequired": True,
        "maxResults": 8,
        "names": [],
        "entries": [{"name": e["name"], "ids": e["ids"], "aliases": e["aliases"]} for e in MODEL["ensembles"]],
    }]

# ---------------------------------------------------------------------------
# Object kinds
KIND_DESCRIPTIONS = {
    "Sibelius": "The host application: the active score, plug-ins, transport and allowlisted commands (Execute).",
    "DocumentSetup": "Page and staff size settings of the score (Document Setup), reached as score.DocumentSetup.",
    "EngravingRules": "Engraving rules of the score, reached as score.EngravingRules.",
    "Score": "The open score: its staves, selection, system staff, parts, information and files.",
    "Selection": "The current selection of the score; walked with for...of, it yields BarObject.",
    "Staff": "One staff of the score; its bars by BarCount and NthBar (1-based).",
    "SystemStaff": "The system staff: titles, tempo text and rehearsal marks live in its bars.",
    "Bar": "One bar of a staff; its objects by BarObjectCount and NthBarObject (0-based); creates objects with Add*.",
    "BarObject": "Any object in a bar; its kind is its Type text.",
    "NoteRest": "A rest, a note or a chord; its notes by NoteCount and noteRest[i] (0-based).",
    "Note": "One notehead of a NoteRest.",
    "Text": "Staff or system text.",
    "SystemTextItem": "System text (titles, tempo, rehearsal marks) as a Text.",
    "Line": "A line (slur, hairpin, trill, octave line ...).",
    "Tuplet": "A tuplet bracket and number.",
    "DynamicPart": "One part of the score. Walk its ParentScore's staves, not the part.",
    "Helpers": "The host helper functions of the assistant's plug-in (call as Helpers.name(...)).",
}

USE_EXISTING = {
    "Sibelius": "Plug-in dialog APIs (ShowDialog, MessageBox) stay out. File pickers (SelectFileToOpen, SelectFileToSave, "
                "SelectFolder) and Print are tagged opensDialog. Execute takes one allowlisted id from findCommand.",
    "Score": "Create objects with Bar.Add* and CreateInstrument*, bars with AddBars / InsertBars. Save and SaveAs with a path change the score's file.",
    "NoteRest": "Duration is read-only. Rewrite rhythm with AddNote / Delete, not setProp Duration.",
    "Line": "The Type of a hairpin is CrescendoLine or DiminuendoLine, not Line: a loop typed as Line misses them.",
    "CrescendoLine": "A hairpin's Type is CrescendoLine, not Line.",
    "DiminuendoLine": "A hairpin's Type is DiminuendoLine, not Line.",
    "HitPoint": "Time is in milliseconds.",
    "SparseArray": "Collect bar objects here and delete them after leaving a Selection loop.",
    "Dictionary": "PropertyExists and its kin are Dictionary-only. Never call PropertyExists on a Note or other score object — that aborts the plug-in.",
    "Plugin": "Match Name; Run starts the plug-in.",
}

# Groups of Score's members, for sliced descriptions.
SCORE_GROUPS = ["core", "bars", "instruments", "info", "style", "files"]
SCORE_PROPERTY_GROUPS = {
    "bars": ["Barlines", "BarPlaybackOrder", "BarPlaybackOrderString", "UsingManualBarPlayOrder"],
    "instruments": ["InstrumentTypes"],
    "info": ["Title", "Subtitle", "Composer", "Lyricist", "Arranger", "Artist", "Copyright", "Publisher", "Dedication",
             "OpusNumber", "PartName", "OtherInformation", "ComposerDates", "Copyist", "YearOfComposition", "OriginalProgramVersion"],
    "style": ["MainMusicFontName", "MainTextFontName", "MusicTextFontName", "ShowMultiRests", "MagneticLayoutEnabled",
              "AutoOptimizeEnabled", "AutoRespaceEnabled", "TransposingScore"],
    "files": ["FileName", "EnableScorchPrinting", "NumberOfPrintCopies"],
}
SCORE_METHOD_GROUPS = {
    "bars": ["AddBars", "InsertBars", "HideEmptyStaves", "ShowEmptyStaves", "OptimizeStaffSpacing", "GetLocationTime"],
    "instruments": ["CreateInstrument", "CreateInstrumentReturnStave", "CreateInstrumentAtTop", "CreateInstrumentAtTopReturnStave",
                    "CreateInstrumentAtBottom", "CreateInstrumentAtBottomReturnStave"],
    "style": ["ApplyStyle", "ClefStyleId", "LineStyleId", "NoteStyleIndex", "RenameTextStyle", "StaveTypeId", "SymbolExists",
              "SymbolIndex", "TextStyleId", "FreezeMagneticLayoutPositions"],
    "files": ["Save", "SaveAs", "SaveAsAudio", "SaveAsCompressedAudio", "SaveAsEarlierVersion", "SaveCopyAs", "ExportHouseStyle",
              "ExportScoreAsPDF", "ExportPartsAsPDF", "SaveAsSibelius2", "SaveAsSibelius3", "SaveAsSibelius4", "SaveAsSibelius5",
              "SaveAsSibelius6", "SaveAsSibelius7", "SaveAsSibelius7_5", "SaveAsSibelius8", "SaveAsSibelius8_5",
              "SaveAsSibelius8_6", "SaveAsSibelius2020_1"],
}

# Property facts: (type, unit, description, note); unknown fields stay out.
P = {
    "Sibelius.ActiveScore": {"type": "Score", "description": "the score open in the host"},
    "Sibelius.Plugins": {"type": "PluginList", "description": "the installed plug-ins, indexed with list[i]"},
    "Score.StaffCount": {"type": "number", "description": "number of staves"},
    "Score.Selection": {"type": "Selection"},
    "Score.SystemStaff": {"type": "SystemStaff"},
    "Score.DynamicParts": {"type": "DynamicPartCollection"},
    "Score.DocumentSetup": {"type": "DocumentSetup"},
    "Score.EngravingRules": {"type": "EngravingRules"},
    "Score.HitPoints": {"type": "HitPointList"},
    "Score.Barlines": {"type": "Barlines"},
    "Score.BracketsAndBraces": {"type": "BracketsAndBraces"},
    "Score.SystemObjectPositions": {"type": "SystemObjectPositions"},
    "Score.InstrumentTypes": {"type": "InstrumentTypeList"},
    "Staff.BarCount": {"type": "number", "description": "number of bars"},
    "SystemStaff.BarCount": {"type": "number", "description": "number of bars"},
    "Bar.BarObjectCount": {"type": "number", "description": "number of objects in the bar"},
    "BarObject.Type": {"type": "string", "description": "the object's kind as text, e.g. NoteRest"},
    "BarObject.Hidden": {"type": "boolean"},
    "BarObject.Position": {"type": "number", "unit": "ticks"},
    "BarObject.Dx": {"type": "number", "unit": "1/32 spaces", "description": "horizontal offset of the left end"},
    "BarObject.Dy": {"type": "number", "unit": "1/32 spaces", "description": "vertical offset of the left end"},
    "NoteRest.NoteCount": {"type": "number", "description": "number of notes (noteRest[i], 0-based)"},
    "NoteRest.Duration": {"unit": "ticks", "note": "Read-only. Rewrite rhythm with AddNote / Delete, not setProp Duration."},
    "Note.Pitch": {"type": "number", "unit": "MIDI", "description": "MIDI pitch, 60 = middle C, concert",
                   "note": "read-only. Use Transpose to change pitch: an octave is degree 7 with IntervalPerfect."},
    "Line.Duration": {"unit": "ticks"},
    "Line.RhDx": {"type": "number", "unit": "1/32 spaces", "description": "horizontal offset of the right end"},
    "Line.RhDy": {"type": "number", "unit": "1/32 spaces", "description": "vertical offset of the right end"},
    "Tuplet.PlayedDuration": {"unit": "ticks", "description": "the span the tuplet takes in the bar"},
    "HitPoint.Time": {"unit": "milliseconds"},
    "SparseArray.length": {"type": "number", "description": "number of items"},
    "Staff.FullInstrumentName": {"type": "string"},
    "Plugin.Name": {"type": "string"},
}

# Method facts: args, returns, notes.
M = {
    "Sibelius.Execute": {"args": ["string"], "note": "Takes one allowlisted command id from findCommand. Untagged Execute mutates the "
                         "score; ids tagged opensDialog open a host dialog and end the job without waiting for it."},
    "Sibelius.NthScore": {"args": ["number"], "returns": "Score"},
    "Score.NthStaff": {"args": ["number"], "returns": "Staff"},
    "Staff.NthBar": {"args": ["number"], "returns": "Bar"},
    "SystemStaff.NthBar": {"args": ["number"], "returns": "Bar"},
    "Bar.NthBarObject": {"args": ["number"], "returns": "BarObject"},
    "SparseArray.push": {"note": "Runner arg cap is 4; call push again for more."},
    "SparseArray.includes": {"returns": "boolean"},
    "SparseArray.indexOf": {"returns": "number"},
    "Tuplet.AddNote": {"note": "Positions inside a tuplet are unscaled: the second note of a quarter triplet is at 256, not 341."},
}
TRANSPOSE_NOTE = ("Degree is 0-based diatonic: 0 is a unison, 7 an octave, 12 a thirteenth; the quality is from intervalTypes. "
                  "An octave up is 7 with IntervalPerfect, never Pitch+12: a semitone count is not a degree. "
                  "Pitch is read-only; to add a notehead use AddNote.")
DEGREE_SCALE = {"degreeArg": 0, "qualityArg": 1, "unison": 0, "octave": 7, "thirteenth": 12, "perfectResidues": [0, 3, 4],
                "perfectQualities": ["IntervalPerfect", "IntervalAugmented", "IntervalDiminished"],
                "imperfectQualities": ["IntervalMajor", "IntervalMinor", "IntervalAugmented", "IntervalDiminished"]}
INDEX_BASES = {"Sibelius.NthScore": 0, "Score.NthStaff": 1, "Staff.NthBar": 1, "SystemStaff.NthBar": 1, "Bar.NthBarObject": 0}
OPENS_DIALOG = {"Sibelius.SelectFileToOpen", "Sibelius.SelectFileToSave", "Sibelius.SelectFolder", "Sibelius.Print"}
HELPER_NOTES = {
    "moveInstrument": "moveInstrument(score, mover, where, anchor): where is above, below, top or bottom; no anchor for top and "
                      "bottom. A move to where the instrument already is succeeds as a no-op.",
    "addOssia": "addOssia(score, instrument, where, fromBar, toBar): where is above or below; bars are required, never every bar "
                "of a multi-bar score.",
    "setOssiaRange": "setOssiaRange(score, staffNum, fromBar, toBar): the ossia's own staff number; keeps its notes.",
    "removeStaff": "removeStaff(score, staffNum): fails and undoes when the host would remove the whole instrument.",
    "removeInstrument": "removeInstrument(score, nameOrStaffNum): a name deletes the first exact match; pass staff numbers from "
                        "highest to lowest.",
}


def vocab_links():
    props, methods = {}, {}
    for member, slice_id in MODEL["vocabLinks"]:
        if member.endswith("()"):
            methods[member[:-2]] = slice_id
        else:
            props[member] = slice_id
    return props, methods


def walk_fields(text):
    fields = {}
    if not text:
        return fields
    yields = text.split("yields ")[1].strip() if "yields " in text else ""
    if yields:
        fields["iterableYield"] = yields
    if text.startswith("nth:") or text.startswith("bracket:"):
        word, rest = text.split(":", 1)
        count, what = rest.split(" + ")
        fields["walk"] = word
        fields["countProp"] = count.strip()
        if word == "nth":
            fields["nthMethod"] = what.split(" (")[0].strip()
        fields["indexBase"] = 1 if "(1-based)" in text else 0
    elif text.startswith("for...of"):
        fields["walk"] = "forOf"
    return fields


def property_record(kid, name, writable, prop_vocab):
    key = kid + "." + name
    facts = P.get(key, {})
    ptype, plist = fact_type(key, facts.get("type", "any"))
    rec_p = {"name": name, "type": ptype, "writable": writable, "collection": plist}
    if "unit" in facts:
        rec_p["unit"] = facts["unit"]
    rec_p["description"] = facts.get("description", name)
    if "note" in facts:
        rec_p["note"] = facts["note"]
    if key in prop_vocab:
        rec_p["vocab"] = prop_vocab[key]
    if kid == "Score":
        rec_p["group"] = next((g for g, names in SCORE_PROPERTY_GROUPS.items() if name in names), "core")
    return rec_p


def method_record(kid, name, lo, hi, method_vocab):
    key = kid + "." + name
    facts = M.get(key, {})
    returns, rlist = fact_type(key, facts.get("returns", "any"))
    args = facts.get("args", [])
    note = facts.get("note", "")
    if kid == "Helpers":
        returns = "boolean"
        note = HELPER_NOTES[name]
    rec_m = {"name": name, "minArgs": lo, "maxArgs": hi, "returns": returns, "returnsCollection": rlist,
             "indexBase": INDEX_BASES.get(key, -1)}
    if name == "Transpose":
        args = ["number", "IntervalType"]
        note = TRANSPOSE_NOTE
    if note:
        rec_m["note"] = note
    if key in method_vocab:
        rec_m["vocab"] = method_vocab[key]
        # The argument the vocabulary's values go to, where the model says
        # which (its argumentConstants, by position from 1).
        positions = list(FACTS.get(key, {}).get("argumentConstants", {}).keys())
        if len(positions) == 1:
            rec_m["vocabArg"] = int(positions[0]) - 1
    if kid == "Score":
        rec_m["group"] = next((g for g, names in SCORE_METHOD_GROUPS.items() if name in names), "core")
    rec_m["opensDialog"] = key in OPENS_DIALOG
    rec_m["changesScore"] = FACTS[key]["changesScore"]
    rec_m["args"] = args
    if name == "Transpose":
        rec_m["degreeScale"] = DEGREE_SCALE
    return rec_m


def check_method_facts():
    """Every method says whether it changes the score and where its count comes from."""
    for kid, members in MODEL["members"].items():
        for name, lo, hi in members.get("methods", []):
            key = kid + "." + name
            if "changesScore" not in FACTS.get(key, {}):
                sys.exit(key + ": the host model must say whether it changes the score (changesScore, changesWhy)")
            if not FACTS.get(key, {}).get("count"):
                sys.exit(key + ": the host model must say where its argument count comes from (count: \"stated\", or the reason "
                         "for the count or range)")


def objects():
    prop_vocab, method_vocab = vocab_links()
    bag_by_owner = {}
    for p in MODEL["bag"]:
        bag_by_owner.setdefault(p["owner"], []).append(p)
    out = []
    for k in TAUGHT_KINDS:
        kid = k["id"]
        rec = {"id": kid, "kind": k["kind"]}
        if k["extends"]:
            rec["extends"] = k["extends"]
        if k["parent"]:
            rec["parent"] = k["parent"]
        rec["description"] = KIND_DESCRIPTIONS.get(kid, kid)
        if kid in USE_EXISTING:
            rec["useExisting"] = USE_EXISTING[kid]
        rec.update(walk_fields(k["walkText"]))
        rec["groups"] = SCORE_GROUPS if kid == "Score" else []
        rec["iterableFilters"] = []
        props, meths = [], []
        if k["kind"] == "propertyBag":
            for p in bag_by_owner.get(kid, []):
                props.append({"name": p["name"], "kind": p["kind"], "writable": True, "userLabel": p["userLabel"],
                              "description": p["userLabel"], "min": p.get("min", 0), "max": p.get("max", 0),
                              "choices": p.get("choices", [])})
        else:
            members = MODEL["members"].get(kid, {"properties": [], "methods": []})
            for name, writable in members["properties"]:
                if taught(kid + "." + name):
                    props.append(property_record(kid, name, writable, prop_vocab))
            for name, lo, hi in members["methods"]:
                key = kid + "." + name
                if key not in REFUSED_METHODS and taught(key):
                    meths.append(method_record(kid, name, lo, hi, method_vocab))
        rec["properties"] = props
        rec["methods"] = meths
        out.append(rec)
    return out


def untaught_members():
    """The members of taught kinds that the plug-ins use but the assistant is
    not to learn, by kind: out of every description, known to the validator."""
    prop_vocab, method_vocab = vocab_links()
    out = []
    for k in TAUGHT_KINDS:
        kid = k["id"]
        if k["kind"] == "propertyBag":
            continue
        members = MODEL["members"].get(kid, {"properties": [], "methods": []})
        props = [property_record(kid, name, writable, prop_vocab) for name, writable in members["properties"]
                 if not taught(kid + "." + name)]
        meths = [method_record(kid, name, lo, hi, method_vocab) for name, lo, hi in members["methods"]
                 if kid + "." + name not in REFUSED_METHODS and not taught(kid + "." + name)]
        if props or meths:
            out.append({"owner": kid, "properties": props, "methods": meths})
    return out

# ---------------------------------------------------------------------------
# Commands
COMMAND_DESCRIPTIONS = {
    "flip": "flip stems, ties or slurs of the selected notes",
    "voice1": "move the selected notes into voice 1 (merges voices; skips tuplets)",
    "staff_filter_voice_1": "Add Staff Filter: Show Voice 1",
    "staff_filter_voice_2": "Add Staff Filter: Show Voice 2",
    "staff_filter_voice_3": "Add Staff Filter: Show Voice 3",
    "staff_filter_voice_4": "Add Staff Filter: Show Voice 4",
    "staff_filter_player_1": "Add Staff Filter: Show Player 1",
    "staff_filter_player_2": "Add Staff Filter: Show Player 2",
    "add_dynamic_guitar_staff": "add dynamic guitar stave",
}


def commands():
    needs = set(MODEL["needsSelection"])
    dialog = set(MODEL["opensDialog"])
    return [{"id": c, "description": COMMAND_DESCRIPTIONS.get(c, c.replace("_", " ")), "needsSelection": c in needs,
             "opensDialog": c in dialog} for c in MODEL["commands"] if c not in REFUSED_COMMANDS]

# ---------------------------------------------------------------------------
# Cards
F = "```"


def fence(code):
    return F + "\n" + code.strip("\n") + "\n" + F


TECHNIQUE_BODIES = {
    "add-bars": "Add bars at the end with Score.AddBars(n); insert n bars before a 1-based bar with Score.InsertBars(n, barNum). "
    "AddBars is not in the core group: describeObject(\"Score\") without a group, or with the group \"bars\", shows it. Never claim "
    "that bars cannot be added.\n" + fence("""
function addBarsAtEnd(count: number)
    "Add bars at the end of the score."
{
  const score: Score = Sibelius.ActiveScore;
  score.AddBars(count);
  print("Added " + count + " bars at the end of the score.");
}
addBarsAtEnd(4);
"""),
    "add-expression": "Staff text such as mf is Bar.AddText(posTicks, text, \"text.staff.expression\"). Look the style id up with "
    "lookupVocabulary(\"textStyles\", ...) when unsure. Do not invent Execute ids for text. Titles, tempo and rehearsal marks are "
    "system text: see the system-text card.\n" + fence("""
function addTextExpression()
    "Create staff-text Expression via Bar.AddText."
{
  const score: Score = Sibelius.ActiveScore;
  const staff: Staff = score.NthStaff(1);
  const bar: Bar = staff.NthBar(1);
  bar.AddText(0, "mf", "text.staff.expression");
}
addTextExpression();
"""),
    "add-note": "Write a note with Bar.AddNote(posTicks, pitchMidi, durationTicks): middle C is 60 and a quarter is 256 ticks. "
    "There is no AddNoteRest.\n" + fence("""
function addNoteCQuarter()
    "Write a C quarter on staff 1 bar 1 via Bar.AddNote."
{
  const score: Score = Sibelius.ActiveScore;
  const staff: Staff = score.NthStaff(1);
  const bar: Bar = staff.NthBar(1);
  bar.AddNote(0, 60, 256);
}
addNoteCQuarter();
"""),
    "collect-then-delete": "Deleting inside for...of on Selection aborts the plug-in. Push the matches into a typed list from [] "
    "inside the Selection loop, then Delete them after leaving it.\n" + fence("""
function deleteSelectedTuplets()
    "Collect selected tuplets, then delete them outside the Selection loop."
{
  let list: Tuplet[] = [];
  for (const obj of Sibelius.ActiveScore.Selection) {
    if (obj.Type == "Tuplet") {
      list.push(obj);
    }
  }
  for (const tup of list) {
    tup.Delete();
  }
  print("Deleted " + list.length + " selected tuplets.");
}
deleteSelectedTuplets();
"""),
    "copy-passage": "Copy music with the Selection methods only: SelectPassage over the source bars and staves, Copy, then "
    "PasteToPosition at the destination staff, bar and position (or Paste onto a selection), and Clear when done. Never run a copy "
    "or paste command through Execute, and never copy object by object.",
    "create-instrument": "Look the instrument type id up with lookupVocabulary(\"instrumentTypes\", \"clarinet\"), then call "
    "Score.CreateInstrumentReturnStave(id): the new instrument goes under the staves. A bare clarinet is "
    "instrument.wind.clarinet.bflat.\n" + fence("""
function createInstrumentClarinet()
    "Add a Bb clarinet via Score.CreateInstrumentReturnStave."
{
  const score: Score = Sibelius.ActiveScore;
  score.CreateInstrumentReturnStave("instrument.wind.clarinet.bflat");
}
createInstrumentClarinet();
"""),
    "execute-flip": "Flip stems (and ties or slurs) by selecting the object and running the allowlisted command: obj.Select(), then "
    "Sibelius.Execute(\"flip\"). For every other note, count the NoteRests and flip when the index modulo 2 is 0. There is no Flip "
    "method on Note and no StemUp to set.\n" + fence("""
function flipEveryOtherNote()
    "Flip every other selected note via Sibelius.Execute."
{
  let index = 0;
  for (const obj of Sibelius.ActiveScore.Selection) {
    if (obj.Type == "NoteRest") {
      if (index % 2 == 0) {
        obj.Select();
        Sibelius.Execute("flip");
      }
      index++;
    }
  }
}
flipEveryOtherNote();
"""),
    "add-ensemble": "Call lookupKnowledge(\"ensembles\", \"<the user's words>\") first. Paste the roster ids in order and call "
    "CreateInstrumentAtBottomReturnStave once per id, top to bottom (CreateInstrumentAtTop would reverse the group). One roster "
    "matches: use it. Several or none match: ask. instrument.strings.section is a single Strings staff, only for a strings staff "
    "or a reduction, never for a string section.\n" + fence("""
function addEnsemble()
    "Add a string quartet at the bottom of the score."
{
  const score: Score = Sibelius.ActiveScore;
  const ids = ["instrument.strings.violin.1", "instrument.strings.violin.2", "instrument.strings.viola", "instrument.strings.violoncello"];
  for (let i = 0; i < ids.length; i++) {
    score.CreateInstrumentAtBottomReturnStave(ids[i]);
  }
  print("Added a string quartet at the bottom of the score.");
}
addEnsemble();
"""),
    "add-instrument-change": "Look the new instrument's id up with lookupVocabulary(\"instrumentTypes\", ...), then call "
    "Bar.AddInstrumentChange(pos, styleId) with two arguments so that the host's defaults apply. Take the staff and the bar from "
    "the selection tip (TopStaff, FirstBarNumber); ask when they are unclear. Never use instrument.other.none.hidden.\n" + fence("""
function changeToPiccolo()
    "Change the selected staff to piccolo at the selected bar."
{
  const score: Score = Sibelius.ActiveScore;
  const selection = score.Selection;
  const staff: Staff = score.NthStaff(selection.TopStaff);
  const bar: Bar = staff.NthBar(selection.FirstBarNumber);
  bar.AddInstrumentChange(0, "instrument.wind.piccolo");
  print("Changed staff " + selection.TopStaff + " to piccolo at bar " + selection.FirstBarNumber + ".");
}
changeToPiccolo();
"""),
    "add-ossia": "Add an ossia with Helpers.addOssia(score, instrument, where, fromBar, toBar); where is \"above\" or \"below\". "
    "Take the instrument and the bars from this request only (match the name against staffList), never from a previous turn. "
    "Bars are required: an ossia over the whole score is not an ossia, so ask for the bars. Ask when the instrument is ambiguous "
    "(Bass or Electric Bass, two pianos). A different span for an existing ossia is the set-ossia-range job.\n" + fence("""
const score = Sibelius.ActiveScore;
Helpers.addOssia(score, "Piano", "above", 2, 3);
""") + "\n" + fence("""
const score = Sibelius.ActiveScore;
Helpers.addOssia(score, "Electric Bass", "below", 5, 8);
"""),
    "add-staff-filter": "A staff filter shows one voice or one player of one staff over the selected passage. Select the named bars "
    "on that staff (the whole staff when no bars are named) with SelectPassage, then run one Execute of staff_filter_voice_1 to "
    "staff_filter_voice_4, staff_filter_player_1 or staff_filter_player_2. A staff may carry many filters, and no member reads "
    "them (there is no Bar.StaffFilter). Never say that you cannot apply a staff filter to a bar range: select the range first. "
    "Ask for a missing staff, voice or player. Not Focus on Staves, not filter_voice1 (it selects notes), not "
    "activate_deactivate_staff_filter, and no new instrument (create-instrument is another job).\n" + fence("""
const score = Sibelius.ActiveScore;
const staffNum = 1;
score.Selection.SelectPassage(2, 5, staffNum, staffNum);
Sibelius.Execute("staff_filter_voice_1");
"""),
    "move-instrument": "Reorder instruments with Helpers.moveInstrument(score, mover, where, anchor); where is \"above\", "
    "\"below\", \"top\" or \"bottom\" (no anchor for top and bottom). Movers are instruments, not staves: one call per unique full "
    "instrument name. A move to where the instrument already is succeeds as a no-op. To put a section below an anchor, call from "
    "the bottom of the section upward (brass in score order is horn, trumpet, trombone, tuba, so tuba goes first); above an "
    "anchor, call top-down.\n" + fence("""
const score = Sibelius.ActiveScore;
Helpers.moveInstrument(score, "Oboe", "above", "Piano");
""") + "\n" + fence("""
function movePianosToTop()
    "Move every piano instrument to the top, once per name."
{
  const score: Score = Sibelius.ActiveScore;
  let pianoNames: string[] = [];
  for (let i = 1; i <= score.StaffCount; i++) {
    const staff: Staff = score.NthStaff(i);
    const name = staff.FullInstrumentName;
    if (name.toLowerCase().includes("piano") && !pianoNames.includes(name)) {
      pianoNames.push(name);
    }
  }
  for (let i = pianoNames.length - 1; i >= 0; i--) {
    Helpers.moveInstrument(score, pianoNames[i], "top");
  }
  print("Moved " + pianoNames.length + " piano instruments to the top.");
}
movePianosToTop();
"""),
    "remove-ensemble": "Walk the staves from the bottom by NumStavesInSameInstrument, collect the top staff number of each "
    "instrument whose name matches the section's words (brass: horn, trumpet, trombone, tuba; woodwinds: piccolo, flute, oboe, "
    "cor anglais, clarinet, bassoon), then call Helpers.removeInstrument(score, staffNum) for each, highest first.\n" + fence("""
function removeBrass()
    "Remove every brass instrument, highest staff first."
{
  const score: Score = Sibelius.ActiveScore;
  const words = ["horn", "trumpet", "trombone", "tuba"];
  let staffNums: number[] = [];
  let i = score.StaffCount;
  while (i >= 1) {
    const staff: Staff = score.NthStaff(i);
    const top = i - staff.NumStavesInSameInstrument + 1;
    const name = staff.FullInstrumentName.toLowerCase();
    let matched = false;
    for (let w = 0; w < words.length; w++) {
      if (name.includes(words[w])) {
        matched = true;
      }
    }
    if (matched) {
      staffNums.push(top);
    }
    i = top - 1;
  }
  for (let k = 0; k < staffNums.length; k++) {
    const staffNum = staffNums[k];
    Helpers.removeInstrument(score, staffNum);
  }
  print("Removed " + staffNums.length + " brass instruments.");
}
removeBrass();
"""),
    "remove-ossia": "Remove an ossia with Helpers.removeStaff(score, staffNum) and the ossia's own staff number: take the row of "
    "staffList whose kind is \"ossia\" for the instrument named in this request, never one from a previous turn. Ask when several "
    "ossia staves match.\n" + fence("""
const score = Sibelius.ActiveScore;
Helpers.removeStaff(score, 3);
"""),
    "set-ossia-range": "Change the bars an existing ossia shows with Helpers.setOssiaRange(score, staffNum, fromBar, toBar); "
    "staffNum is the ossia's own staff number and its notes are kept. To include or extend to a bar, take the minimum and the "
    "maximum of the current span and that bar. A new pair of bars replaces the span. A single bar without include or extend: ask. "
    "Never every bar.\n" + fence("""
const score = Sibelius.ActiveScore;
Helpers.setOssiaRange(score, 4, 2, 4);
"""),
    "line-right-end": "Create lines with Bar.AddLine (style ids from lookupVocabulary(\"lineStyles\", ...)). The left end is Dx / Dy "
    "of BarObject, the right end RhDx / RhDy of Line, in 1/32 spaces; Duration (ticks) is writable, StyleId is read-only. Hairpins "
    "are CrescendoLine and DiminuendoLine, not Line. To nudge a line, Select it and Execute move_object_up; do not change Dy.\n" + fence("""
function lengthenHairpins(extra: number)
    "Lengthen the selected crescendo hairpins by a number of ticks."
{
  let count = 0;
  for (const obj of Sibelius.ActiveScore.Selection) {
    if (obj.Type == "CrescendoLine") {
      obj.Duration = obj.Duration + extra;
      count += 1;
    }
  }
  print("Lengthened " + count + " hairpins.");
}
lengthenHairpins(64);
"""),
    "note-vs-noterest": "A NoteRest is a rest, a note or a chord; a Note is one notehead inside it (noteRest[i]). Hiding, deleting, "
    "Duration, Articulations, Beam and GraceNote belong to NoteRest; Pitch and Tied belong to Note. Note.Delete removes one "
    "notehead, NoteRest.Delete the whole chord.",
    "nudge-object": "Nudge an object: obj.Select(), then Sibelius.Execute(\"move_object_up\") (or move_object_up_a_lot, "
    "move_object_down, move_object_down_a_lot, move_object_left, move_object_right). Set Dx / Dy only for a measured offset, in "
    "1/32 spaces.\n" + fence("""
function nudgeSelectedUp()
    "Nudge every selected object up a lot."
{
  for (const obj of Sibelius.ActiveScore.Selection) {
    obj.Select();
    Sibelius.Execute("move_object_up_a_lot");
  }
}
nudgeSelectedUp();
"""),
    "pitch-is-readonly": "Never set Pitch: it is read-only. Change pitch with Transpose(degree, quality) on a Note or a NoteRest; add "
    "or remove noteheads with NoteRest.AddNote / RemoveNote. An octave is degree 7 with IntervalPerfect.",
    "run-plugin": "Walk Sibelius.Plugins by index (plugins[i] up to NumChildren), match Name loosely (lower-cased includes), and "
    "call Run on one clear match; otherwise print the candidates and ask.\n" + fence("""
function runWalkingBass()
    "Run the plug-in whose name mentions walking bass."
{
  const plugins = Sibelius.Plugins;
  for (let i = 0; i < plugins.NumChildren; i++) {
    const plugin = plugins[i];
    if (plugin.Name.toLowerCase().includes("walking bass")) {
      plugin.Run();
      return;
    }
  }
  print("No plug-in named walking bass was found.");
}
runWalkingBass();
"""),
    "system-text": "Titles, tempo marks and rehearsal marks are system text: Bar.AddText with a system text style (text.system.tempo, "
    "text.system.page_aligned.title ...) on a bar of score.SystemStaff (SystemStaff.NthBar). Staff text uses text.staff.expression. "
    "Walk system text as SystemTextItem (its Text and StyleId).\n" + fence("""
function addTempoText()
    "Write a tempo mark at bar 1 of the system staff."
{
  const score: Score = Sibelius.ActiveScore;
  const bar: Bar = score.SystemStaff.NthBar(1);
  bar.AddText(0, "Allegro", "text.system.tempo");
}
addTempoText();
"""),
    "transpose-octave": "Transpose a note up an octave with Transpose(7, \"IntervalPerfect\") (down: -7); degree 12 is a thirteenth, "
    "not an octave.\n" + fence("""
function transposeHighNotes(threshold: number)
    "Transpose selected notes at or above MIDI threshold up an octave."
{
  let count = 0;
  for (const obj of Sibelius.ActiveScore.Selection) {
    if (obj.Type == "NoteRest") {
      for (let i = 0; i < obj.NoteCount; i++) {
        const note = obj[i];
        if (note.Pitch >= threshold) {
          note.Transpose(7, "IntervalPerfect");
          count += 1;
        }
      }
    }
  }
  print("Transposed " + count + " selected notes up an octave.");
}
transposeHighNotes(72);
"""),
    "tuplet-unscaled": "Create a tuplet with Bar.AddTuplet(pos, voice, left, right, unit). Positions inside a tuplet are unscaled: "
    "the second beat of a quarter triplet is at 256, not 341. PlayedDuration is the span the tuplet takes in the bar. Tuplet.AddNote "
    "takes unscaled positions, and resolveTuplet gives unscaled positions.",
}

CONCEPT_BODIES = {
    "ensemble": "A named group (string quartet, brass section, SATB choir ...) is a list of ordinary instruments; there is no "
    "Ensemble type. A string quartet is two violins, viola and cello; a string quintet is two violins, two violas and cello; a bass "
    "quintet has a double bass; string section, string orchestra, orchestral strings and full strings are one roster. The rosters "
    "are in lookupKnowledge(\"ensembles\", ...). Adding a group is the add-ensemble job, removing one remove-ensemble, reordering "
    "move-instrument. Read the present instruments with Score.StaffCount, Score.NthStaff and Staff.FullInstrumentName.",
    "instrument-change": "An instrument change is one InstrumentChange object on one existing staff: from its position on, the "
    "staff sounds as another instrument type. Its StyleId (the new type), the staff's InitialStyleId and the change's TextLabel "
    "are read-only. Positions are ticks, 256 per quarter. It is not a new staff (that is CreateInstrumentReturnStave) and not an "
    "ossia.",
    "ossia": "An ossia is one small staff (Staff.Small true) that shares the instrument's full name; in the score context's staffList "
    "its kind is \"ossia\". Its visible bars are a span kept by hidden instrument changes. Adding an ossia, removing one and "
    "changing its span are three different jobs. Do not invent Staff.IsOssia, Staff.OssiaFromBar, or Staff.OssiaToBar. Naming one "
    "extra bar joins the current span.",
    "staff-filter": "A staff filter is a view on one staff that shows one voice or one player over the selected passage. A staff "
    "can carry many filters, and no member reads them (there is no Bar.StaffFilter). It is not Focus on Staves "
    "(Score.FocusOnStaves with Staff.ShowInFocusOnStaves) and not filter_voice1, which selects notes.",
}


def cards(rows, bodies):
    return [{"id": c["id"], "body": bodies[c["id"]], "triggers": c["triggers"], "uses": c["uses"]} for c in rows]


def document():
    check_method_facts()
    return {
        "format": 1,
        "map": SCORE_MAP,
        "helpersIndex": HELPERS_INDEX,
        "intervalTypes": INTERVAL_TYPES,
        "vocabs": slices(),
        "knowledge": knowledge(),
        "objects": objects(),
        "commands": commands(),
        "commandsQueryRequired": True,
        "commandsMaxResults": 8,
        "techniques": cards(MODEL["techniques"], TECHNIQUE_BODIES),
        "concepts": cards(MODEL["concepts"], CONCEPT_BODIES),
        "stringInterface": STRING_INTERFACE,
        "refusedMembers": refused_members(),
        "refusedCommands": refused_commands(),
        "untaughtMembers": untaught_members(),
    }


def main():
    # With --check FILE: whether FILE is what the host model gives now.
    text = json.dumps(document(), ensure_ascii=False, indent=1) + "\n"
    if len(sys.argv) == 3 and sys.argv[1] == "--check":
        with open(sys.argv[2], encoding="utf-8", newline="") as f:
            if f.read() != text:
                print(sys.argv[2], "is not what the host model gives: run", os.path.relpath(__file__, ROOT))
                return 1
        print(sys.argv[2], "matches the host model")
        return 0
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="utf-8", newline="") as f:
        f.write(text)
    print("wrote", os.path.relpath(OUT, ROOT), len(text.encode("utf-8")), "bytes")


if __name__ == "__main__":
    sys.exit(main())
