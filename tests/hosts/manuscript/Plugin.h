#pragma once

#include "tests/hosts/manuscript/Ast.h"
#include "tests/hosts/manuscript/Diagnostic.h"
#include "tests/hosts/manuscript/Limits.h"

#include <map>
#include <memory>

namespace manuscript
{
/** One loaded plug-in: its parsed methods, its data entries (globals that its
    methods read and write by name) and its Self._property values. Both live as
    long as the plug-in stays loaded, as they do in Sibelius. */
class Plugin
{
public:
    /** Parses a plug-in text. As in Sibelius, a plug-in with one syntax error
        does not load: the result is null and `errors` holds every method's first
        fault (or the file form's fault). */
    static std::shared_ptr<Plugin> load (const juce::String& name,
                                         const juce::String& text,
                                         const Limits& limits,
                                         std::vector<Diagnostic>& errors);

    const juce::String& getName() const { return name; }

    /** The method of that name (case-sensitive), or null. */
    const ast::Method* findMethod (const juce::String& methodName) const;

    /** Every method by name. */
    const std::map<juce::String, ast::Method>& getMethods() const { return methods; }

    /** The data entries, by name; methods may change their values. */
    std::map<juce::String, Value>& getGlobals() { return globals; }
    const std::map<juce::String, Value>& getGlobals() const { return globals; }

    /** The Self._property values, by name. */
    std::map<juce::String, Value>& getUserProperties() { return userProperties; }

private:
    explicit Plugin (const juce::String& n) : name (n) {}

    juce::String name;
    std::map<juce::String, ast::Method> methods;
    std::map<juce::String, Value> globals;
    std::map<juce::String, Value> userProperties;
};
} // namespace manuscript
