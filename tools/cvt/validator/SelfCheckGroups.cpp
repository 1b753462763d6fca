/*
 * Tests the loaded teaching catalogue against the facts that scripts and the prompt depend on. A
 * group first gives up if the catalogue did not load, then asks for type cards and finder results,
 * compares their fields with fixed expectations, and passes an empty text back when nothing is
 * wrong. Groups that also cover scripts send small JSON trees, held as fixtures at the top,
 * through the validator and the mutation test. Several close by looking for key words in the
 * compiled score map, which ties the cards, the validator and the prompt wording together. The
 * groups only read from the Checks they are given and keep no state between them.
 */
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/validator/SelfCheckSupport.h"

// The catalogue check groups: each runs its assertions in order and answers
// the text of the first one that fails.
namespace cvt::selfcheck
{
namespace
{
    // Looks a member up by name in the card's property list. Callers test isObject() on the
    // answer, or read a key from it and let a missing value fail the comparison.
    juce::var property (const juce::var& card, const juce::String& name) { return findNamed (card[keys::properties], name); }
    juce::var method (const juce::var& card, const juce::String& name) { return findNamed (card[keys::methods], name); }
    bool hasProperty (const juce::var& card, const juce::String& name) { return property (card, name).isObject(); }
    bool hasMethod (const juce::var& card, const juce::String& name) { return method (card, name).isObject(); }
    // Answers true for a member that is not an object at all, as well as for one without the key.
    // Callers therefore have to establish that the member exists first, or a vanished member would
    // pass as one that merely lacks the key.
    bool lacks (const juce::var& member, const char* key) { return member.getDynamicObject() == nullptr || ! member.getDynamicObject()->hasProperty (key); }
    // Counts anything that is not an array as zero, so a missing list and an empty one fail the
    // same size test.
    int sizeOf (const juce::var& list) { return list.isArray() ? list.size() : 0; }

    // This tree and the two after it call the same method, Sibelius.Execute, and differ in the
    // command id. That lets sibeliusExecuteGroup show that the mutation verdict follows the id,
    // not the method. The function is only declared here, as the outer body is empty, so the
    // mutation tests wrap the tree in calledAtTopLevel first.
    const char* const executeFlip = R"({"functions":[{"name":"flipSelection","locals":{},"body":[{"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"Execute","args":["flip"]}]}],"body":[]})";
    const char* const executePreferences = R"({"functions":[{"name":"openPreferences","locals":{},"body":[{"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"Execute","args":["preferences"]}]}],"body":[]})";
    const char* const executeColor = R"({"functions":[{"name":"openColor","locals":{},"body":[{"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"Execute","args":["color"]}]}],"body":[]})";
    // Two loops on purpose: the first only pushes the selected tuplets onto a list, the second
    // walks that list and deletes. No object is deleted while the Selection is still being
    // iterated.
    const char* const deleteSelectedTuplets = R"({"functions":[{"name":"deleteSelectedTuplets","description":"Collect selected tuplets, then delete them outside the Selection loop.","locals":{},"body":[{"op":"let","name":"list","type":"Tuplet[]","value":{"op":"arrayOf","items":[]}},{"op":"forEach","item":"obj","inKind":"Selection","in":{"op":"getProp","obj":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"},"prop":"Selection"},"do":[{"op":"if","cond":{"op":"eq","a":{"op":"getProp","obj":{"op":"var","name":"obj"},"prop":"Type"},"b":"Tuplet"},"then":[{"op":"callMethod","obj":{"op":"var","name":"list"},"method":"push","args":[{"op":"var","name":"obj"}]}]}]},{"op":"forEach","item":"tup","inKind":"SparseArray","in":{"op":"var","name":"list"},"do":[{"op":"callMethod","obj":{"op":"var","name":"tup"},"method":"Delete","args":[]}]}]}],"body":[]})";
    // The AddNote arguments are position 0 in the bar, MIDI pitch 60 for the C, and a duration of
    // 256 ticks, which is a quarter note.
    const char* const addNoteCQuarter = R"({"functions":[{"name":"addNoteCQuarter","description":"Write a C quarter on staff 1 bar 1 via Bar.AddNote.","locals":{},"body":[{"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},{"op":"let","name":"staff","type":"Staff","value":{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"NthStaff","args":[1]}},{"op":"let","name":"bar","type":"Bar","value":{"op":"callMethod","obj":{"op":"var","name":"staff"},"method":"NthBar","args":[1]}},{"op":"callMethod","obj":{"op":"var","name":"bar"},"method":"AddNote","args":[0,60,256]}]}],"body":[]})";
    const char* const addTextExpression = R"({"functions":[{"name":"addTextExpression","description":"Create staff-text Expression via Bar.AddText.","locals":{},"body":[{"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},{"op":"let","name":"staff","type":"Staff","value":{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"NthStaff","args":[1]}},{"op":"let","name":"bar","type":"Bar","value":{"op":"callMethod","obj":{"op":"var","name":"staff"},"method":"NthBar","args":[1]}},{"op":"callMethod","obj":{"op":"var","name":"bar"},"method":"AddText","args":[0,"mf","text.staff.expression"]}]}],"body":[]})";
    const char* const createInstrumentFlute = R"({"functions":[{"name":"createInstrumentFlute","description":"Add a flute via Score.CreateInstrumentReturnStave.","locals":{},"body":[{"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"CreateInstrumentReturnStave","args":["instrument.wind.flute"]}]}],"body":[]})";
    const char* const saveScore = R"({"functions":[{"name":"saveScore","description":"Save the active score to a path.","locals":{},"body":[{"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"Save","args":["C:/tmp/phase3-save.sib"]}]}],"body":[]})";
    // Only reads score properties and assigns a local variable, so newerObjectsGroup can use it as
    // the case that must validate and still count as non-mutating.
    const char* const readLyricTexts = R"({"functions":[{"name":"readLyricTexts","description":"Return the Text of the first LyricItem in the selection.","locals":{},"body":[{"op":"let","name":"text","value":""},{"op":"forEach","item":"obj","inKind":"Selection","in":{"op":"getProp","obj":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"},"prop":"Selection"},"do":[{"op":"if","cond":{"op":"eq","a":{"op":"getProp","obj":{"op":"var","name":"obj"},"prop":"Type"},"b":"LyricItem"},"then":[{"op":"if","cond":{"op":"eq","a":{"op":"var","name":"text"},"b":""},"then":[{"op":"set","name":"text","value":{"op":"getProp","obj":{"op":"var","name":"obj"},"prop":"Text"}}]}]}]},{"op":"return","value":{"op":"var","name":"text"}}]}],"body":[]})";
    const char* const addClefBass = R"({"functions":[{"name":"addClefBass","description":"Add a bass clef on staff 1 bar 1 via Bar.AddClef.","locals":{},"body":[{"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},{"op":"let","name":"staff","type":"Staff","value":{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"NthStaff","args":[1]}},{"op":"let","name":"bar","type":"Bar","value":{"op":"callMethod","obj":{"op":"var","name":"staff"},"method":"NthBar","args":[1]}},{"op":"callMethod","obj":{"op":"var","name":"bar"},"method":"AddClef","args":[0,"clef.bass"]}]}],"body":[]})";

    // One statement, not a whole program. It has no trailing comma, so whatever is appended must
    // start with one, and the joined list must go through oneFunction before it can be parsed as a
    // script.
    const juce::String letScore = R"({"op":"let","name":"score","type":"Score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}})";
    // Shared by three groups that each expect the validator to turn it down with "unknown method".
    // It must keep naming a method that is absent from the Sibelius card.
    const juce::String showDialog = oneFunction (R"({"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"ShowDialog","args":["x"]})");
    const juce::String selectFileToSave = oneFunction (R"({"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"SelectFileToSave","args":[]})");
} // namespace

// Guards the numbering used to transpose by degree, where counting starts at 0 for a unison. The
// same numbers are stated in the card data, the teaching notes and the prompt, so a change to one
// of them has to be carried through to the others and to the texts expected here.
juce::String degreeScaleGroup (const Checks& c)
{
    // Reported before any card is read, so that a failed load shows its own diagnostic and not a
    // misleading complaint about the first missing member.
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto note = c.describe ("Note");
    const auto pitch = property (note, "Pitch");
    if (! pitch.isObject())
        return "describe Note is missing Pitch";
    const auto transpose = method (note, "Transpose");
    const auto scale = transpose[keys::degreeScale];
    if (! scale.isObject())
        return "describe Note Transpose is missing degreeScale";
    // An absent octave or thirteenth converts to 0 and so fails here as well as a wrong number
    // does.
    if ((int) scale[keys::unison] != 0 || (int) scale[keys::octave] != 7 || (int) scale[keys::thirteenth] != 12)
        return "degree scale landmarks are not 0 / 7 / 12";
    // A residue is the degree modulo 7, which folds compound intervals onto simple ones. An octave
    // is 7, residue 0, and an eleventh is 10, residue 3, so both are perfect; a thirteenth is 12,
    // residue 5, and is not. Residue 1, the second, is tested as an example that must stay out of
    // the list.
    const auto residues = scale[keys::perfectResidues];
    if (sizeOf (residues) == 0 || ! listContainsInt (residues, 0) || ! listContainsInt (residues, 3) || ! listContainsInt (residues, 4) || listContainsInt (residues, 1))
        return "perfect residues must be 0, 3 and 4";
    // Each list is tested for its own quality and against the other one's, so lists that were
    // swapped or merged fail too.
    if (! listContains (scale[keys::perfectQualities], "IntervalPerfect") || listContains (scale[keys::perfectQualities], "IntervalMajor")
        || ! listContains (scale[keys::imperfectQualities], "IntervalMajor") || listContains (scale[keys::imperfectQualities], "IntervalPerfect"))
        return "degree scale qualities are not split by perfect and major/minor";
    // Ties the prose to the numbers above. Rewording either note is fine as long as these
    // fragments survive.
    if (! containsAll (textOf (pitch, "note"), { "read-only", "Use Transpose", "7", "IntervalPerfect" })
        || ! containsAll (textOf (transpose, "note"), { "0", "7", "12", "AddNote" }))
        return "Pitch or Transpose note drifted from the degree scale";
    // These are literal phrases from the prompt, so an edit to that wording needs the same edit
    // here.
    if (! containsAll (c.promptSection(), { "7 octave", "12 a thirteenth", "An octave is 7 and IntervalPerfect" }))
        return "prompt map drifted from the degree scale";
    // NoteRest has a Transpose of its own to describe, and the scale must be reachable from that
    // card too. Without it the octave reads as 0 and the test fails.
    if ((int) method (c.describe ("NoteRest"), "Transpose")[keys::degreeScale][keys::octave] != 7)
        return "NoteRest Transpose is missing the degree scale";
    const auto barObject = c.describe ("BarObject");
    const auto remove = method (barObject, "Delete");
    // The isObject() test comes first because lacks() would also be true if Delete had disappeared
    // from the card.
    if (! remove.isObject() || ! lacks (remove, "note") || ! lacks (remove, "degreeScale"))
        return "Delete should not carry a teaching note";
    const auto hidden = property (barObject, "Hidden");
    if (! hidden.isObject() || ! lacks (hidden, "note"))
        return "Hidden should not carry a teaching note";
    return {};
}

// Samples one member for each kind of optional field: a numeric range, a list of choices, an index
// base, an inherited member and an interval alias. If one kind stops being loaded, the matching
// text names it.
juce::String catalogueFieldsGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto staffSize = property (c.describe ("DocumentSetup"), "StaffSize");
    // Exact comparison of doubles is sound here because 1 and 40 have exact binary forms. A
    // missing bound converts to 0.0 and matches neither.
    if ((double) staffSize[keys::min] != 1.0 || (double) staffSize[keys::max] != 40.0)
        return "DocumentSetup.StaffSize range was not loaded from the teaching blob";
    const auto choices = property (c.describe ("EngravingRules"), "InstrumentNamesFirstSystem")[keys::choices];
    if (! listContains (choices, "full") || ! listContains (choices, "none"))
        return "instrument name choices were not loaded from the teaching blob";
    if ((int) method (c.describe ("Bar"), "NthBarObject")[keys::indexBase] != 0)
        return "NthBarObject index base was not loaded from the teaching blob";
    // The "from" field names the type that declares an inherited member, so this proves both that
    // Hidden reaches NoteRest and that its origin is kept.
    if (textOf (property (c.describe ("NoteRest"), "Hidden"), "from") != "BarObject")
        return "NoteRest should still inherit Hidden from BarObject";
    // The short form has to resolve to the full constant name: "Perfect" becomes
    // "IntervalPerfect".
    if (c.catalogue.canonicalIntervalType ("Perfect") != "IntervalPerfect")
        return "interval types were not loaded from the teaching blob";
    if (! hasNoError (c.describe ("File")))
        return "File must stay in the catalog";
    // The empty test is needed because every text contains the empty one. Without it a map that
    // failed to compile would count as present in the prompt.
    if (c.scoreMap().isEmpty() || ! c.promptSection().contains (c.scoreMap()))
        return "prompt is missing the compiled score map";
    return {};
}

// Covers the three ways into the catalogue by text: the exact allowlist lookup, the technique
// search and the command search. The searches are held to upper limits on their results and to an
// error on an empty query, while the lookup answers a null pointer for an id that is not allowed.
juce::String findersGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    // Reads the loaded tables directly, not through the search, so a missing card is told apart
    // from one the search fails to find.
    const auto& cards = c.parts.catalogue->get().techniques;
    // A lower bound, not an exact count: new cards may be added freely. It equals the number of
    // ids listed below, each of which must also be present under exactly that id.
    if (cards.size() < 12)
        return "there should be at least twelve technique cards";
    for (const auto* id : { "transpose-octave", "pitch-is-readonly", "collect-then-delete", "nudge-object", "system-text", "note-vs-noterest",
                            "line-right-end", "tuplet-unscaled", "copy-passage", "move-instrument", "add-ossia", "remove-ossia" })
        if (std::none_of (cards.begin(), cards.end(), [id] (const TechniqueCardSpec& card) { return card.id == id; }))
            return "missing technique " + juce::String (id);
    const auto& q = c.catalogue;
    if (q.findAllowedCommand ("flip") == nullptr || q.findAllowedCommand ("move_object_up_a_lot") == nullptr || q.findAllowedCommand ("staccato") == nullptr)
        return "commands.json should feed runSibeliusCommand";
    // Execute is a method that scripts call with a command id as its argument. It must not be
    // accepted as a command id itself.
    if (q.findAllowedCommand ("Execute") != nullptr)
        return "Execute must stay off the command allowlist";
    // The lookup answers a pointer, so presence is settled before the flag is read. The flag
    // matters later: sibeliusExecuteGroup expects a command tagged this way to count as
    // non-mutating.
    const auto* color = q.findAllowedCommand ("color");
    if (color == nullptr)
        return "color must be on the allowlist with opensDialog";
    if (! color->opensDialog)
        return "color must be tagged opensDialog";
    const auto octave = q.findTechnique ("octave");
    if (! containsAll (textOf (findId (octave[keys::techniques], "transpose-octave"), "body"), { "IntervalPerfect", "7" }))
        return "findTechnique octave should return transpose-octave";
    if (! octave[keys::techniques].isArray())
        return "findTechnique octave should return cards";
    if (octave[keys::techniques].size() > 2)
        return "findTechnique should return at most two cards";
    // Checks the advice in the card as well as its retrieval: the body must name the command and
    // Execute, and must not carry the phrase that forbids calling it.
    const auto nudge = textOf (findId (q.findTechnique ("move up")[keys::techniques], "nudge-object"), "body");
    if (! containsAll (nudge, { "move_object_up_a_lot", "Execute" }) || nudge.contains ("Do not callMethod Execute"))
        return "findTechnique move up should return nudge-object with callMethod Execute";
    if (hasNoError (q.findTechnique ("")))
        return "findTechnique with no query should error";
    // Kept in a variable because its note is examined again further down, after the other queries.
    const auto moveUp = q.findCommand ("move up");
    if (! findId (moveUp[keys::commands], "move_object_up").isObject() || ! findId (moveUp[keys::commands], "move_object_up_a_lot").isObject())
        return "findCommand move up should return the nudge ids";
    if (moveUp[keys::commands].size() > 8)
        return "findCommand should return at most eight ids";
    // A row that was not found converts to false just as an untagged one does, so this one test
    // covers both cases.
    if (! (bool) findId (q.findCommand ("color")[keys::commands], "color")[keys::opensDialog])
        return "findCommand color should return the opensDialog row";
    if (! findId (q.findCommand ("staccato")[keys::commands], "staccato").isObject())
        return "findCommand staccato should return staccato";
    // An unknown id is an ordinary answer, not an error: the list must be there but hold nothing,
    // and a hint must accompany it. The array test comes first because a missing list would also
    // report a size of 0.
    const auto unknown = q.findCommand ("not_a_real_command_zzzz");
    if (! unknown[keys::commands].isArray())
        return "findCommand unknown id should return an empty list";
    if (unknown[keys::commands].size() != 0 || textOf (unknown, "hint").isEmpty())
        return "findCommand should not return ids that are not allowlisted";
    if (hasNoError (q.findCommand ("")))
        return "findCommand with no query should error";
    if (textOf (moveUp, "note").contains ("Do not callMethod Execute"))
        return "findCommand must not teach Do not callMethod Execute";
    if (! (bool) findId (q.findCommand ("preferences")[keys::commands], "preferences")[keys::opensDialog])
        return "findCommand preferences should return the opensDialog row";
    const auto* preferences = q.findAllowedCommand ("preferences");
    if (preferences == nullptr)
        return "preferences must stay on the allowlist";
    if (! preferences->opensDialog)
        return "preferences must be tagged opensDialog";
    // The offset is counted in 1/32 of a space, so a value of 32 moves an object by one whole
    // space.
    const auto dx = property (c.describe ("BarObject"), "Dx");
    if (textOf (dx, "unit") != "1/32 spaces" || ! (bool) dx[keys::writable])
        return "BarObject.Dx should be a writable 1/32 space offset";
    if (textOf (property (c.describe ("NoteRest"), "Dx"), "from") != "BarObject")
        return "NoteRest should inherit Dx from BarObject";
    if (! hasMethod (c.describe ("BarObject"), "Select"))
        return "BarObject.Select should be on the card";
    if (! c.scoreMap().contains ("findTechnique"))
        return "compiled map should name findTechnique";
    if (! c.scoreMap().contains ("findConcept"))
        return "compiled map should name findConcept";
    if (! findId (q.findTechnique ("tuplet")[keys::techniques], "tuplet-unscaled").isObject())
        return "findTechnique tuplet should return tuplet-unscaled";
    // The word "hairpin" is not part of the card's id, so this passes only if the search looks at
    // more than ids.
    if (! findId (q.findTechnique ("hairpin")[keys::techniques], "line-right-end").isObject())
        return "findTechnique hairpin should return line-right-end";
    return {};
}

// Follows the inheritance chain from BarObject through Text and Line down to SystemTextItem and
// CrescendoLine, checking that units, vocabularies and write access are attached to the right
// members.
juce::String textLineTupletGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto text = c.describe ("Text");
    const auto styleId = property (text, "StyleId");
    if (textOf (styleId, "vocab") != "textStyles" || ! (bool) styleId[keys::writable])
        return "Text.StyleId should be a writable textStyles vocab";
    if (textOf (property (text, "Hidden"), "from") != "BarObject")
        return "Text should inherit Hidden from BarObject";
    const auto systemText = c.describe ("SystemTextItem");
    // The inner "Text" is the property of that name and the last one is the type that declares it,
    // so the test reads as SystemTextItem getting its Text property from the Text type.
    if (textOf (systemText, "extends") != "Text" || textOf (property (systemText, "Text"), "from") != "Text")
        return "SystemTextItem should extend Text and inherit Text.Text";
    const auto line = c.describe ("Line");
    const auto duration = property (line, "Duration");
    if (! (bool) duration[keys::writable] || textOf (duration, "unit") != "ticks" || textOf (duration, "vocab") != "durations")
        return "Line.Duration should be writable ticks with vocab durations";
    // The opposite of Text.StyleId, which is writable. A missing flag converts to false and so
    // counts as read-only here.
    const auto lineStyle = property (line, "StyleId");
    if ((bool) lineStyle[keys::writable] || textOf (lineStyle, "vocab") != "lineStyles")
        return "Line.StyleId should be a read-only lineStyles vocab";
    const auto rhDx = property (line, "RhDx");
    if (textOf (rhDx, "unit") != "1/32 spaces" || ! (bool) rhDx[keys::writable])
        return "Line.RhDx should be a writable 1/32 space offset";
    const auto crescendo = c.describe ("CrescendoLine");
    if (textOf (crescendo, "extends") != "Line" || textOf (property (crescendo, "Duration"), "from") != "Line")
        return "CrescendoLine should extend Line and inherit Duration";
    const auto tuplet = c.describe ("Tuplet");
    if (textOf (property (tuplet, "PlayedDuration"), "unit") != "ticks" || textOf (property (tuplet, "Hidden"), "from") != "BarObject")
        return "Tuplet should name PlayedDuration and inherit Hidden";
    // The position within a tuplet is given unscaled, and the note must say so. A missing minArgs
    // would read as 0 and fail against 3.
    const auto addNote = method (tuplet, "AddNote");
    if (! textOf (addNote, "note").contains ("unscaled") || (int) addNote[keys::minArgs] != 3)
        return "Tuplet.AddNote should teach unscaled posInTuplet";
    if (! hasNoError (c.describe ("Clef")))
        return "describeObject Clef should succeed (Phase 4 card)";
    if (! containsAll (c.scoreMap(), { "Text", "Line", "Tuplet", "SystemTextItem", "CrescendoLine" }))
        return "compiled map should list the new score-object types";
    return {};
}

// Settles how commands are run from a script: Execute is on the card, its id is checked against
// the allowlist, and whether the call counts as mutating depends on the command named.
juce::String sibeliusExecuteGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto sibelius = c.describe ("Sibelius");
    const auto execute = method (sibelius, "Execute");
    if (! execute.isObject() || (int) execute[keys::minArgs] != 1)
        return "Sibelius.Execute should be on the card";
    if (! hasMethod (sibelius, "Cmd"))
        return "Sibelius.Cmd should be on the card";
    if (! hasNoError (sibelius))
        return "describeObject Sibelius should succeed";
    // The card and the validator have to agree: the method is absent here, and the script that
    // calls it is refused further down.
    if (hasMethod (sibelius, "ShowDialog"))
        return "ShowDialog must stay off the catalog";
    // The expect helpers answer an empty text on success, so any text is handed straight on as
    // this group's failure.
    if (auto failure = c.expectOk ("execute flip", parseJson (executeFlip)); failure.isNotEmpty())
        return failure;
    if (! c.isMutating (calledAtTopLevel (parseJson (executeFlip))))
        return "Execute flip should be mutating";
    if (auto failure = c.expectOk ("execute preferences", parseJson (executePreferences)); failure.isNotEmpty())
        return failure;
    // The same method call as for flip, but the command row is tagged opensDialog, and that turns
    // the verdict to non-mutating.
    if (c.isMutating (calledAtTopLevel (parseJson (executePreferences))))
        return "Execute preferences (opensDialog) should not be mutating";
    if (auto failure = c.expectOk ("execute color", parseJson (executeColor)); failure.isNotEmpty())
        return failure;
    if (c.isMutating (calledAtTopLevel (parseJson (executeColor))))
        return "Execute color (opensDialog) should not be mutating";
    // Splices the id between the two halves of a JSON string, the first ending and the second
    // starting with a quote mark. The id is not escaped, so it must not contain quotes or
    // backslashes.
    const auto executeWith = [] (const char* id)
    { return oneFunction (R"({"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"Execute","args":[")" + juce::String (id) + R"("]})"); };
    if (auto failure = c.expectFailJson ("unknown execute id", executeWith ("not_a_real_command"), "allowlisted"); failure.isNotEmpty())
        return failure;
    // Ids are case-sensitive, and a miss by case alone earns a suggestion: "Copy" leads to "copy".
    // An id that resembles nothing gets an empty text, so no misleading suggestion is made.
    const auto suggestion = juce::String::fromUTF8 (c.catalogue.formatCommandDidYouMean ("Copy").c_str());
    if (! suggestion.contains ("did you mean") || ! suggestion.contains (quoted ("copy")))
        return "formatCommandDidYouMean Copy should suggest " + quoted ("copy");
    if (! c.catalogue.formatCommandDidYouMean ("not_a_real_command_zzzz").empty())
        return "formatCommandDidYouMean unknown id should be empty";
    // The same script is judged twice, once for the phrase and once for the suggested id, so the
    // label of the failure tells which half went missing.
    if (auto failure = c.expectFailJson ("Execute Copy case miss", executeWith ("Copy"), "did you mean"); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectFailJson ("Execute Copy suggests copy", executeWith ("Copy"), quoted ("copy")); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectFailJson ("showDialog rejected", showDialog, "unknown method"); failure.isNotEmpty())
        return failure;
    // The map must not contradict the card: a model told to avoid Execute would not use the route
    // this group has just accepted.
    if (containsAny (c.scoreMap(), { "Execute are not routine", "Do not callMethod Execute" }))
        return "compiled map must not forbid Execute";
    if (! c.scoreMap().contains ("callMethod on Sibelius"))
        return "compiled map should teach Execute as callMethod on Sibelius";
    return {};
}

// Covers the list and dictionary types, whose spelling rules differ from the score objects, and
// the tree operations that index into them.
juce::String listsGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto list = c.describe ("SparseArray");
    if (! hasNoError (list))
        return "describeObject SparseArray should succeed";
    if (! hasMethod (list, "push"))
        return "SparseArray.push should be on the card";
    // Member names are case-sensitive. Lists use lower-case names such as push and length, so the
    // capitalised forms must be absent and not merely go unmentioned.
    if (hasMethod (list, "Push"))
        return "SparseArray.Push should not be on the card";
    if (! hasMethod (list, "includes") || ! hasMethod (list, "indexOf"))
        return "SparseArray.includes and indexOf should be on the card";
    if (! hasProperty (list, "length"))
        return "SparseArray.length should be on the card";
    if (hasProperty (list, "Length"))
        return "SparseArray.Length should not be on the card";
    const auto dictionary = c.describe ("Dictionary");
    if (! hasNoError (dictionary))
        return "describeObject Dictionary should succeed";
    if (! hasMethod (dictionary, "PropertyExists"))
        return "Dictionary.PropertyExists should be on the card";
    if (! hasMethod (c.describe ("Sibelius"), "IsValid"))
        return "Sibelius.IsValid should be on the card";
    if (auto failure = c.expectOk ("collect-then-delete tuplets", parseJson (deleteSelectedTuplets)); failure.isNotEmpty())
        return failure;
    if (! c.isMutating (calledAtTopLevel (parseJson (deleteSelectedTuplets))))
        return "collect-then-delete should be mutating";
    if (auto failure = c.expectOk ("index on arrayOf", parseJson (oneFunction (R"({"op":"return","value":{"op":"index","a":{"op":"arrayOf","items":[1,2]},"i":0}})"))); failure.isNotEmpty())
        return failure;
    // Here n is a Note, and PropertyExists belongs to Dictionary. The call must be refused because
    // of the receiver's type even though the method name exists elsewhere.
    if (auto failure = c.expectFailJson ("PropertyExists on Note", oneFunction (noteLoop (R"({"op":"callMethod","obj":{"op":"var","name":"n"},"method":"PropertyExists","args":["foo"]})", "n")), "unknown method");
        failure.isNotEmpty())
        return failure;
    // The "_property:" form is refused when reading, and the next check refuses it when writing,
    // so neither direction can bypass the card's property list.
    if (auto failure = c.expectFailJson ("getProp _property:foo", oneFunction (noteLoop (R"({"op":"return","value":{"op":"getProp","obj":{"op":"var","name":"n"},"prop":"_property:foo"}})", "n")), "unknown property");
        failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectFailJson ("setProp _property:foo", oneFunction (noteLoop (R"({"op":"setProp","obj":{"op":"var","name":"n"},"prop":"_property:foo","value":1})", "n")), "unknown property");
        failure.isNotEmpty())
        return failure;
    // The brackets flag marks the index as written with square brackets. Such an index is accepted
    // on a list but must be refused on a Score, with a message that names the type.
    if (auto failure = c.expectFailJson ("bracket index on Score",
                                         oneFunction (R"({"op":"let","name":"score","value":{"op":"getProp","obj":{"op":"var","name":"Sibelius"},"prop":"ActiveScore"}},)"
                                                      R"({"op":"return","value":{"op":"index","brackets":true,"a":{"op":"var","name":"score"},"i":0}})"),
                                         "brackets do not index Score");
        failure.isNotEmpty())
        return failure;
    // Writing index 0 of a list that starts empty must pass validation, so the element type is
    // what counts here, not the current length.
    if (auto failure = c.expectOk ("setIndex on arrayOf",
                                   parseJson (oneFunction (R"({"op":"let","name":"list","type":"number[]","value":{"op":"arrayOf","items":[]}},)"
                                                           R"({"op":"setIndex","a":{"op":"var","name":"list"},"i":0,"value":1})")));
        failure.isNotEmpty())
        return failure;
    // The map has to show the notation a script author writes. The names arrayOf and dictOf belong
    // to the tree and must not leak into the teaching text.
    if (! c.scoreMap().contains ("[], { k: v }") || containsAny (c.scoreMap(), { "_property:", "arrayOf", "dictOf" }))
        return "compiled map should teach [] / { k: v } and not _property: / arrayOf / dictOf";
    if (! c.scoreMap().contains ("PropertyExists is Dictionary-only"))
        return "compiled map should say PropertyExists is Dictionary-only";
    return {};
}

// Concentrates on the Score card, which is large enough to be asked for whole, by group or by
// member names. However it is narrowed, the compact index must still list the members whose
// details were left out, so that absence is not read as non-existence.
juce::String barsScoreGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto bar = c.describe ("Bar");
    if (! hasNoError (bar))
        return "describeObject Bar should succeed";
    if (! hasMethod (bar, "AddText"))
        return "Bar.AddText should be on the card";
    if (! hasMethod (bar, "AddNote"))
        return "Bar.AddNote should be on the card";
    const auto score = c.describe ("Score");
    if (! hasNoError (score))
        return "describeObject Score should succeed";
    if (sizeOf (score[keys::groups]) == 0)
        return "describeObject Score should list groups";
    if (! hasMethod (score, "AddBars"))
        return "describeObject Score without group should dump AddBars";
    if (! hasProperty (score, "DocumentSetup"))
        return "describeObject Score without group should include DocumentSetup";
    if (! hasProperty (score, "EngravingRules"))
        return "describeObject Score without group should include EngravingRules";
    if (! score[keys::index].isObject())
        return "describeObject Score should include a compact index";
    // An index entry may be a bare name or an object with a name, and either form is accepted.
    if (! listContains (score[keys::index][keys::methods], "AddBars") && ! findNamed (score[keys::index][keys::methods], "AddBars").isObject())
        return "Score index should list AddBars";
    if (! containsIgnoringCase (textOf (score, "note"), "omitting group"))
        return "Score full describe note should prefer omitting group";
    // Asks for a single group. AddBars belongs to it and is detailed, DocumentSetup lies outside
    // and is not, and the note must explain that the answer is partial.
    const auto bars = c.describe ("Score", "bars");
    if (! hasNoError (bars))
        return "describeObject Score bars should succeed";
    if (! hasMethod (bars, "AddBars"))
        return "Score bars group should include AddBars";
    if (hasProperty (bars, "DocumentSetup"))
        return "Score bars group should not include DocumentSetup";
    if (! bars[keys::index].isObject() || (! listContains (bars[keys::index][keys::methods], "AddBars") && ! findNamed (bars[keys::index][keys::methods], "AddBars").isObject()))
        return "Score bars slice should still include AddBars in index";
    if (! containsIgnoringCase (textOf (bars, "note"), "partial") || ! containsIgnoringCase (textOf (bars, "note"), "does not mean unknown"))
        return "Score group slice note should say partial / absence is not unknown";
    // The empty second argument means no group, and the third lists the members wanted. InsertBars
    // was not asked for, so it loses its detail but must remain in the index.
    const auto filtered = c.describe ("Score", {}, { "AddBars", "StaffCount" });
    if (! hasMethod (filtered, "AddBars"))
        return "Score members filter should return AddBars detail";
    if (! hasProperty (filtered, "StaffCount"))
        return "Score members filter should return StaffCount detail";
    if (hasMethod (filtered, "InsertBars"))
        return "Score members filter should omit InsertBars detail";
    if (! listContains (filtered[keys::index][keys::methods], "InsertBars") && ! findNamed (filtered[keys::index][keys::methods], "InsertBars").isObject())
        return "Score members filter should still index InsertBars";
    if (! hasNoError (c.describe ("SystemStaff")))
        return "describeObject SystemStaff should succeed";
    const auto create = method (c.describe ("Score", "instruments"), "CreateInstrumentReturnStave");
    if (! create.isObject())
        return "CreateInstrumentReturnStave should be on Score instruments";
    if (textOf (create, "vocab") != "instrumentTypes")
        return "CreateInstrumentReturnStave should name instrumentTypes vocab";
    // The first element spells out std::pair because the element type of the list is deduced from
    // it; the plain braces after it could not supply one.
    for (const auto& [label, tree] : { std::pair { "AddNote fixture", addNoteCQuarter }, { "AddText fixture", addTextExpression },
                                       { "CreateInstrument fixture", createInstrumentFlute }, { "Save fixture", saveScore } })
        if (auto failure = c.expectOk (label, parseJson (tree)); failure.isNotEmpty())
            return failure;
    if (! c.isMutating (calledAtTopLevel (parseJson (saveScore))))
        return "Save should be mutating";
    if (auto failure = c.expectOk ("SaveAs type-check", parseJson (oneFunction (letScore + R"(,{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"SaveAs","args":["C:/tmp/out.sib","SIBL"]})")));
        failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectFailJson ("ShowDialog still unknown", showDialog, "unknown method"); failure.isNotEmpty())
        return failure;
    const auto selectFileToOpen = oneFunction (R"({"op":"callMethod","obj":{"op":"var","name":"Sibelius"},"method":"SelectFileToOpen","args":[]})");
    if (auto failure = c.expectOk ("SelectFileToOpen non-mutating", parseJson (selectFileToOpen)); failure.isNotEmpty())
        return failure;
    // Choosing a file leaves the score alone, so this call is classed with the dialog commands,
    // whereas Save above counts as mutating.
    if (c.isMutating (calledAtTopLevel (parseJson (selectFileToOpen))))
        return "SelectFileToOpen (opensDialog) should not be mutating";
    if (! containsAll (c.scoreMap(), { "SystemStaff", "Bar.Add*" }))
        return "compiled map should teach SystemStaff and Bar.Add*";
    return {};
}

// Repeats the describe, validate and mutation checks for the types added after the core score
// objects, and makes sure that older rules, such as the refusal of ShowDialog, still hold beside
// them.
juce::String newerObjectsGroup (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    for (const auto* kind : { "Clef", "LyricItem", "Slur", "File", "Folder", "DynamicPart" })
        if (! hasNoError (c.describe (kind)))
            return "describeObject " + juce::String (kind) + " should succeed";
    // Each step depends on the type the one before it returns: Score gives a Staff, that gives a
    // Bar, and AddClef gives a Clef. Reading StyleId at the end needs the last result to be known
    // as a Clef. Every appended piece starts with the comma that letScore leaves out.
    const auto clefScript = oneFunction (letScore
                                         + R"(,{"op":"let","name":"staff","type":"Staff","value":{"op":"callMethod","obj":{"op":"var","name":"score"},"method":"NthStaff","args":[1]}})"
                                           R"(,{"op":"let","name":"bar","type":"Bar","value":{"op":"callMethod","obj":{"op":"var","name":"staff"},"method":"NthBar","args":[1]}})"
                                           R"(,{"op":"let","name":"clef","type":"Clef","value":{"op":"callMethod","obj":{"op":"var","name":"bar"},"method":"AddClef","args":[0,"clef.bass"]}})"
                                           R"(,{"op":"return","value":{"op":"getProp","obj":{"op":"var","name":"clef"},"prop":"StyleId"}})");
    if (auto failure = c.expectOk ("let type Clef from AddClef", parseJson (clefScript)); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectOk ("forEach Type Clef", parseJson (oneFunction (selectionLoop ("Clef", {})))); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectOk ("forEach Type Slur", parseJson (oneFunction (selectionLoop ("Slur", {})))); failure.isNotEmpty())
        return failure;
    // Unlike the two loops before it, this one has a body. It sets Hidden, which CrescendoLine
    // inherits, so narrowing by Type has to give access to inherited members too.
    if (auto failure = c.expectOk ("forEach Type CrescendoLine still required",
                                   parseJson (oneFunction (selectionLoop ("CrescendoLine", R"({"op":"setProp","obj":{"op":"var","name":"obj"},"prop":"Hidden","value":true})"))));
        failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectOk ("read lyric texts", parseJson (readLyricTexts)); failure.isNotEmpty())
        return failure;
    // Assigning a local variable inside the loop must not be mistaken for a change to the score.
    if (c.isMutating (calledAtTopLevel (parseJson (readLyricTexts))))
        return "read lyric texts should be non-mutating";
    if (auto failure = c.expectOk ("AddClef fixture", parseJson (addClefBass)); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectFailJson ("ShowDialog still unknown", showDialog, "unknown method"); failure.isNotEmpty())
        return failure;
    if (auto failure = c.expectOk ("SelectFileToSave non-mutating", parseJson (selectFileToSave)); failure.isNotEmpty())
        return failure;
    if (c.isMutating (calledAtTopLevel (parseJson (selectFileToSave))))
        return "SelectFileToSave (opensDialog) should not be mutating";
    if (! containsAll (c.scoreMap(), { "Clef", "LyricItem", "Slur", "File", "Folder", "DynamicPart" }))
        return "compiled map should list Phase 4 score-object types";
    return {};
}
} // namespace cvt::selfcheck
