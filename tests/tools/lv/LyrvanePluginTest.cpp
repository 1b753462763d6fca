#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace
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
// apart, six strings between them) in bar 2, the bar selected.
struct HarpScore
{
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score = session.getScore();

    HarpScore()
    {
        for (const auto* name : { "KWE", "QV_Lyrvane" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        score->setBarLengths ({ 1024, 1024 });
        auto& staff = score->addStaff();
        staff.bars[1]->addNoteRest (0, { "C5" });
        staff.bars[1]->addNoteRest (768, { "C6" });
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

    void apply (bool writtenOut)
    {
        SCOPED_TRACE ("apply");
        const auto arg = juce::JSON::parse (juce::String (R"({"pedaling": "-------", "spell": ")") + (writtenOut ? "1" : "0")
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
        for (const auto& l : bar (2).lines)
            out.add ("line " + l->styleId + " " + juce::String (l->position) + "+" + juce::String (l->duration));
        for (const auto& t : bar (2).texts)
            out.add ("text " + juce::String (t->position) + " " + t->withFormatting);
        return out.joinIntoString ("\n");
    }
};
} // namespace

// The strings between the two notes sound through note-on texts whose
// velocities run evenly from the dynamic at the source to the one at the
// destination; both notes get the velocities of their ends.
TEST (LyrvanePlugin, GlissandoVelocitiesFollowTheDynamicsAtBothEnds)
{
    struct Case
    {
        const char* name;
        std::vector<Mark> marks;
        bool writtenOut;
        const char* noteOns; // pitch,velocity of D5 E5 F5 G5 A5 B5
        const char* ends;    // position:velocity of source and destination
    };
    const Case cases[] = {
        // 80 + 32 k / 7, rounded
        { "mf to ff", { { 2, 0, "mf" }, { 2, 768, "ff" } }, false, "74,85 76,89 77,94 79,98 81,103 83,107", "0:80 768:112" },
        // 112 - 96 k / 7, rounded
        { "ff to pp", { { 2, 0, "ff" }, { 2, 768, "pp" } }, false, "74,98 76,85 77,71 79,57 81,43 83,30", "0:112 768:16" },
        { "no dynamic at either end", {}, false, "74,64 76,64 77,64 79,64 81,64 83,64", "0:64 768:64" },
        // A mark at the bar's end of an earlier bar still holds; other
        // texts are no dynamics.
        { "dynamic from an earlier bar", { { 1, 512, "f" }, { 2, 256, "dolce" } }, false, "74,96 76,96 77,96 79,96 81,96 83,96", "0:96 768:96" },
        // p, then a crescendo before the source: -2 + 1.
        { "crescendo after p", { { 1, 0, "p" }, { 1, 512, "<" } }, false, "74,48 76,48 77,48 79,48 81,48 83,48", "0:48 768:48" },
        // Written out, the run's notes are silent and the shortened source
        // still starts the commands.
        { "written out, mf to ff", { { 2, 0, "mf" }, { 2, 768, "ff" } }, true, "74,85 76,89 77,94 79,98 81,103 83,107", "0:80 768:112" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        HarpScore fixture;
        for (const auto& mark : c.marks)
            fixture.place (mark);
        fixture.apply (c.writtenOut);
        EXPECT_EQ (fixture.noteOns(), juce::String (c.noteOns));
        EXPECT_EQ (fixture.endVelocities(), juce::String (c.ends));
    }
}

// Applying again over the same notes first removes the earlier glissando:
// its inner chords, lines, slur, "gliss." text and commands.
TEST (LyrvanePlugin, ApplyingAgainReplacesTheEarlierGlissando)
{
    for (const bool writtenOut : { false, true })
    {
        SCOPED_TRACE (writtenOut ? "written out" : "not written out");
        HarpScore fixture;
        fixture.place ({ 2, 0, "mf" });
        fixture.apply (writtenOut);
        const auto once = fixture.barContents();
        ASSERT_TRUE (once.contains ("gliss.")) << once;
        fixture.apply (writtenOut);
        EXPECT_EQ (fixture.barContents(), once);
        EXPECT_EQ (fixture.noteOns(), "74,80 76,80 77,80 79,80 81,80 83,80");
    }
}
