#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace gui
{
/** A member that mirrors one property of one tree, as juce::CachedValue
    does, and says when it changed. Only that property of that very tree
    counts: a child, a parent or another tree carrying a property of the same
    name changes nothing. The value is read by juce::VariantConverter<T>; an
    absent property reads as the fallback.

    The callback runs once for each change of the property (removal
    included), after the member has followed it, and never once the member
    is gone: an owner holding it as a member hears nothing after its
    destruction. Message thread. */
template <typename T>
class BoundProperty : private juce::ValueTree::Listener
{
public:
    BoundProperty (juce::ValueTree treeToFollow, juce::Identifier idToFollow, T fallbackValue,
                   std::function<void (const T&)> onChange = {})
        : tree (std::move (treeToFollow)), id (std::move (idToFollow)), fallback (std::move (fallbackValue)),
          changed (std::move (onChange)), value (read())
    {
        tree.addListener (this);
    }

    ~BoundProperty() override { tree.removeListener (this); }

    BoundProperty (const BoundProperty&) = delete;
    BoundProperty& operator= (const BoundProperty&) = delete;

    const T& get() const { return value; }
    operator const T&() const { return value; }

    /** Writes the property; the member and the callback follow through the
        tree's notification, as for a change made by anyone else. */
    void set (const T& newValue, juce::UndoManager* undo = nullptr)
    {
        tree.setProperty (id, juce::VariantConverter<T>::toVar (newValue), undo);
    }

    /** Whether the tree holds the property (else the member is the fallback). */
    bool isSet() const { return tree.hasProperty (id); }

    /** Follows the same property of another tree (a view moved to another
        node); the member reads it at once, without a callback. */
    void rebind (juce::ValueTree other)
    {
        tree.removeListener (this);
        tree = std::move (other);
        value = read();
        tree.addListener (this);
    }

    const juce::ValueTree& getTree() const { return tree; }

private:
    T read() const
    {
        return tree.hasProperty (id) ? juce::VariantConverter<T>::fromVar (tree[id]) : fallback;
    }

    void valueTreePropertyChanged (juce::ValueTree& changedTree, const juce::Identifier& changedId) override
    {
        if (changedTree != tree || changedId != id)
            return;
        value = read();
        if (changed)
            changed (value);
    }

    juce::ValueTree tree;
    juce::Identifier id;
    T fallback;
    std::function<void (const T&)> changed;
    T value;
};
} // namespace gui
