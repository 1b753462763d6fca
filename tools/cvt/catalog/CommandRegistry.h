#pragma once

#include "lang/Outcome.h"
#include "tools/cvt/catalog/FieldSchema.h"

#include <functional>

namespace cvt
{
/** One command type of execute_score_commands: its schema for the model,
    its guide lines for the system prompt, its check and its sentence for
    the user. */
struct CommandSpec
{
    /** Checks one command: copies the members it accepts, normalised, into
        `out`, or fails with why not. `accepted` holds the commands of the
        list that passed before this one. */
    using Validate = std::function<lang::Outcome<bool> (const juce::var& command, const juce::var& context, const juce::Array<juce::var>& accepted, juce::DynamicObject& out)>;
    using Describe = std::function<juce::String (const juce::var& command, const juce::var& context)>;

    juce::String type;
    juce::String description;
    /** Appended to the system prompt; may be empty. */
    juce::String guide;
    /** The command's own members besides `type`. */
    std::vector<FieldSpec> fields;
    bool needsConfirmation = false;
    /** Carried out inside the assistant instead of being sent to the host. */
    bool local = false;
    Validate validate;
    Describe describe;
};

/** Appends the noteFeedback spec, then the undo spec. */
void addGenericCommands (std::vector<CommandSpec>& specs);

/** The command types of this build, in registration order: built once on
    first use from any thread, read-only afterwards. */
class CommandRegistry
{
public:
    CommandRegistry() = delete;

    static const std::vector<CommandSpec>& all();
    /** Exact, case-sensitive match on the type word; null when none. */
    static const CommandSpec* find (const juce::String& type);
    /** The strict schema of one command type: its `type` pinned to its own word. */
    static juce::var buildVariantSchema (const CommandSpec& spec);
};
} // namespace cvt
