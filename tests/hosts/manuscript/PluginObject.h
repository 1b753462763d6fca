#pragma once

#include "tests/hosts/manuscript/Value.h"

namespace manuscript
{
class Plugin;

/** A plug-in used as a value: Self, or a plug-in's name (KWE) that a method
    passes on, for instance to SetMethod. */
class PluginObject : public Object
{
public:
    PluginObject (std::weak_ptr<Plugin> p, const juce::String& n) : plugin (std::move (p)), name (n) {}

    juce::String getTypeName() const override { return "Plugin"; }

    bool isSameAs (const Object& other) const override
    {
        const auto* p = dynamic_cast<const PluginObject*> (&other);
        return p != nullptr && p->name == name;
    }

    std::weak_ptr<Plugin> plugin;
    juce::String name;
};
} // namespace manuscript
