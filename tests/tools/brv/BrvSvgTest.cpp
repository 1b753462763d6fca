/*
 * Checks the SVG text built for chord diagrams and the glyph layout of chord names. Fingerings
 * come from JSON, stored or inline, or are built in place, then pass through BrvSvgBuilder; the
 * text is compared with stored files, measured as placed outlines, or written to a temporary
 * folder for two outside programs to read. The chord name tests call BrvChordNameDrawer directly.
 * The rendering test needs xmllint and rsvg-convert on the machine, because a checker that cannot
 * start counts as a failure.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/brv/PlacedOutline.h"
#include "tools/brv/glyphs/BrvChordNameDrawer.h"
#include "tools/brv/svg/BrvSvgBuilder.h"

#include <gtest/gtest.h>

using namespace brv;

namespace
{
// A missing fixture is not reported here: loading it gives an empty string, so it shows up only in
// the comparison that uses it.
juce::File fixture (const char* name) { return juce::File (QV_BRV_FIXTURES).getChildFile (name); }

BrvFingering fingeringFrom (const char* name) { return BrvFingering::fromString (fixture (name).loadFileAsString()); }

// Runs a checker program; answers its output when it failed.
juce::String runChecker (const juce::StringArray& command)
{
    const auto result = qvtest::runProgram (command, 20000);
    if (! result.started)
        return "could not start " + command[0];
    // Success is the empty string, so callers compare with "" and a mismatch prints the program's
    // output and exit code.
    return result.succeeded() ? juce::String() : result.all() + " (exit " + juce::String (result.exitCode) + ")";
}
} // namespace

TEST (BrvSvgBuilder, SmallFixturesByteForByte)
{
    const BrvSvgBuilder builder;
    EXPECT_EQ (builder.buildDiagram (BrvFingering(), BrvDiagramSize::Default), fixture ("empty.svg").loadFileAsString());
    EXPECT_EQ (builder.buildDiagram (fingeringFrom ("marks-and-spots.json"), BrvDiagramSize::Default),
               fixture ("marks-and-spots.svg").loadFileAsString());

    // The size is the host's business.
    const auto f = fingeringFrom ("marks-and-spots.json");
    EXPECT_EQ (builder.buildDiagram (f, BrvDiagramSize::Small), builder.buildDiagram (f, BrvDiagramSize::Big));
}

TEST (BrvSvgBuilder, NamesAreOutlinesPlacedOverTheGridAndBesideTheirFret)
{
    const BrvSvgBuilder builder;
    const auto name = builder.getChordNameXml ("Dm");
    EXPECT_TRUE (name.startsWith ("<g transform=\"translate("));
    // The x offset is left open; only y is pinned, to two decimals.
    EXPECT_TRUE (name.contains (",14.00)\"><path d=\"M "));
    EXPECT_TRUE (name.endsWith ("Z\" fill=\"black\" stroke=\"none\"/></g>"));

    // A bass note's right edge stands at x 18 (beyond it the first glyph's
    // bearing) and its glyphs are centred beside its dot, between fret lines
    // 2 and 3 (y 80).
    const auto bass = brvtest::placedOutline (builder.getBassNoteXml ({ "Eb", 3 }));
    EXPECT_NEAR (bass.getRight(), 18.0f, 1.0f);
    EXPECT_NEAR (bass.getCentreY(), 80.0f, 0.05f);

    juce::Path p;
    // 2.004 comes out as 2.00, and whole numbers keep two decimals. brvtest::placedOutline relies
    // on this form: it turns commas into spaces, drops tokens without digits and reads the rest as
    // x, y pairs.
    p.startNewSubPath (1.0f, 2.004f);
    p.lineTo (3.0f, 4.0f);
    p.quadraticTo (5.0f, 6.0f, 7.0f, 8.0f);
    p.cubicTo (1.0f, 2.0f, 3.0f, 4.0f, 5.0f, -6.25f);
    p.closeSubPath();
    EXPECT_EQ (BrvSvgBuilder::pathToSvg (p, 2), "M 1.00 2.00 L 3.00 4.00 Q 5.00 6.00, 7.00 8.00 C 1.00 2.00, 3.00 4.00, 5.00 -6.25 Z");
    // An empty path gives no text at all, not a lone command letter.
    EXPECT_EQ (BrvSvgBuilder::pathToSvg ({}, 2), "");
}

TEST (BrvSvgBuilder, DiagramsAreValidSvgThatRenders)
{
    // Puts signs, an extension, a slash and a bass note at fret 0 into one drawing.
    auto withBass = fingeringFrom ("marks-and-spots.json");
    withBass.setChordName ("F#m7b5/C");
    withBass.setBassNote ({ "C", 0 });
    auto spots = BrvFingering::fromString (R"({"chordName": "Cmaj7", "stringModes": [], "spots": [
        {"fretNumber": 2, "stringNumber": 1, "fingerNumber": 1}, {"fretNumber": 4, "stringNumber": 1, "fingerNumber": 3}]})");

    qvtest::TempFolder folder;
    const BrvSvgBuilder builder;
    const std::pair<const char*, BrvFingering> cases[] = {
        { "empty", BrvFingering() }, { "spots", spots }, { "marks", fingeringFrom ("marks-and-spots.json") }, { "bass", withBass }
    };
    for (const auto& [name, fingering] : cases)
    {
        SCOPED_TRACE (name);
        const auto svg = folder / (juce::String (name) + ".svg");
        const auto png = folder / (juce::String (name) + ".png");
        // The checkers read this file, so a failed write ends the test instead of producing
        // misleading errors.
        ASSERT_TRUE (svg.replaceWithText (builder.buildDiagram (fingering, BrvDiagramSize::Default)));
        EXPECT_EQ (runChecker ({ "xmllint", "--noout", svg.getFullPathName() }), "");
        EXPECT_EQ (runChecker ({ "rsvg-convert", "-w", "240", "-h", "100", "-o", png.getFullPathName(), svg.getFullPathName() }), "");
        // An unreadable picture loads as a null image of width and height 0, so the size checks
        // catch that too.
        const auto image = juce::ImageFileFormat::loadFrom (png);
        EXPECT_EQ (image.getWidth(), 240);
        EXPECT_EQ (image.getHeight(), 100);
    }
}

//==============================================================================
TEST (BrvChordNameDrawer, RootLength)
{
    // A minor m belongs to the root, as in F#m7 (3), but not when it opens "maj" or "min": Bbmaj7
    // gives 2, Cmin7 gives 1. Signs add up, so Bb#m gives 4.
    const std::pair<const char*, int> cases[] = { { "", 0 }, { "C7", 1 }, { "F#m7", 3 }, { "Bbmaj7", 2 }, { "Cmin7", 1 },
                                                  { "Ebm7b5", 3 }, { "Cm", 2 }, { "C#", 2 }, { "Bb#m", 4 } };
    for (const auto& [text, length] : cases)
        EXPECT_EQ (BrvChordNameDrawer::getRootTextLength (text), length) << text;
}

TEST (BrvChordNameDrawer, SignsFromTheMusicFontAndTheExtensionSmallerAndRaised)
{
    // Bb7b9/D at height 20: which font and height each character took, and
    // its baseline; a sign's size and baseline follow the capitals of its
    // level (test_brv_chord_labels holds them to their height), raised.
    struct Expect
    {
        juce::juce_wchar c;
        bool signFont;
        float height, y; // 0 for a sign: its level's
    };
    // The extension "7b9" takes three quarters of the height, 20 to 15, and rises by a quarter, to
    // -5, since y grows downwards. From the slash on, the text is back at full size on the
    // baseline.
    const Expect expected[] = { { 'B', false, 20.0f, 0.0f }, { 'b', true, 0.0f, 0.0f },  { '7', false, 15.0f, -5.0f },
                                { 'b', true, 0.0f, -5.0f },  { '9', false, 15.0f, -5.0f }, { '/', false, 20.0f, 0.0f },
                                { 'D', false, 20.0f, 0.0f } };
    const auto placed = BrvChordNameDrawer::layOut ("Bb7b9/D", 20.0f);
    // The loop indexes expected by placed's size, so the counts must agree before it runs.
    ASSERT_EQ (placed.size(), 7u);
    for (size_t i = 0; i < placed.size(); ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (placed[i].character, expected[i].c);
        EXPECT_EQ (placed[i].font.getTypefaceName(), expected[i].signFont ? "Opus Std" : juce::Font::getDefaultSansSerifFontName());
        if (expected[i].signFont)
        {
            // A sign must stand strictly above its level's baseline: above 0 for the root's flat,
            // above -5 for the extension's.
            EXPECT_LT (placed[i].y, expected[i].y);
            continue;
        }
        EXPECT_FLOAT_EQ (placed[i].font.getHeight(), expected[i].height);
        EXPECT_FLOAT_EQ (placed[i].y, expected[i].y);
    }
    EXPECT_FLOAT_EQ (placed[0].x, 0.0f);
    // A sign stands 2 units right of where the previous character ended.
    EXPECT_FLOAT_EQ (placed[1].x, placed[0].font.getStringWidthFloat ("B") + 2.0f);

    // A slash right after the root: nothing reduced. No slash: everything after the root.
    for (const auto& p : BrvChordNameDrawer::layOut ("C/E", 20.0f))
        EXPECT_FLOAT_EQ (p.font.getHeight(), 20.0f);
    const auto sus = BrvChordNameDrawer::layOut ("C7sus4", 20.0f);
    EXPECT_FLOAT_EQ (sus.back().font.getHeight(), 15.0f);
    EXPECT_FLOAT_EQ (sus.back().y, -5.0f);
    // Every "b" is a flat sign, also inside a word.
    EXPECT_EQ (BrvChordNameDrawer::layOut ("Cb", 20.0f)[1].font.getTypefaceName(), "Opus Std");
    EXPECT_EQ (BrvChordNameDrawer::layOut ("Cdimb", 20.0f)[4].font.getTypefaceName(), "Opus Std");
}
