// Brevon's exported diagram as a cellist reads it: the whole chord name
// inside the picture, and each finger dot between the fret lines it stands
// between.

#include "tests/tools/brv/PlacedOutline.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

#include <gtest/gtest.h>

using namespace brv;

namespace
{
juce::StringArray attributeValues (const juce::String& svg, const juce::String& element, const juce::String& attribute)
{
    juce::StringArray values;
    for (auto rest = svg; rest.contains ("<" + element + " ");)
    {
        rest = rest.fromFirstOccurrenceOf ("<" + element + " ", false, false);
        values.add (rest.upToFirstOccurrenceOf (">", false, false).fromFirstOccurrenceOf (attribute + "='", false, false).upToFirstOccurrenceOf ("'", false, false));
    }
    return values;
}
} // namespace

// The flat and sharp signs rose above the canvas, and "Ebmaj7/G" ran past
// its right edge, where the host clips the picture.
TEST (BrvDiagramFit, TheChordNameFitsAboveTheStringMarks)
{
    const BrvSvgBuilder builder;
    // The canvas is 100 wide; the name's band ends where the string marks'
    // header begins, 18 below the top.
    const juce::Rectangle<float> band (0.0f, 0.0f, 100.0f, 18.0f);
    for (const auto* name : { "C", "Dm", "Eb", "F#", "Bb7", "Ebmaj7/G", "F#m7b5/C", "Bb7b9/D", "C#maj13#11", "Abm7b5/Gb" })
    {
        SCOPED_TRACE (name);
        const auto xml = builder.getChordNameXml (name);
        const auto placed = brvtest::placedOutline (xml);
        EXPECT_FALSE (placed.isEmpty());
        EXPECT_TRUE (band.expanded (0.01f).contains (placed)) << placed.toString();
    }

    // A name that fits is placed as it always was: over the grid, on the
    // baseline 16 above the nut, at its own size.
    EXPECT_TRUE (builder.getChordNameXml ("Dm").contains (",14.00)\"><path"));
    EXPECT_TRUE (builder.getChordNameXml ("Ebmaj7/G").contains (") scale(0."));
}

// The dots sat on the fret lines. A finger stops the string between line
// n - 1 and line n (line 0 is the nut, at 30; lines are 20 apart), and the
// bass note's name stands beside its dot.
TEST (BrvDiagramFit, FingerDotsSitBetweenTheFretLines)
{
    auto fingering = BrvFingering::fromString (R"({"chordName": "D", "stringModes": [], "spots": [
        {"fretNumber": 1, "stringNumber": 1, "fingerNumber": 1}, {"fretNumber": 3, "stringNumber": 2},
        {"fretNumber": 10, "stringNumber": 3, "fingerNumber": 4}]})");
    const BrvSvgBuilder builder;
    const auto svg = builder.buildDiagram (fingering, BrvDiagramSize::Default);
    EXPECT_EQ (attributeValues (svg, "circle", "cy").joinIntoString (" "), "40.00 80.00 220.00");
    // The finger numbers stay centred in their dots (0.35 of their size below).
    EXPECT_EQ (attributeValues (svg, "text", "y").joinIntoString (" "), "44.20 224.20");

    for (const int fret : { 0, 3 })
    {
        SCOPED_TRACE (fret);
        const auto placed = brvtest::placedOutline (builder.getBassNoteXml ({ "Eb", fret }));
        EXPECT_NEAR (placed.getCentreY(), fret == 0 ? 30.0f : 80.0f, 1.0f);
        EXPECT_NEAR (placed.getRight(), 18.0f, 1.0f);
    }
}
