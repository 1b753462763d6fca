// Oxtera's load of real scores: each shared score selected whole, retrieved
// by the tool's plug-in in the stand-in Sibelius with its tempo, and decoded
// by the tool's loader; the model's bars, meters, notes and tempo are the
// score's as the host reports them.

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Note.h"
#include "tools/oxt/model/Staff.h"

#include <gtest/gtest.h>

namespace
{
using musicxml::RealScores;

/** A note as "bar,pos+dur:pitch" with its tuplet's numbers when it has one. */
juce::String noteText (int bar, int position, int duration, int pitch, int left, int right)
{
    return juce::String (bar) + "," + juce::String (position) + "+" + juce::String (duration) + ":" + juce::String (pitch)
           + (left != right ? " " + juce::String (left) + ":" + juce::String (right) : juce::String());
}

juce::String firstDifference (juce::StringArray got, juce::StringArray expected)
{
    got.sort (false);
    expected.sort (false);
    for (int i = 0; i < std::max (got.size(), expected.size()); ++i)
        if (got[i] != expected[i])
            return "the model has " + (i < got.size() ? got[i] : juce::String ("nothing")) + " where the score has " + (i < expected.size() ? expected[i] : juce::String ("nothing"))
                   + " (" + juce::String (got.size()) + " notes for " + juce::String (expected.size()) + ")";
    return {};
}
} // namespace

TEST (OxtRealScores, EveryScoreLoadsItsBarsMetersNotesAndTempo)
{
    manuscript::Session session;
    for (const auto* plugin : { "KWE", "QV_Oxtera" })
    {
        const auto bytes = resources::load (std::string ("sibelius/") + plugin + ".plg");
        for (const auto& e : session.load (plugin, platform::decodeText (bytes.data(), bytes.size())))
            ADD_FAILURE() << e.toString();
    }
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        const auto opened = RealScores::open (name);
        auto& score = *opened;
        score.selection->selectPassage (1, (int) score.systemStaff->bars.size(), 1, (int) score.staves.size());
        session.setScore (opened);
        const auto result = session.call ("QV_Oxtera", "retrieveScore", { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse (R"({"dataStr": "", "includeTempoCurve": true})")) });
        ASSERT_TRUE (result.returned()) << result.error.toString();
        const auto reply = manuscript::JsonBridge::toJson (result.value);
        ASSERT_TRUE (reply.isObject());

        oxt::Score model { juce::ValueTree (oxt::ids::SCORE) };
        ASSERT_TRUE (oxt::score::io::ScoreLoader (model).load (reply, oxt::score::io::DecodeMode::Full));

        // Bars and meters, and the tempo at each bar's start.
        const auto bars = model.getBarList();
        ASSERT_EQ (bars.getNumChildren(), (int) score.systemStaff->bars.size());
        juce::StringArray wrongBars;
        for (const auto& bar : score.systemStaff->bars)
        {
            const oxt::Bar loaded (model.getBar (bar->number));
            const auto meter = score.timeSignatureAt (bar->number);
            if (loaded.getLength() != bar->length || loaded.getMeter() != oxt::Meter (meter.first, meter.second))
                wrongBars.add ("bar " + juce::String (bar->number) + ": " + juce::String (loaded.getLength()) + " " + loaded.getMeter().toString());
            oxt::Poser start (bar->number, 0);
            const auto tempo = model.getTempoAtPoser (start);
            const auto expected = score.tempoAtTick (score.absoluteTick (bar->number, 0));
            // The plug-in times a quarter note by the host's clock, in whole
            // milliseconds at each end: a quarter of 60000 / bpm ms, a
            // millisecond off at most.
            const auto resolution = expected * expected / (60000.0 - expected);
            if (std::abs (tempo - expected) > resolution)
                wrongBars.add ("bar " + juce::String (bar->number) + " at " + juce::String (tempo) + " bpm for " + juce::String (expected));
        }
        EXPECT_TRUE (wrongBars.isEmpty()) << wrongBars.joinIntoString ("; ");

        // Every note of every staff, as the host reports it.
        for (const auto& staff : score.staves)
        {
            juce::StringArray expected, got;
            for (const auto& bar : staff->bars)
                for (const auto& nr : bar->noteRests)
                {
                    int left = 1, right = 1;
                    for (auto t = nr->tuplet; t != nullptr; t = t->parent)
                    {
                        left *= t->left;
                        right *= t->right;
                    }
                    for (const auto& n : nr->notes)
                        expected.add (noteText (bar->number, nr->position, nr->duration, n->pitch, left, right));
                }
            for (const auto& node : oxt::Staff (model.getStaff (staff->staffNum)).getNoteListSt())
            {
                const oxt::Note n (node);
                if (n.getType() != 1)
                    continue;
                got.add (noteText (n.getBarId(), n.getPos(), n.getDur(), n.getPitch(), node.getProperty (oxt::ids::tupletLeftNumber, 1), node.getProperty (oxt::ids::tupletRightNumber, 1)));
            }
            EXPECT_EQ (firstDifference (got, expected), juce::String()) << "staff " << staff->staffNum;
        }
    }
}
