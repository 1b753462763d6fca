#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

/** Where a tool's gadget or window sits on screen, kept as three properties
    on the tool's own state node (beside its other properties) so that the
    next opening finds it where the user left it. Copies share the node. */
class GadgetState
{
public:
    static const juce::Identifier x;         ///< int: screen x of the top-left corner
    static const juce::Identifier y;         ///< int: screen y of the top-left corner
    static const juce::Identifier maximized; ///< bool: the frame covers its monitor's area

    /** A state that writes nowhere. */
    GadgetState() = default;

    /** The placement kept on the tool's state node. */
    explicit GadgetState (juce::ValueTree toolState);

    /** The tool's state node. */
    juce::ValueTree getTree() const { return tree; }

    /** The stored top-left corner, when both x and y are stored. */
    std::optional<juce::Point<int>> getPosition() const;

    /** Stores the top-left corner (no undo). */
    void setPosition (juce::Point<int> topLeft);

    /** True when "maximized" is stored and true. */
    bool isMaximized() const;

    /** Stores "maximized" (no undo). */
    void setMaximized (bool shouldBeMaximized);

private:
    juce::ValueTree tree;
};
