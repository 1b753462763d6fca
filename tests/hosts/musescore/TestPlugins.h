#pragma once

#include "tests/hosts/musescore/MuseScoreStandIn.h"
#include "tests/support/TestSupport.h"

namespace qvhosts
{
/** A plug-in text written to NAME.qml in the folder; answers the file. */
inline juce::File writePlugin (const juce::File& folder, const juce::String& name, const juce::String& text)
{
    const auto file = folder.getChildFile (name + ".qml");
    file.replaceWithText (text, false, false, nullptr);
    return file;
}

/** Texts as a JSON array, as a record holds them. */
inline juce::var textList (std::initializer_list<juce::String> texts)
{
    juce::Array<juce::var> list;
    for (const auto& t : texts)
        list.add (t);
    return list;
}

/** The value as one line of JSON, for a failure's message. */
inline juce::String line (const juce::var& v)
{
    return juce::JSON::toString (v, true);
}

/** Runs a text whose onRun holds a body on the small score, in a folder of its own. */
struct StrictRun
{
    /** The record of the run; onRun opens on line 6, so the body's first line is line 7. */
    juce::var run (const juce::String& body);

    qvtest::TempFolder folder;
    MuseScoreStandIn host { folder / "host" };
    juce::File plugin;
};

/** A small score: two staves, three bars of 4/4 (the last one short, 3/4
    actual) at division 480, a tie, a grace chord and a range selection of
    the second bar on the first staff. */
inline juce::var smallScore()
{
    return juce::JSON::parse (R"({
        "title": "Small", "scoreName": "small", "division": 480,
        "staves": [ { "partName": "Flute", "longName": "Flute 1" }, { "partName": "Oboe", "longName": "" } ],
        "bars": [ { "tick": 0, "ticks": 1920, "timeSig": [4, 4] },
                  { "tick": 1920, "ticks": 1920, "timeSig": [4, 4] },
                  { "tick": 3840, "ticks": 1440, "timeSig": [4, 4], "actualTimeSig": [3, 4] } ],
        "chords": [
            { "staff": 0, "voice": 0, "tick": 0, "ticks": 480, "notes": [ { "pitch": 60, "tie": true } ] },
            { "staff": 0, "voice": 0, "tick": 480, "ticks": 480, "notes": [ { "pitch": 60 } ] },
            { "staff": 0, "voice": 0, "tick": 960, "ticks": 120, "grace": true, "notes": [ { "pitch": 62 } ] },
            { "staff": 0, "voice": 0, "tick": 960, "ticks": 960, "notes": [ { "pitch": 64 }, { "pitch": 67 } ] },
            { "staff": 0, "voice": 0, "tick": 1920, "ticks": 1920, "notes": [ { "pitch": 65 } ] },
            { "staff": 1, "voice": 1, "tick": 1920, "ticks": 480, "notes": [ { "pitch": 50 } ] }
        ],
        "selection": { "startTick": 1920, "endTick": 3840, "startStaff": 0, "endStaff": 1 }
    })");
}
inline juce::var StrictRun::run (const juce::String& body)
{
    plugin = writePlugin (folder.get(), "Plugin",
                          "import QtQuick 2.0\nimport MuseScore 3.0\n\nMuseScore {\n    property string statusText: \"\"\n"
                          "    onRun: { try {\n" + body + "\n    } finally { quit(); } }\n}\n");
    MuseScoreStandIn::RunOptions options;
    options.score = smallScore();
    return host.run (plugin, options);
}
} // namespace qvhosts
