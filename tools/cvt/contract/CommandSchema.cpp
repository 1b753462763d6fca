/*
 * Holds the contract with the model: the system prompt, the list of tools, a version derived from
 * both, and the checks on commands that come back. Prompt, tools and version are each built once
 * on first use and then shared, the version being hashed from the other two and the teaching
 * catalogue. Incoming commands go through validate, which looks up each type in CommandRegistry
 * and rebuilds the command from what its spec accepts; the description, confirmation and local
 * queries use the same lookup. A separate part reduces the score context to a short note about the
 * selection.
 */
#include "tools/cvt/contract/CommandSchema.h"

#include "resources/EmbeddedResources.h"
#include "tools/cvt/catalog/CatalogLoader.h"
#include "tools/cvt/catalog/CommandRegistry.h"
#include "tools/cvt/catalog/ScoreContextHelpers.h"
#include "tools/cvt/chat/ScriptTool.h"
#include "tools/cvt/contract/ReadTools.h"
#include "tools/cvt/contract/SystemPromptText.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
namespace
{
    juce::var newObject() { return juce::var (new juce::DynamicObject()); }

    // Commands without a guide are left out of the prompt, though their schema still goes into the
    // tool definition. The script section comes last, after the examples.
    juce::String buildSystemPrompt()
    {
        juce::String prompt (prompt::head);
        prompt << "\nCommand guide:\n";
        for (const auto& spec : CommandRegistry::all())
            if (spec.guide.isNotEmpty())
                prompt << spec.guide << "\n";
        prompt << prompt::examples;
        prompt << ScriptTool::promptSection();
        return prompt;
    }

    juce::var executeScoreCommandsDefinition()
    {
        // One schema per registered command, offered under anyOf, so a command added to the
        // registry appears in the tool without a change here.
        juce::Array<juce::var> variants;
        for (const auto& spec : CommandRegistry::all())
            variants.add (CommandRegistry::buildVariantSchema (spec));

        auto summary = newObject();
        summary.getDynamicObject()->setProperty (keys::type, "string");
        summary.getDynamicObject()->setProperty (keys::description, "One short imperative instruction describing the edit (e.g. 'Delete bars 2-3'), never past tense. Shown to the user before they approve it.");
        auto items = newObject();
        items.getDynamicObject()->setProperty (keys::anyOf, variants);
        auto commands = newObject();
        commands.getDynamicObject()->setProperty (keys::type, "array");
        commands.getDynamicObject()->setProperty (keys::items, items);

        auto properties = newObject();
        properties.getDynamicObject()->setProperty (keys::summary, summary);
        properties.getDynamicObject()->setProperty (keys::commands, commands);
        auto parameters = newObject();
        auto* p = parameters.getDynamicObject();
        p->setProperty (keys::type, "object");
        p->setProperty (keys::properties, properties);
        p->setProperty (keys::required, juce::Array<juce::var> { "summary", "commands" });
        p->setProperty (keys::additionalProperties, false);

        return buildFunctionTool ("execute_score_commands", "Undo and noteFeedback only. Score reads and edits use runScript.", true, parameters);
    }

    const juce::var& toolList()
    {
        // Built by the first call and kept for the life of the program. The reference is shared,
        // so callers in this file only read it.
        static const juce::var tools = []
        {
            juce::Array<juce::var> list { executeScoreCommandsDefinition(), ScriptTool::buildToolDefinition() };
            for (const auto& spec : ReadTools::all())
                list.add (ReadTools::buildToolDefinition (spec));
            return juce::var (list);
        }();
        return tools;
    }

    // Null for a type the registry does not know; each caller has to handle that.
    const CommandSpec* specOf (const juce::var& command) { return CommandRegistry::find (command[keys::type].toString()); }
} // namespace

const juce::String& CommandSchema::getSystemPrompt()
{
    static const juce::String prompt = buildSystemPrompt();
    return prompt;
}

// A deep copy, because a var shares its objects: a caller editing the list would otherwise change
// it for everyone, including the text the version is hashed from.
juce::var CommandSchema::getToolDefinitions() { return toolList().clone(); }

// A polynomial hash with factor 101: "ab" gives 97 * 101 + 98 = 9895, and empty text gives 0.
// Overflow wraps, as unsigned arithmetic defines. Changing the formula changes every prompt
// version.
juce::uint64 CommandSchema::hashText (const juce::String& text)
{
    juce::uint64 hash = 0;
    for (auto t = text.getCharPointer(); ! t.isEmpty();)
        hash = hash * 101 + (juce::uint64) t.getAndAdvance();
    return hash;
}

const juce::String& CommandSchema::getPromptVersion()
{
    static const juce::String version = []
    {
        // The teaching catalogue is taught too, through the lookup tools: a
        // member's new type is a new version as much as a new prompt line.
        const auto catalogue = resources::loadText (kTeachingCatalogResource);
        // The tools are hashed as single-line JSON in their list order, so even a reordering gives
        // a new version.
        const auto hash = hashText (getSystemPrompt() + juce::JSON::toString (toolList(), true, 15)
                                    + juce::String::fromUTF8 (catalogue.data(), (int) catalogue.size()));
        // Padding to 16 digits comes before the cut, so the version is always the upper half of
        // the hash. For 9895, hex 26a7, the padded text is 00000000000026a7 and the result
        // 00000000; unpadded, it would be the low digits.
        return juce::String::toHexString ((juce::int64) hash).paddedLeft ('0', 16).substring (0, 8);
    }();
    return version;
}

// All or nothing: the first bad command refuses the whole list. An unknown second command "foo"
// gives: Command 2 (foo): unknown command "foo". Positions are counted from 1 for the reader.
lang::Outcome<juce::var> CommandSchema::validate (const juce::var& commands, const juce::var& context)
{
    using Validation = lang::Outcome<juce::var>;
    const auto* list = commands.getArray();
    if (list == nullptr || list->isEmpty())
        return Validation::failure ("The AI did not return any command.");

    juce::Array<juce::var> accepted;
    for (int i = 0; i < list->size(); ++i)
    {
        const auto& command = list->getReference (i);
        const auto type = command[keys::type].toString();
        // Starts with the type alone and is filled by the spec's validate, so members the spec
        // does not write are dropped from the accepted command.
        auto out = newObject();
        out.getDynamicObject()->setProperty (keys::type, type);

        const auto* spec = CommandRegistry::find (type);
        // Each spec also receives the commands accepted so far, so a check can depend on what
        // comes earlier in the list.
        const auto checked = spec != nullptr ? spec->validate (command, context, accepted, *out.getDynamicObject())
                                             : lang::Outcome<bool>::failure ("unknown command \"" + type + "\"");
        if (! checked.ok())
            return Validation::failure ("Command " + juce::String (i + 1) + " (" + type + "): " + checked.errorText() + ".");
        accepted.add (out);
    }
    return juce::var (accepted);
}

juce::String CommandSchema::describe (const juce::var& command, const juce::var& context)
{
    // An unknown type is described by its bare name, so there is still something to show.
    if (const auto* spec = specOf (command))
        return spec->describe (command, context);
    return command[keys::type].toString();
}

// One command that needs confirmation is enough for the whole list. Unknown types and a value that
// is not an array ask for none.
bool CommandSchema::requiresConfirmation (const juce::var& commands)
{
    if (const auto* list = commands.getArray())
        for (const auto& command : *list)
            if (const auto* spec = specOf (command); spec != nullptr && spec->needsConfirmation)
                return true;
    return false;
}

bool CommandSchema::isLocal (const juce::var& command)
{
    const auto* spec = specOf (command);
    return spec != nullptr && spec->local;
}

// Writes the labels into the caller's context instead of returning a new one.
void CommandSchema::prepareContext (juce::var& context)
{
    cmd::addStaffLabels (context);
    cmd::addBarlineGroupLabels (context);
    cmd::addBracketLabels (context);
}

juce::String CommandSchema::describeStaffChanges (const juce::var& before, const juce::var& after) { return cmd::describeStaffChanges (before, after); }

juce::String CommandSchema::describeBarlineChanges (const juce::var& before, const juce::var& after) { return cmd::describeBarlineChanges (before, after); }

// Passes on only what is selected, not the score itself. Without a selection the result is just
// hasSelection false. When a passage and objects are both flagged, the passage wins and the
// objects are not mentioned.
juce::var CommandSchema::getContextForModel (const juce::var& context)
{
    const auto& selection = context[keys::selection];
    const bool isObject = selection.isObject();
    const bool isPassage = isObject && (bool) selection[keys::isPassage];
    const bool hasObjects = isObject && (bool) selection[keys::hasObjects];

    auto tip = newObject();
    tip.getDynamicObject()->setProperty (keys::hasSelection, isPassage || hasObjects);
    if (! (isPassage || hasObjects))
        return tip;

    auto chosen = newObject();
    auto* s = chosen.getDynamicObject();
    s->setProperty (keys::IsPassage, isPassage);
    if (isPassage)
    {
        s->setProperty (keys::FirstBarNumber, selection[keys::firstBar]);
        s->setProperty (keys::LastBarNumber, selection[keys::lastBar]);
        juce::Array<int> staves;
        if (auto* nums = selection[keys::staffNums].getArray())
            for (const auto& n : *nums)
                if (const auto staff = cmd::toInt (n); staff && ! n.isBool() && *staff > 0)
                    staves.add (*staff);
        if (! staves.isEmpty())
        {
            // min_element and max_element need at least one entry to point at, so a passage
            // without a usable staff number leaves both keys out.
            s->setProperty (keys::TopStaff, *std::min_element (staves.begin(), staves.end()));
            s->setProperty (keys::BottomStaff, *std::max_element (staves.begin(), staves.end()));
        }
    }
    else
    {
        // Certain to be true here: the early return has ruled out having neither kind, and this
        // branch is not a passage.
        s->setProperty (keys::hasObjects, true);
        s->setProperty (keys::objectCount, selection[keys::objectCount]);
    }
    tip.getDynamicObject()->setProperty (keys::selection, chosen);
    return tip;
}
} // namespace cvt
