/*
 * Builds altered copies of one small catalogue document and checks what the loader, and the
 * queries on its tables, answer. loadEdited parses the fixture afresh, hands the tree to a lambda,
 * prints it back to text and gives that text to parseTeachingCatalog, so an edit in one case
 * cannot reach another. A read can carry tables and a diagnostic at once, which is why ok() and
 * loadErrorOf are looked at separately. The query tests put a CatalogQuery over the tables that
 * clean() returns; these refer into the read, so the read has to stay alive while they are used.
 */
#include "tools/cvt/catalog/CatalogLoader.h"
#include "tools/cvt/catalog/CatalogQuery.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using juce::var;

// Reads the file again on each call, so no test depends on what another did with the text. A file
// that cannot be read gives an empty string, which the loader reports as JSON that did not parse.
std::string fixtureText()
{
    return juce::File (QV_CVT_FIXTURES).getChildFile ("minimal-catalog.json").loadFileAsString().toStdString();
}

// Small edits of the minimal document: a path of keys and indices, then a value.

var at (const var& v, const char* key) { return v.getDynamicObject()->getProperty (key); }
// Both forms of at() return a var by value, but a var holding an object or array shares it by
// reference count. The result therefore still points into the document, and a put or drop on it
// changes the tree itself. getArray() is null for anything but an array and the index has to
// exist, so a path must match the shape of the fixture.
var at (const var& v, int index) { return v.getArray()->getReference (index); }
// The const covers only the var handle, not the object it shares, so this does change the
// document. A key that exists is overwritten; a new one is added.
void put (const var& v, const char* key, const var& value) { v.getDynamicObject()->setProperty (key, value); }
// Removing a key is a different case from emptying it: without `map` the loader says "catalog is
// missing map", while a `map` of "" gives "catalog.map is empty".
void drop (const var& v, const char* key) { v.getDynamicObject()->removeProperty (key); }
// JSON::parse gives a void var for text it cannot read, so a slip in one of these literals would
// enter the document as null instead of failing here.
var json (const char* text) { return juce::JSON::parse (text); }

// These three shortcuts are tied to positions in the fixture: objects[1] is Staff, its methods[0]
// is NthBar, and vocabs[0].entries[0] is Quarter in durations. Reordering the fixture would send
// the edits to other entries, and the expected messages, which spell out those names, would no
// longer match.
var staff (var& doc) { return at (at (doc, "objects"), 1); }
var nthBar (var& doc) { return at (at (staff (doc), "methods"), 0); }
var quarter (var& doc) { return at (at (at (at (doc, "vocabs"), 0), "entries"), 0); }

using Read = lang::Outcome<cvt::CatalogTables>;

// The edit receives the var by reference, so it can replace the whole document as well as change
// parts of it; the "top-level array" case does so with d = json ("[1]").
Read loadEdited (const std::function<void (var&)>& edit)
{
    // A new tree for each call. Copying a shared var instead would share the nested objects, and
    // edits would pile up from case to case.
    var doc = juce::JSON::parse (juce::String (fixtureText()));
    edit (doc);
    // The loader takes text, so the tree is printed again. This route can only produce well-formed
    // JSON; malformed input has to be passed to parseTeachingCatalog directly.
    return cvt::parseTeachingCatalog (juce::JSON::toString (doc, true).toStdString());
}

// The tables of a read that must have been clean.
const cvt::CatalogTables& clean (const Read& read)
{
    // The message is checked apart from ok(), because a read that failed early is still ok() while
    // it carries a diagnostic. EXPECT does not stop the test, so a result has to be returned in
    // either case.
    EXPECT_EQ (cvt::loadErrorOf (read), "");
    // Static because the function returns a reference: a local would be gone on return. A read
    // without tables falls back to these empty ones.
    static const cvt::CatalogTables none;
    return read.ok() ? read.get() : none;
}

// One broken rule: a label for the trace, the edit that breaks it, and the exact text that
// loadErrorOf must give.
struct Case
{
    const char* what;
    // Stored when the table is built but run only inside loadEdited, so building the table reads
    // no file.
    std::function<void (var&)> edit;
    const char* message;
};

// Each edit starts from the intact fixture, so the message shown is the first rule the loader
// finds broken. Where an edit breaks two rules, the case also fixes their order: Staff walks by
// nth, and dropping both countProp and nthMethod must report countProp. Messages are built from
// ids in the document, such as Staff.NthBar.args for the argument list of a method. Blank items do
// not count as content: ids of [" "] give "durations.Quarter.ids is empty", and names of [" ", ""]
// count as no names at all.
const Case rejections[] = {
    { "top-level array", [] (var& d)
      { d = json ("[1]"); },
      "teaching catalog JSON did not parse" },
    { "format 2", [] (var& d)
      { put (d, "format", 2); },
      "teaching catalog format is not 1" },
    { "format as a string", [] (var& d)
      { put (d, "format", "1"); },
      "catalog.format must be an integer" },
    { "format with a fraction", [] (var& d)
      { put (d, "format", 1.5); },
      "catalog.format must be an integer" },
    { "format missing", [] (var& d)
      { drop (d, "format"); },
      "catalog.format must be an integer" },
    { "map missing", [] (var& d)
      { drop (d, "map"); },
      "catalog is missing map" },
    { "map empty", [] (var& d)
      { put (d, "map", ""); },
      "catalog.map is empty" },
    { "map a number", [] (var& d)
      { put (d, "map", 5); },
      "catalog.map must be a string" },
    { "helpersIndex empty", [] (var& d)
      { put (d, "helpersIndex", ""); },
      "catalog.helpersIndex is empty" },
    { "intervalTypes not a list", [] (var& d)
      { put (d, "intervalTypes", "IntervalMajor"); },
      "catalog.intervalTypes must be an array" },
    { "intervalTypes holding a number", [] (var& d)
      { put (d, "intervalTypes", json ("[\"a\", 3]")); },
      "catalog.intervalTypes must be strings" },
    { "vocabs not a list", [] (var& d)
      { put (d, "vocabs", 1); },
      "teaching catalog has no vocabs" },
    { "knowledge missing", [] (var& d)
      { drop (d, "knowledge"); },
      "teaching catalog has no knowledge" },
    { "vocab slice a number", [] (var& d)
      { put (d, "vocabs", json ("[3]")); },
      "catalog vocab must be an object" },
    { "knowledge slice a text", [] (var& d)
      { put (d, "knowledge", json ("[\"x\"]")); },
      "catalog knowledge must be an object" },
    { "slice without id", [] (var& d)
      { drop (at (at (d, "vocabs"), 0), "id"); },
      "vocab is missing id" },
    { "knowledge slice with an empty id", [] (var& d)
      { put (at (at (d, "knowledge"), 0), "id", ""); },
      "knowledge.id is empty" },
    { "queryRequired as 1", [] (var& d)
      { put (at (at (d, "vocabs"), 0), "queryRequired", 1); },
      "durations.queryRequired must be a boolean" },
    { "maxResults missing", [] (var& d)
      { drop (at (at (d, "vocabs"), 0), "maxResults"); },
      "durations.maxResults must be an integer" },
    { "names a text", [] (var& d)
      { put (at (at (d, "vocabs"), 0), "names", "a"); },
      "durations.names must be an array" },
    { "entries a text", [] (var& d)
      { put (at (at (d, "vocabs"), 0), "entries", "a"); },
      "durations.entries must be an array" },
    { "entry a number", [] (var& d)
      { put (at (at (d, "vocabs"), 0), "entries", json ("[1]")); },
      "durations entry must be an object" },
    { "entry with ids and value", [] (var& d)
      { put (quarter (d), "ids", json ("[\"x\"]")); },
      "durations.Quarter must have ids or value, not both" },
    { "entry with neither", [] (var& d)
      { drop (quarter (d), "value"); },
      "durations.Quarter must have ids or value, not both" },
    { "entry whose ids are blank", [] (var& d)
      { drop (quarter (d), "value"); put (quarter (d), "ids", json ("[\" \"]")); },
      "durations.Quarter.ids is empty" },
    { "entry value a text", [] (var& d)
      { put (quarter (d), "value", "256"); },
      "durations.Quarter.value must be a number" },
    { "entry aliases missing", [] (var& d)
      { drop (quarter (d), "aliases"); },
      "durations.Quarter.aliases must be an array" },
    { "slice with names and entries", [] (var& d)
      { put (at (at (d, "vocabs"), 0), "names", json ("[\"a\"]")); },
      "durations must have names or entries, not both" },
    { "slice with neither", [] (var& d)
      { put (at (at (d, "vocabs"), 1), "names", json ("[\" \", \"\"]")); },
      "clefStyles has no names or entries" },
    { "objects empty", [] (var& d)
      { put (d, "objects", json ("[]")); },
      "teaching catalog has no objects" },
    { "object a number", [] (var& d)
      { put (d, "objects", json ("[7]")); },
      "catalog object must be an object" },
    { "object without id", [] (var& d)
      { drop (staff (d), "id"); },
      "object is missing id" },
    { "kind of another word", [] (var& d)
      { put (staff (d), "kind", "bag"); },
      "Staff kind must be propertyBag or scoreObject" },
    { "description missing", [] (var& d)
      { drop (staff (d), "description"); },
      "Staff is missing description" },
    { "indexBase as a text", [] (var& d)
      { put (staff (d), "indexBase", "1"); },
      "Staff.indexBase must be an integer" },
    { "unknown walk", [] (var& d)
      { put (staff (d), "walk", "loop"); },
      "Staff walk must be forOf, nth, or bracket" },
    { "nth with neither countProp nor nthMethod", [] (var& d)
      { drop (staff (d), "countProp"); drop (staff (d), "nthMethod"); },
      "Staff walk nth requires countProp" },
    { "nth without nthMethod", [] (var& d)
      { drop (staff (d), "nthMethod"); },
      "Staff walk nth requires nthMethod" },
    { "forOf without iterableYield", [] (var& d)
      { put (staff (d), "walk", "forOf"); drop (staff (d), "iterableYield"); },
      "Staff walk forOf requires iterableYield" },
    { "bracket without iterableYield", [] (var& d)
      { put (staff (d), "walk", "bracket"); drop (staff (d), "iterableYield"); },
      "Staff walk bracket requires iterableYield" },
    { "groups a text", [] (var& d)
      { put (staff (d), "groups", "core"); },
      "Staff.groups must be an array" },
    { "methods missing", [] (var& d)
      { drop (staff (d), "methods"); },
      "Staff properties and methods must be arrays" },
    { "property a number", [] (var& d)
      { put (staff (d), "properties", json ("[1]")); },
      "Staff property must be an object" },
    { "score property without type", [] (var& d)
      { drop (at (at (staff (d), "properties"), 0), "type"); },
      "Staff.BarCount is missing type" },
    { "score property collection missing", [] (var& d)
      { drop (at (at (staff (d), "properties"), 0), "collection"); },
      "Staff.BarCount.collection must be a boolean" },
    { "bag property of an unknown kind", [] (var& d)
      { put (at (at (at (at (d, "objects"), 0), "properties"), 0), "kind", "numberInches"); },
      "Setup.Units unknown property kind \"numberInches\"" },
    { "bag property without min", [] (var& d)
      { drop (at (at (at (at (d, "objects"), 0), "properties"), 0), "min"); },
      "Setup.Units.min must be a number" },
    { "bag choices a text", [] (var& d)
      { put (at (at (at (at (d, "objects"), 0), "properties"), 0), "choices", "mm"); },
      "Setup.Units.choices must be an array" },
    { "method a text", [] (var& d)
      { put (staff (d), "methods", json ("[\"NthBar\"]")); },
      "Staff method must be an object" },
    { "method without indexBase", [] (var& d)
      { drop (nthBar (d), "indexBase"); },
      "Staff.NthBar.indexBase must be an integer" },
    { "method args holding a number", [] (var& d)
      { put (nthBar (d), "args", json ("[1]")); },
      "Staff.NthBar.args must be strings" },
    { "method opensDialog as 0", [] (var& d)
      { put (nthBar (d), "opensDialog", 0); },
      "Staff.NthBar.opensDialog must be a boolean" },
    { "degreeScale a number", [] (var& d)
      { put (nthBar (d), "degreeScale", 5); },
      "Staff.NthBar.degreeScale must be an object" },
    { "degreeScale octave missing", [] (var& d)
      { drop (at (nthBar (d), "degreeScale"), "octave"); },
      "Staff.NthBar.degreeScale.octave must be an integer" },
    { "degreeScale residues as texts", [] (var& d)
      { put (at (nthBar (d), "degreeScale"), "perfectResidues", json ("[\"0\"]")); },
      "Staff.NthBar.degreeScale.perfectResidues must be integers" },
    { "degreeScale qualities a text", [] (var& d)
      { put (at (nthBar (d), "degreeScale"), "imperfectQualities", "IntervalMajor"); },
      "Staff.NthBar.degreeScale.imperfectQualities must be an array" },
    { "commands empty", [] (var& d)
      { put (d, "commands", json ("[]")); },
      "teaching catalog has no commands" },
    { "command a number", [] (var& d)
      { put (d, "commands", json ("[1]")); },
      "catalog command must be an object" },
    { "command with an empty id", [] (var& d)
      { put (at (at (d, "commands"), 0), "id", ""); },
      "command.id is empty" },
    { "command needsSelection missing", [] (var& d)
      { drop (at (at (d, "commands"), 0), "needsSelection"); },
      "flip.needsSelection must be a boolean" },
    { "techniques empty", [] (var& d)
      { put (d, "techniques", json ("[]")); },
      "teaching catalog has no techniques" },
    { "concepts missing", [] (var& d)
      { drop (d, "concepts"); },
      "teaching catalog has no concepts" },
    { "concept a number", [] (var& d)
      { put (d, "concepts", json ("[5]")); },
      "catalog technique must be an object" },
    { "concept without id", [] (var& d)
      { drop (at (at (d, "concepts"), 0), "id"); },
      "technique is missing id" },
    { "concept with no uses", [] (var& d)
      { put (at (at (d, "concepts"), 0), "uses", json ("[]")); },
      "ossia needs triggers and uses" },
    { "technique whose triggers are blank", [] (var& d)
      { put (at (at (d, "techniques"), 0), "triggers", json ("[\" \"]")); },
      "execute-flip needs triggers and uses" },
    { "technique triggers a text", [] (var& d)
      { put (at (at (d, "techniques"), 0), "triggers", "flip"); },
      "execute-flip.triggers must be an array" },
    { "stringInterface missing", [] (var& d)
      { drop (d, "stringInterface"); },
      "catalog.stringInterface must be an object" },
    { "stringInterface text missing", [] (var& d)
      { drop (at (d, "stringInterface"), "text"); },
      "stringInterface is missing text" },
    { "string properties empty", [] (var& d)
      { put (at (d, "stringInterface"), "properties", json ("[]")); },
      "stringInterface.properties must be a non-empty array" },
    { "string property a number", [] (var& d)
      { put (at (d, "stringInterface"), "properties", json ("[1]")); },
      "stringInterface property must be an object" },
    { "string property writable missing", [] (var& d)
      { drop (at (at (at (d, "stringInterface"), "properties"), 0), "writable"); },
      "stringInterface.length.writable must be a boolean" },
    { "string methods missing", [] (var& d)
      { drop (at (d, "stringInterface"), "methods"); },
      "stringInterface.methods must be a non-empty array" },
    { "string method a text", [] (var& d)
      { put (at (d, "stringInterface"), "methods", json ("[\"trim\"]")); },
      "stringInterface method must be an object" },
    { "string method without returns", [] (var& d)
      { drop (at (at (at (d, "stringInterface"), "methods"), 0), "returns"); },
      "stringInterface.trim is missing returns" },
    { "string method args missing", [] (var& d)
      { drop (at (at (at (d, "stringInterface"), "methods"), 0), "args"); },
      "stringInterface.trim.args must be an array" },
    // A 32-bit field given a value beyond 32 bits is refused, not wrapped.
    { "maxResults beyond 32 bits", [] (var& d)
      { put (at (at (d, "vocabs"), 0), "maxResults", (juce::int64) 4294967296LL); },
      "durations.maxResults must be an integer" },
};

// The unedited document must give no diagnostic; otherwise the edits in the other tests would not
// be the cause of the messages they expect. The counts also fix the sizes that those tests rely on
// when they index kinds[1] or methods[1].
TEST (CatalogLoader, MinimalDocumentLoadsCleanly)
{
    const auto read = cvt::parseTeachingCatalog (fixtureText());
    const auto& t = clean (read);
    EXPECT_EQ (t.kinds.size(), 3u);
    EXPECT_EQ (t.bagProperties.size(), 1u);
    EXPECT_EQ (t.scoreProperties.size(), 1u);
    EXPECT_EQ (t.methods.size(), 2u);
    EXPECT_EQ (t.stringMethods.size(), 1u);
    // A list of texts that the tables hold as one string, joined with commas and without spaces.
    EXPECT_EQ (t.intervalTypes, "IntervalMajor,IntervalMinor,IntervalPerfect");
}

// Runs the whole table. The check is an EXPECT, so one wrong message does not hide the cases after
// it.
TEST (CatalogLoader, EveryRejectionGivesItsMessage)
{
    for (const auto& c : rejections)
    {
        // The messages alone may not tell two cases apart, since several expect the same text, so
        // a failure also prints the label.
        SCOPED_TRACE (c.what);
        // Only the message is compared, not ok(): a failure up to helpersIndex leaves a readable
        // result, and a later one does not.
        EXPECT_EQ (cvt::loadErrorOf (loadEdited (c.edit)), c.message);
    }
}

// These texts bypass loadEdited, which could not produce them: printing a tree gives well-formed
// JSON.
TEST (CatalogLoader, TextThatIsNotJsonOrNotUtf8DoesNotParse)
{
    // Cut off after the first member: the closing brace is absent, so nothing of it is used,
    // although the format it gives is valid.
    EXPECT_EQ (cvt::loadErrorOf (cvt::parseTeachingCatalog ("{\"format\": 1,")), "teaching catalog JSON did not parse");
    EXPECT_EQ (cvt::loadErrorOf (cvt::parseTeachingCatalog ("")), "teaching catalog JSON did not parse");
    // The byte 0xff cannot occur in UTF-8. Apart from it the text is well-formed JSON, so this
    // case shows that the encoding is checked too, and that it is reported as a parse failure and
    // not as a complaint about `map`.
    EXPECT_EQ (cvt::loadErrorOf (cvt::parseTeachingCatalog ("{\"format\": 1, \"map\": \"\xff\"}")), "teaching catalog JSON did not parse");
}

// An item that itself contains a comma ends up as two items, because the list is joined into one
// string before it is split. Callers cannot keep a comma inside a name.
TEST (CatalogLoader, ListsAreJoinedThenSplitAtCommas)
{
    const auto read = loadEdited ([] (var& d)
                                  {
        // "a, b" becomes a and b, the blank item disappears, and the repeated c stays: splitting
        // trims and drops blanks but does not remove duplicates.
        put (at (at (d, "vocabs"), 1), "names", json ("[\"a, b\", \" \", \"c\", \"c\"]"));
        // "core,bars" and an empty item give just core and bars, by the same joining and
        // splitting.
        put (staff (d), "groups", json ("[\"core,bars\", \"\"]"));
        // Joined with a bare comma, "number" and " x , y" become "number, x , y". The spaces
        // inside the item survive until tokensOf trims them.
        put (nthBar (d), "args", json ("[\"number\", \" x , y\"]")); });
    // Stops the test here if there are no tables, since the lines below index into the vectors.
    ASSERT_TRUE (read.ok());
    const auto& t = clean (read);
    EXPECT_EQ (t.vocabs[1].names, (std::vector<std::string> { "a", "b", "c", "c" }));
    EXPECT_EQ (t.kinds[1].groups, (std::vector<std::string> { "core", "bars" }));
    EXPECT_EQ (t.methods[0].args, "number, x , y"); // held joined; readers split it
    EXPECT_EQ (cvt::tokensOf (t.methods[0].args), (std::vector<std::string> { "number", "x", "y" }));
    // Integer lists are held in the same joined form, so the residues 0, 3 and 4 are one string,
    // not three numbers.
    EXPECT_EQ (t.methods[0].degreeScale.perfectResidues, "0,3,4");
}

// Separates what may be left out or is ignored from what is refused. The edit adds keys with odd
// values, and clean() then requires that there is no diagnostic.
TEST (CatalogLoader, DefaultsAndIgnoredKeys)
{
    const auto read = loadEdited ([] (var& d)
                                  {
        // For an object the key is optional, though a text in its place is refused. For a method
        // it is required: dropping it from NthBar is one of the rejections above.
        drop (staff (d), "indexBase");
        // An unknown top-level key does not make the load fail, whatever it holds.
        put (d, "somethingNew", json ("{\"a\": 1}"));
        // A text where the name suggests a count: it passes without a diagnostic, so the loader
        // does not check the type of this key. The same goes for the number given to
        // iterableFilters in the next edit.
        put (d, "commandsMaxResults", "many");
        put (staff (d), "iterableFilters", 3); });
    ASSERT_TRUE (read.ok());
    const auto& t = clean (read);
    // The value an object gets when indexBase is absent.
    EXPECT_EQ (t.kinds[1].indexBase, 0);
    EXPECT_EQ (t.methods[1].returns, ""); // Loop.Run carries no `returns`: no result
    EXPECT_EQ (t.methods[1].indexBase, -1);
    // A flag tells a method with a scale from one without, so a reader need not guess from the
    // contents of degreeScale.
    EXPECT_TRUE (t.methods[0].hasDegreeScale);
    EXPECT_FALSE (t.methods[1].hasDegreeScale);
    // An entry with ids has value 0; an entry with a value has no ids.
    EXPECT_EQ (t.knowledge[0].entries[0].value, 0.0);
    // Entries hold either ids or a value, and the field that does not apply keeps its neutral
    // content. A value of 0 therefore does not by itself show that an entry is numeric; the ids
    // do.
    EXPECT_TRUE (t.vocabs[0].entries[0].ids.empty());
    EXPECT_EQ (t.vocabs[0].entries[0].value, 256.0);
    EXPECT_EQ (t.stringMethods[0].indexBase, -1);
    // Methods of the string interface sit in a list of their own, and their owner is the word
    // "string", not the id of an object.
    EXPECT_EQ (t.stringMethods[0].owner, "string");
}

// Fixes where a failed load stops being usable. Callers cannot take ok() as proof of a clean load,
// because an early failure is ok() and carries a diagnostic as well.
TEST (CatalogLoader, WhatStaysReadableAfterAFailure)
{
    // Up to helpersIndex, what was read stays: the map survives, beside the
    // diagnostic.
    auto early = loadEdited ([] (var& d)
                             { put (d, "helpersIndex", 4); });
    // True in spite of the wrong type of helpersIndex; the fault shows only in the diagnostic
    // checked next.
    ASSERT_TRUE (early.ok());
    EXPECT_EQ (cvt::loadErrorOf (early), "catalog.helpersIndex must be a string");
    EXPECT_EQ (early->map, "- the map");
    // The refused value is not stored, so the field stays empty while the map read before it is
    // kept.
    EXPECT_EQ (early->helpersIndex, "");

    // Later failures leave nothing: no tables, only the diagnostic.
    auto late = loadEdited ([] (var& d)
                            { drop (at (at (at (d, "stringInterface"), "methods"), 0), "maxArgs"); });
    // A single absent maxArgs in one string method is enough to withhold the whole catalogue, not
    // just that section.
    EXPECT_FALSE (late.ok());
    EXPECT_EQ (cvt::loadErrorOf (late), "stringInterface.trim.maxArgs must be an integer");

    // What a catalogue that loaded nothing answers.
    const cvt::CatalogTables none;
    // A query over default tables must answer each call below with an empty or error result, so
    // code that holds a catalogue that failed to load can still ask.
    cvt::CatalogQuery q (none);
    EXPECT_TRUE (q.typeIds().empty());
    EXPECT_TRUE (q.intervalTypeNames().empty());
    // "number" is known with no tables at all, so it does not come from the catalogue; "Staff" is
    // known only through the loaded kinds.
    EXPECT_TRUE (q.isKnownType ("number"));
    EXPECT_FALSE (q.isKnownType ("Staff"));
    EXPECT_TRUE (q.suggestCommands ("flip", 3).empty());
    // With no commands to suggest, the text is empty and not a sentence without names, so it can
    // be appended to a message as it is.
    EXPECT_EQ (q.formatCommandDidYouMean ("flip"), "");
    // An unknown vocabulary is answered with an object that has an `error` text and a `vocabs`
    // list, which is empty here because no vocabulary is loaded.
    EXPECT_EQ (juce::JSON::toString (q.lookupVocabulary ("durations", ""), true), "{\"error\": \"unknown vocabulary \\\"durations\\\"\", \"vocabs\": []}");

    // An empty list of objects is refused, in contrast to the empty tables above, which can be had
    // only by default construction and not from a document.
    auto noObjects = loadEdited ([] (var& d)
                                 { put (d, "objects", json ("[]")); });
    EXPECT_FALSE (noObjects.ok());
    EXPECT_EQ (cvt::loadErrorOf (noObjects), "teaching catalog has no objects");
}

// The diagnostic names the top-level key, or the entry of a list, that the
// broken rule is in; its message is the load error unchanged.
TEST (CatalogLoader, TheDiagnosticNamesTheSectionOrEntryItBrokeIn)
{
    // Like Case, with the place added: `object` is a top-level key, or a key with a zero-based
    // index for an entry in a list, such as vocabs[1] for the second slice.
    struct Where
    {
        const char* what;
        std::function<void (var&)> edit;
        const char* object;
        const char* message;
    };
    // Place and message name the same spot in different ways: the second vocab slice is
    // "vocabs[1]" in the place and "clefStyles" in the message. The place goes no deeper than the
    // entry, so a fault in a method of Staff is still "objects[1]", and one in a string method is
    // just "stringInterface". Text that did not parse has no key to name, so its place is empty.
    const Where cases[] = {
        { "not JSON", [] (var& d)
          { d = json ("[1]"); },
          "",
          "teaching catalog JSON did not parse" },
        { "format 2", [] (var& d)
          { put (d, "format", 2); },
          "format",
          "teaching catalog format is not 1" },
        { "map missing", [] (var& d)
          { drop (d, "map"); },
          "map",
          "catalog is missing map" },
        { "helpersIndex empty", [] (var& d)
          { put (d, "helpersIndex", ""); },
          "helpersIndex",
          "catalog.helpersIndex is empty" },
        { "intervalTypes holding a number", [] (var& d)
          { put (d, "intervalTypes", json ("[\"a\", 3]")); },
          "intervalTypes",
          "catalog.intervalTypes must be strings" },
        { "vocabs not a list", [] (var& d)
          { put (d, "vocabs", 1); },
          "vocabs",
          "teaching catalog has no vocabs" },
        { "second vocab slice without maxResults", [] (var& d)
          { drop (at (at (d, "vocabs"), 1), "maxResults"); },
          "vocabs[1]",
          "clefStyles.maxResults must be an integer" },
        { "a method of the second object", [] (var& d)
          { drop (nthBar (d), "minArgs"); },
          "objects[1]",
          "Staff.NthBar.minArgs must be an integer" },
        { "string method without returns", [] (var& d)
          { drop (at (at (at (d, "stringInterface"), "methods"), 0), "returns"); },
          "stringInterface",
          "stringInterface.trim is missing returns" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto read = loadEdited (c.edit);
        // Exactly one diagnostic: the loader reports the first broken rule and adds no follow-on
        // errors. The ASSERT also guards front(), which needs a non-empty list, and ends the test
        // at the first case that fails it.
        ASSERT_EQ (read.getDiagnostics().size(), 1u);
        const auto& diagnostic = read.getDiagnostics().front();
        EXPECT_EQ (diagnostic.object, c.object);
        EXPECT_EQ (diagnostic.message, c.message);
        // Zero and -1 in each case: the diagnostic points to a place in the document by key, not
        // by a position in the text.
        EXPECT_EQ (diagnostic.line, 0);
        EXPECT_EQ (diagnostic.offset, -1);
    }
}

// Following `extends` has to end even when the data never does, and it has to leave out ancestors
// that are not in the catalogue.
TEST (CatalogQueryOnFixture, ChainsStopAtCyclesAndUnknownAncestors)
{
    const auto read = cvt::parseTeachingCatalog (fixtureText());
    const auto& t = clean (read);
    cvt::CatalogQuery q (t);
    // The fixture has only 3 kinds, and ancestors that are not kinds are left out, so a chain of
    // 16 must repeat some. A cycle is thus cut off by length, not at the first repeat, and callers
    // have to cope with duplicates.
    EXPECT_EQ (q.extendsChain ("Loop").size(), 16u);
    EXPECT_TRUE (q.extendsChain ("Nothing").empty());
    auto orphan = loadEdited ([] (var& d)
                              { put (staff (d), "extends", "Missing"); });
    // The chain begins with the kind itself; "Missing" is dropped, not listed as a name without an
    // entry. `orphan` is a named variable because clean() returns a reference into it.
    EXPECT_EQ (cvt::CatalogQuery (clean (orphan)).extendsChain ("Staff"), (std::vector<std::string> { "Staff" }));
    // The lookup takes a bare method name with no owner. An empty name gives false.
    EXPECT_TRUE (q.methodOpensDialog ("Run"));
    EXPECT_FALSE (q.methodOpensDialog (""));
}

// Works on hand-made scales, so it reaches values that the fixture does not contain.
TEST (CatalogQueryOnFixture, DegreeScaleWithoutAnOctaveUsesSeven)
{
    const auto read = cvt::parseTeachingCatalog (fixtureText());
    const auto& t = clean (read);
    cvt::CatalogQuery q (t);
    // A copy, since the tables are const and the changes below must not reach them.
    auto scale = t.methods[0].degreeScale;
    // The loader refuses a scale without an octave, but a scale built in code can hold 0. Without
    // a substitute the remainder would be a division by zero.
    scale.octave = 0;
    // 10 modulo 7 is 3, a perfect degree; Major is not legal there.
    EXPECT_EQ (q.degreeScaleMismatch (scale, 10, "Major"),
               "Transpose degree 10 with IntervalMajor is not on the degree scale. Legal qualities: IntervalPerfect");
    // The bare word is accepted as well as the full "IntervalPerfect", and the message above shows
    // that "Major" is expanded to "IntervalMajor". An empty result means the degree and quality go
    // together.
    EXPECT_EQ (q.degreeScaleMismatch (scale, 10, "Perfect"), "");
    // Residue items that are not plain digits are skipped.
    scale.perfectResidues = "x,-3,3";
    // Only the last item counts, and it makes degree 3 perfect.
    EXPECT_EQ (q.degreeScaleMismatch (scale, 3, "IntervalPerfect"), "");
    scale.perfectResidues = "x,-3";
    // With "x" and "-3" skipped no perfect residue is left, so degree 3 is no longer perfect.
    // Reading "-3" as 3 would make this check fail.
    EXPECT_NE (q.degreeScaleMismatch (scale, 3, "IntervalPerfect"), "");
    EXPECT_EQ (q.degreeScaleMismatch (scale, 3, "Sharp"), ""); // unknown quality: another check's business
}

// Looks at both sorts of slice: one that lists names and one that lists entries with values.
TEST (CatalogQueryOnFixture, NameSliceStopsAtItsLimit)
{
    const auto read = cvt::parseTeachingCatalog (fixtureText());
    const auto& t = clean (read);
    cvt::CatalogQuery q (t);
    auto r = q.lookupVocabulary ("clefStyles", "clef");
    // Two names come back for a filter that matches them: the slice's limit caps the reply.
    EXPECT_EQ (r["names"].size(), 2);
    // "crotchet" appears nowhere in the expected reply, so the entry is found through text that is
    // searched but not returned. The reply is compared as text, so the order of its keys and the
    // whole-number form 256 both matter.
    auto durations = q.lookupVocabulary ("durations", "crotchet");
    EXPECT_EQ (juce::JSON::toString (durations, true),
               "{\"name\": \"durations\", \"description\": \"ticks\", \"unit\": \"ticks\", \"entries\": [{\"name\": \"Quarter\", \"value\": 256}]}");
}
} // namespace
