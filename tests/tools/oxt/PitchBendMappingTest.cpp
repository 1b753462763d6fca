/*
 * Checks how command texts such as "~B0,64" become numbers, first through
 * decodePitchBendCommandText alone, then through CommandText::parse, which also reports a kind, a
 * number and a node type. Both tests walk a table of texts and expected results. The flag passed
 * to either call picks the bend scale: 0 to 127 when false, 0 to 1023 when true.
 */
#include "tools/oxt/model/PitchBendMapping.h"
#include "tools/oxt/io/CommandText.h"

#include <gtest/gtest.h>

using oxt::midi::decodePitchBendCommandText;
using oxt::score::io::CommandText;

TEST (PitchBendMapping, DecodesBothScales)
{
    struct Case
    {
        const char* text;
        int coarse, fine;
    };
    // The fine results fit 512 + (second number - 64) * 64 + half the first, held within 0 to
    // 1023. So "~B 10 , 63 " gives 512 - 64 + 5 = 453, and 200 counts as 72, adding 36 to make
    // 548.
    const Case cases[] = {
        { "~B0,64", 64, 512 },
        { "~-B0,72", 72, 1023 },
        { "~B0,0", 0, 0 },
        { "~B,64", 64, 512 },
        { "~B200,64", 64, 548 }, // only the low 7 bits of the low byte count
        { "~B 10 , 63 ", 63, 453 },
        { "~B0,300", 127, 1023 },
        { "~B0,-5", 0, 0 },
        { "~B64", 0, 512 },
        { "no bend", 64, 512 },
        { "", 64, 512 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        EXPECT_EQ (decodePitchBendCommandText (c.text, false), c.coarse);
        EXPECT_EQ (decodePitchBendCommandText (c.text, true), c.fine);
    }
}

TEST (CommandText, ControllerPitchBendAndNoteEnds)
{
    using Kind = CommandText::Kind;
    struct Case
    {
        const char* text;
        Kind kind;
        int number, value;
        oxt::Node::Type type;
    };
    // A Ramp needs "~-" at the very start: "x~-C7,5" is still read as a controller but stays a
    // Jump. Bends share the controller kind under the number -2.
    const Case cases[] = {
        { "~C7,100", Kind::Controller, 7, 100, oxt::Node::Jump },
        { "~-C7,100", Kind::Controller, 7, 100, oxt::Node::Ramp },
        { "~C 64 , 127", Kind::Controller, 64, 127, oxt::Node::Jump },
        { "~C7", Kind::Controller, 0, 0, oxt::Node::Jump },
        { "x~-C7,5", Kind::Controller, 7, 5, oxt::Node::Jump },
        { "~B0,64", Kind::Controller, -2, 64, oxt::Node::Jump },
        { "~-B0,10", Kind::Controller, -2, 10, oxt::Node::Ramp },
        { "~N60,100", Kind::NoteEnd, 60, 100, oxt::Node::Jump },
        { "~N60,0", Kind::NoteEnd, 60, 0, oxt::Node::Jump },
        { "7,~C", Kind::Controller, 0, 0, oxt::Node::Jump },
        { "~[OXT]", Kind::Ignored, 0, 0, oxt::Node::Jump },
        { "tempo 120", Kind::Ignored, 0, 0, oxt::Node::Jump },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto command = CommandText::parse (c.text, false);
        EXPECT_EQ (command.kind, c.kind);
        // The numbers and type in the ignored rows are fillers and are not compared.
        if (c.kind == Kind::Ignored)
            continue;
        EXPECT_EQ (command.number, c.number);
        EXPECT_EQ (command.value, c.value);
        EXPECT_EQ (command.nodeType, c.type);
    }

    EXPECT_EQ (CommandText::parse ("~B0,72", true).value, 1023);
}
