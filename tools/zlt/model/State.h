#pragma once

#include "tools/zlt/model/ClipLibrary.h"

namespace zlt
{
/** Everything Zeltran remembers, in one ZLT_STATE tree: the current clip
    and its direction, the options, the watched MIDI file, the window's
    placement ("x", "y", "maximized") and the clip library. Copied by value;
    every copy refers to the same tree. No undo manager. Message thread. */
class State
{
public:
    static const juce::Identifier ZLT_STATE;
    static const juce::Identifier transferMode;      // "Import" or "Export"; absent reads as Export
    static const juce::Identifier includeAutomation; // bool; absent reads as true
    static const juce::Identifier snapSettings;      // SnapSettings text
    static const juce::Identifier chipContent;       // the current clip's JSON text, empty for none
    static const juce::Identifier importFileToWatch; // full path, empty for none
    /** In the file, in place of "chipContent": the file beside it that
        keeps the clip, of this node and of each library item alike; in the
        tree too on a library item not read since the tool opened. */
    static const juce::Identifier chipFile;
    static const juce::Identifier exportChipContent; // legacy, folded in once
    static const juce::Identifier importChipContent; // legacy, folded in once

    /** A wrapper over a new, empty ZLT_STATE tree. */
    State() : tree (ZLT_STATE) {}
    explicit State (juce::ValueTree stateTree) : tree (std::move (stateTree)) {}

    juce::ValueTree getTree() const { return tree; }

    /** "chipContent" becomes the clip's indented JSON text, or the empty
        text for a void or undefined clip. */
    void setChipContentVar (const juce::var& clip);

    /** "chipContent" becomes a stored text as clipTextWithin makes it. */
    void setChipContentText (const juce::String& stored) { tree.setProperty (chipContent, stored, nullptr); }

    /** The parsed "chipContent"; void when absent, empty or unparsable. */
    juce::var getChipContentVar() const;

    /** The same two, under the names the windows use. */
    void setActiveChipContentVar (const juce::var& clip) { setChipContentVar (clip); }
    juce::var getActiveChipContentVar() const { return getChipContentVar(); }

    /** Folds the clips of files written before "chipContent" existed into
        it (the clip of the stored direction first) and removes them. */
    void migrateLegacyChipContent();

    /** An absent "snapSettings" becomes "Sixteenth"; a present one, even
        empty, stays. */
    void ensureSnapSettingsDefault();

    /** The CLIP_LIBRARY child, appended when missing. */
    ClipLibrary getOrCreateClipLibrary();

    /** "includeAutomation", true when absent. */
    bool getIncludeAutomation() const { return tree.getProperty (includeAutomation, true); }

private:
    juce::ValueTree tree;
};
} // namespace zlt
