#pragma once

#include "tools/oxt/io/CommandNotesBuilder.h"
#include "tools/oxt/io/DecodeMode.h"
#include "tools/oxt/model/Score.h"

namespace oxt::score::io
{
/** Decodes the score description that the tool's host plug-in returns for
    "retrieveScore", "undo" and "redo" into the score tree, or the reduced
    object holding only "hitPointList". Built for one reply; message thread
    only.

    description := { "soundSet", "title", "fileName", "lastPoser": { "bar", "pos" },
                     "barList": [ { "barNumber", "externalBarNumber", "meter", "length" }* ],
                     "activeRegion": { "barFrom", "barTo" }, "tempoCurve", "scoreMetadata",
                     "hitPointList": [ { "id", "bar", "position", "time", "label" }* ],
                     "staffList": [ staff* ] }
    staff       := { "header": { "staffNum", "fullInstrumentName", "shortInstrumentName",
                                 "styleId", "solo", "muteMode", "staffMetadata" },
                     "wingPairList": [ { "controlId", "leftWing", "rightWing" }* ],
                     "staffBarList": [ { "barNumber",
                                         "potList": [ { "potNum", "position", "duration", "noteList": [ note* ] }* ],
                                         "commandList": [ { "position", "text" }* ] }* ],
                     "commandNotesWings": [ { "bar", "pos", "pitch", "vel" }* ] }
    note        := { "pitch", "originalVelocity", "originalDuration", "originalDeltaSr",
                     "hasTuplet", "tupletLeftNumber", "tupletRightNumber" } */
class ScoreLoader
{
public:
    explicit ScoreLoader (Score& score);

    /** What a decode did, for the caller's follow-up work (the transport,
        the media probe, the sidecar folder), which the loader leaves alone. */
    struct Decoded
    {
        /** False when the reply was no object and nothing was touched. */
        bool accepted = false;

        /** The score was rebuilt from a whole description (not only its hit points). */
        bool wholeScore = false;

        /** The score metadata was read, so its media items want a fresh probe. */
        bool metaDataRead = false;
    };

    /** Rebuilds the score from a description; nothing accepted, touching
        nothing, when the reply is not an object. Full clears the whole score;
        Refresh keeps the active region, the key editor state and the audio
        tracks with their clips, which the host's undo and redo do not change. */
    Decoded decode (const juce::var& reply, DecodeMode mode);

    /** decode, answering only whether the reply was accepted. */
    bool load (const juce::var& reply, DecodeMode mode);

    /** The reply of a tempo-curve or hit-point action: loadHitPointsOnly. */
    bool applyHitPointListRoot (const juce::var& reply);

    /** Replaces the hit points with the reply's "hitPointList"; false,
        changing nothing, when the reply is not an object. */
    bool loadHitPointsOnly (const juce::var& reply);

    /** Replaces the hit points with the entries of the list whose bar is in
        the score. */
    void loadHitPointsFromArray (const juce::var& list);

private:
    void loadBars (const juce::var& barList);
    void loadStaff (const juce::var& entry, bool notePerformer);
    void loadWings (Staff& staff, const juce::var& wingPairList);
    void loadStaffBar (Staff& staff, const juce::var& entry, bool notePerformer);
    void addCommandNotes (Staff& staff);

    Score& score;
    CommandNotesBuilder commandNotes;
};
} // namespace oxt::score::io
