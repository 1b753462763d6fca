/*
 * Writes a value as single-line JSON, falling back to its plain description when the conversion
 * throws a ScriptError.
 */
#include "tests/hosts/manuscript/TestPlugins.h"

#include "tests/hosts/manuscript/JsonBridge.h"

namespace mstest
{
juce::String json (const manuscript::Value& value)
{
    try
    {
        return juce::JSON::toString (manuscript::JsonBridge::toJson (value), true);
    }
    catch (const manuscript::ScriptError&)
    {
        return value.describe();
    }
}
} // namespace mstest
