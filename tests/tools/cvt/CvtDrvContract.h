#pragma once

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

namespace cvtdrv
{
/** Reads one JSON value of any kind, a bare number, text, boolean or null as
    well as an object or a list (juce::JSON::parse takes only the last two). */
juce::Result parseJsonValue (const juce::String& text, juce::var& value);

/** Runs a command over the assistant's contract with the model; -1 when
    the command is none of them, 2 for a wrong number of arguments. */
int runContractCommand (const std::vector<std::string>& all);
} // namespace cvtdrv
