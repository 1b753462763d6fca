#pragma once

#include "tests/hosts/manuscript/Value.h"

namespace manuscript
{
class Host;

/** The conversion Sibelius Connect makes between the kit's JSON and plug-in
    values: JSON objects become dictionaries (properties in order), arrays
    sparse arrays, numbers integers when whole and reals otherwise. Going back,
    dictionaries become objects (their attached methods left out), arrays and
    sparse arrays arrays (holes as null). */
class JsonBridge
{
public:
    /** Deepest nesting either way; deeper data is refused (a cycle would be infinite). */
    static constexpr int maxDepth = 256;

    /** A JSON value as a plug-in receives it. Throws ScriptError when too deep. */
    static Value fromJson (Host& host, const juce::var& json);

    /** A plug-in's value as the kit receives it. Throws ScriptError for values
        that have no JSON form (score objects, plug-ins) and for cycles. */
    static juce::var toJson (const Value& value);

    /** A value as one line of JSON, for messages and printouts; the value's
        own description when it has no JSON form. */
    static juce::String describe (const Value& value);
};
} // namespace manuscript
