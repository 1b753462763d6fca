/*
 * Checks the harp pedaling, beam and line type values and the state that holds them, with no
 * window or host. Good and bad texts go through the fromString readers, and the results are seen
 * through toString or the mappings to ticks and host line styles. The state test reads the same
 * types through LvState, first from an empty tree and then from saved XML.
 */
#include "tools/lv/model/LvState.h"

#include <gtest/gtest.h>

using namespace lv;

TEST (LvPedaling, TextIsReadWholeOrNotAtAll)
{
    // Only the first seven characters count, so the eighth in "#------x" is dropped. A shorter
    // text, or a wrong character among the seven, such as the capital in "--bb--B", resets every
    // pedal to natural.
    const std::pair<const char*, const char*> cases[] = {
        { "", "-------" },         { "--#", "-------" },       { "#------x", "#------" },  { "#x#####", "-------" },
        { "bbbbbbb", "bbbbbbb" },  { "-#b-#b-", "-#b-#b-" },   { "----#--", "----#--" },   { "--bb--B", "-------" },
    };
    for (const auto& [text, normalised] : cases)
        EXPECT_EQ (LvPedaling::fromString (text).toString(), normalised) << text;

    // Characters follow the pedal order D C B E F G A, so "--bb--b" flattens B, E and A.
    const auto eFlat = LvPedaling::fromString ("--bb--b");
    EXPECT_EQ (eFlat.getPedalPosition ("E"), LvPedalPosition::Flat);
    EXPECT_EQ (eFlat.getPedalPosition ("D"), LvPedalPosition::Natural);

    LvPedaling p;
    // Pedal names are case-sensitive, and an unknown one leaves the pedaling untouched.
    p.setPedalPosition ("d", LvPedalPosition::Sharp);
    p.setPedalPosition ("H", LvPedalPosition::Sharp);
    EXPECT_EQ (p.toString(), "-------");
    p.setPedalPosition ("F", LvPedalPosition::Sharp);
    EXPECT_EQ (p.toString(), "----#--");
}

TEST (LvPedaling, FromTheKeyAtTheSelection)
{
    struct Case
    {
        const char* name;
        music::Key::Type type;
        const char* pedaling;
    };
    // E flat major and C minor share three flats, hence the same text; an empty key name gives all
    // naturals.
    const Case cases[] = {
        { "G", music::Key::Major, "----#--" },  { "Eb", music::Key::Major, "--bb--b" }, { "C", music::Key::Minor, "--bb--b" },
        { "C#", music::Key::Major, "#######" }, { "", music::Key::Minor, "-------" },  { "Cb", music::Key::Major, "bbbbbbb" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (LvPedaling::fromKey (music::Key::fromName (c.name, c.type)).toString(), c.pedaling) << c.name;
}

TEST (LvOptions, BeamsAndLineTypes)
{
    EXPECT_EQ (LvBeams::fromString ("Beams2").toString(), "Beams2");
    EXPECT_EQ (LvBeams::fromString ("beams2").toString(), "Beams4");
    // Each beam halves a 256-tick quarter note: 256 / 32 = 8 for five beams, 256 / 4 = 64 for two.
    EXPECT_EQ (noteLengthTicksOf (LvBeams::fromString ("Beams5")), 8);
    EXPECT_EQ (noteLengthTicksOf (LvBeams::fromString ("Beams2")), 64);
    EXPECT_EQ (LvBeams (static_cast<LvBeams::Value> (7)).toString(), "");

    EXPECT_EQ (LvLineType::fromString ("").toString(), "Straight");
    EXPECT_EQ (hostLineStyleOf (LvLineType::fromString ("Wavy")), "line.staff.gliss.wavy");
    EXPECT_EQ (hostLineStyleOf (LvLineType::fromString ("Gliss")), "line.staff.gliss.straight");
    EXPECT_EQ (LvLineType (static_cast<LvLineType::Value> (9)).toString(), "Straight");
}

TEST (LvState, ReadersApplyTheirDefaultsAndWriteNothing)
{
    LvState state;
    EXPECT_TRUE (state.getSpell());
    EXPECT_FALSE (state.getWriteGlissWord());
    EXPECT_EQ (state.getBeams().toString(), "Beams4");
    EXPECT_TRUE (state.getSlur());
    EXPECT_EQ (state.getLineType().toString(), "Straight");
    EXPECT_TRUE (state.getWritePlayback());
    EXPECT_FALSE (state.getNoSpellKeepNoteHead());
    EXPECT_TRUE (state.getNonWrittenAddBeams());
    EXPECT_EQ (state.getPedaling().toString(), "-------");
    // Reading a default must not store it, so the tree still has no properties after all the
    // getters.
    EXPECT_EQ (state.getTree().getNumProperties(), 0);

    // As the state file holds them: booleans as "1" and "0".
    const LvState saved (juce::ValueTree::fromXml (R"(<STATE pedaling="b#-----" spell="0" slur="1" beams="Beams3" lineType="Wavy"/>)"));
    // The default is true, so false here can only come from the saved "0".
    EXPECT_FALSE (saved.getSpell());
    EXPECT_TRUE (saved.getSlur());
    EXPECT_EQ (noteLengthTicksOf (saved.getBeams()), 32);
    EXPECT_EQ (saved.getLineType().toString(), "Wavy");
    EXPECT_EQ (saved.getPedaling().getPedalPosition ("C"), LvPedalPosition::Sharp);
}
