#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace oxt
{
/** SOUNDSET: the playback sound set of the score (name "NotePerformer" or
    "default") and how far the shown play line trails the host's reports for
    it (playLineDelayMillis, milliseconds). */
class SoundSet
{
public:
    explicit SoundSet (juce::ValueTree node);

    juce::ValueTree getValueTree() const { return tree; }

    /** The sound set's name, its play-line delay in milliseconds, and whether
        it is NotePerformer (whose pitch bend uses the fine scale). */
    juce::String getName() const;
    int getPlayLineDelayMillis() const;
    bool isNotePerformer() const;

    /** "NotePerformer" exactly gives that name and a 1000 ms delay; any other
        text gives "default" and 0. */
    void loadFromName (const juce::String& name);

private:
    juce::ValueTree tree;
};
} // namespace oxt
