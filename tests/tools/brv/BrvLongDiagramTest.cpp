// A fingering with a chord name of a few hundred characters stalled the
// diagram Brevon inserts: the name's outline was written into its SVG path
// a number at a time, the whole text copied at each. The path and the spots
// are now written in one growing buffer, and the SVG is the same.

#include "tools/brv/svg/BrvSvgBuilder.h"

#include <gtest/gtest.h>

#include <string>

TEST (BrvLongDiagram, ALongChordNameAndManySpotsDrawAtOnce)
{
    auto fingering = brv::BrvFingering::fromString (R"({"chordName": "Cmaj7", "stringModes": [], "spots": [{"fretNumber": 2, "stringNumber": 1, "fingerNumber": 1}]})");
    const auto small = brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Default);
    EXPECT_TRUE (small.contains ("<path d=\"M ")) << small;
    EXPECT_TRUE (small.endsWith ("</g></svg>"));

    fingering.setChordName (juce::String::repeatedString ("Cmaj7#11/E", 300));
    juce::MemoryOutputStream text;
    text << "{\"chordName\": \"" << fingering.getChordName() << "\", \"stringModes\": [], \"spots\": [";
    for (int i = 0; i < 20000; ++i)
        text << (i > 0 ? ", " : "") << "{\"fretNumber\": " << (i % 10) << ", \"stringNumber\": " << (1 + i % 4) << ", \"fingerNumber\": 2}";
    text << "]}";
    const auto many = brv::BrvFingering::fromString (text.toString());
    const auto svg = brv::BrvSvgBuilder().buildDiagram (many, brv::BrvDiagramSize::Default).toStdString();
    size_t circles = 0;
    for (auto at = svg.find ("<circle"); at != std::string::npos; at = svg.find ("<circle", at + 1))
        ++circles;
    EXPECT_EQ (circles, 20000u);
    EXPECT_GT (svg.size(), 1000000u);
    EXPECT_TRUE (svg.ends_with ("</g></svg>"));
}
