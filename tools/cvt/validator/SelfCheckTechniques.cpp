/*
 * Puts lines a user might type to the catalogue and compares the returned cards, tips and rosters
 * with literal phrases that must or must not appear. expectProgrammerTechniques at the end drives
 * it: it stops on a load error, runs the blocks in order and returns the first failure text, then
 * hands over to the check of the source fences. The blocks share one Reader, and the prompt and
 * the Helpers description are fetched once and passed to the blocks that need them. Since the
 * phrases are literals, rewording a card can fail a check here although its meaning is unchanged.
 */
#include "tools/cvt/model/PayloadKeys.h"
#include "tools/cvt/validator/SelfCheckSupport.h"

// The expectation on the technique and concept cards, their tips, the host
// Helpers, the reduced score context and the ensemble rosters.
namespace cvt::selfcheck
{
namespace
{
    // This is the mark that opens and closes a fenced code block in Markdown. Finding it in a body
    // shows that the card carries a fence, not that the fence holds valid source.
    const char* const fenceMarker = "```";

    // The rosters are compared by entryHasIds, which wants the same ids in the same order and
    // number. Swapping viola and violoncello here would fail the lookup checks.
    const juce::StringArray stringQuartet { "instrument.strings.violin.1", "instrument.strings.violin.2", "instrument.strings.viola", "instrument.strings.violoncello" };
    // Repeated ids count one by one: four horns, three trumpets, two trombones, one bass trombone
    // and one tuba make eleven entries. A roster that listed each instrument once would not match.
    const juce::StringArray brassSection { "instrument.brass.horn.f", "instrument.brass.horn.f", "instrument.brass.horn.f", "instrument.brass.horn.f",
                                           "instrument.brass.trumpet.bflat", "instrument.brass.trumpet.bflat", "instrument.brass.trumpet.bflat",
                                           "instrument.brass.trombone", "instrument.brass.trombone", "instrument.brass.trombone.bass", "instrument.brass.tuba" };
    // Four instruments, each listed twice in a row, make eight entries. Alternating the same ids,
    // flute, oboe, flute, oboe, would be refused because positions are compared.
    const juce::StringArray woodwindSection { "instrument.wind.flute", "instrument.wind.flute", "instrument.wind.oboe", "instrument.wind.oboe",
                                              "instrument.wind.clarinet.bflat", "instrument.wind.clarinet.bflat", "instrument.wind.bassoon", "instrument.wind.bassoon" };

    // The catalogue holds UTF-8 in std::string, and the conversion has to say so, because JUCE's
    // plain constructor from char* expects ASCII.
    juce::String text (const std::string& s) { return juce::String::fromUTF8 (s.c_str()); }

    // Shortens the catalogue questions to a query plus the id of the wanted card. It holds a
    // reference to the Checks and must not outlive it. A card that is not found reads as void and
    // its body as empty text, so a test for forbidden phrases alone would pass on a missing card.
    // That is why the blocks pair such tests with a required phrase or an object test.
    struct Reader
    {
        const Checks& c;

        // The card may stand anywhere in the answer, since findId searches the whole list. Checks
        // that care about rank read element 0 of the list themselves.
        juce::var technique (const char* query, const char* id) const { return findId (c.catalogue.findTechnique (query)[keys::techniques], id); }
        juce::var conceptCard (const char* query, const char* id) const { return findId (c.catalogue.findConcept (query)[keys::concepts], id); }
        juce::String techniqueBody (const char* query, const char* id) const { return textOf (technique (query, id), "body"); }
        juce::String conceptBody (const char* query, const char* id) const { return textOf (conceptCard (query, id), "body"); }
        juce::String techniqueTip (const char* line) const { return text (c.catalogue.formatTechniquePrefetchTip (line)); }
        juce::String teachingTip (const char* line) const { return text (c.catalogue.formatTeachingPrefetchTip (line)); }
        // The second argument stands for the user's previous line, which lets a follow-up such as
        // "do it between measures 2 and 5" be understood from what came before.
        juce::String historyTip (const char* line, const char* previous) const { return text (c.catalogue.formatTeachingPrefetchTipWithHistory (line, previous)); }
        juce::var knowledge (const char* query) const { return c.catalogue.lookupKnowledge ("ensembles", query); }
        bool hasConcept (const char* id) const
        {
            // This reads the loaded cards directly and not through a search, so a card that is
            // absent is reported differently from one that a query fails to find.
            const auto& cards = c.parts.catalogue->get().concepts;
            return std::any_of (cards.begin(), cards.end(), [id] (const TechniqueCardSpec& card) { return card.id == id; });
        }
    };

    // A card without a methods list gives a void entry, so the answer is false and not an error.
    // The name is compared with its case, so "moveInstrument" and "MoveInstrument" are different
    // methods.
    bool hasMethodNamed (const juce::var& card, const char* name) { return findNamed (card[keys::methods], name).isObject(); }

    // Runs before the other blocks and looks at the whole prompt and the raw body of each
    // technique, with no query involved. An unwanted phrase is therefore found even in a card that
    // no later check asks for.
    juce::String promptGuard (const Checks& c, const juce::String& prompt) // block 1
    {
        if (containsIgnoringCase (prompt, "typed commands win") || containsIgnoringCase (prompt, "typed command wins"))
            return "prompt must not say typed commands win";
        for (const auto& card : c.parts.catalogue->get().techniques)
        {
            const auto body = text (card.body);
            // The first phrase is matched in any case, the second exactly as written. The failure
            // names the card's id, because the loop gives no other hint of which body was at
            // fault.
            if (containsIgnoringCase (body, "typed command") || body.contains ("Do not callMethod Execute"))
                return "technique " + text (card.id) + " must be a programmer recipe, not a typed-command escape";
        }
        return {};
    }

    // Asks for one card after another with a short query and tests its body for the names the
    // recipe depends on. A body that comes back empty fails the first containsAll or contains on
    // it, so a card the query no longer finds is reported as one that does not teach its recipe.
    juce::String basicRecipes (const Reader& r) // block 2
    {
        const auto systemText = r.technique ("system text", "system-text");
        if (! containsAll (textOf (systemText, "body"), { "SystemStaff", "AddText" }))
            return "system-text should teach SystemStaff + Bar.AddText";
        // The type is tested before the content, so a missing uses list gets its own message and
        // is not reported as two missing entries.
        if (! systemText[keys::uses].isArray())
            return "system-text should list uses";
        if (! listContains (systemText[keys::uses], "Score.SystemStaff") || ! listContains (systemText[keys::uses], "Bar.AddText"))
            return "system-text uses should include Score.SystemStaff and Bar.AddText";
        // One of the three names is enough here, unlike the containsAll checks around it.
        if (! containsAny (r.techniqueBody ("note vs noterest", "note-vs-noterest"), { "Articulations", "Beam", "GraceNote" }))
            return "note-vs-noterest should name Phase 3 NoteRest members";
        if (! r.techniqueBody ("hairpin", "line-right-end").contains ("AddLine"))
            return "line-right-end should teach Bar.AddLine creation";
        if (! r.techniqueBody ("tuplet", "tuplet-unscaled").contains ("AddTuplet"))
            return "tuplet-unscaled should teach Bar.AddTuplet creation";
        const auto octave = r.techniqueBody ("octave", "transpose-octave");
        if (! containsAll (octave, { "Transpose", "7", "IntervalPerfect" }))
            return "transpose-octave should teach Note.Transpose(7, IntervalPerfect)";
        // The check above accepts the parts of the call anywhere in the text. This one wants the
        // exact call and a named function, so a body that describes the transposition in prose
        // without a code example fails here with a different message.
        if (! containsAll (octave, { fenceMarker, "function transposeHighNotes", "note.Transpose(7, \"IntervalPerfect\")" }))
            return "transpose-octave should include a source fence with note.Transpose(7, \"IntervalPerfect\")";
        // The presence of both words is what is tested; where they stand in the text is left open.
        if (! containsAll (r.techniqueBody ("move up", "nudge-object"), { "Select", "Execute" }))
            return "nudge-object should teach Select then Execute";
        if (! containsAll (r.techniqueBody ("flip", "execute-flip"), { "Execute", "Select" }))
            return "execute-flip should teach Select then Execute(\"flip\")";
        const auto addNote = r.techniqueBody ("add note", "add-note");
        if (! addNote.contains ("AddNote"))
            return "add-note should teach Bar.AddNote";
        if (! containsAll (addNote, { fenceMarker, "function addNoteCQuarter", "AddNote(0, 60, 256)" }))
            return "add-note should include a source fence with bar.AddNote(0, 60, 256)";
        const auto collect = r.techniqueBody ("delete every", "collect-then-delete");
        if (! containsAll (collect, { "[]", "Delete" }))
            return "collect-then-delete should teach [] then Delete";
        // The fence has to build its list with [] and push before it deletes. A body that mentions
        // arrayOf is refused even when all the required phrases are there.
        if (! containsAll (collect, { fenceMarker, "function deleteSelectedTuplets", "= [];", "list.push", ".Delete()" }) || collect.contains ("arrayOf"))
            return "collect-then-delete should include a source fence with [] / push / Delete";
        if (! containsAll (r.techniqueBody ("expression", "add-expression"), { "AddText", "text.staff.expression" }))
            return "add-expression should teach Bar.AddText with text.staff.expression";
        if (! containsAll (r.techniqueBody ("clarinet", "create-instrument"), { "CreateInstrumentReturnStave", "lookupVocabulary" }))
            return "create-instrument should teach lookupVocabulary + CreateInstrumentReturnStave";
        if (! containsAll (r.techniqueBody ("add bars", "add-bars"), { "AddBars", "InsertBars" }))
            return "add-bars should teach Score.AddBars and InsertBars";
        const auto copy = r.techniqueBody ("copy", "copy-passage");
        if (! containsAll (copy, { "PasteToPosition", "SelectPassage" }))
            return "copy-passage should teach SelectPassage + PasteToPosition";
        // Both spellings are listed because containsAny compares case. The required phrases above
        // have already ruled out an empty body, so passing here means a real card without the
        // command.
        if (containsAny (copy, { "Execute(\"copy\")", "Execute(\"Copy\")" }))
            return "copy-passage must not teach Execute copy as the recipe";
        return {};
    }

    // Follows one recipe through the places where it must agree: the card, the prefetch tips, the
    // technique search, the type descriptions, the prompt, and finally the parser and validator.
    // The helpers argument is the describe answer for Helpers, fetched by the caller and reused by
    // the ossia block.
    juce::String movingInstruments (const Reader& r, const juce::String& prompt, const juce::var& helpers) // block 3
    {
        const auto& c = r.c;
        const auto move = r.techniqueBody ("move instrument", "move-instrument");
        if (! containsAll (move, { "Helpers.moveInstrument", "\"above\"", "Helpers.moveInstrument(score, \"Oboe\", \"above\", \"Piano\")" }))
            return "move-instrument should teach Helpers.moveInstrument with where literal above";
        // These phrases pin the handling of an instrument that has several staves. A piano has
        // two, so a list made per staff would name it twice; the includes test in the card's
        // source keeps a name from being added again.
        if (! containsAll (move, { "!pianoNames.includes(name)", "Movers are instruments" }))
            return "move-instrument should teach unique instrument names (not per-staff duplicates)";
        if (! move.contains ("no-op"))
            return "move-instrument should teach already-at-destination as a successful no-op";
        // The last entry is a prefix, so any command id that begins with move_instruments_ is
        // caught without being listed.
        if (containsAny (move, { "putInstrumentBelow", "placeInstrument", "SelectPassage", "move_instruments_" }))
            return "move-instrument must not teach SelectPassage / Execute loops or placeInstrument";
        if (! move.contains (fenceMarker))
            return "move-instrument should include a source fence";
        const auto below = r.techniqueTip ("put the oboe below the piano");
        if (! containsAll (below, { "move-instrument", "Helpers.moveInstrument" }))
            return "prefetch tip for put-below should include move-instrument Helpers.moveInstrument fence";
        // A typed signature in the tip is refused, either as a bare return type or as the start of
        // findInstrumentTop's declaration with its parameter types.
        if (containsAny (below, { "): number", "findInstrumentTop(score: Score, needle: string):" }))
            return "prefetch tip must not teach a return type on findInstrumentTop";
        if (! containsAll (r.techniqueTip ("move the oboe above the piano"), { "move-instrument", "Helpers.moveInstrument", "\"above\"" }))
            return "prefetch tip for move-above should include Helpers.moveInstrument with above";
        // The query drops the articles used in the tip checks above, so the search must not depend
        // on a full sentence.
        if (! r.technique ("move oboe above piano", "move-instrument").isObject())
            return "findTechnique move oboe above piano should return move-instrument";
        // The move belongs to Helpers. Listing a method of nearly the same name on Score would
        // offer the model a second way to write the call.
        if (hasMethodNamed (c.describe ("Score"), "MoveInstrument"))
            return "Score catalog should not include MoveInstrument";
        // A void answer has no error either, so the method test is what proves that the
        // description has content.
        if (! hasNoError (helpers) || ! hasMethodNamed (helpers, "moveInstrument"))
            return "describeObject Helpers should list moveInstrument";
        // Helpers has its own index, tested next, and is kept out of the map of score types.
        if (c.scoreMap().contains ("Helpers"))
            return "score map type list should omit Helpers";
        const auto index = c.helpersIndex();
        // The prompt must hold the index text unchanged. An empty index would count as contained
        // in any prompt, and the second half of the condition rules that out.
        if (! prompt.contains (index) || ! containsAll (index, { "moveInstrument", "Helpers.name" }))
            return "prompt should include the helpers index from the catalog";
        // The block ends with a real script, so its answer is scriptCheck's own text. With "top"
        // the call takes three arguments, since no other instrument is needed as a reference,
        // while the "above" form takes four.
        return c.scriptCheck ("Helpers.moveInstrument top", "Helpers.moveInstrument(Sibelius.ActiveScore, \"Oboe\", \"top\");\n");
    }

    // Covers adding, removing and re-ranging an ossia, then the concept card that explains one.
    // The concept has to stay free of the helper calls, because a question about what an ossia is
    // should not bring along instructions to change the score.
    juce::String ossiaStaves (const Reader& r, const juce::var& helpers) // block 4
    {
        const auto& c = r.c;
        const auto index = c.helpersIndex();
        const auto add = r.techniqueBody ("ossia above piano", "add-ossia");
        if (! containsAll (add, { "Helpers.addOssia", "Helpers.addOssia(score, \"Piano\", \"above\", 2, 3)" }))
            return "add-ossia should teach Helpers.addOssia with Piano above bars 2-3";
        if (! containsAll (add, { "Bars are required", "whole score" }))
            return "add-ossia should teach that bars are required and whole-score is not an ossia";
        // The phrases tie the target instrument to the current request and to staffList. Without
        // that rule, a model could reuse the instrument of an earlier turn.
        if (! containsAll (add, { "this request", "staffList", "previous turn", "Electric Bass" }))
            return "add-ossia should teach this-request instrument via staffList, no prior-turn reuse, Electric Bass example";
        // SelectPassage is listed in two spellings because the comparison respects case.
        if (containsAny (add, { "add_ossia_above", "add_ossia_below", "SelectPassage", "selectPassage" }))
            return "add-ossia must not teach ribbon IDs or SelectPassage";
        if (! add.contains (fenceMarker))
            return "add-ossia should include a source fence";
        if (! containsAll (r.techniqueTip ("add an ossia above the piano for bars 2 and 3"), { "add-ossia", "Helpers.addOssia" }))
            return "prefetch tip for ossia-above should include add-ossia Helpers.addOssia fence";
        if (! hasMethodNamed (helpers, "addOssia"))
            return "describeObject Helpers should list addOssia";
        if (! index.contains ("addOssia"))
            return "helpers index should include addOssia";
        // The failure is scoped to the if, so the same name can be reused for the later script
        // checks. An empty text means the script parsed and validated, and the block goes on.
        if (auto failure = c.scriptCheck ("Helpers.addOssia", "Helpers.addOssia(Sibelius.ActiveScore, \"Piano\", \"above\", 2, 3);\n"); failure.isNotEmpty())
            return failure;
        const auto remove = r.techniqueBody ("remove the ossia", "remove-ossia");
        if (! containsAll (remove, { "Helpers.removeStaff", "Helpers.removeStaff(score, 3)" }))
            return "remove-ossia should teach Helpers.removeStaff with staffNum fence";
        if (! containsAll (remove, { "staffList", "kind", "this request", "previous turn" }))
            return "remove-ossia should teach staffList kind matching from this request, no prior-turn reuse";
        // Removing the whole instrument is refused along with the raw staff deletion: an ossia is
        // one staff, and the recipe must name it by staff number.
        if (containsAny (remove, { "utils.DeleteStaff", "Helpers.removeInstrument", "SelectPassage" }))
            return "remove-ossia must not teach utils.DeleteStaff, Helpers.removeInstrument, or SelectPassage";
        if (! remove.contains (fenceMarker))
            return "remove-ossia should include a source fence";
        const auto removeTip = r.teachingTip ("remove the ossia");
        if (! containsAll (removeTip, { "remove-ossia", "Helpers.removeStaff" }))
            return "prefetch tip for remove-the-ossia should include remove-ossia Helpers.removeStaff fence";
        // A removal request needs two cards at once: the technique for the call, and the concept
        // that names Staff.Small and so helps recognise which staff is the ossia.
        if (! containsAll (removeTip, { "concept:ossia", "Staff.Small" }))
            return "prefetch tip for remove-the-ossia should include concept ossia and Staff.Small";
        // The word ossia occurs in requests to add and to remove. This makes sure the verb
        // decides, and that the adding recipe does not come along.
        if (containsAny (removeTip, { "add-ossia", "Helpers.addOssia" }))
            return "prefetch tip for remove-the-ossia must not prefer add-ossia";
        if (! hasMethodNamed (helpers, "removeStaff"))
            return "describeObject Helpers should list removeStaff";
        if (! index.contains ("removeStaff"))
            return "helpers index should include removeStaff";
        if (auto failure = c.scriptCheck ("Helpers.removeStaff", "Helpers.removeStaff(Sibelius.ActiveScore, 3);\n"); failure.isNotEmpty())
            return failure;
        // An empty concept list is reported first, so a catalogue without any concepts is not
        // mistaken for one that lacks a single card.
        if (c.parts.catalogue->get().concepts.empty())
            return "catalog should include concept cards";
        if (! r.hasConcept ("ossia"))
            return "missing required concept ossia";
        const auto ossia = r.conceptBody ("ossia staff", "ossia");
        if (! containsAll (ossia, { "Staff.Small", "staffList", "kind" }))
            return "concept ossia should teach Staff.Small and context staffList kind";
        // The two names have to appear in the card as things not to use, so their presence here is
        // required, not forbidden.
        if (! containsAll (ossia, { "IsOssia", "OssiaFromBar" }))
            return "concept ossia should name IsOssia and OssiaFromBar as do-not-invent traps";
        if (containsAny (ossia, { "Helpers.removeStaff", "Helpers.addOssia" }))
            return "concept ossia must not teach mutation helpers";
        // Two rules share one message: the concept may not name the helper that changes the range,
        // and it must mention the hidden instrument.
        if (ossia.contains ("Helpers.setOssiaRange") || ! ossia.contains ("hidden instrument"))
            return "concept ossia should teach the span without a mutation helper";
        // This line mentions neither adding nor removing. It has to lead to the range technique,
        // and the word staff together with an instrument name must not pull in add-ossia.
        const auto harp = r.teachingTip ("set the ossia staff for the harp to measures 4 included");
        if (! containsAll (harp, { "concept:ossia", "set-ossia-range" }) || harp.contains ("add-ossia"))
            return "prefetch for set-ossia-on-harp should be concept ossia plus set-ossia-range";
        if (! hasMethodNamed (helpers, "setOssiaRange"))
            return "describeObject Helpers should list setOssiaRange";
        if (! index.contains ("setOssiaRange"))
            return "helpers index should include setOssiaRange";
        if (auto failure = c.scriptCheck ("Helpers.setOssiaRange", "Helpers.setOssiaRange(Sibelius.ActiveScore, 4, 2, 4);\n"); failure.isNotEmpty())
            return failure;
        const auto what = r.teachingTip ("what is an ossia");
        if (! what.contains ("concept:ossia"))
            return "prefetch tip for what-is-an-ossia should include concept ossia";
        // The question gets the concept alone. The same word in "remove the ossia" earlier brought
        // the technique as well, so the two checks together fix the difference between asking and
        // requesting.
        if (containsAny (what, { "Helpers.removeStaff", "Helpers.addOssia" }))
            return "prefetch tip for what-is-an-ossia should be concept-only (no ossia helpers)";
        if (! containsAll (r.teachingTip ("remove the ossia staff in violin"), { "concept:ossia", "remove-ossia" }))
            return "prefetch tip for remove-violin-ossia should include concept ossia and remove-ossia";
        return {};
    }

    // Builds an unreduced score context with a passage selection over bars 2 to 4 on the given
    // staves. The bar numbers differ from the staff numbers used by the callers, 1 and 3, so a
    // mix-up of bars and staves in the reduced context shows up. The keys are the input names,
    // such as firstBar; the reduced form uses FirstBarNumber and its like.
    juce::var passageContext (const juce::Array<juce::var>& staffNums)
    {
        auto selection = juce::var (new juce::DynamicObject());
        selection.getDynamicObject()->setProperty (keys::isPassage, true);
        selection.getDynamicObject()->setProperty (keys::firstBar, 2);
        selection.getDynamicObject()->setProperty (keys::lastBar, 4);
        selection.getDynamicObject()->setProperty (keys::staffNums, staffNums);
        auto context = juce::var (new juce::DynamicObject());
        context.getDynamicObject()->setProperty (keys::selection, selection);
        return context;
    }

    // Checks the two cards on instrument changes, then the reduction of the score context that the
    // technique relies on, then which lines bring up which card. The reduction belongs here
    // because the recipe copies TopStaff and FirstBarNumber from it.
    juce::String instrumentChanges (const Reader& r) // block 5
    {
        const auto& c = r.c;
        if (! r.hasConcept ("instrument-change"))
            return "missing required concept instrument-change";
        const auto conceptText = r.conceptBody ("instrument change", "instrument-change");
        if (! containsAll (conceptText, { "StyleId", "InitialStyleId", "ossia", "CreateInstrumentReturnStave" }))
            return "concept instrument-change should teach StyleId, InitialStyleId, and the ossia/new-staff traps";
        // The open parenthesis matters: the concept may mention AddInstrumentChange by name, but
        // not show a call of it.
        if (conceptText.contains ("AddInstrumentChange("))
            return "concept instrument-change must not teach the add call";
        const auto card = r.technique ("add instrument change", "add-instrument-change");
        const auto add = textOf (card, "body");
        if (! card.isObject() || ! containsAll (add, { "lookupVocabulary", "AddInstrumentChange(0, \"instrument.wind.piccolo\")" }))
            return "add-instrument-change should teach lookupVocabulary and the two-arg AddInstrumentChange fence";
        // With its parenthesis, "CreateInstrument(" does not match CreateInstrumentReturnStave, so
        // the longer name could still be mentioned in the card.
        if (containsAny (add, { "CreateInstrument(", "Execute(" }))
            return "add-instrument-change must not teach CreateInstrument or Execute";
        if (! containsAll (add, { "TopStaff", "FirstBarNumber" }) || add.contains ("staffList"))
            return "add-instrument-change should copy TopStaff and FirstBarNumber from the tip, not staffList";
        // When no reducer is supplied the answer is void. Its properties then read as false and 0,
        // and the passage check below fails instead of calling an empty function.
        const auto reduce = [&c] (const juce::var& context) { return c.parts.contextForModel ? c.parts.contextForModel (context) : juce::var(); };
        const auto reduced = reduce (passageContext ({ 1 }));
        const auto selection = reduced[keys::selection];
        // Staves [1] and bars 2 to 4 must come out as TopStaff 1, BottomStaff 1, FirstBarNumber 2
        // and LastBarNumber 4. With a single staff, both ends name the same one.
        if (! (bool) reduced[keys::hasSelection] || ! (bool) selection[keys::IsPassage] || (int) selection[keys::FirstBarNumber] != 2 || (int) selection[keys::LastBarNumber] != 4
            || (int) selection[keys::TopStaff] != 1 || (int) selection[keys::BottomStaff] != 1)
            return "passage tip should use Selection member names for staff 1, bars 2-4";
        // The whole reduced context is searched as JSON text, so an input name is found at any
        // depth. The quotes around firstBar limit the match to that exact word as a JSON string.
        if (containsAny (juce::JSON::toString (reduced), { "staffCount", "staffNums", "\"firstBar\"" }))
            return "passage tip should not publish staffCount, firstBar, or staffNums";
        // The staves are given out of order on purpose of the test: [3, 1] must become top 1 and
        // bottom 3. Taking the first and last element instead of the minimum and maximum would
        // give 3 and 1 and fail.
        const auto swapped = reduce (passageContext ({ 3, 1 }))[keys::selection];
        if ((int) swapped[keys::TopStaff] != 1 || (int) swapped[keys::BottomStaff] != 3)
            return "passage tip TopStaff and BottomStaff should be the min and max of staffNums";
        const auto what = r.teachingTip ("what is an instrument change");
        if (! what.contains ("concept:instrument-change"))
            return "prefetch tip for what-is-an-instrument-change should include concept instrument-change";
        if (containsAny (what, { "add-instrument-change", "AddInstrumentChange" }))
            return "prefetch tip for what-is-an-instrument-change should be concept-only";
        const auto piccolo = r.teachingTip ("the flute changes to piccolo at bar 40");
        if (! containsAll (piccolo, { "add-instrument-change", "AddInstrumentChange" }))
            return "prefetch tip for flute-changes-to-piccolo should include add-instrument-change";
        // The line describes a change without using the term instrument change, so the technique
        // is expected without the concept. The next line uses the term and must bring both.
        if (containsAny (piccolo, { "concept:instrument-change", "create-instrument" }))
            return "prefetch tip for flute-changes-to-piccolo should be the add technique only";
        const auto both = r.teachingTip ("add an instrument change on the flute at bar 40");
        // The heading marks tell a card that is included from a card that is merely mentioned. The
        // tip may name create-instrument in its text as long as that card itself is not attached.
        if (! containsAll (both, { "concept:instrument-change", "### add-instrument-change" }) || both.contains ("### create-instrument"))
            return "prefetch for add-an-instrument-change should be concept plus add-instrument-change, not create-instrument";
        const auto clarinet = r.teachingTip ("add a clarinet");
        // An ordinary request for a new instrument must not drift to the change card just because
        // both speak of adding and of an instrument.
        if (! clarinet.contains ("create-instrument") || clarinet.contains ("add-instrument-change"))
            return "prefetch for add-a-clarinet should stay create-instrument";
        return {};
    }

    // Staff filters lie close to three other things: the Focus on Staves view, the selection
    // filters such as filter_voice1, and the adding of instruments. Most lines here are near
    // misses that test the borders between them, including a follow-up that makes sense only with
    // the line before it.
    juce::String staffFilters (const Reader& r) // block 6
    {
        if (! r.hasConcept ("staff-filter"))
            return "missing required concept staff-filter";
        const auto conceptText = r.conceptBody ("staff filter", "staff-filter");
        // The concept must name its neighbours so that the difference is explained, and
        // filter_voice1 is one of them.
        if (! containsAll (conceptText, { "Focus on Staves", "filter_voice1", "ShowInFocusOnStaves", "many filters", "Bar.StaffFilter" }))
            return "concept staff-filter should teach the view, the passage range, and the Focus on Staves / home-filter traps";
        // The prefix staff_filter_ covers all ids of the commands that add a filter. It does not
        // match filter_voice1, which the check above requires.
        if (containsAny (conceptText, { "Execute(", "staff_filter_" }))
            return "concept staff-filter must not teach the add call";
        const auto add = r.techniqueBody ("add staff filter", "add-staff-filter");
        // The SelectPassage phrase fixes the form of the range call: first bar, last bar, then the
        // same staff number twice, so the passage covers one staff.
        if (! containsAll (add, { "staff_filter_voice_1", "staff_filter_player_2", "SelectPassage(2, 5, staffNum, staffNum)", "Execute(\"staff_filter_voice_1\")", "many",
                                  "Bar.StaffFilter", "cannot apply a staff filter to a bar range" }))
            return "add-staff-filter should teach the range fence, many filters, and the voice/player ids";
        if (! containsAll (add, { "Focus on Staves", "filter_voice1", "activate_deactivate_staff_filter", "create-instrument" }))
            return "add-staff-filter should carry the neighbor don'ts";
        const auto what = r.teachingTip ("what is a staff filter");
        if (! what.contains ("concept:staff-filter"))
            return "prefetch tip for what-is-a-staff-filter should include concept staff-filter";
        if (containsAny (what, { "add-staff-filter", "Execute(" }))
            return "prefetch tip for what-is-a-staff-filter should be concept-only";
        const auto voice = r.teachingTip ("show only voice 1 on the flute");
        // The warnings must reach the model in the tip itself. Having them in the card is not
        // enough if the tip is cut down before them.
        if (! containsAll (voice, { "### add-staff-filter", "Focus on Staves", "filter_voice1" }))
            return "prefetch tip for show-only-voice should include add-staff-filter and its don'ts";
        // The line never says staff filter, so the concept stays out; "add a staff filter" below
        // has the term and gets both cards.
        if (voice.contains ("concept:staff-filter"))
            return "prefetch tip for show-only-voice should be the add technique only";
        const auto both = r.teachingTip ("add a staff filter to show voice 2 on the violins");
        if (! containsAll (both, { "concept:staff-filter", "### add-staff-filter" }) || both.contains ("### create-instrument"))
            return "prefetch for add-a-staff-filter should be concept plus add-staff-filter, not create-instrument";
        const auto clarinet = r.teachingTip ("add a clarinet");
        if (! clarinet.contains ("create-instrument") || clarinet.contains ("add-staff-filter"))
            return "prefetch for add-a-clarinet should stay create-instrument, not add-staff-filter";
        // This asks for a selection filter, which shares the words filter and voice with the card.
        // The heading marks leave room for a mention in another card's text.
        if (containsAny (r.teachingTip ("filter voice 1"), { "### add-staff-filter", "### concept:staff-filter" }))
            return "prefetch for filter-voice-1 should not select a staff filter card";
        // Naming instruments together with a view is another near miss, this time for Focus on
        // Staves.
        if (containsAny (r.teachingTip ("focus on the flute and piano"), { "### add-staff-filter", "### concept:staff-filter" }))
            return "prefetch for focus-on-staves should not select a staff filter card";
        // Adding a bar range to the request must not change the choice of cards: the same pair is
        // expected as without the range.
        const auto range = r.teachingTip ("add a staff filter on the flute from bar 2 to bar 5");
        if (! containsAll (range, { "concept:staff-filter", "### add-staff-filter" }) || range.contains ("### create-instrument"))
            return "prefetch for a staff-filter bar range should be concept plus add-staff-filter, not create-instrument";
        // The second line alone names no filter, so the cards can come only from the previous
        // line. The numbers 2 and 5 in the expected call prove nothing about the follow-up being
        // read, since the card's own text already holds that exact call.
        if (! containsAll (r.historyTip ("do it between measures 2 and 5", "add a staff filter on staff 1"),
                           { "concept:staff-filter", "### add-staff-filter", "SelectPassage(2, 5, staffNum, staffNum)" }))
            return "a bar-range follow-up should reattach the staff-filter tip";
        // A new request that stands on its own wins over the history: the filter cards of the
        // previous line must not stick to it.
        const auto after = r.historyTip ("add a clarinet", "add a staff filter on staff 1");
        if (! after.contains ("create-instrument") || containsAny (after, { "add-staff-filter", "concept:staff-filter" }))
            return "add-a-clarinet after a staff filter should stay create-instrument";
        // With no previous line the follow-up has nothing to refer to, and the tip must be wholly
        // empty, not just free of filter cards.
        if (r.historyTip ("do it between measures 2 and 5", "").isNotEmpty())
            return "a bar-range line with no previous user text should not prefetch a staff filter";
        return {};
    }

    // Tests that the names are present and ignores extra entries, so a caller that wants an exact
    // set also has to compare the size.
    bool namesInclude (const juce::var& entries, std::initializer_list<const char*> names)
    {
        for (const auto* name : names)
            if (! findNamed (entries, name).isObject())
                return false;
        return true;
    }

    // Tests the ensemble cards together with the rosters behind them. The first part fixes which
    // lines attach the cards, the middle part how the roster lookup answers exact, loose and
    // unrelated queries, and the last part how whole sections are removed and moved.
    juce::String ensembles (const Reader& r) // block 7
    {
        const auto& c = r.c;
        const auto ensembleCard = r.conceptCard ("string quartet", "ensemble");
        // The object test comes first because a missing card has an empty body, which would pass
        // the test for the forbidden call.
        if (! ensembleCard.isObject() || textOf (ensembleCard, "body").contains ("CreateInstrumentAtBottomReturnStave("))
            return "concept ensemble must not teach the add call";
        if (! containsAll (r.techniqueBody ("add string quartet", "add-ensemble"),
                           { "lookupKnowledge(\"ensembles\"", "CreateInstrumentAtBottomReturnStave(ids[i])", "instrument.strings.section", "addEnsemble", "CreateInstrumentAtTop" }))
            return "add-ensemble should teach the roster lookup, the bottom-insert fence, and the section trap";
        const auto what = r.teachingTip ("What is a string quartet?");
        if (! what.contains ("concept:ensemble"))
            return "prefetch tip for what-is-a-string-quartet should include concept ensemble";
        // A question must not carry the roster either, so the heading of the knowledge section is
        // refused along with the technique.
        if (containsAny (what, { "### add-ensemble", "CreateInstrumentAtBottomReturnStave(", "Matching knowledge" }))
            return "prefetch tip for what-is-a-string-quartet should be concept-only";
        const auto trio = r.teachingTip ("Add a jazz trio.");
        if (! containsAll (trio, { "concept:ensemble", "### add-ensemble" }) || trio.contains ("### create-instrument"))
            return "prefetch for add-a-jazz-trio should be concept plus add-ensemble, not create-instrument";
        const auto section = r.teachingTip ("Add a string section.");
        // The id instrument.strings.section has to be in the tip because the card warns against
        // it: a string section means several instruments, not that single staff.
        if (! containsAll (section, { "concept:ensemble", "### add-ensemble", "instrument.strings.section" }) || section.contains ("### create-instrument"))
            return "prefetch for add-a-string-section should be concept plus add-ensemble, and forbid the single Strings staff";
        const auto clarinet = r.teachingTip ("Add a clarinet.");
        if (! clarinet.contains ("create-instrument") || containsAny (clarinet, { "add-ensemble", "concept:ensemble", "Matching knowledge" }))
            return "prefetch for add-a-clarinet should stay create-instrument, not add-ensemble";
        // The counterpart to the check above: one strings staff is an ordinary instrument request,
        // although it shares the word strings with the section.
        if (containsAny (r.teachingTip ("Add a strings staff."), { "add-ensemble", "concept:ensemble" }))
            return "prefetch for add-a-strings-staff should not select an ensemble card";
        // Here an error is the right answer. If the vocabulary lookup answered without one, the
        // rosters would be reachable by two different routes.
        if (hasNoError (c.catalogue.lookupVocabulary ("ensembles", "")))
            return "ensembles must stay out of the vocabulary list";
        if (! findId (c.catalogue.lookupKnowledge ("", "")[keys::knowledge], "ensembles").isObject())
            return "lookupKnowledge with no name should list ensembles";
        // An empty query with the list name must be an error, while the call above with no name at
        // all must list what there is.
        if (hasNoError (c.catalogue.lookupKnowledge ("ensembles", "")))
            return "ensembles requires a query";
        const auto quartet = r.knowledge ("string quartet");
        if (! quartet[keys::entries].isArray())
            return "lookup ensembles string quartet should return entries";
        // One exact roster is wanted, not the best of several. Array, size and ids are tested in
        // turn so that the message tells which of them went wrong.
        if (quartet[keys::entries].size() != 1)
            return "lookup ensembles string quartet should return one roster";
        if (! entryHasIds (quartet[keys::entries], "string quartet", stringQuartet))
            return "lookup ensembles string quartet should return the four quartet ids";
        const auto quartets = r.knowledge ("quartet");
        if (! quartets[keys::entries].isArray())
            return "lookup ensembles quartet should return entries";
        // The bare word fits several rosters, and the lookup must return them and not pick one.
        // Together with the check above, this shows that a more precise query narrows the result.
        if (quartets[keys::entries].size() < 2)
            return "lookup ensembles quartet should return more than one roster";
        const auto addQuartet = r.knowledge ("add a string quartet");
        if (! addQuartet[keys::entries].isArray())
            return "lookup ensembles add a string quartet should return entries";
        // The words "add a" come from a whole request and must neither widen the result nor
        // prevent the match.
        if (addQuartet[keys::entries].size() != 1)
            return "lookup ensembles add a string quartet should return one roster";
        if (! entryHasIds (addQuartet[keys::entries], "string quartet", stringQuartet))
            return "lookup ensembles add a string quartet should return the four quartet ids";
        // The query has an extra word, orchestral, while the entry is named "brass section". The
        // lookup has to bridge that, and the next check does the same for the plural woodwinds.
        if (! entryHasIds (r.knowledge ("orchestral brass section")[keys::entries], "brass section", brassSection))
            return "lookup ensembles orchestral brass section should return the brass section ids";
        if (! entryHasIds (r.knowledge ("woodwinds section")[keys::entries], "woodwind section", woodwindSection))
            return "lookup ensembles woodwinds section should return the woodwind section ids";
        const auto addClarinet = r.knowledge ("add a clarinet");
        if (! addClarinet[keys::entries].isArray())
            return "lookup ensembles add a clarinet should return entries";
        // The entries must exist as an empty list. An answer without the list was already refused
        // above, so no match and no answer stay distinct.
        if (addClarinet[keys::entries].size() != 0)
            return "lookup ensembles add a clarinet should not return a roster";
        const auto roster = r.teachingTip ("Add a string quartet.");
        if (! roster.contains ("Matching knowledge (ensembles):"))
            return "prefetch for add-a-string-quartet should include the ensemble roster";
        // The tip needs the instruction to replace the example ids and all four ids of the roster.
        // Without the instruction, the ids in the card's fence could be taken as the answer.
        if (! roster.contains ("Replace the example ids in the add-ensemble fence with this roster.")
            || ! std::all_of (stringQuartet.begin(), stringQuartet.end(), [&roster] (const juce::String& id) { return roster.contains (id); }))
            return "prefetch for add-a-string-quartet should include the ensemble roster";
        // The match property is missing or empty for an exact result and "partial" for a fallback,
        // so empty text is the good case here.
        if (textOf (quartet, "match").isNotEmpty())
            return "lookup ensembles string quartet should stay an exact match";
        const auto jazz = r.knowledge ("jazz quartet");
        if (textOf (jazz, "match") != "partial")
            return "lookup ensembles jazz quartet should be a partial match";
        if (! jazz[keys::entries].isArray())
            return "lookup ensembles jazz quartet should return entries";
        // Three entries and three different names that are all found leave no room for a fourth
        // roster. The size test or the name test alone would not prove that.
        if (jazz[keys::entries].size() != 3 || ! namesInclude (jazz[keys::entries], { "jazz trio", "string quartet", "saxophone quartet" }))
            return "lookup ensembles jazz quartet should include jazz trio and the quartet rosters";
        // A partial match changes the wording of the tip: it has to say that no exact roster
        // exists and name the nearest one to adapt.
        if (! containsAll (r.teachingTip ("Add a jazz quartet."), { "No exact roster.", "Adapt the closest", "Do not invent an instrument id", "jazz trio" }))
            return "prefetch for add-a-jazz-quartet should say to adapt and not invent ids";
        const auto brass = r.knowledge ("orchestral brass section");
        if (textOf (brass, "match").isNotEmpty())
            return "lookup ensembles orchestral brass section should stay an exact match";
        if (! brass[keys::entries].isArray())
            return "lookup ensembles orchestral brass section should return entries";
        if (brass[keys::entries].size() != 1)
            return "lookup ensembles orchestral brass section should return one roster";
        // Finding nothing is not a partial match; the marker must stay off when the list is empty.
        if (textOf (addClarinet, "match").isNotEmpty())
            return "lookup ensembles add a clarinet should stay empty";
        const auto removeBrass = c.catalogue.findTechnique ("remove the brass section")[keys::techniques];
        if (! removeBrass.isArray())
            return "findTechnique remove the brass section should return techniques";
        // Here rank matters, so the first element is read and not searched for by id. The size
        // test must come first, since element 0 does not exist in an empty list.
        if (removeBrass.size() == 0 || textOf (removeBrass[0], "id") != "remove-ensemble")
            return "findTechnique remove the brass section should return remove-ensemble";
        const auto removeOssia = c.catalogue.findTechnique ("remove the ossia")[keys::techniques];
        if (! removeOssia.isArray())
            return "findTechnique remove the ossia should return techniques";
        // The same verb with a different object must keep its own card on top, so remove-ensemble
        // may not take over removals in general.
        if (removeOssia.size() == 0 || textOf (removeOssia[0], "id") != "remove-ossia")
            return "findTechnique remove the ossia should stay remove-ossia";
        if (! hasMethodNamed (c.describe ("Helpers"), "removeInstrument"))
            return "describeObject Helpers should list removeInstrument";
        if (auto failure = c.scriptCheck ("Helpers.removeInstrument", "Helpers.removeInstrument(Sibelius.ActiveScore, \"Horn\");\n"); failure.isNotEmpty())
            return failure;
        // The helper is tried once with an instrument name and once with a staff number held in a
        // variable. Both forms must validate, because the remove-ensemble recipe passes a number.
        if (auto failure = c.scriptCheck ("Helpers.removeInstrument staffNum", "const score = Sibelius.ActiveScore;\nconst staffNum = 4;\nHelpers.removeInstrument(score, staffNum);\n");
            failure.isNotEmpty())
            return failure;
        const auto removeEnsemble = textOf (findId (removeBrass, "remove-ensemble"), "body");
        // Staff numbers are positions, so a deletion shifts those below it: with staves 3 and 5 to
        // remove, deleting 3 first turns 5 into 4. Going from high to low avoids this. Unique
        // names would also fold several staves of one instrument name into a single entry.
        if (! containsAll (removeEnsemble, { "staffNums.push(top)", "Helpers.removeInstrument(score, staffNum)" }) || removeEnsemble.contains ("names.includes"))
            return "remove-ensemble should delete saved staff numbers from high to low, not unique names";
        const auto woodwinds = c.catalogue.findTechnique ("move the woodwinds below the strings")[keys::techniques];
        if (! woodwinds.isArray())
            return "findTechnique move the woodwinds below the strings should return techniques";
        if (woodwinds.size() == 0 || textOf (woodwinds[0], "id") != "move-instrument")
            return "findTechnique move the woodwinds below the strings should return move-instrument";
        // Moving a section one instrument at a time can reverse its order, so the card has to
        // state the direction and show it with a brass example.
        if (! containsAll (textOf (findId (woodwinds, "move-instrument"), "body"), { "from the bottom of the section upward", "horn, trumpet, trombone, tuba" }))
            return "move-instrument should teach the bottom-up section order";
        return {};
    }
} // namespace

// The one function here that is visible outside. Its block order decides which failure is reported
// when several exist, since the first non-empty text ends the run.
juce::String expectProgrammerTechniques (const Checks& c)
{
    // Testing this before anything else reports the cause of a failed load, and not the first card
    // that happens to be missing because of it.
    if (! c.loadError().empty())
        return text (c.loadError());
    const auto prompt = c.promptSection();
    // The Reader borrows c, which lives as long as this call, and is passed to the blocks by
    // reference.
    const Reader r { c };
    if (auto failure = promptGuard (c, prompt); failure.isNotEmpty())
        return failure;
    if (auto failure = basicRecipes (r); failure.isNotEmpty())
        return failure;
    // Fetched once for the two blocks that test the helper lists. The ensemble block asks for the
    // same description itself.
    const auto helpers = c.describe ("Helpers");
    if (auto failure = movingInstruments (r, prompt, helpers); failure.isNotEmpty())
        return failure;
    if (auto failure = ossiaStaves (r, helpers); failure.isNotEmpty())
        return failure;
    if (auto failure = instrumentChanges (r); failure.isNotEmpty())
        return failure;
    if (auto failure = staffFilters (r); failure.isNotEmpty())
        return failure;
    if (auto failure = ensembles (r); failure.isNotEmpty())
        return failure;
    // Reached only when all blocks held, so its answer becomes the result of the whole step, empty
    // when the fences hold too.
    return expectTechniqueFencesParseAndValidate (c);
}
} // namespace cvt::selfcheck
