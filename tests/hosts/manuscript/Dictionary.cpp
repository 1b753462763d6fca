/*
 * Keeps properties in a vector in first-set order, with a map from each name to its slot for
 * lookup, while attached methods sit in a list searched from the front.
 */
#include "tests/hosts/manuscript/Dictionary.h"

namespace manuscript
{
void Dictionary::dropReferences()
{
    // Properties and index must be emptied together, or getProperty would index past the vector.
    properties.clear();
    index.clear();
    methods.clear();
}

Value Dictionary::getProperty (const juce::String& name) const
{
    const auto found = index.find (name);
    return found != index.end() ? properties[found->second].second : Value();
}

void Dictionary::setProperty (const juce::String& name, const Value& value)
{
    const auto found = index.find (name);
    if (found != index.end())
    {
        // A name set again keeps its slot and so its place in the order.
        properties[found->second].second = value;
        return;
    }
    // Taken before the append, so with two properties held the new one gets slot 2.
    index[name] = properties.size();
    properties.emplace_back (name, value);
}

void Dictionary::attachMethod (const juce::String& name, AttachedMethod method)
{
    for (auto& entry : methods)
    {
        if (entry.first == name)
        {
            entry.second = std::move (method);
            return;
        }
    }
    methods.emplace_back (name, std::move (method));
}

const Dictionary::AttachedMethod* Dictionary::findMethod (const juce::String& name) const
{
    for (const auto& entry : methods)
        if (entry.first == name)
            return &entry.second;
    return nullptr;
}

juce::StringArray Dictionary::getMethodNames() const
{
    juce::StringArray names;
    for (const auto& entry : methods)
        names.add (entry.first);
    return names;
}
} // namespace manuscript
