#pragma once

#include "tests/hosts/manuscript/FakeScore.h"

namespace manuscript
{
/** The stand-in score as JSON, for msrun's --score and --print-score and
    for tests' fixtures.

    score     := { "fileName", "title", "otherInformation", "tempo",
                   "bars": [ length* ], "externalBarNumbers": { "bar": text },
                   "timeSignatures": [ { "bar", "numerator", "denominator" }* ],
                   "staves": [ staff* ], "hitPoints": [ { "time", "label" }* ],
                   "systemStaff": [ { "bar", "texts": [ text* ] (style "text.system.tempo" unless given),
                                      "ritardLines": [ { "position", "duration", "style",
                                                         "endTempo", "unplayedPasses" }* ] }* ],
                   "selection": { "passage": [ firstBar, lastBar, topStaff, bottomStaff ] }
                              | { "noteRests": [ [ staff, bar, index ]* ] },
                   "playback": { "bar", "position" } }
    staff     := { "name", "shortName", "styleId", "clef" (the initial clef's style), "solo",
                   "muteMode", "soundSet",
                   "bars": [ { "bar", "noteRests": [ noteRest* ],
                               "texts": [ text* ] (style "text.staff.expression" unless given),
                               "clefs": [ { "position", "styleId" }* ] }* ] }
    text      := { "position", "text", "styleId", "hidden", "unplayedPasses" }
    noteRest  := { "position", "duration", "tuplets": [ [ left, right ]* ] (outermost first),
                   "notes": [ { "pitch", "originalVelocity", "originalDuration",
                                "originalDeltaSr", "useOriginalVelocity",
                                "useOriginalDuration", "useOriginalDeltaSr" }* ] }

    Printing writes the same form (without "selection"), texts with their
    formatting codes, "dy" and "magneticLayout". */
struct FakeScoreJson
{
    /** A score from the JSON; throws std::runtime_error naming what is wrong. */
    static std::shared_ptr<FakeScore> fromJson (const juce::var& json);

    static juce::var toJson (const FakeScore& score);
};
} // namespace manuscript
