/*
 * Loads the plug-in scripts from the embedded resources into a ManuScript session and calls their
 * methods with JSON, then checks the replies and the fake score. A stem's mark in the score is a
 * text tag with its id on each of its staves: addStemFromSelection writes the tags and removeStem
 * deletes them. An export request names its stem by that id, so a stem has to be added before it
 * can be exported.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Vardex's plug-in in the ManuScript runner, beside the engine plug-in, on a
// score of five staves of two bars.
struct VardexPlugin : ::testing::Test
{
    manuscript::Session session;
    qvtest::TempFolder folder;

    VardexPlugin()
    {
        // EXPECT is used because a fatal ASSERT cannot stand in a constructor.
        for (const auto* name : { "KWE", "QV_Vardex" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        auto score = session.getScore();
        score->setBarLengths ({ 1024, 1024 });
        for (const auto* name : { "Fl.", "Ob.", "Cl.", "Bn.", "Hn." })
            score->addStaff().shortName = name;
    }

    // Turns the argument into the host's values and the result back into JSON. A script that ends
    // in an error fails the test here, with the error's text.
    juce::var call (const juce::String& method, const juce::var& arg)
    {
        const auto result = session.call ("QV_Vardex", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    // Adds a stem of the staves given (numbers from 1) with the id given.
    juce::var addStem (int id, std::initializer_list<int> staves)
    {
        // Cleared first, or the staves of the stem added before would be tagged again.
        auto& selection = *session.getScore()->selection;
        selection.clear();
        bool first = true;
        // The first staff opens a passage over both bars and the others are added singly, so { 2,
        // 3, 5 } selects those three without staff 4.
        for (int n : staves)
        {
            if (first)
                selection.selectPassage (1, 2, n, n);
            else
                selection.includedStaves.push_back (n);
            first = false;
        }
        return call ("addStemFromSelection", juce::JSON::parse ("{\"newStemId\": " + juce::String (id) + "}"));
    }

    // Reads the first bar only, with staves numbered from 1. A staff without texts gives an empty
    // string.
    juce::String tags (int staff)
    {
        juce::StringArray found;
        for (const auto& t : session.getScore()->staves[(size_t) staff - 1]->bars[0]->texts)
            found.add (t->getPlainText());
        return found.joinIntoString (",");
    }
};
} // namespace

TEST_F (VardexPlugin, TagsTheSelectedStavesAndRemovesOnlyItsOwnTags)
{
    // The names come back raw, with their dots and joined by "|"; making a file name of them is
    // left to the tool.
    EXPECT_EQ (juce::JSON::toString (addStem (1, { 2, 3, 5 }), true), R"({"stemId": 1, "name": "Ob.|Cl.|Hn.", "staffCount": 3})");
    addStem (2, { 3 });
    // Staff 3 belongs to both stems and so carries a tag for each.
    EXPECT_EQ (tags (3), "~[stem_id:1],~[stem_id:2]");

    EXPECT_EQ (juce::JSON::toString (call ("removeStem", juce::JSON::parse (R"({"stemId": 1})")), true), R"({"stemId": 1})");
    EXPECT_EQ (tags (2), "");
    EXPECT_EQ (tags (3), "~[stem_id:2]");
    EXPECT_EQ (tags (5), "");

    // With nothing selected the plug-in still replies with the id, and the count of 0 tells the
    // tool to show its alert.
    session.getScore()->selection->clear();
    EXPECT_EQ (juce::JSON::toString (call ("addStemFromSelection", juce::JSON::parse (R"({"newStemId": 3})")), true),
               R"({"stemId": 3, "name": "", "staffCount": 0})");
}

TEST_F (VardexPlugin, ExportsAStemFromItsStavesUnderThePlatformsExtension)
{
    addStem (4, { 2, 5 });
    const auto folderPath = folder.get().getFullPathName();
    struct Case
    {
        const char* format;
        const char* file;
        bool compressed;
    };
    // "Wav" still gives an AIFF here, because the plug-in writes the platform's uncompressed
    // format and the tool converts it afterwards. Only "Mp3" changes the extension.
    for (const auto& c : { Case { "Default", "Winds.aiff", false }, Case { "Wav", "Winds.aiff", false }, Case { "Mp3", "Winds.mp3", true } })
    {
        SCOPED_TRACE (c.format);
        // The var that call receives takes over the object by reference counting, so nothing
        // deletes it here.
        auto* arg = new juce::DynamicObject();
        arg->setProperty ("exportFolder", folderPath);
        arg->setProperty ("stemList", juce::JSON::parse (R"([{"id": 4, "name": "Winds"}])"));
        arg->setProperty ("sampleRate", "Default");
        // Both qualities go into every request, and the plug-in picks one by format: the bit depth
        // for uncompressed audio, the bit rate for Mp3.
        arg->setProperty ("bitDepth", "16bit");
        arg->setProperty ("bitRate", "320kbps");
        arg->setProperty ("audioFormat", c.format);
        const auto reply = call ("exportStems", arg);
        EXPECT_EQ (reply["file"].toString(), folderPath + "/" + c.file);
        EXPECT_EQ ((int) reply["stemId"], 4);
        EXPECT_EQ (reply["status"].toString(), "Exported");
        // Each pass adds a record, so the last one is this case's.
        const auto& record = session.getScore()->audioExports.back();
        EXPECT_EQ (record.compressed, c.compressed);
        EXPECT_EQ (record.quality, c.compressed ? "320kbps" : "16bit");
        EXPECT_EQ (record.staves, (std::vector<int> { 2, 5 }));
        EXPECT_TRUE ((folder / c.file).existsAsFile());
    }

    // No stem in the request: the host's message and false.
    auto* empty = new juce::DynamicObject();
    // Every other property is present, so the empty stem list alone accounts for the refusal.
    for (const auto* name : { "exportFolder", "bitDepth", "bitRate", "sampleRate", "audioFormat" })
        empty->setProperty (name, "Default");
    empty->setProperty ("stemList", juce::Array<juce::var>());
    // The tool takes a reply that is no object as the end of the export.
    EXPECT_EQ (call ("exportStems", empty), juce::var (false));
    EXPECT_EQ (session.getHost().getRecord().messageBoxes.back(), "No stems found");
}
