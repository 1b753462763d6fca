// The mark of no chord, "N.C." or "NC", is one text: no root, nothing
// raised or reduced, and no bass for "Add Bass Note" to add.

#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/glyphs/BrvChordNameDrawer.h"

#include "tests/tools/brv/BrvChordQualities.h"

#include <gtest/gtest.h>

using namespace brv;

TEST (BrvNoChord, NoChordIsSetAsOneTextWithNoRootAndNoBass)
{
    for (const char* name : { "N.C.", "NC", "N.C", "n.c." })
    {
        SCOPED_TRACE (name);
        EXPECT_EQ (BrvChordNameDrawer::getRootTextLength (name), 0);
        const auto placed = BrvChordNameDrawer::layOut (name, 20.0f);
        ASSERT_EQ (placed.size(), static_cast<size_t> (juce::String (name).length()));
        for (const auto& p : placed)
        {
            EXPECT_FLOAT_EQ (p.font.getHeight(), 20.0f) << juce::String::charToString (p.character);
            EXPECT_FLOAT_EQ (p.y, 0.0f) << juce::String::charToString (p.character);
        }
        // The diagram sounds its C string at fret 4, an E; no chord has no bass.
        const auto proposal = BrvFretboardAnalyzer (brvtest::cStringAt (name, 4)).proposeBassNote();
        EXPECT_FALSE (proposal.bass.has_value());
        EXPECT_EQ (proposal.refusal, juce::String (name) + " names no chord: no bass note is added.");
    }
    // A name that only holds its letters keeps its root.
    EXPECT_EQ (BrvChordNameDrawer::getRootTextLength ("NC7"), 1);
    EXPECT_EQ (BrvChordNameDrawer::getRootTextLength ("C"), 1);
    ASSERT_TRUE (BrvFretboardAnalyzer (brvtest::cStringAt ("C", 4)).proposeBassNote().bass.has_value());
}
