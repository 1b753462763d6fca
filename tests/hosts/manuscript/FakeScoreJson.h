#pragma once

#include "tests/hosts/manuscript/FakeScore.h"

namespace manuscript
{
/** The stand-in score as JSON, for msrun's --score and --print-score, for
    tests' fixtures and for the scores the MusicXML converter makes.

    score     := { "fileName", "title", "otherInformation", "tempo",
                   "bars": [ length* ], "externalBarNumbers": { "bar": text },
                   "timeSignatures": [ { "bar", "numerator", "denominator" }* ],
                   "key": key (the score's first key; C major unless given),
                   "keySignatures": [ { "bar", "position", key }* ] (changes for every staff),
                   "staves": [ staff* ], "hitPoints": [ { "time", "label" }* ],
                   "systemStaff": [ { "bar", "texts": [ text* ] (style "text.system.tempo" unless given),
                                      "ritardLines": [ { "position", "duration", "style",
                                                         "endTempo", "unplayedPasses" }* ],
                                      "rehearsalMarks": [ { "position", "text" }* ],
                                      "specialBarlines": [ barline* ] }* ],
                   "selection": { "passage": [ firstBar, lastBar, topStaff, bottomStaff [, firstSr, lastSr] ] }
                              | { "noteRests": [ [ staff, bar, index ]* ] },
                   "playback": { "bar", "position" } }
    key       := { "tonic": "Bb" | "F#" ... , "major": bool (true unless given) }
               | { "sharps": -7..7 (negative: flats), "major": bool }
    barline   := "StartRepeat" | "EndRepeat" | "Dashed" | "Double" | "Final" | "Invisible"
    staff     := { "name", "shortName", "styleId", "clef" (the initial clef's style), "solo",
                   "muteMode", "soundSet",
                   "category": 0 pitched | 1 unpitched percussion,
                   "transposition": { "chromatic", "diatonic" } (sounding minus written:
                                      -2 and -1 for a clarinet in B-flat),
                   "key": key (a key of the staff's own, beside the score's),
                   "instrumentStaves": n (the top staff of an instrument of n staves),
                   "bars": [ { "bar", "noteRests": [ noteRest* ],
                               "texts": [ text* ] (style "text.staff.expression" unless given),
                               "clefs": [ { "position", "styleId" }* ],
                               "keySignatures": [ { "position", key }* ] (this staff alone),
                               "chordSymbols": [ chord* ],
                               "lines": [ { "styleId", "position", "duration", "voice" }* ],
                               "tuplets": [ { "id", "left", "right", "unit", "parent": id }* ],
                               "barRests": [ { "voice", "hidden" }* ] (a voice with no note in the bar),
                               "lyrics": [ { "position", "text", "styleId" ("text.staff.lyrics.verse1"
                                             unless given), "voice" }* ] }* ] }
    text      := { "position", "text", "styleId", "hidden", "unplayedPasses" }
    noteRest  := { "position", "duration", "voice" (1 to 4),
                   "grace": "acciaccatura" | "appoggiatura" (a grace note: it stands at the
                            position of the note it leads to and takes no time of the bar),
                   "tuplet": id (of the bar's "tuplets", the innermost)
                   | "tuplets": [ [ left, right ]* ] (outermost first, its own),
                   "notes": [ { "pitch" (sounding), "diatonic" (its letter, sounding;
                                spelled with sharps unless given), "tied",
                                "originalVelocity", "originalDuration",
                                "originalDeltaSr", "useOriginalVelocity",
                                "useOriginalDuration", "useOriginalDeltaSr" }* ] }
    chord     := { "position", "name" (as shown: "Cm7", "N.C."), "root", "diatonicRoot",
                   "bass", "diatonicBass" (MIDI and diatonic pitches; -1 for no chord),
                   "suffixes": [ text* ], "pitches": [ MIDI* ] (in close position) }

    Printing writes the same form (without "selection"), texts with their
    formatting codes, "dy" and "magneticLayout"; the fields a real score
    brings ("voice", "grace", "tied", "diatonic", keys, chords, lines,
    tuplets, bar rests, lyrics, marks, barlines, an instrument's category
    and transposition)
    only where they differ from their defaults. Reading checks what the host
    would refuse too: a pitch outside 0 to 127, a letter that cannot spell
    its pitch, a voice outside 1 to 4, a key beyond seven sharps or flats, an
    object outside its bar. */
struct FakeScoreJson
{
    /** A score from the JSON; throws std::runtime_error naming what is wrong. */
    static std::shared_ptr<FakeScore> fromJson (const juce::var& json);

    static juce::var toJson (const FakeScore& score);
};
} // namespace manuscript
