#pragma once

#include "tests/hosts/manuscript/Plugin.h"
#include "tests/hosts/manuscript/TypeRegistry.h"

namespace manuscript
{
/** Checks a set of loaded plug-ins together, before anything runs, for what
    Sibelius would refuse or a run would trip over: names used but never given
    a value, calls to methods that no loaded plug-in defines, wrong argument
    counts to plug-in methods and built-ins, members Sibelius does not have
    (on an object whose kind the text shows, members that kind does not
    have, case and all, and writes to what it lists read-only), and the
    forms the runner refuses. */
class Checker
{
public:
    Checker (const std::map<juce::String, std::shared_ptr<Plugin>>& plugins, const TypeRegistry& types);

    /** Every fault found, in plug-in, method and line order. */
    std::vector<Diagnostic> run() const;

private:
    class MethodChecker;

    const std::map<juce::String, std::shared_ptr<Plugin>>& plugins;
    const TypeRegistry& types;
};
} // namespace manuscript
