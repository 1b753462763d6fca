#pragma once

#include "tests/hosts/manuscript/Limits.h"

#include <juce_core/juce_core.h>

#include <vector>

namespace manuscript
{
/** One entry of a plug-in file: a method, Name "(params) {body}", or a datum,
    Name "value". The value is kept as written between the quotes. */
struct PluginEntry
{
    juce::String name;
    juce::String value;
    bool isMethod = false;
    int line = 0;        // of the name
    int column = 0;
    int valueLine = 0;   // of the first character after the opening quote
    int valueColumn = 0;
};

/** The plug-in file form: a line "{", one entry per method or datum, a line "}".
    Inside an entry's quotes a backslash takes the next character with it, so
    \" does not end the entry; the text is otherwise kept as it is. */
class PluginFile
{
public:
    /** The entries of a plug-in text, in file order. Throws ScriptError (with a
        line and column, no method) when the text does not have the form. */
    static std::vector<PluginEntry> read (const juce::String& text, const Limits& limits);

    /** The text of a data entry, with \" turned into a double quote. */
    static juce::String dataText (const juce::String& value);
};
} // namespace manuscript
