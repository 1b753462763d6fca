#pragma once

#include <juce_core/juce_core.h>

namespace cvt
{
/** The runScript tool of the chat. For now only its section of the system
    prompt, and that holds just its heading: the teaching of the language is
    still to come. */
class ScriptTool
{
public:
    static juce::String promptSection();
};
} // namespace cvt
