/*
 * Compares two trees and reports test results. firstDifference walks both values together,
 * extending a path as it descends, and returns at the first mismatch with a sentence that uses
 * describe for the two values. selfTestReport then turns a list of such failure texts into one
 * line of JSON.
 */
#include "tools/cvt/script/SelfTestSupport.h"

#include "tools/cvt/script/ScriptTree.h"

namespace cvt::script
{
namespace
{
// Treats both integer widths alike, so a number's storage size never counts as a difference. A
// bool is not whole.
bool isWhole (const juce::var& v) { return v.isInt() || v.isInt64(); }
} // namespace

// Names the type along with the value, so that the integer 1 and the string "1" look different in
// a message. Arrays show just their size and objects no content, which keeps messages short.
juce::String describe (const juce::var& value)
{
    if (value.isBool())
        return (bool) value ? "true" : "false";
    if (isWhole (value))
        return "int " + value.toString();
    if (value.isDouble())
        return "double " + value.toString();
    if (value.isString())
        return "\"" + value.toString() + "\"";
    if (value.isArray())
        return "array(" + juce::String (value.size()) + ")";
    if (value.isObject())
        return "object";
    if (value.isVoid())
        return "void";
    return value.toString();
}

// Empty when the two are equal. The path grows with each level, so starting from "t" a fault may
// read "t.body[2].name: expected int 1, got void".
juce::String firstDifference (const juce::var& actual, const juce::var& expected, const juce::String& path)
{
    const auto mismatch = path + ": expected " + describe (expected) + ", got " + describe (actual);

    if (actual.isArray() || expected.isArray())
    {
        if (! (actual.isArray() && expected.isArray()))
            return mismatch;
        // Sizes are compared first, so the loop below can index both arrays safely up to the same
        // end.
        if (actual.size() != expected.size())
            return path + ": expected " + juce::String (expected.size()) + " items, got " + juce::String (actual.size());
        for (int i = 0; i < actual.size(); ++i)
            if (auto difference = firstDifference (actual[i], expected[i], path + "[" + juce::String (i) + "]"); difference.isNotEmpty())
                return difference;
        return {};
    }
    auto* actualObject = actual.getDynamicObject();
    auto* expectedObject = expected.getDynamicObject();
    if (actualObject != nullptr || expectedObject != nullptr)
    {
        if (actualObject == nullptr || expectedObject == nullptr)
            return mismatch;
        // Members are matched by name, whatever their position. This pass finds missing and
        // differing ones; the next finds those that only the actual object has.
        for (const auto& member : expectedObject->getProperties())
        {
            if (! actualObject->hasProperty (member.name))
                return path + ": missing \"" + member.name.toString() + "\"";
            if (auto difference = firstDifference (actualObject->getProperty (member.name), member.value, path + "." + member.name.toString());
                difference.isNotEmpty())
                return difference;
        }
        for (const auto& member : actualObject->getProperties())
            if (! expectedObject->hasProperty (member.name))
                return path + ": unexpected \"" + member.name.toString() + "\"";
        return {};
    }
    if (actual.isBool() || expected.isBool())
        return actual.isBool() && expected.isBool() && (bool) actual == (bool) expected ? juce::String() : mismatch;
    // An int and an int64 of equal value match, but a whole number against a double falls through
    // to the mismatch at the end.
    if (isWhole (actual) && isWhole (expected))
        return (juce::int64) actual == (juce::int64) expected ? juce::String() : mismatch;
    if (actual.isDouble() && expected.isDouble())
        return (double) actual == (double) expected ? juce::String() : mismatch;
    if (actual.isString() && expected.isString())
        return actual.toString() == expected.toString() ? juce::String() : mismatch;
    if (actual.isVoid() && expected.isVoid())
        return {};
    return mismatch;
}

// The total counts failed cases too: 10 with 2 failures gives passed 8 and failed 2. Each case may
// add at most one failure text, or passed comes out too low.
juce::String selfTestReport (int total, const juce::StringArray& failures)
{
    auto report = object();
    put (report, "ok", failures.isEmpty());
    put (report, "passed", total - failures.size());
    put (report, "failed", failures.size());
    // The failures member is present only when there is something to list.
    if (! failures.isEmpty())
    {
        juce::Array<juce::var> texts;
        for (const auto& failure : failures)
            texts.add (failure);
        put (report, "failures", texts);
    }
    return juce::JSON::toString (report, true);
}
} // namespace cvt::script
