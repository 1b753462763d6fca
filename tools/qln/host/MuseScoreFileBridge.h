#pragma once

#include <juce_core/juce_core.h>

namespace qln
{
/** A reply of the MuseScore plug-in; pending while none answers the
    command. */
struct MuseScoreReply
{
    bool pending = true;
    bool ok = false;
    juce::String error;
    juce::var notes;
};

/** Quellan's commands in the MuseScore mailbox of a comm folder
    ("qln-to-musescore.json", answered in "musescore-to-qln.json"). Each
    writer answers the command's id, or the empty text when the file could
    not be written. */
struct MuseScoreFileBridge
{
    static juce::String writeInsertDiagram (const juce::File& folder, const juce::String& fingering, const juce::String& fluteType);
    static juce::String writeAutoInsert (const juce::File& folder);
    static juce::String writeAutoInsertApply (const juce::File& folder, const juce::String& fluteType, const juce::var& fingerings);
    static juce::String writeSelectDiagrams (const juce::File& folder);

    static MuseScoreReply tryReadReply (const juce::File& folder, const juce::String& expectedId);
};
} // namespace qln
