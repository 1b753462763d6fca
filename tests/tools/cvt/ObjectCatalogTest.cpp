/*
 * Pins the object catalogue's loading, lookups, searches and printed cards to exact answers drawn
 * from its shipped document, so a change to the data can fail a test as surely as a change to the
 * code. The calls share one set of tables that the first use loads, and the opening test has
 * threads compete to be that first use. Typed lookups hand back specs, with null for no match,
 * while searches and descriptions give juce::var objects that the helpers flatten to text or lists
 * for comparison. Later tests rest on the same entries from both sides, once through a query and
 * once straight from the tables. Several expectations depend on list order or position, so
 * inserting or moving an entry can need edits here.
 */
#include "tools/cvt/catalog/ObjectCatalog.h"
#include "tools/cvt/catalog/CatalogLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>

namespace
{
using cvt::ObjectCatalog;
using Strings = std::vector<std::string>;

// The second argument asks for JSON on a single line. Properties print in the order they were set,
// so comparing this text pins their order as well as their values.
std::string oneLine (const juce::var& v) { return juce::JSON::toString (v, true).toStdString(); }

// Keeps the list's order, so comparisons check ranking and not just membership. Anything that is
// not an array, such as the void value read from an absent property, gives an empty result; an
// item without the key still adds an empty string.
Strings idsOf (const juce::var& list, const char* key = "id")
{
    Strings out;
    if (auto* a = list.getArray())
        for (const auto& item : *a)
            out.push_back (item[key].toString().toStdString());
    return out;
}

// The Cards test prints this same scale: unison 0, octave 7, thirteenth 12 and perfect residues 0,
// 3 and 4. The messages expected of degreeScaleMismatch follow from those numbers.
const cvt::DegreeScaleSpec& transposeScale()
{
    auto* m = ObjectCatalog::findMethod ("Note", "Transpose");
    EXPECT_NE (m, nullptr);
    return m->degreeScale;
}

// The load count belongs to the process, so the threads only race if nothing else there has used
// the catalogue before them.
TEST (ObjectCatalogLoad, ConcurrentFirstCallsLoadOnce)
{
    // Runs first in its own process under CTest: eight threads race to load.
    constexpr int threads = 8;
    std::atomic<int> ready { 0 };
    std::vector<Strings> seen (threads);
    std::vector<std::thread> pool;
    // The loop index is captured by value because it goes on changing while the threads run.
    // Everything else is captured by reference and outlives them, since they are joined within the
    // test.
    for (int i = 0; i < threads; ++i)
        pool.emplace_back ([&, i]
                           {
            // A starting gate: each thread counts itself in, then yields until all eight have
            // arrived. Without it the first thread could finish loading before the last was
            // created, and there would be no race.
            ++ready;
            while (ready.load() < threads)
                std::this_thread::yield();
            // Each thread writes only its own element of a vector sized beforehand, so no lock is
            // needed; the joins come before the first read.
            seen[(size_t) i] = ObjectCatalog::typeIds(); });
    for (auto& t : pool)
        t.join();
    // Equal lists alone would not prove a single load, since eight separate loads of one document
    // would also agree. The counter settles it.
    EXPECT_EQ (cvt::teachingCatalogLoads(), 1u);
    for (const auto& s : seen)
        EXPECT_EQ (s, seen[0]);
    EXPECT_EQ (ObjectCatalog::loadError(), "");
}

TEST (ObjectCatalogLoad, ShippedDocumentLoadsWithTheExpectedSections)
{
    const auto ids = ObjectCatalog::typeIds();
    EXPECT_EQ (ObjectCatalog::loadError(), "");
    // Stops the test here if the list is short, because the next line builds a range from its
    // first four ids.
    ASSERT_GE (ids.size(), 4u);
    EXPECT_EQ (Strings (ids.begin(), ids.begin() + 4), (Strings { "Sibelius", "DocumentSetup", "EngravingRules", "Score" }));
    EXPECT_EQ (ObjectCatalog::stringPropertyList(), "length");
    EXPECT_EQ (ObjectCatalog::intervalTypeNames(),
               (Strings { "IntervalMajor", "IntervalMinor", "IntervalPerfect", "IntervalAugmented", "IntervalDiminished" }));
    const auto& t = ObjectCatalog::tables();
    // Two of these counts return through the queries: describe with no name lists the 66 kinds,
    // and lookupVocabulary with no name lists the 14 vocabularies.
    EXPECT_EQ (t.kinds.size(), 66u);
    EXPECT_EQ (t.scoreProperties.size(), 468u);
    EXPECT_EQ (t.bagProperties.size(), 67u);
    // 308 methods less the nine Sibelius and two File methods that reach files or start programs.
    EXPECT_EQ (t.methods.size(), 295u);
    // 613 command ids less quitting, installing plug-ins and publishing online.
    EXPECT_EQ (t.commands.size(), 610u);
    EXPECT_EQ (t.vocabs.size(), 14u);
    EXPECT_EQ (ObjectCatalog::knowledgeIds(), (Strings { "ensembles" }));
    EXPECT_EQ (t.techniques.size(), 23u);
    EXPECT_EQ (t.concepts.size(), 4u);
    // Entries left out of the catalogue answer null, just as unknown names do. The SaveAs and
    // save_as checks below show that saving a score stays available.
    EXPECT_EQ (ObjectCatalog::findMethod ("Sibelius", "LaunchApplication"), nullptr);
    EXPECT_EQ (ObjectCatalog::findMethod ("File", "Delete"), nullptr);
    EXPECT_EQ (ObjectCatalog::findAllowedCommand ("exit_program"), nullptr);
    EXPECT_NE (ObjectCatalog::findMethod ("Score", "SaveAs"), nullptr);
    EXPECT_NE (ObjectCatalog::findAllowedCommand ("save_as"), nullptr);
}

TEST (ObjectCatalogLookups, ChainsAndMembers)
{
    // The chain starts with the type itself and climbs to its furthest ancestor; an unknown type
    // gives an empty chain.
    EXPECT_EQ (ObjectCatalog::extendsChain ("CrescendoLine"), (Strings { "CrescendoLine", "Line", "BarObject" }));
    EXPECT_TRUE (ObjectCatalog::extendsChain ("Nope").empty());
    // A type counts as extending itself, even a plain one such as number. Otherwise the relation
    // runs one way, from descendant to ancestor.
    EXPECT_TRUE (ObjectCatalog::typeExtends ("number", "number"));
    EXPECT_TRUE (ObjectCatalog::typeExtends ("Slur", "BarObject"));
    EXPECT_FALSE (ObjectCatalog::typeExtends ("BarObject", "Slur"));
    // Member lookup climbs the chain, so asking for Slur's Delete finds the spec held by
    // BarObject, and owner tells where it was found.
    auto* del = ObjectCatalog::findMethod ("Slur", "Delete");
    ASSERT_NE (del, nullptr);
    EXPECT_EQ (del->owner, "BarObject");
    ASSERT_NE (ObjectCatalog::findScoreProperty ("CrescendoLine", "RhDx"), nullptr);
    EXPECT_EQ (ObjectCatalog::findScoreProperty ("CrescendoLine", "Duration")->owner, "Line");
    // Two lookups cover two separate sets of properties: Units on DocumentSetup is found by this
    // one and not by findScoreProperty.
    EXPECT_NE (ObjectCatalog::findProperty ("DocumentSetup", "Units"), nullptr);
    EXPECT_EQ (ObjectCatalog::findScoreProperty ("DocumentSetup", "Units"), nullptr);
    EXPECT_EQ (ObjectCatalog::findProperty ("Score", "Title"), nullptr); // never looks at score properties
    EXPECT_TRUE (ObjectCatalog::isKnownType ("IntervalType"));
    EXPECT_FALSE (ObjectCatalog::isKnownType ("integer"));
    EXPECT_TRUE (ObjectCatalog::findScoreProperty ("BarObject", "CueSize")->writable);
    EXPECT_FALSE (ObjectCatalog::findScoreProperty ("Comment", "UserName")->writable);
    // DataExists(name) asks after one datum: the 0 it once had was a placeholder.
    EXPECT_EQ (ObjectCatalog::findMethod ("Plugin", "DataExists")->maxArgs, 1);
    EXPECT_EQ (ObjectCatalog::findMethod ("Bar", "True"), nullptr);
    EXPECT_TRUE (ObjectCatalog::methodOpensDialog ("Print"));
    EXPECT_FALSE (ObjectCatalog::methodOpensDialog (""));
    EXPECT_NE (ObjectCatalog::findStringMethod ("slice"), nullptr);
    EXPECT_EQ (ObjectCatalog::findStringMethod ("substring"), nullptr);
    EXPECT_EQ (ObjectCatalog::findStringProperty ("length")->type, "number");
}

TEST (ObjectCatalogLookups, WalksAndTheirTeaching)
{
    struct Case
    {
        const char* kind;
        bool forOf, bracket;
        const char* hint;
    };
    // The index base decides both ends of a loop in these hints. With four staves a 1-based walk
    // runs from 1 to 4 using <=, and with four bar objects a 0-based walk runs from 0 to 3 using
    // <. DynamicPart permits neither form of walk yet still has a hint, which sends the script to
    // its ParentScore.
    const Case cases[] = {
        { "Score", false, false, "Use for (let i = 1; i <= score.StaffCount; i++) { const item = score.NthStaff(i); } (1-based)." },
        { "Staff", false, false, "Use for (let i = 1; i <= staff.BarCount; i++) { const item = staff.NthBar(i); } (1-based)." },
        { "Bar", false, false, "Use for (let i = 0; i < bar.BarObjectCount; i++) { const item = bar.NthBarObject(i); } (0-based)." },
        { "NoteRest", false, true, "Use for (let i = 0; i < noteRest.NoteCount; i++) { const item = noteRest[i]; } (0-based)." },
        { "Selection", true, false, "Use for (const item of selection)." },
        { "Folder", true, false, "Use for (const item of folder)." },
        { "Text", false, false, "" },
        { "DynamicPart", false, false, "Walk ParentScore with StaffCount and NthStaff; do not for...of a DynamicPart." },
        { "Unknown", false, false, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        EXPECT_EQ (ObjectCatalog::allowsForOf (c.kind), c.forOf);
        EXPECT_EQ (ObjectCatalog::allowsBracketIndex (c.kind), c.bracket);
        EXPECT_EQ (ObjectCatalog::walkTeachingHint (c.kind), c.hint);
    }
    EXPECT_EQ (*ObjectCatalog::iterableYield ("Selection"), "BarObject");
    // A yield does not imply for...of: NoteRest has an element type, yet the table above allows it
    // only bracket indexing.
    EXPECT_EQ (*ObjectCatalog::iterableYield ("NoteRest"), "Note");
    EXPECT_EQ (ObjectCatalog::iterableYield ("Text"), nullptr);
    // These bases must agree with the walk hints, or a script following the hint would skip the
    // first item or run past the last.
    EXPECT_EQ (ObjectCatalog::findMethod ("Score", "NthStaff")->indexBase, 1);
    EXPECT_EQ (ObjectCatalog::findMethod ("Sibelius", "NthScore")->indexBase, 0);
}

TEST (ObjectCatalogLookups, IntervalTypesAndTheDegreeScale)
{
    // A bare quality gains the Interval prefix and a full name passes unchanged. Matching is
    // case-sensitive, and an unknown spelling gives an empty string.
    EXPECT_EQ (ObjectCatalog::canonicalIntervalType ("Perfect"), "IntervalPerfect");
    EXPECT_EQ (ObjectCatalog::canonicalIntervalType ("IntervalMinor"), "IntervalMinor");
    EXPECT_EQ (ObjectCatalog::canonicalIntervalType ("perfect"), "");
    const auto& s = transposeScale();
    struct Case
    {
        int degree;
        const char* quality;
        const char* message;
    };
    // Degrees count from 0 for a unison, one less than the interval's usual number, and are
    // reduced by octaves of 7. So 12 leaves 5, which is not among the residues 0, 3 and 4, and
    // Perfect is refused; -7 leaves 0, so Minor is refused. The note in brackets goes by the
    // degree's size without its sign. An unknown quality such as Sharp gets no message, so an
    // empty result means no mismatch was found, not that the quality is legal.
    const Case cases[] = {
        { 7, "Perfect", "" },
        { 7, "Major", "Transpose degree 7 with IntervalMajor is not on the degree scale (7 is an octave). Legal qualities: IntervalPerfect, IntervalAugmented, IntervalDiminished" },
        { 2, "Perfect", "Transpose degree 2 with IntervalPerfect is not on the degree scale. Legal qualities: IntervalMajor, IntervalMinor, IntervalAugmented, IntervalDiminished" },
        { -7, "Minor", "Transpose degree -7 with IntervalMinor is not on the degree scale (7 is an octave). Legal qualities: IntervalPerfect, IntervalAugmented, IntervalDiminished" },
        { 12, "Perfect", "Transpose degree 12 with IntervalPerfect is not on the degree scale (12 is a thirteenth). Legal qualities: IntervalMajor, IntervalMinor, IntervalAugmented, IntervalDiminished" },
        { 0, "Major", "Transpose degree 0 with IntervalMajor is not on the degree scale (0 is a unison). Legal qualities: IntervalPerfect, IntervalAugmented, IntervalDiminished" },
        { 2, "Sharp", "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.degree) + c.quality);
        EXPECT_EQ (ObjectCatalog::degreeScaleMismatch (s, c.degree, c.quality), c.message);
    }
    EXPECT_TRUE (ObjectCatalog::findMethod ("Selection", "Transpose")->hasDegreeScale);
    EXPECT_TRUE (ObjectCatalog::findMethod ("NoteRest", "Transpose")->hasDegreeScale);
}

TEST (ObjectCatalogCommands, RankingsAndDidYouMean)
{
    EXPECT_EQ (idsOf (ObjectCatalog::findCommand ("flip")["commands"]), (Strings { "flip", "graphic_flip_vertical", "graphic_flip_horizontal" }));
    EXPECT_EQ (cvt::CatalogQuery::commandSearchScore (*ObjectCatalog::findAllowedCommand ("graphic_flip_vertical"), "flip"), 559);
    // Only one of the two query words occurs in this id, so it scores 4, against 559 for an id
    // that holds the whole query.
    EXPECT_EQ (cvt::CatalogQuery::commandSearchScore (*ObjectCatalog::findAllowedCommand ("flip"), "flip stem"), 4);

    const auto moveUp = idsOf (ObjectCatalog::findCommand ("move up")["commands"]);
    // Eight results must come back, but only the order of the first four is pinned.
    ASSERT_EQ (moveUp.size(), 8u);
    EXPECT_EQ (Strings (moveUp.begin(), moveUp.begin() + 4),
               (Strings { "move_object_up", "cross_stave_move_up", "move_instruments_up", "move_staff_up_a_lot" }));
    EXPECT_EQ (cvt::CatalogQuery::commandSearchScore (*ObjectCatalog::findAllowedCommand ("move_staff_up_a_lot"), "move up"), 561);

    // Finding nothing is not an error: the reply keeps its empty list and note and adds a hint. A
    // blank query gets an error object and nothing else.
    auto none = ObjectCatalog::findCommand ("string quartet");
    EXPECT_EQ (oneLine (none),
               "{\"commands\": [], \"note\": \"Only allowlisted ids. Pass the id to Sibelius.Execute after selecting when needed (callMethod "
               "Execute). opensDialog ids open a Sibelius dialog and end the job; return success without waiting.\", \"hint\": \"No "
               "allowlisted command matches. An id that is not allowlisted is not returned.\"}");
    EXPECT_EQ (oneLine (ObjectCatalog::findCommand ("  ")), "{\"error\": \"query is required\"}");

    // The text opens with a semicolon so that it can follow an error message directly. With no
    // suggestion it is empty, so a caller can append it without a test.
    EXPECT_EQ (ObjectCatalog::formatCommandDidYouMean ("flip_stem"), "; did you mean \"flip\"? Call findCommand(\"flip_stem\").");
    EXPECT_EQ (ObjectCatalog::formatCommandDidYouMean ("add_stave"),
               "; did you mean \"add_stave_above\", \"add_stave_below\", or \"add_dynamic_guitar_staff\"? Call findCommand(\"add_stave\").");
    EXPECT_EQ (ObjectCatalog::formatCommandDidYouMean ("not_a_real_command_zzzz"), "");
    EXPECT_TRUE (ObjectCatalog::suggestCommands ("flip", 0).empty());
    EXPECT_TRUE (ObjectCatalog::suggestCommands ("   ", 3).empty());
    for (auto* id : { "flip", "voice1", "voice4", "filter_voice1", "filter_voice4", "cross_stave_move_up", "notate_glissando_chromatic", "show_in_score", "hide_empty_staves" })
    {
        SCOPED_TRACE (id);
        // Asserted because the next line follows the pointer. A missing id ends the whole test,
        // leaving the ids after it unchecked, and the trace names the one that failed.
        ASSERT_NE (ObjectCatalog::findAllowedCommand (id), nullptr);
        EXPECT_TRUE (ObjectCatalog::findAllowedCommand (id)->needsSelection);
    }
    EXPECT_EQ (ObjectCatalog::findAllowedCommand ("addmf"), nullptr);
    // Execute is the method that command ids are passed to, not an id itself.
    EXPECT_EQ (ObjectCatalog::findAllowedCommand ("Execute"), nullptr);
    EXPECT_TRUE (ObjectCatalog::findAllowedCommand ("color")->opensDialog);
}

TEST (ObjectCatalogSearch, CardsAndSlices)
{
    EXPECT_EQ (idsOf (ObjectCatalog::findTechnique ("transpose")["techniques"]).front(), "transpose-octave");
    // The index is the technique's place in the document, so inserting a card ahead of it changes
    // which one is scored.
    EXPECT_EQ (cvt::CatalogQuery::techniqueSearchScore (ObjectCatalog::techniques()[21], "transpose"), 16);
    EXPECT_EQ (idsOf (ObjectCatalog::findConcept ("add ossia above")["concepts"]), (Strings { "ossia" }));
    EXPECT_EQ (idsOf (ObjectCatalog::findTechnique ("add ossia above")["techniques"]).front(), "add-ossia");
    EXPECT_EQ (oneLine (ObjectCatalog::findTechnique ("   ")), "{\"error\": \"query is required\"}");
    EXPECT_EQ (ObjectCatalog::findTechnique ("zzzz")["hint"].toString(),
               "No technique matches. Try fewer or more general words (octave, nudge, pitch, delete).");

    auto list = ObjectCatalog::lookupVocabulary ("", "");
    EXPECT_EQ (list["vocabs"].size(), 14);
    EXPECT_EQ (list["note"].toString(), "Call lookupVocabulary again with name set to one of these ids.");
    // Durations come back whole without a query, whereas textStyles, with its 72 names, demands
    // one. Its refusal still carries the description, so the caller learns what can be searched.
    auto durations = ObjectCatalog::lookupVocabulary ("durations", "");
    EXPECT_EQ (durations["entries"].size(), 19);
    EXPECT_EQ ((int) durations["entries"][7]["value"], 256);
    EXPECT_EQ (durations["unit"].toString(), "ticks");
    auto textStyles = ObjectCatalog::lookupVocabulary ("textStyles", " ");
    EXPECT_EQ (textStyles["error"].toString(), "query is required for textStyles");
    EXPECT_TRUE (textStyles["description"].toString().isNotEmpty());
    auto clefs = ObjectCatalog::lookupVocabulary ("clefStyles", "treble");
    EXPECT_LE (clefs["names"].size(), 8);
    for (const auto& n : *clefs["names"].getArray())
        EXPECT_TRUE (n.toString().contains ("treble"));
    EXPECT_EQ (ObjectCatalog::lookupVocabulary ("instrumentTypes", "zzqq")["hint"].toString(), "No match. Try fewer or more general words.");
    // Ensembles are held as knowledge, not as a vocabulary, so each lookup refuses the other's
    // names.
    EXPECT_EQ (ObjectCatalog::lookupVocabulary ("ensembles", "")["error"].toString(), "unknown vocabulary \"ensembles\"");
    auto accidentals = ObjectCatalog::lookupVocabulary ("accidentals", "");
    // Read as a double because an int cast would turn 0.5 into 0.
    EXPECT_EQ ((double) accidentals["entries"][5]["value"], 0.5);
}

TEST (ObjectCatalogSearch, EnsembleRosters)
{
    struct Case
    {
        const char* query;
        Strings names;
        const char* match;
        bool hint;
    };
    // A roster named in full, or by an alias such as "orchestral strings", is returned with no
    // match label. Failing that, rosters sharing a word are returned as partial: "jazz quartet"
    // brings two quartets and the jazz trio. With neither, the list is empty and a hint appears.
    // "the" alone finds two sections while "add the" finds none, so the query counts as a whole
    // and not only word by word.
    const Case cases[] = {
        { "add a string quartet to the score", { "string quartet" }, "", false },
        { "woodwind quintet and piano", { "woodwind quintet" }, "", false },
        { "string trio", { "string quartet", "string quintet", "string section", "piano trio", "jazz trio" }, "partial", false },
        { "jazz quartet", { "string quartet", "jazz trio", "saxophone quartet" }, "partial", false },
        { "add the", {}, "", true },
        { "the", { "woodwind section", "brass section" }, "", false },
        { "orchestral strings", { "string section" }, "", false },
        { "add a clarinet", {}, "", true },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.query);
        auto r = ObjectCatalog::lookupKnowledge ("ensembles", c.query);
        EXPECT_EQ (idsOf (r["entries"], "name"), c.names);
        // An absent property reads as an empty string, so the empty value in the table also covers
        // replies without a match label.
        EXPECT_EQ (r["match"].toString(), c.match);
        EXPECT_EQ (r.hasProperty ("hint"), c.hint);
    }
    auto quartet = ObjectCatalog::lookupKnowledge ("ensembles", "string quartet");
    EXPECT_EQ (oneLine (quartet["entries"][0]),
               "{\"name\": \"string quartet\", \"ids\": [\"instrument.strings.violin.1\", \"instrument.strings.violin.2\", "
               "\"instrument.strings.viola\", \"instrument.strings.violoncello\"]}");
    auto unknown = ObjectCatalog::lookupKnowledge ("bands", "x");
    EXPECT_EQ (oneLine (unknown), "{\"error\": \"unknown knowledge \\\"bands\\\"\", \"knowledge\": [\"ensembles\"]}");
}

TEST (ObjectCatalogTips, TeachingTips)
{
    auto one = ObjectCatalog::formatEnsembleKnowledgePrefetchTip (ObjectCatalog::lookupKnowledge ("ensembles", "jazz trio"));
    EXPECT_NE (one.find ("Replace the example ids in the add-ensemble fence with this roster."), std::string::npos);
    auto partial = ObjectCatalog::formatEnsembleKnowledgePrefetchTip (ObjectCatalog::lookupKnowledge ("ensembles", "jazz quartet"));
    EXPECT_NE (partial.find ("No exact roster. Adapt the closest one"), std::string::npos);
    // A void value, which holds no roster at all, gives no tip.
    EXPECT_EQ (ObjectCatalog::formatEnsembleKnowledgePrefetchTip (juce::var()), "");

    // A concept and two techniques match: only the better technique rides along.
    const std::string line = "add an ossia above the piano and remove the ossia";
    // Confirms that two techniques really match; otherwise the count below would not show that one
    // was dropped.
    ASSERT_EQ (ObjectCatalog::findTechnique (line)["techniques"].size(), 2);
    auto tip = ObjectCatalog::formatTeachingPrefetchTip (line);
    // Searching backwards from position 0 can only succeed at the very start, so this is a test
    // for the opening text.
    EXPECT_EQ (tip.rfind ("\n\nMatching concept (domain facts; do not invent members):\n### concept:ossia\n", 0), 0u);
    size_t techniques = 0;
    // Counts headings by the line break and marks that begin them, moving on one character after
    // each find so the same heading is not counted twice.
    for (size_t at = tip.find ("\n### "); at != std::string::npos; at = tip.find ("\n### ", at + 1))
        ++techniques;
    EXPECT_EQ (techniques, 2u); // the concept and one technique

    auto quartet = ObjectCatalog::formatTeachingPrefetchTip ("Add a string quartet.");
    EXPECT_NE (quartet.find ("Matching knowledge (ensembles):\nReplace the example ids"), std::string::npos);
    EXPECT_NE (quartet.find ("instrument.strings.violoncello\n"), std::string::npos);

    const std::string filterLine = "add a staff filter on staff 1";
    // Makes sure the earlier line has a tip of its own, since the comparison below would also hold
    // between two empty strings.
    ASSERT_NE (ObjectCatalog::formatTeachingPrefetchTip (filterLine).find ("### add-staff-filter"), std::string::npos);
    // A follow-up that names measures or bars borrows the tip of the line before it. Bare numbers
    // do not qualify, and nothing is borrowed when the earlier line is empty or matches no
    // teaching.
    EXPECT_EQ (ObjectCatalog::formatTeachingPrefetchTipWithHistory ("now between Measure 5 and 9", filterLine),
               ObjectCatalog::formatTeachingPrefetchTip (filterLine));
    EXPECT_EQ (ObjectCatalog::formatTeachingPrefetchTipWithHistory ("now 5 to 9", filterLine), "");
    EXPECT_EQ (ObjectCatalog::formatTeachingPrefetchTipWithHistory ("now bars 5 to 9", ""), "");
    EXPECT_EQ (ObjectCatalog::formatTeachingPrefetchTipWithHistory ("now bars 5 to 9", "add a clarinet"), "");
}

TEST (ObjectCatalogDescribe, Cards)
{
    auto all = ObjectCatalog::describe ("", "", {});
    EXPECT_EQ (all["objects"].size(), 66);
    EXPECT_EQ (all.getDynamicObject()->getProperties().getName (1).toString(), "note");
    int grouped = 0;
    for (const auto& o : *all["objects"].getArray())
        grouped += o.hasProperty ("groups") ? 1 : 0;
    // Score is that one kind: the group queries below work on it, while DocumentSetup is refused
    // for having no member groups.
    EXPECT_EQ (grouped, 1);

    // Object names are case-sensitive, so "score" is unknown although "Score" exists.
    EXPECT_EQ (ObjectCatalog::describe ("score", "", {})["error"].toString(), "unknown object \"score\"");

    auto score = ObjectCatalog::describe ("Score", "", {});
    EXPECT_TRUE (score["index"].isObject());
    EXPECT_TRUE (score["note"].toString().containsIgnoreCase ("omitting group"));
    EXPECT_EQ (score["properties"].size(), 59);
    EXPECT_EQ (score["methods"].size(), 52);

    auto bars = ObjectCatalog::describe ("Score", "bars", {});
    EXPECT_EQ (bars["group"].toString(), "bars");
    // Choosing a group narrows the detailed cards but not the index, which still names all 52
    // methods. A reader can therefore see what else exists and ask for it.
    EXPECT_EQ (bars["index"]["methods"].size(), 52);
    for (const auto& m : *bars["methods"].getArray())
        EXPECT_EQ (m["group"].toString(), "bars");
    EXPECT_TRUE (idsOf (bars["methods"], "name") == (Strings { "AddBars", "InsertBars", "HideEmptyStaves", "ShowEmptyStaves", "GetLocationTime", "OptimizeStaffSpacing" }));

    auto titled = ObjectCatalog::describe ("Score", "bars", { "Title" });
    EXPECT_EQ (idsOf (titled["properties"], "name"), (Strings { "Title" }));
    EXPECT_TRUE (titled["note"].toString().endsWith (". Absence here does not mean unknown. Detail filtered to members[]; check index for the full name list."));

    auto badGroup = ObjectCatalog::describe ("Score", "sound", {});
    EXPECT_EQ (badGroup["error"].toString(), "unknown group \"sound\" on Score");
    // A wrong group gives only the error, with no member details that might be taken for that
    // group's contents.
    EXPECT_FALSE (badGroup.hasProperty ("properties"));
    EXPECT_EQ (ObjectCatalog::describe ("DocumentSetup", "core", {})["error"].toString(), "\"DocumentSetup\" has no member groups");

    auto setup = ObjectCatalog::describe ("DocumentSetup", "", { "StaffSize" });
    EXPECT_FALSE (setup.hasProperty ("methods"));
    EXPECT_FALSE (setup.hasProperty ("index"));
    EXPECT_EQ (oneLine (setup["properties"][0]),
               "{\"name\": \"StaffSize\", \"kind\": \"number\", \"unit\": \"mm\", \"min\": 1, \"max\": 40, \"writable\": true, "
               "\"userLabel\": \"staff size\", \"description\": \"staff size\"}");

    auto crescendo = ObjectCatalog::describe ("CrescendoLine", "", {});
    EXPECT_EQ (crescendo["extends"].toString(), "Line");
    // Inherited properties appear on the descendant's card, each marked with the type it comes
    // from.
    EXPECT_EQ (crescendo["properties"][0]["from"].toString(), "Line");
    auto note = ObjectCatalog::describe ("Note", "", { "Transpose" });
    // The two argument positions count from 0, so the degree comes first and the quality second.
    // The quality lists stand in the same order as in the mismatch messages.
    EXPECT_EQ (oneLine (note["methods"][0]["degreeScale"]),
               "{\"degreeArg\": 0, \"qualityArg\": 1, \"unison\": 0, \"octave\": 7, \"thirteenth\": 12, \"perfectResidues\": [0, 3, 4], "
               "\"perfectQualities\": [\"IntervalPerfect\", \"IntervalAugmented\", \"IntervalDiminished\"], \"imperfectQualities\": "
               "[\"IntervalMajor\", \"IntervalMinor\", \"IntervalAugmented\", \"IntervalDiminished\"]}");
    auto bar = ObjectCatalog::describe ("Bar", "", { "NthBarObject" });
    EXPECT_EQ ((int) bar["methods"][0]["indexBase"], 0);
    // Compared as text because an absent property would read as an empty string, which differs
    // from "0".
    EXPECT_EQ (bar["indexBase"].toString(), "0");
}
} // namespace

namespace
{
TEST (ObjectCatalogContents, SlicesRostersAndCards)
{
    const auto& t = ObjectCatalog::tables();
    // The return type is spelled out so that the lambda hands back a reference into the tables.
    // Deduced, it would be a copy, and begin and end taken from two calls would belong to
    // different vectors.
    auto slice = [&t] (const std::string& id) -> const cvt::VocabSpec&
    {
        for (const auto& s : t.vocabs)
            if (s.id == id)
                return s;
        // Static, so the reference stays valid after the return. An unknown id yields an empty
        // slice, which the size checks then report.
        static const cvt::VocabSpec none;
        return none;
    };
    const auto& durations = slice ("durations").entries;
    ASSERT_EQ (durations.size(), 19u);
    EXPECT_EQ (durations.front().name, "Long");
    EXPECT_EQ (durations.back().name, "DottedOneHundredTwentyEighth");
    // A quarter is 256 ticks, so a hundred-twenty-eighth is 256 / 32 = 8, and its dotted form is
    // 12.
    EXPECT_EQ (durations.back().value, 12.0);
    // A dotted value is one and a half times its plain value.
    EXPECT_EQ (durations[8].name, "DottedQuarter");
    // Entry 7 is 256 ticks, as the vocabulary lookup shows, so this entry must be 384.
    EXPECT_EQ (durations[8].value, 1.5 * durations[7].value);
    EXPECT_EQ (slice ("accidentals").entries.back().value, -1.5);
    int zeros = 0;
    for (const auto& e : slice ("tupletStyles").entries)
        zeros += e.value == 0.0 ? 1 : 0;
    EXPECT_EQ (zeros, 2); // number styles and bracket styles both start at 0
    EXPECT_EQ (Strings (slice ("clefStyles").names.begin(), slice ("clefStyles").names.begin() + 3),
               (Strings { "clef.alto", "clef.tab.small", "clef.baritone.c" }));
    EXPECT_EQ (slice ("instrumentTypes").names.size(), 603u);
    EXPECT_EQ (slice ("textStyles").names.size(), 72u);
    EXPECT_EQ (slice ("lineStyles").names.size(), 129u);

    const auto rosters = t.knowledge.at (0).entries;
    ASSERT_EQ (rosters.size(), 17u);
    EXPECT_EQ (rosters[3].aliases, (Strings { "string orchestra", "orchestral strings", "full strings" }));
    // A roster is a list and not a set: an id stands twice where the ensemble has two of that
    // instrument, so removing duplicates would lose a part.
    EXPECT_EQ (std::count (rosters[5].ids.begin(), rosters[5].ids.end(), "instrument.brass.trumpet.bflat"), 2);
    EXPECT_EQ (std::count (rosters[1].ids.begin(), rosters[1].ids.end(), "instrument.strings.viola"), 2);
    // Ties the two sections together: an instrument id renamed or dropped in the vocabulary fails
    // here if a roster still uses it.
    for (const auto& roster : rosters)
        for (const auto& id : roster.ids)
        {
            SCOPED_TRACE (roster.name + ": " + id);
            EXPECT_NE (std::find (slice ("instrumentTypes").names.begin(), slice ("instrumentTypes").names.end(), id),
                       slice ("instrumentTypes").names.end());
        }

    const auto& addEnsemble = t.techniques.at (7);
    // The technique is fetched by position, so its id is checked first; a reordered document then
    // fails here and not on some other card's triggers.
    ASSERT_EQ (addEnsemble.id, "add-ensemble");
    EXPECT_EQ (addEnsemble.triggers.size(), 35u);
    // Apart from the SATB choir, each roster needs a trigger made of "add " and its name, such as
    // "add string quartet". A new roster therefore needs a new trigger, which also changes the
    // count of 35 above.
    for (const auto& roster : rosters)
    {
        if (roster.name != "SATB choir")
        {
            EXPECT_NE (std::find (addEnsemble.triggers.begin(), addEnsemble.triggers.end(), "add " + roster.name), addEnsemble.triggers.end());
        }
    }
}
} // namespace
