/*
 * Builds the JSON text by hand in one pass, streaming literal pieces into a memory buffer without
 * a JSON library. The score-wide fields and the bar list come first, then each staff with its own
 * full list of bars, so the size grows with staves times bars. Nothing is random or read from
 * outside: the same two counts give the same text, which keeps runs comparable.
 */
#pragma once

#include <juce_core/juce_core.h>

// The score description the host sends for "retrieveScore", made for a
// score of any size: what Oxtera's benchmarks load.
namespace oxtbench
{
// Each staff bar: four quarter-note pots, the second a two-note chord with
// playback overrides, the fourth a triplet note; a controller ramp and a
// pitch-bend node; a command note over every tenth bar.
inline juce::String scoreDescription (int numStaves, int numBars)
{
    juce::MemoryOutputStream out;
    // Position 1024 equals the bar length written below, so the last position is the end of the
    // final bar.
    out << "{\"soundSet\": \"default\", \"title\": \"Big.sib\", \"fileName\": \"\", "
        << "\"lastPoser\": {\"bar\": " << numBars << ", \"pos\": 1024}, \"barList\": [";

    // Bars count from 1. The comma goes before each element but the first, so no list ends in a
    // stray one; the staff and staff bar loops do the same.
    for (int bar = 1; bar <= numBars; ++bar)
        out << (bar > 1 ? ", " : "") << "{\"barNumber\": " << bar << ", \"externalBarNumber\": " << bar
            << ", \"meter\": \"4/4\", \"length\": 1024}";

    out << "], \"activeRegion\": {\"barFrom\": 1, \"barTo\": " << numBars << "}, "
        << "\"tempoCurve\": {\"startLevel\": 120, \"points\": [{\"type\": \"N\", \"barNum\": 2, \"pos\": 0, \"val\": 100, \"reachShape\": \"R\"}]}, "
        << "\"hitPointList\": [], \"scoreMetadata\": \"\", \"staffList\": [";

    for (int staff = 1; staff <= numStaves; ++staff)
    {
        out << (staff > 1 ? ", " : "") << "{\"header\": {\"staffNum\": " << staff
            << ", \"fullInstrumentName\": \"Violin " << staff << "\", \"shortInstrumentName\": \"Vln.\", "
            << "\"styleId\": \"instrument.strings.violin\", \"solo\": false, \"muteMode\": \"N\", \"staffMetadata\": \"\"}, "
            << "\"wingPairList\": [], \"commandNotesWings\": [], \"staffBarList\": [";

        for (int bar = 1; bar <= numBars; ++bar)
        {
            // Runs from 55 to 78, and the chord's +7 reaches at most 85, inside the MIDI range.
            // Staff 1, bar 1 gives 57.
            const auto pitch = 55 + (staff + bar) % 24;
            // Pot numbers skip 3 while positions stay 256 apart. Each bar holds five notes, so 8
            // staves of 2,000 bars make 80,000. The modulo 128 keeps controller values within 0 to
            // 127.
            out << (bar > 1 ? ", " : "") << "{\"barNumber\": " << bar << ", \"potList\": ["
                << "{\"potNum\": 1, \"position\": 0, \"duration\": 256, \"noteList\": [{\"pitch\": " << pitch
                << ", \"originalVelocity\": null, \"originalDuration\": null, \"originalDeltaSr\": null, \"hasTuplet\": false, \"tupletLeftNumber\": null, \"tupletRightNumber\": null}]}, "
                << "{\"potNum\": 2, \"position\": 256, \"duration\": 256, \"noteList\": [{\"pitch\": " << pitch + 4
                << ", \"originalVelocity\": 90, \"originalDuration\": 200, \"originalDeltaSr\": 8, \"hasTuplet\": false, \"tupletLeftNumber\": null, \"tupletRightNumber\": null}, "
                << "{\"pitch\": " << pitch + 7
                << ", \"originalVelocity\": 70, \"originalDuration\": null, \"originalDeltaSr\": null, \"hasTuplet\": false, \"tupletLeftNumber\": null, \"tupletRightNumber\": null}]}, "
                << "{\"potNum\": 4, \"position\": 512, \"duration\": 256, \"noteList\": [{\"pitch\": " << pitch + 2
                << ", \"originalVelocity\": null, \"originalDuration\": null, \"originalDeltaSr\": null, \"hasTuplet\": false, \"tupletLeftNumber\": null, \"tupletRightNumber\": null}]}, "
                << "{\"potNum\": 5, \"position\": 768, \"duration\": 256, \"noteList\": [{\"pitch\": " << pitch
                << ", \"originalVelocity\": null, \"originalDuration\": null, \"originalDeltaSr\": null, \"hasTuplet\": true, \"tupletLeftNumber\": 3, \"tupletRightNumber\": 2}]}], "
                << "\"commandList\": [{\"position\": 0, \"text\": \"~C7," << (bar % 128) << "\", \"cmdType\": 1}, "
                << "{\"position\": 512, \"text\": \"~-C7," << ((bar * 3) % 128) << "\", \"cmdType\": 1}, "
                << "{\"position\": 256, \"text\": \"~B0," << (60 + bar % 8) << "\", \"cmdType\": 1}";

            // Both optional entries start with a comma because the command list, still open here,
            // already holds three.
            if (bar % 10 == 1)
                out << ", {\"position\": 0, \"text\": \"~N" << pitch << ",100\", \"cmdType\": 2}";
            // Repeats the previous bar's pitch by taking one off the bar: on staff 1, bar 11
            // writes 67 with 100, and bar 12 writes 67 again with 0.
            if (bar % 10 == 2)
                out << ", {\"position\": 512, \"text\": \"~N" << (55 + (staff + bar - 1) % 24) << ",0\", \"cmdType\": 2}";

            out << "]}";
        }

        out << "]}";
    }

    // Closes the staff list and the root object.
    out << "]}";
    return out.toString();
}
} // namespace oxtbench
