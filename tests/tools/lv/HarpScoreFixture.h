#pragma once

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace lvtest
{
// A mark the score holds before the glissando is written: a dynamic text
// ("mf"), or a hairpin ("<" crescendo, ">" diminuendo), in a bar of the harp
// staff at a position.
struct Mark
{
    int bar;
    int position;
    const char* text;
};

// Lyrvane's plug-in in the ManuScript runner beside the engine plug-in, on
// one harp staff of two 4/4 bars: a glissando from C5 to C6 (768 ticks
// apart, six strings between them), or between the two notes given, in bar
// 2, the bar selected.
struct HarpScore
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score = session.getScore();

    explicit HarpScore (const juce::String& source = "C5", const juce::String& destination = "C6")
    {
        for (const auto* name : { "KWE", "QV_Lyrvane" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        score->setBarLengths ({ 1024, 1024 });
        auto& staff = score->addStaff();
        staff.bars[1]->addNoteRest (0, juce::StringArray { source });
        staff.bars[1]->addNoteRest (768, juce::StringArray { destination });
        score->selection->selectPassage (2, 2, 1, 1);
    }

    manuscript::FakeBar& bar (int number) { return *score->staves[0]->bars[(size_t) number - 1]; }

    void place (const Mark& mark)
    {
        const juce::String text (mark.text);
        if (text == "<" || text == ">")
            bar (mark.bar).addObject (text == "<" ? "CrescendoLine" : "DiminuendoLine", mark.position).styleId =
                text == "<" ? "line.staff.hairpin.crescendo" : "line.staff.hairpin.diminuendo";
        else
            bar (mark.bar).addText (mark.position, text, "text.staff.expression");
    }

    void apply (bool writtenOut, const juce::String& pedaling = "-------")
    {
        SCOPED_TRACE ("apply");
        const auto arg = juce::JSON::parse (R"({"pedaling": ")" + pedaling + R"(", "spell": ")" + (writtenOut ? "1" : "0")
                                            + R"(", "writeGlissWord": "1", "beams": "Beams4", "slur": "1", "lineType": "Gliss",
                                                 "writePlayback": "1", "noSpellKeepNoteHead": "0", "nonWrittenAddBeams": "0"})");
        const auto result = session.call ("QV_Lyrvane", "apply", { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        ASSERT_TRUE (result.returned()) << result.error.toString();
    }

    // The note-on commands in order, as "pitch,velocity".
    juce::String noteOns()
    {
        juce::StringArray ons;
        for (const auto& t : bar (2).texts)
            if (const auto plain = t->getPlainText(); plain.startsWith ("~N") && ! plain.endsWith (",0"))
                ons.add (plain.substring (2));
        return ons.joinIntoString (" ");
    }

    // The live velocities of the source's and the destination's notes.
    juce::String endVelocities()
    {
        juce::StringArray found;
        for (const auto& nr : bar (2).noteRests)
            for (const auto& n : nr->notes)
                if (n->useOriginalVelocity)
                    found.add (juce::String (nr->position) + ":" + juce::String (n->originalVelocity));
        return found.joinIntoString (" ");
    }

    // Everything the glissando leaves in bar 2, in order, for comparing runs.
    juce::String barContents()
    {
        juce::StringArray out;
        for (const auto& nr : bar (2).noteRests)
            out.add ("nr " + juce::String (nr->position) + "+" + juce::String (nr->duration) + " " + nr->describe());
        for (const auto& l : bar (2).lines())
            out.add ("line " + l->styleId + " " + juce::String (l->position) + "+" + juce::String (l->duration));
        for (const auto& t : bar (2).texts)
            out.add ("text " + juce::String (t->position) + " " + t->withFormatting);
        return out.joinIntoString ("\n");
    }
};
} // namespace lvtest
