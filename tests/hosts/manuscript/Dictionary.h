#pragma once

#include "tests/hosts/manuscript/Value.h"

#include <map>
#include <vector>

namespace manuscript
{
class Plugin;

/** A dictionary from CreateDictionary: named properties in the order they were
    first set, and methods attached with SetMethod. */
class Dictionary : public Object
{
public:
    /** A method attached by SetMethod: a method of a plug-in, called with the
        dictionary as its first argument. */
    struct AttachedMethod
    {
        std::weak_ptr<Plugin> plugin;
        juce::String pluginName;
        juce::String method;
    };

    juce::String getTypeName() const override { return "Dictionary"; }
    void dropReferences() override;

    bool hasProperty (const juce::String& name) const { return index.count (name) != 0; }

    /** The property's value; null when there is none. */
    Value getProperty (const juce::String& name) const;

    void setProperty (const juce::String& name, const Value& value);

    /** The properties in the order they were first set. */
    const std::vector<std::pair<juce::String, Value>>& getProperties() const { return properties; }

    size_t size() const { return properties.size(); }

    void attachMethod (const juce::String& name, AttachedMethod method);
    const AttachedMethod* findMethod (const juce::String& name) const;
    juce::StringArray getMethodNames() const;

private:
    std::vector<std::pair<juce::String, Value>> properties;
    std::map<juce::String, size_t> index;
    std::vector<std::pair<juce::String, AttachedMethod>> methods;
};
} // namespace manuscript
