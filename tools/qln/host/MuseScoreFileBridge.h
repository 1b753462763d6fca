#pragma once

#include "engine/comm/MuseScoreMailbox.h"

namespace qln
{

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

    /** The plug-in's reply to the command of that id, read as every tool's
        mailbox reads one; an "autoInsert" reply carries its "notes". */
    static comm::MuseScoreMailbox::Reply tryReadReply (const juce::File& folder, const juce::String& expectedId);
};
} // namespace qln
