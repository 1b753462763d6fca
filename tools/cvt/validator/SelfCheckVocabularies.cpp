/*
 * Runs two self-checks over the loaded catalogue: one on its vocabulary lists and lookups, one on
 * the script fences inside its technique cards. Both first return any load error, then stop at the
 * first mismatch and return its message, so an empty string means success. The vocabulary check
 * goes from the list of ids to the contents of single lookups, then to the member descriptions
 * that refer to those ids. The fence check takes each snippet through parse, validate and prepare,
 * where validate needs the tree that a successful parse yields.
 */
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/validator/SelfCheckSupport.h"

// The vocabulary expectation and the technique fences.
namespace cvt::selfcheck
{
namespace
{
    // Whole-string, case-sensitive match by linear search; id must not be null, since it is
    // compared with std::string.
    bool contains (const std::vector<std::string>& ids, const char* id) { return std::find (ids.begin(), ids.end(), id) != ids.end(); }

    // Samples known entries from the lookups instead of comparing whole lists, so new entries can
    // be added without touching this check. Renaming a sampled entry or changing its value does
    // fail it.
    juce::String vocabularyLookups (const Checks& c)
    {
        const auto& q = c.catalogue;
        const auto slices = q.lookupVocabulary ("", "")[keys::vocabs];
        if (! findId (slices, "accidentals").isObject() || ! findId (slices, "instrumentTypes").isObject() || ! findId (slices, "houseStyleElements").isObject())
            return "lookupVocabulary with no name should list Phase 5 slices";
        // "Perfect" must be absent although "IntervalPerfect" is present: the list has to give the
        // full word, and the test relies on whole entries being compared, not substrings.
        const auto intervals = q.lookupVocabulary ("intervalTypes", "")[keys::names];
        if (! listContains (intervals, "IntervalPerfect") || ! listContains (intervals, "IntervalMajor") || listContains (intervals, "Perfect"))
            return "lookupVocabulary intervalTypes should return the catalog words";
        // The tick values hang together: a quarter is 256, an eighth is half of that, 128, and a
        // dotted quarter is 256 + 128 = 384.
        const auto durations = q.lookupVocabulary ("durations", "")[keys::entries];
        if (durationValue (durations, "Quarter") != 256 || durationValue (durations, "Eighth") != 128 || durationValue (durations, "DottedQuarter") != 384
            || findNamed (durations, "Crotchet").isObject())
            return "lookupVocabulary durations should return American names in ticks";
        // The lower-case query has to find both "Eighth" and "DottedEighth" (128 + 64 = 192), so
        // matching ignores case and accepts a part of the name. "Quarter" proves that the filter
        // really drops entries.
        const auto eighths = q.lookupVocabulary ("durations", "eighth")[keys::entries];
        if (durationValue (eighths, "Eighth") != 128 || durationValue (eighths, "DottedEighth") != 192 || findNamed (eighths, "Quarter").isObject())
            return "lookupVocabulary durations query should keep only matching names";
        // A negative test: the lookup has to report an error, and a lookup without one is the
        // failure.
        if (hasNoError (q.lookupVocabulary ("instrumentIds", "")))
            return "instrumentIds must stay out of the vocabulary list";
        // These lists must refuse an empty query with an error instead of returning everything.
        for (const auto* name : { "textStyles", "instrumentTypes", "clefStyles" })
            if (hasNoError (q.lookupVocabulary (name, "")))
                return juce::String (name) + " requires a query";
        const auto expression = q.lookupVocabulary ("textStyles", "expression")[keys::names];
        if (! listContains (expression, "text.staff.expression") || listContains (expression, "text.system.tempo"))
            return "lookupVocabulary textStyles expression should return text.staff.expression";
        if (expression.isArray() && expression.size() > 8)
            return "textStyles query should return at most eight ids";
        const auto hairpins = q.lookupVocabulary ("lineStyles", "hairpin")[keys::names];
        if (! listContains (hairpins, "line.staff.hairpin.crescendo") || ! listContains (hairpins, "line.staff.hairpin.diminuendo"))
            return "lookupVocabulary lineStyles hairpin should return the hairpin ids";
        // Flat is also looked up as an object, so that its presence is tested apart from its
        // negative value.
        const auto accidentals = q.lookupVocabulary ("accidentals", "")[keys::entries];
        if (durationValue (accidentals, "Sharp") != 1 || ! findNamed (accidentals, "Flat").isObject() || durationValue (accidentals, "Flat") != -1
            || durationValue (accidentals, "DoubleSharp") != 2)
            return "lookupVocabulary accidentals should return Sharp Flat DoubleSharp";
        const auto beams = q.lookupVocabulary ("beams", "")[keys::entries];
        if (durationValue (beams, "StartBeam") != 2 || durationValue (beams, "NoBeam") != 1)
            return "lookupVocabulary beams should return StartBeam and NoBeam";
        if (durationValue (q.lookupVocabulary ("articulations", "")[keys::entries], "StaccatoArtic") != 1)
            return "lookupVocabulary articulations should return StaccatoArtic";
        const auto elements = q.lookupVocabulary ("houseStyleElements", "")[keys::names];
        if (! listContains (elements, "ENGRAVINGRULES") || ! listContains (elements, "ALLSTYLES"))
            return "lookupVocabulary houseStyleElements should return ENGRAVINGRULES and ALLSTYLES";
        const auto clarinets = q.lookupVocabulary ("instrumentTypes", "clarinet")[keys::names];
        if (! clarinets.isArray())
            return "lookupVocabulary instrumentTypes clarinet should return names";
        // Tested before the name match because none_of is true for an empty range, which would
        // report an empty result with the wrong message.
        if (clarinets.size() == 0)
            return "lookupVocabulary instrumentTypes clarinet should return at least one id";
        // One matching id is enough here; the others need not contain the word. Dereferencing
        // getArray() relies on the isArray() test above.
        if (std::none_of (clarinets.getArray()->begin(), clarinets.getArray()->end(), [] (const juce::var& name) { return name.toString().containsIgnoreCase ("clarinet"); }))
            return "lookupVocabulary instrumentTypes clarinet should match clarinet ids";
        if (clarinets.size() > 8)
            return "instrumentTypes query should return at most eight ids";
        return {};
    }
} // namespace

// Ids are checked before lookups, so a vocabulary that is missing altogether is reported as such
// and not as a wrong entry.
juce::String expectVocabularies (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    const auto vocabs = c.catalogue.vocabIds();
    // A required minimum: additional ids in the catalogue do not fail this loop.
    for (const auto* id : { "intervalTypes", "durations", "textStyles", "lineStyles", "articulations", "clefStyles", "instrumentTypes", "houseStyleElements",
                            "accidentals", "accidentalStyles", "beams", "barlineTypes", "noteheadStyles", "tupletStyles" })
        if (! contains (vocabs, id))
            return "missing vocabulary " + juce::String (id);
    // Ensembles must be reachable as knowledge but not as a vocabulary, so both sides are tested.
    if (contains (vocabs, "ensembles"))
        return "ensembles must stay out of the vocabulary list";
    if (! contains (c.catalogue.knowledgeIds(), "ensembles"))
        return "missing knowledge ensembles";
    if (contains (vocabs, "instrumentIds"))
        return "instrumentIds must stay out; use instrumentTypes";
    if (auto failure = vocabularyLookups (c); failure.isNotEmpty())
        return failure;

    // One expected link from a described member to a vocabulary: kind and list select where to
    // look, member is the name to find, and vocab is the id its description must carry.
    struct MemberVocab
    {
        const char *kind, *list, *member, *vocab, *message;
    };
    const MemberVocab members[] = {
        { "NoteRest", "properties", "Duration", "durations", "NoteRest.Duration should name vocab durations" },
        { "NoteRest", "properties", "Beam", "beams", "NoteRest.Beam should name vocab beams" },
        { "Note", "properties", "Accidental", "accidentals", "Note.Accidental should name vocab accidentals" },
        { "Note", "properties", "NoteStyle", "noteheadStyles", "Note.NoteStyle should name vocab noteheadStyles" },
        { "Note", "methods", "Transpose", "intervalTypes", "Note.Transpose should name vocab intervalTypes" },
        { "Bar", "methods", "AddSpecialBarline", "barlineTypes", "Bar.AddSpecialBarline should name vocab barlineTypes" },
        { "Bar", "methods", "AddTuplet", "tupletStyles", "Bar.AddTuplet should name vocab tupletStyles" },
    };
    // For the first row this describes "NoteRest", finds "Duration" under "properties" and expects
    // its "vocab" text to be "durations".
    for (const auto& row : members)
        if (textOf (findNamed (c.describe (row.kind)[row.list], row.member), "vocab") != row.vocab)
            return row.message;
    if (! containsAll (c.scoreMap(), { "256 per quarter", "lookupVocabulary" }))
        return "compiled map should name the quarter tick count and lookupVocabulary";
    return {};
}

// Checks that the example code in the technique cards is accepted by the same parse, validate and
// prepare steps that this tool offers through Checks.
juce::String expectTechniqueFencesParseAndValidate (const Checks& c)
{
    if (! c.loadError().empty())
        return juce::String::fromUTF8 (c.loadError().c_str());
    int cardsWithFences = 0;
    for (const auto& card : c.parts.catalogue->get().techniques)
    {
        const auto fences = techniqueFences (card.body);
        if (fences.empty())
            continue;
        // Counts cards, not fences: a card with three fences adds one, and a card without fences
        // adds nothing.
        ++cardsWithFences;
        const auto id = juce::String::fromUTF8 (card.id.c_str());
        for (size_t n = 0; n < fences.size(); ++n)
        {
            const auto& fence = fences[n];
            // The fence number in messages is zero-based, so the first fence of a card is "fence
            // 0".
            const auto prefix = "technique " + id + " fence " + juce::String ((int) n);
            // Looks for the two pieces of text anywhere in the fence, not necessarily on one line.
            // It runs before the parse so that a return type gets its own message instead of a
            // general parse error.
            if (fence.containsIgnoreCase ("function ") && fence.contains ("): "))
                return "technique " + id + " fence teaches a function return type";
            const auto parsed = c.parse (fence);
            if (! parsed.ok())
                return prefix + " parse failed: " + parsed.errorText();
            if (const auto result = c.validate (parsed.get()); ! result.ok())
                return prefix + " validate failed: " + result.errorText();
            // The var holds a reference to the new object and frees it. A fresh one is made for
            // each fence, so no property carries over from the previous snippet.
            auto arguments = juce::var (new juce::DynamicObject());
            arguments.getDynamicObject()->setProperty (keys::summary, "technique " + id);
            arguments.getDynamicObject()->setProperty (keys::source, fence);
            arguments.getDynamicObject()->setProperty (keys::barNumbering, "internal");
            if (const auto prepared = c.prepare (arguments); ! prepared.payload.ok())
                return prefix + " prepare failed: " + prepared.payload.errorText();
        }
    }
    // Guards against an empty pass: if no fences were found, the loop above would have nothing to
    // reject and would succeed.
    if (cardsWithFences < 4)
        return "expected at least four technique cards with Orvex fences, got " + juce::String (cardsWithFences);
    return {};
}
} // namespace cvt::selfcheck
