/*
 * Checks what is sent to the model and what is accepted back from it: the schemas for tools and
 * commands, the validation of returned commands, the reduced score context, and the system prompt
 * with its version. Small JSON literals go in through parse, and results are mostly compared as
 * one-line JSON, so the order of keys is part of what is tested. The command schemas come from
 * CommandRegistry and appear again inside the first tool of the list; the text of that list, the
 * prompt and the catalogue are then hashed into the prompt version, so a change in any of these
 * shows there.
 */
#include "tools/cvt/contract/CommandSchema.h"

#include "resources/EmbeddedResources.h"
#include "tools/cvt/catalog/CatalogLoader.h"
#include "tools/cvt/catalog/CommandRegistry.h"
#include "tools/cvt/chat/ScriptTool.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using cvt::CommandSchema;
using juce::var;

var parse (const char* json) { return juce::JSON::parse (juce::String (json)); }
// Prints on a single line in the order the properties were added, so a reordered schema fails the
// comparison even if it means the same.
juce::String line (const var& v) { return juce::JSON::toString (v, true); }

TEST (SystemPrompt, ConcurrentFirstCallsAgree)
{
    // Under CTest each test runs in its own process, so these threads race
    // to build the prompt, the tool list and the version for the first time.
    constexpr int threads = 8;
    // Sized before the threads start. Each thread writes only its own element and the vector does
    // not grow, so no lock is needed for the results.
    std::vector<juce::String> seen (threads);
    std::vector<std::thread> pool;
    // The index is captured by value because the loop changes it while the threads run; `seen` is
    // captured by reference and outlives them, as they are joined below.
    for (int i = 0; i < threads; ++i)
        pool.emplace_back ([&seen, i]
                           { seen[(size_t) i] = CommandSchema::getPromptVersion() + juce::JSON::toString (CommandSchema::getToolDefinitions(), true); });
    for (auto& t : pool)
        t.join();
    // Read only after the joins, so all writes are complete. A thread that saw a half-built prompt
    // or list would give a different string.
    for (const auto& s : seen)
        EXPECT_EQ (s, seen.front());
}

// Strict schemas list each property in `required`, so an optional field is expressed by its type
// instead: `title` becomes ["string", "null"] and is still required.
TEST (Schemas, FieldsBecomeStrictProperties)
{
    // Starts as an array of strings and is then turned into an array of objects by setting the
    // item type and its fields. The items become a strict object of their own, with `required` and
    // additionalProperties false.
    cvt::FieldSpec rows = cvt::stringArrayField ("rows", "", {});
    rows.itemType = "object";
    rows.itemFields = { cvt::integerField ("bar", "A bar.", false), cvt::stringField ("name", "", true) };
    const auto schema = cvt::buildObjectSchema ({ cvt::stringField ("title", "The title.", true),
                                                  cvt::stringArrayField ("tags", "", {}),
                                                  cvt::stringArrayField ("modes", "", { "a", "b" }),
                                                  cvt::enumField ("kind", { "x", "y" }, "Kind."),
                                                  rows },
                                                "Thing.");
    // Empty input leaves keys out: `tags` has neither a description nor an `enum`, because it was
    // given an empty text and an empty list of choices, while `modes` gets its `enum` inside
    // `items`.
    EXPECT_EQ (line (schema),
               R"({"type": "object", "description": "Thing.", "properties": {"title": {"type": ["string", "null"], "description": "The title."}, )"
               R"("tags": {"type": "array", "items": {"type": "string"}}, "modes": {"type": "array", "items": {"type": "string", "enum": ["a", "b"]}}, )"
               R"("kind": {"type": "string", "description": "Kind.", "enum": ["x", "y"]}, )"
               R"("rows": {"type": "array", "items": {"type": "object", "properties": {"bar": {"type": "integer", "description": "A bar."}, "name": {"type": ["string", "null"]}}, "required": ["bar", "name"], "additionalProperties": false}}}, )"
               R"("required": ["title", "tags", "modes", "kind", "rows"], "additionalProperties": false})");
    // With no fields, `properties` and `required` are still printed, as an empty object and an
    // empty list; only the description is left out.
    EXPECT_EQ (line (cvt::buildObjectSchema ({}, {})), R"({"type": "object", "properties": {}, "required": [], "additionalProperties": false})");
}

TEST (Schemas, CommandVariants)
{
    using cvt::CommandRegistry;
    // The count is asserted first because the later lines dereference what find returns, and find
    // gives null for a name it does not know.
    ASSERT_EQ (CommandRegistry::all().size(), 2u);
    // Names are matched with their case: "undo" exists and "Undo" does not.
    EXPECT_EQ (CommandRegistry::find ("Undo"), nullptr);
    EXPECT_EQ (CommandRegistry::find (""), nullptr);
    // The variant begins with a `type` property whose `enum` has just the command's own id. That
    // is what tells the variants apart when they stand side by side under anyOf.
    EXPECT_EQ (line (CommandRegistry::buildVariantSchema (*CommandRegistry::find ("noteFeedback"))),
               R"({"type": "object", "description": "Record a missing feature or an improvement for the developers (saved in the usage log).", )"
               R"("properties": {"type": {"type": "string", "enum": ["noteFeedback"]}, "text": {"type": "string", "description": "What the user expected and what the assistant did instead, in one or two sentences, with the user's example."}}, )"
               R"("required": ["type", "text"], "additionalProperties": false})");
    // A command without fields still has the `type` property and requires it.
    EXPECT_EQ (line (CommandRegistry::buildVariantSchema (*CommandRegistry::find ("undo"))),
               R"({"type": "object", "description": "Undo the last change in Sibelius (same as the Undo button).", "properties": {"type": {"type": "string", "enum": ["undo"]}}, "required": ["type"], "additionalProperties": false})");
}

// Errors count commands from 1 and quote the type as it was given, so a command without a type
// shows up as "Command 1 ()". Validation ends at the first fault: in the case with blank text, the
// unknown second command goes unmentioned. A lone object outside an array is treated like an empty
// list, and an absent text like a blank one.
TEST (CommandValidation, MessagesNameThePositionAndType)
{
    struct Case
    {
        const char* commands;
        const char* error;
    } cases[] = {
        { "[]", "The AI did not return any command." },
        { R"({"type": "undo"})", "The AI did not return any command." },
        { R"([{"type": "undo"}, {"type": "selectPassage"}])", "Command 2 (selectPassage): unknown command \"selectPassage\"." },
        { R"([{"text": "x"}])", "Command 1 (): unknown command \"\"." },
        { R"([{"type": "noteFeedback", "text": "   "}, {"type": "nothing"}])", "Command 1 (noteFeedback): text is empty." },
        { R"([{"type": "noteFeedback"}])", "Command 1 (noteFeedback): text is empty." },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.commands);
        const auto result = CommandSchema::validate (parse (k.commands), {});
        EXPECT_FALSE (result.ok());
        EXPECT_EQ (result.errorText(), k.error);
    }
}

// Validation returns a cleaned list: unknown keys such as `extra` and `bars` are gone, and the
// text is trimmed and shortened.
TEST (CommandValidation, AcceptedCommandsAreNormalised)
{
    const auto longText = juce::String::repeatedString ("a", 1500);
    auto commands = parse (R"([{"type": "noteFeedback", "extra": 1}, {"type": "undo", "bars": [1]}])");
    // Changes the parsed list in place, since the element shares its object with the array.
    commands[0].getDynamicObject()->setProperty ("text", "  " + longText + "  ");
    const auto result = CommandSchema::validate (commands, {});
    ASSERT_TRUE (result.ok()) << result.errorText();
    EXPECT_TRUE (result.getDiagnostics().empty());
    // Trimming comes before the cut at 1000 characters. The other way round, the two leading
    // spaces would use up part of the limit and only 998 letters would remain.
    EXPECT_EQ (line (result.get()), R"([{"type": "noteFeedback", "text": ")" + longText.substring (0, 1000) + R"("}, {"type": "undo"}])");

    // describe works on the command as it stands, without the trimming that validate does, hence
    // the two spaces after the colon.
    EXPECT_EQ (CommandSchema::describe (parse (R"({"type": "noteFeedback", "text": " as given "})"), {}), "Note for improvement:  as given ");
    EXPECT_EQ (CommandSchema::describe (parse (R"({"type": "undo"})"), {}), "Undo the last change");
    // An unknown type is described by its own name and is not an error.
    EXPECT_EQ (CommandSchema::describe (parse (R"({"type": "mystery"})"), {}), "mystery");
    EXPECT_TRUE (CommandSchema::isLocal (parse (R"({"type": "noteFeedback"})")));
    EXPECT_FALSE (CommandSchema::isLocal (parse (R"({"type": "undo"})")));
    // Unknown commands do not count as local; of the types tried here, only noteFeedback does.
    EXPECT_FALSE (CommandSchema::isLocal (parse (R"({"type": "mystery"})")));
    EXPECT_FALSE (CommandSchema::requiresConfirmation (commands));
    // An empty value is accepted as input and needs no confirmation.
    EXPECT_FALSE (CommandSchema::requiresConfirmation ({}));
}

// The model gets only a short note on the selection; `title` and `anchorBar` are dropped. The
// staff numbers are reduced to their lowest and highest, whatever their order: [3, 1, 2] gives
// TopStaff 1 and BottomStaff 3. With an empty list both keys are left out. A selection that is
// neither a passage nor holds objects counts as no selection.
TEST (ContextForModel, ReducedToTheSelectionTip)
{
    struct Case
    {
        const char* context;
        const char* tip;
    } cases[] = {
        { "{}", R"({"hasSelection": false})" },
        { R"({"selection": {"isPassage": false}})", R"({"hasSelection": false})" },
        { R"({"title": "x", "selection": {"isPassage": true, "firstBar": 4, "lastBar": 9, "staffNums": [3, 1, 2]}})",
          R"({"hasSelection": true, "selection": {"IsPassage": true, "FirstBarNumber": 4, "LastBarNumber": 9, "TopStaff": 1, "BottomStaff": 3}})" },
        { R"({"selection": {"isPassage": true, "firstBar": 1, "lastBar": 1, "staffNums": []}})",
          R"({"hasSelection": true, "selection": {"IsPassage": true, "FirstBarNumber": 1, "LastBarNumber": 1}})" },
        { R"({"selection": {"isPassage": false, "hasObjects": true, "objectCount": 2, "anchorBar": 3}})",
          R"({"hasSelection": true, "selection": {"IsPassage": false, "hasObjects": true, "objectCount": 2}})" },
    };
    for (const auto& k : cases)
    {
        SCOPED_TRACE (k.context);
        EXPECT_EQ (line (CommandSchema::getContextForModel (parse (k.context))), k.tip);
    }
}

TEST (ContextForModel, PrepareLabelsInPlace)
{
    // The barline group runs from staff 2 to staff 1 on purpose, so the label must not depend on
    // the order of the two ends.
    auto context = parse (R"({"staffList": [{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Piano", "kind": "normal"}, {"staffNum": 2, "instrumentTopStaffNum": 1, "fullInstrumentName": "Piano", "kind": "normal"}],
        "barlineGroups": [{"fromStaffNum": 2, "toStaffNum": 1}], "brackets": [{"kind": "brace", "fromStaffNum": 1, "toStaffNum": 2}]})");
    // Copying the var shares the same objects. Labels that can be read through this copy show that
    // prepareContext wrote into the existing tree and did not replace it with a new one.
    const auto shared = context;
    CommandSchema::prepareContext (context);
    // The second staff has the first as its instrument's top staff, so the shared name alone would
    // not tell the two apart. A group or bracket that spans the whole instrument uses the plain
    // name.
    EXPECT_EQ (shared["staffList"][1]["label"].toString(), "Piano (lower)");
    EXPECT_EQ (shared["barlineGroups"][0]["label"].toString(), "Piano");
    EXPECT_EQ (shared["brackets"][0]["label"].toString(), "Piano brace");
}

TEST (ToolList, OrderAndStrictness)
{
    const auto tools = CommandSchema::getToolDefinitions();
    // Asserted before the list is indexed below.
    ASSERT_EQ (tools.size(), 11);
    juce::StringArray names;
    for (const auto& t : *tools.getArray())
        names.add (t["function"]["name"].toString());
    // The order counts as well as the names, because the printed list goes into the prompt
    // version.
    EXPECT_EQ (names, juce::StringArray ({ "execute_score_commands", "runScript", "searchInstrumentTypes", "searchSibeliusHelp", "describeObject", "lookupVocabulary", "lookupKnowledge", "findCommand", "findTechnique", "findConcept", "resolveTuplet" }));
    const auto& execute = tools[0]["function"];
    EXPECT_TRUE ((bool) execute["strict"]);
    // Strictness is set per tool: runScript is not strict, while the command tool is.
    EXPECT_FALSE ((bool) tools[1]["function"]["strict"]);
    EXPECT_EQ (line (execute["parameters"]["required"]), R"(["summary", "commands"])");
    const auto& variants = execute["parameters"]["properties"]["commands"]["items"]["anyOf"];
    ASSERT_EQ (variants.size(), 2);
    // The tool contains the registry's own schema in registry order, so undo is the second variant
    // here too.
    EXPECT_EQ (line (variants[1]), line (cvt::CommandRegistry::buildVariantSchema (*cvt::CommandRegistry::find ("undo"))));

    // A copy: changing it leaves the list that is hashed alone.
    tools[0]["function"].getDynamicObject()->setProperty ("name", "changed");
    // A plain copy of the var would share its nested objects, and the rename above would then
    // appear here. The function therefore has to hand out a deep copy.
    EXPECT_EQ (CommandSchema::getToolDefinitions()[0]["function"]["name"].toString(), "execute_score_commands");
}

// Checks the prompt by landmarks and then builds the version a second time from its parts. The
// last check uses a letter that takes two bytes in UTF-8, so a hash that ran over bytes instead of
// characters would give another number.
TEST (SystemPrompt, PartsInOrderAndVersionRecomputes)
{
    const auto& prompt = CommandSchema::getSystemPrompt();
    EXPECT_TRUE (prompt.startsWith ("You are the Corvent Assistant inside Sibelius, the music notation program.\n"));
    const auto guide = prompt.indexOf ("\n\nCommand guide:\n- noteFeedback: when the user reports something you cannot do or did wrong, or says ");
    const auto undo = prompt.indexOf ("\n- undo: when the user says ");
    const auto examples = prompt.indexOf ("\n\nExamples (bar numbers are printed unless noted):\n");
    // indexOf gives -1 for text that is not found, so these comparisons catch an absent part as
    // well as one in the wrong place.
    ASSERT_GT (guide, 0);
    EXPECT_GT (undo, guide);
    EXPECT_GT (examples, undo);
    EXPECT_TRUE (prompt.endsWith (cvt::ScriptTool::promptSection()));
    for (const auto* sentence : { "They never change the score.", "No staff list, bar count, brackets, margins, or engraving rules are preloaded.", "Never edit the score to answer a question.", "Never say that Sibelius cannot do something.", "Never claim in plain text that the score was changed.", "A score may have zero instruments.", "Do not refuse or tell them to use Sibelius Undo; this command runs it.", "never excuses or suggestions for the user." })
        EXPECT_TRUE (prompt.contains (sentence)) << sentence;

    const auto version = CommandSchema::getPromptVersion();
    EXPECT_EQ (version, CommandSchema::getPromptVersion());
    EXPECT_EQ (version.length(), 8);
    EXPECT_TRUE (version.containsOnly ("0123456789abcdef"));
    const auto catalogue = resources::loadText (cvt::kTeachingCatalogResource);
    // The length is passed along, so the text is not read up to a terminating zero.
    const auto catalogueText = juce::String::fromUTF8 (catalogue.data(), (int) catalogue.size());
    // The order prompt, tools, catalogue and the JSON settings, including the 15 decimal places,
    // must match those used for the real version; any difference in the text changes the hash.
    const auto hash = CommandSchema::hashText (prompt + juce::JSON::toString (CommandSchema::getToolDefinitions(), true, 15) + catalogueText);
    // The version is the upper 32 bits as hex. toHexString leaves out leading zeros, so a half
    // such as 0x00ab12cd would come out as "ab12cd"; padding brings it back to eight characters.
    EXPECT_EQ (version, juce::String::toHexString ((juce::int64) (hash >> 32)).paddedLeft ('0', 8));
    // The catalogue counts: the version of the prompt and tools alone differs.
    const auto withoutCatalogue = CommandSchema::hashText (prompt + juce::JSON::toString (CommandSchema::getToolDefinitions(), true, 15));
    EXPECT_NE (version, juce::String::toHexString ((juce::int64) (withoutCatalogue >> 32)).paddedLeft ('0', 8));
    // The same recurrence as JUCE's own 64-bit string hash.
    EXPECT_EQ ((juce::int64) CommandSchema::hashText (juce::String::fromUTF8 ("Orvex \xc3\xa9")), juce::String::fromUTF8 ("Orvex \xc3\xa9").hashCode64());
}
} // namespace
