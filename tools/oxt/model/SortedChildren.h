#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <utility>

namespace oxt::sorted
{
/** A position key: bar id, then tick offset, both read as integers. */
using PosKey = std::pair<int, int>;

inline PosKey posKeyOf (const juce::ValueTree& node, const juce::Identifier& barKey, const juce::Identifier& posKey)
{
    return { static_cast<int> (node[barKey]), static_cast<int> (node[posKey]) };
}

/** The index of the first child whose key is not below the given key, for a
    list kept sorted by that key. The lists are sorted by the one operation
    that inserts into them, so lookups need not walk the whole list. */
template <typename KeyOf, typename Key>
int lowerBound (const juce::ValueTree& list, KeyOf&& keyOf, const Key& key)
{
    int lo = 0, hi = list.getNumChildren();

    while (lo < hi)
    {
        const auto mid = lo + (hi - lo) / 2;

        if (keyOf (list.getChild (mid)) < key)
            lo = mid + 1;
        else
            hi = mid;
    }

    return lo;
}

/** The index of the first child whose key is above the given key. */
template <typename KeyOf, typename Key>
int upperBound (const juce::ValueTree& list, KeyOf&& keyOf, const Key& key)
{
    int lo = 0, hi = list.getNumChildren();

    while (lo < hi)
    {
        const auto mid = lo + (hi - lo) / 2;

        if (key < keyOf (list.getChild (mid)))
            hi = mid;
        else
            lo = mid + 1;
    }

    return lo;
}

/** Inserts the child where the list stays sorted, after any equal keys.
    Children usually arrive in order, so appending is checked first. */
template <typename KeyOf>
void insertSorted (juce::ValueTree& list, const juce::ValueTree& child, KeyOf&& keyOf)
{
    const auto key = keyOf (child);
    const auto count = list.getNumChildren();

    if (count == 0 || ! (key < keyOf (list.getChild (count - 1))))
        list.appendChild (child, nullptr);
    else
        list.addChild (child, upperBound (list, keyOf, key), nullptr);
}
} // namespace oxt::sorted
