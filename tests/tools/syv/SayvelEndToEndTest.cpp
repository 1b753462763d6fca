#include "tools/syv/Sayvel.h"
#include "tools/syv/window/SyvGadget.h"

#include "tests/support/RunProgram.h"
#include "tests/tools/support/ToolEndToEnd.h"

namespace
{
using SayvelEndToEnd = qvtest::ToolEndToEnd;

// True when jq reads the text as JSON equal to the expected JSON.
bool jqEquals (const juce::String& text, const juce::String& expected)
{
    juce::TemporaryFile file (".json");
    if (! file.getFile().replaceWithText (text))
        return false;
    return qvtest::runProgram ({ "jq", "-e", "--argjson", "want", expected, ". == $want", file.getFile().getFullPathName() }, 10000).succeeded();
}

const juce::String kTagCodes = "\\fArial\\\\s6\\";
} // namespace

TEST_F (SayvelEndToEnd, RunLoadsTheTagInEffectAndApplyWritesSymbolsTagAndPitchTexts)
{
    std::shared_ptr<manuscript::FakeScore> score;
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        score = s.getScore();
        score->setBarLengths ({ 1024, 1024, 1024 });
        auto& staff = score->addStaff();
        // An earlier signature in bar 1: E and B a quarter-tone flat.
        auto lines = juce::StringArray::fromLines (juce::File (QV_SYV_FIXTURES).getChildFile ("rast-like.json").loadFileAsString().trim());
        staff.bars[0]->addText (0, kTagCodes + "~KS:" + lines.joinIntoString ("\\N\\"), "text.staff.plain");
        // A written E (diatonic 44) in bar 2, which the signature lowers by a quarter tone.
        staff.bars[1]->addNoteRest (0, 256).addNote (76, 44);
        score->selection->selectPassage (2, 2, 1, 1); });

    auto* tool = dynamic_cast<syv::Sayvel*> (summon ("SYV"));
    ASSERT_NE (tool, nullptr);
    ASSERT_NE (tool->getGadget(), nullptr);
    EXPECT_TRUE (tool->getGadget()->isOnDesktop());
    auto editor = tool->getState().getOrCreateSignatureLayout();
    ASSERT_EQ (editor.getOrCreateSignature().getSlotList().getNumChildren(), 2); // the tag in effect at bar 2
    EXPECT_EQ (editor.getDys().toString(), "48,0");

    tool->getGadget()->getApplyButton().onClick();
    auto symbolsIn = [&] (int bar)
    {
        size_t n = 0;
        sibelius->withSession ([&] (manuscript::Session&) { n = score->staves[0]->bars[(size_t) bar - 1]->objectsOfType ("SymbolItem").size(); });
        return n;
    };
    ASSERT_TRUE (waitFor ([&] { return symbolsIn (2) == 2; })) << sibelius->getFailures().joinIntoString ("\n");

    const auto tagLines = editor.toTagLines();
    sibelius->withSession ([&] (manuscript::Session& s)
                           {
        const auto& bar2 = *score->staves[0]->bars[1];
        const auto symbols = bar2.objectsOfType ("SymbolItem");
        // Inside the system: 64 units of padding, then one accidental every 48.
        EXPECT_EQ (symbols[0]->index, 259);
        EXPECT_EQ (symbols[0]->dx, 64);
        EXPECT_EQ (symbols[0]->dy, 48);
        EXPECT_EQ (symbols[1]->dx, 112);
        EXPECT_EQ (symbols[1]->dy, 0);
        for (const auto& sym : symbols)
            EXPECT_EQ (sym->shownIn, "score");
        EXPECT_EQ (score->systemStaff->bars[0]->objectsOfType ("SpecialBarline").size(), 1u);

        // The tag: its joined lines are the editor's signature.
        juce::String tag;
        std::vector<juce::String> pitchTexts;
        for (const auto& text : bar2.texts)
            if (text->withFormatting.contains ("~KS:"))
                tag = text->withFormatting;
            else
                pitchTexts.push_back (juce::String (text->position) + ":" + text->withFormatting.fromLastOccurrenceOf ("\\", false, false));
        ASSERT_TRUE (tag.startsWith (kTagCodes + "~KS:"));
        const auto body = tag.fromFirstOccurrenceOf ("~KS:", false, false).replace ("\\N\\", "");
        EXPECT_TRUE (jqEquals (body, tagLines.joinIntoString ("")));

        // The quarter-tone E: a bend down at its start, back to 64 at its end.
        EXPECT_EQ (pitchTexts, (std::vector<juce::String> { "0:48", "256:64" }));
        EXPECT_EQ (s.getRecord().executed.front(), "reset_note_spacing");
        EXPECT_TRUE (s.getRecord().messageBoxes.empty()); });
    EXPECT_EQ (symbolsIn (1), 0u);
    EXPECT_EQ (symbolsIn (3), 0u); // one system: nothing to restate

    // A second apply replaces the first: the same symbols, one tag, one pair of bends.
    auto commandCount = [&]
    {
        size_t n = 0;
        sibelius->withSession ([&] (manuscript::Session& s) { n = s.getRecord().executed.size(); });
        return n;
    };
    const auto before = commandCount();
    tool->getGadget()->getApplyButton().onClick();
    ASSERT_TRUE (waitFor ([&] { return commandCount() > before; }));
    ASSERT_TRUE (waitFor ([&]
                          {
                              bool replaced = false;
                              sibelius->withSession ([&] (manuscript::Session&)
                                                     {
                                  const auto& bar2 = *score->staves[0]->bars[1];
                                  replaced = bar2.objectsOfType ("SymbolItem").size() == 2u && bar2.texts.size() == 3u; });
                              return replaced; }));
    sibelius->withSession ([&] (manuscript::Session&)
                           {
        const auto& bar2 = *score->staves[0]->bars[1];
        EXPECT_EQ (bar2.objectsOfType ("SymbolItem").size(), 2u);
        EXPECT_EQ (bar2.texts.size(), 3u); });
    EXPECT_TRUE (sibelius->getFailures().isEmpty()) << sibelius->getFailures().joinIntoString ("\n");
}
