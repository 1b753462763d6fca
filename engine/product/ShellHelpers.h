#pragma once

#include "engine/text/OutsideText.h"

#include <juce_data_structures/juce_data_structures.h>

class Product;
class Gadget2;
class GadgetState;
class StandardWindow;

template <typename State, typename Window>
class ToolShell;

/** The tool shell's file and window work: reading and writing the files a
    tool declares, and placing and showing its window. Every member is
    private and the shell is the one friend, so a tool (which derives from
    the shell, not from this) that calls one does not compile: it declares
    its files and its window to the shell instead. Message thread. */
class ShellHelpers
{
    template <typename State, typename Window>
    friend class ToolShell;

    /** Writes the tree as an XML file when the file's reader, with the
        check, would read it back; else the old file stays and the refusal,
        which names the limit, is reported through the tool's services. An
        invalid tree writes nothing where skipInvalid says so (a preferences
        file), and an empty file otherwise, as the state file always had. */
    static void store (Product& tool, const juce::File& file, const juce::ValueTree& tree, const text::StateCheck& check, bool skipInvalid);

    /** Replaces the tree from the file when it holds a tree that passes the
        check (any tree, with an empty check); a missing or refused file
        leaves it, and a refused one is put aside and reported. */
    static void retrieve (Product& tool, juce::ValueTree& tree, const juce::File& file, const text::StateCheck& check);

    /** Places a gadget from its saved placement (maximized, else at its
        saved corner, else centred) and shows it on top with focus. */
    static void showGadget (Gadget2& gadget, const GadgetState& state);

    /** Places a standard window as showGadget does (never maximized), lets
        it record its later moves in the state, and shows it. */
    static void showStandardWindow (StandardWindow& window, const GadgetState& state);
};
