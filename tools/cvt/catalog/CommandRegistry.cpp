/*
 * Builds the fixed list of command types once and serves it by type word. Each spec function fills
 * one CommandSpec with its schema fields, guide text, check and sentence; addGenericCommands
 * appends them in order, and buildRegistry hands the finished list to the static inside all(). The
 * pointers that find returns lead into that list, so they stay valid because nothing changes it
 * afterwards. buildVariantSchema turns one spec into the schema the model sees.
 */
#include "tools/cvt/catalog/CommandRegistry.h"

#include "lang/Limit.h"
#include "tools/cvt/model/PayloadKeys.h"

namespace cvt
{
namespace
{
    // A feedback note is a sentence or two; anything longer is cut, not
    // refused, so that the user's report is never lost.
    constexpr lang::Limit<int> maxFeedbackCharacters { "maxFeedbackCharacters", 1000 };

    // The check takes its text from the command alone; the context and the commands accepted
    // before it play no part.
    CommandSpec noteFeedbackSpec()
    {
        CommandSpec s;
        s.type = "noteFeedback";
        s.description = "Record a missing feature or an improvement for the developers (saved in the usage log).";
        s.guide = "- noteFeedback: when the user reports something you cannot do or did wrong, or says \"note/write that\" down for\n"
                  "  improvement, call it with a short description. This is the only way to note anything; never claim to\n"
                  "  have noted something without calling it. It goes with the work, never instead of it: when the same message also\n"
                  "  asks for an edit, answers a question or corrects you, put the commands that redo the request correctly in the\n"
                  "  same call. Example: the user says the object should have been hidden in parts. With objects already selected:\n"
                  "  noteFeedback plus show_in_score alone. With a named range and nothing selected: noteFeedback plus\n"
                  "  selectPassage/selectObjects and show_in_score; never hide_empty_staves. The text says what the user expected\n"
                  "  and what you did, in the user's terms, never excuses or suggestions for the user.";
        s.fields = { stringField ("text", "What the user expected and what the assistant did instead, in one or two sentences, with the user's example.", false) };
        s.local = true;
        s.validate = [] (const juce::var& command, const juce::var&, const juce::Array<juce::var>&, juce::DynamicObject& out)
        {
            // Trimming comes before the empty test, so a note of spaces alone fails just like a
            // missing one, which reads as an empty string.
            const auto text = command[keys::text].toString().trim();
            if (text.isEmpty())
                return lang::Outcome<bool>::failure ("text is empty");
            // A note of 1200 characters keeps its first 1000, and a shorter one passes whole. Only
            // `text` is written to `out`.
            out.setProperty (keys::text, text.substring (0, maxFeedbackCharacters));
            return lang::Outcome<bool> (true);
        };
        // Shows the text as it stands in the command it is given, with no trimming or cutting of
        // its own.
        s.describe = [] (const juce::var& command, const juce::var&)
        { return "Note for improvement: " + command[keys::text].toString(); };
        return s;
    }

    // No fields and not local: the type word is the whole command, and it goes to the host.
    CommandSpec undoSpec()
    {
        CommandSpec s;
        s.type = "undo";
        s.description = "Undo the last change in Sibelius (same as the Undo button).";
        s.guide = "- undo: when the user says \"undo\", \"undo that\", or \"revert the last change\", emit one command of type undo alone.\n"
                  "  Do not refuse or tell them to use Sibelius Undo; this command runs it.";
        s.validate = [] (const juce::var&, const juce::var&, const juce::Array<juce::var>&, juce::DynamicObject&)
        { return lang::Outcome<bool> (true); };
        s.describe = [] (const juce::var&, const juce::var&)
        { return juce::String ("Undo the last change"); };
        return s;
    }

    std::vector<CommandSpec> buildRegistry()
    {
        std::vector<CommandSpec> specs;
        addGenericCommands (specs);
        return specs;
    }
} // namespace

void addGenericCommands (std::vector<CommandSpec>& specs)
{
    specs.push_back (noteFeedbackSpec());
    specs.push_back (undoSpec());
}

const std::vector<CommandSpec>& CommandRegistry::all()
{
    // The language guarantees one initialisation even when several threads arrive together.
    static const std::vector<CommandSpec> registry = buildRegistry();
    return registry;
}

const CommandSpec* CommandRegistry::find (const juce::String& type)
{
    // Were two specs to share a type word, the one registered first would win.
    for (const auto& spec : all())
        if (spec.type == type)
            return &spec;
    return nullptr;
}

juce::var CommandRegistry::buildVariantSchema (const CommandSpec& spec)
{
    // An enum of one choice pins the type. For noteFeedback the required list becomes "type",
    // "text"; for undo it is "type" alone.
    std::vector<FieldSpec> fields { enumField ("type", juce::StringArray (spec.type), {}) };
    fields.insert (fields.end(), spec.fields.begin(), spec.fields.end());
    return buildObjectSchema (fields, spec.description);
}
} // namespace cvt
