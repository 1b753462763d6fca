#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>

namespace oxt
{
/** The node in its wrapper, or none for an invalid node. */
template <typename Wrapper>
std::optional<Wrapper> wrapIfValid (const juce::ValueTree& node)
{
    return node.isValid() ? std::optional<Wrapper> (Wrapper (node)) : std::nullopt;
}

/** The first child of that type in its wrapper, or none; never creates it. */
template <typename Wrapper>
std::optional<Wrapper> findChild (const juce::ValueTree& parent, const juce::Identifier& type)
{
    return wrapIfValid<Wrapper> (parent.getChildWithName (type));
}
} // namespace oxt
