#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace tvr
{
namespace ids
{
    inline const juce::Identifier TVR_STATE { "TVR_STATE" };
    inline const juce::Identifier search { "search" };
} // namespace ids

/** Tovrin's state tree ("TVR_STATE"): the window's placement and the last
    text of its search box. Copies share the tree. Message thread. */
class State
{
public:
    State() : tree (ids::TVR_STATE) {}
    explicit State (juce::ValueTree t) : tree (std::move (t)) {}

    bool hasSearch() const { return tree.hasProperty (ids::search); }
    juce::String getSearch() const { return tree.getProperty (ids::search).toString(); }
    void setSearch (const juce::String& text) { tree.setProperty (ids::search, text, nullptr); }

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace tvr
