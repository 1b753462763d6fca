/*
 * Runs the plug-in's ManuScript text in a session with a fake score and checks what its fetch and
 * paste methods read from that score and change in it. A test fills bars, sets a selection and
 * then calls a method, because the methods take their place in the score from the selection.
 * Arguments start as JSON, become runner values through JsonBridge, and the reply comes back the
 * same way to be compared as one line of text. After a paste the score itself is read, since the
 * reply tells only success or an error.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/tools/zlt/ZltTestSupport.h"

#include <gtest/gtest.h>

using zlttest::json;
using zlttest::line;

namespace
{
// Zeltran's plug-in in the ManuScript runner, beside the engine plug-in, on
// a score of two staves and bars of 4/4, 4/4 and 3/4.
struct ZeltranPlugin : ::testing::Test
{
    // What the session records (menu entries, traces, message boxes) adds up over the calls of one
    // test, so the expected counts cover everything called so far in it.
    manuscript::Session session;
    // Taken from the session rather than made here: notes and selections a test puts in it are the
    // ones the plug-in's calls see.
    std::shared_ptr<manuscript::FakeScore> score;

    ZeltranPlugin()
    {
        for (const auto* name : { "KWE", "QV_Zeltran" })
        {
            // The stored bytes are decoded to text before loading. A load error is reported under
            // the plug-in's name and the loop still goes on to the next one.
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            EXPECT_TRUE (errors.empty()) << name;
        }
        score = session.getScore();
        score->title = "Etude";
        score->fileName = "/scores/Etude.sib";
        auto& flute = score->addStaff();
        flute.fullName = "Flute";
        flute.shortName = "Fl.";
        flute.initialInstrumentType->styleId = "instrument.wind.flute";
        auto& piano = score->addStaff();
        piano.fullName = "Piano";
        piano.shortName = "Pno.";
        piano.initialInstrumentType->styleId = "instrument.piano";
        // Lengths count 256 to a quarter note, so 4/4 is 1024 and 3/4 is 3 * 256 = 768. The length
        // and the signature of bar 3 are set by separate calls, and the fetch reports both, so a
        // change to one needs the other changed too.
        score->setBarLengths ({ 1024, 1024, 768 });
        score->setTimeSignature (3, 3, 4);
    }

    // Staff and bar count from 1 as in the plug-in's replies, while the vectors count from 0.
    // Neither is checked here, so both must exist in the score. The reference is into the bars the
    // staff holds now; ask again after setBarLengths.
    manuscript::FakeBar& bar (int staff, int number) { return *score->staves[(size_t) staff - 1]->bars[(size_t) number - 1]; }

    // For methods that are expected to return. One that stops is noted as a failure here, so a
    // test of a stop goes through session.call and looks at the outcome itself.
    juce::var call (const juce::String& method, const juce::var& arg)
    {
        const auto result = session.call ("QV_Zeltran", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    // Every note-rest of a staff as "bar:position:voice:duration:pitches",
    // a tied pitch followed by "~".
    std::string staffContent (int staff)
    {
        // Follows the order in which the score holds bars and note-rests, so the expected texts
        // check that order too. A rest has no pitches and ends in a colon: a quarter rest at the
        // start of bar 1 is "1:0:1:256:".
        juce::StringArray out;
        for (const auto& b : score->staves[(size_t) staff - 1]->bars)
            for (const auto& nr : b->noteRests)
            {
                juce::StringArray pitches;
                for (const auto& n : nr->notes)
                    pitches.add (juce::String (n->pitch) + (n->tied ? "~" : ""));
                out.add (juce::String (b->number) + ":" + juce::String (nr->position) + ":" + juce::String (nr->voice) + ":"
                         + juce::String (nr->duration) + ":" + pitches.joinIntoString (","));
            }
        return out.joinIntoString (" ").toStdString();
    }
};
} // namespace

// The checker runs over every plug-in the kit carries in HostPluginTexts.
TEST_F (ZeltranPlugin, OffersItsMenuEntryAndTracesApply)
{
    EXPECT_TRUE (session.call ("QV_Zeltran", "Initialize").returned());
    ASSERT_EQ (session.getRecord().menuEntries.size(), 1u);
    EXPECT_EQ (session.getRecord().menuEntries[0].text, "Zeltran 2026.09.25");
    EXPECT_EQ (session.getRecord().menuEntries[0].method, "Run");
    EXPECT_TRUE (session.call ("QV_Zeltran", "apply").returned());
    ASSERT_EQ (session.getRecord().traces.size(), 1u);
    EXPECT_EQ (session.getRecord().traces[0], "In Apply for Zeltran");
}

// The selection is bars 2 to 3 of staves 1 to 2. The expected reply pins what is left out as well
// as what is sent: bar 1, the rests, and a staff's bar that holds nothing.
TEST_F (ZeltranPlugin, FetchesTheSelectedBarsAndStaves)
{
    // Staff 1, bar 2: a rest, a chord and a rest, so the chord is pot 2.
    bar (1, 2).addNoteRest (0, 256);
    // The arguments are position, pitch, duration and tie. Two notes at position 256 make one
    // chord; the higher is added first, yet the reply lists 60 before 64, so the order is by pitch
    // and not by entry.
    bar (1, 2).addNote (256, 64, 256, true);
    bar (1, 2).addNote (256, 60, 256);
    bar (1, 2).addNoteRest (512, 512);
    bar (1, 2).addText (0, "~C7,100");
    bar (1, 2).addText (256, "~N5,3");
    // Plain text without the leading "~" of the two above: it must stay out of the command list
    // even when automation is asked for.
    bar (1, 2).addText (512, "dolce");
    bar (1, 3).addNote (0, 67, 768, false, 2);
    bar (2, 2).addNote (512, 48, 512);
    bar (1, 1).addNote (0, 72, 1024); // outside the selection
    score->selection->selectPassage (2, 3, 1, 2);

    // Staff 2's bar 3 holds nothing, so it has no staff-bar entry.
    const auto payload = call ("fetchMidi", json (R"({"includeAutomation": false})"));
    // The texts in bar 2 do not show here, because the option is off: commandList is present but
    // empty. The rest at 0 still counts as pot 1, which is why the chord is numbered 2.
    EXPECT_EQ (line (payload),
               R"({"success": true, "title": "Etude", "fileName": "/scores/Etude.sib", "barList": [)"
               R"({"barNumber": 2, "externalBarNumber": "2", "meter": "4/4", "length": 1024}, )"
               R"({"barNumber": 3, "externalBarNumber": "3", "meter": "3/4", "length": 768}], "staffList": [)"
               R"({"header": {"staffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Fl.", "styleId": "instrument.wind.flute"}, "staffBarList": [)"
               R"({"barNumber": 2, "potList": [{"potNum": 2, "position": 256, "duration": 256, "voice": 1, "noteList": [{"pitch": 60, "tied": false}, {"pitch": 64, "tied": true}]}], "commandList": []}, )"
               R"({"barNumber": 3, "potList": [{"potNum": 1, "position": 0, "duration": 768, "voice": 2, "noteList": [{"pitch": 67, "tied": false}]}], "commandList": []}]}, )"
               R"({"header": {"staffNum": 2, "fullInstrumentName": "Piano", "shortInstrumentName": "Pno.", "styleId": "instrument.piano"}, "staffBarList": [)"
               R"({"barNumber": 2, "potList": [{"potNum": 1, "position": 512, "duration": 512, "voice": 1, "noteList": [{"pitch": 48, "tied": false}]}], "commandList": []}]}]})");

    // Automation texts only when asked, with their command types.
    const auto withTexts = call ("fetchMidi", json (R"({"includeAutomation": true})"));
    // The same selection with the option on. The text starting "~C" gets type 1 and the one
    // starting "~N" type 2, each with its position in the bar.
    EXPECT_EQ (line (withTexts["staffList"][0]["staffBarList"][0]["commandList"]),
               R"([{"position": 0, "text": "~C7,100", "cmdType": 1}, {"position": 256, "text": "~N5,3", "cmdType": 2}])");
    EXPECT_EQ (line (withTexts["staffList"][0]["staffBarList"][1]["commandList"]), "[]");
}

TEST_F (ZeltranPlugin, FetchesTheWholeScoreAndLeavesItSelected)
{
    // The only note is in staff 2, bar 3, and the selection covers just bar 2 of that staff, so a
    // fetch that kept to the selection would miss it. Staff 1 is empty but must still have its
    // entry in staffList.
    bar (2, 3).addNote (0, 50, 256);
    score->selection->selectPassage (2, 2, 2, 2);

    const auto payload = call ("fetchFullScoreMidi", json (R"({"includeAutomation": false})"));
    EXPECT_EQ (payload["barList"].size(), 3);
    ASSERT_EQ (payload["staffList"].size(), 2);
    EXPECT_EQ ((int) payload["staffList"][1]["header"]["staffNum"], 2);
    EXPECT_EQ (line (payload["staffList"][1]["staffBarList"]),
               R"([{"barNumber": 3, "potList": [{"potNum": 1, "position": 0, "duration": 256, "voice": 1, "noteList": [{"pitch": 50, "tied": false}]}], "commandList": []}])");

    // The whole score ends up selected as a passage over staff 1 with staff 2 in the list of
    // included staves, so bottomStaff is 1 and not 2. Looking at top and bottom alone would miss
    // staff 2.
    const auto& sel = *score->selection;
    EXPECT_TRUE (sel.isPassage);
    EXPECT_EQ (std::vector<int> ({ sel.firstBarNumber, sel.lastBarNumber, sel.topStaff, sel.bottomStaff }),
               std::vector<int> ({ 1, 3, 1, 1 }));
    EXPECT_EQ (sel.includedStaves, std::vector<int> ({ 2 }));
}

TEST_F (ZeltranPlugin, RepliesWithItsThreeFailures)
{
    // Nothing has been selected yet, so both methods fail on the selection, each with its own
    // sentence. The paste fails this way before its content matters.
    EXPECT_EQ (line (call ("fetchMidi", json (R"({"includeAutomation": true})"))),
               R"({"success": false, "error": "Select a passage (one or more bars) first."})");
    EXPECT_EQ (line (call ("pasteMidi", json (R"({"midiContent": {"totalTicks": 256, "staffList": []}})"))),
               R"({"success": false, "error": "Select a bar or passage first."})");
    // With a selection in place the paste gets as far as its content, and null is refused.
    score->selection->selectPassage (1, 1, 1, 1);
    EXPECT_EQ (line (call ("pasteMidi", json (R"({"midiContent": null})"))),
               R"({"success": false, "error": "No MIDI content to paste."})");

    // A missing argument stops the plug-in with the engine plug-in's message.
    const auto stopped = session.call ("QV_Zeltran", "fetchMidi", { manuscript::JsonBridge::fromJson (session.getHost(), json ("{}")) });
    EXPECT_EQ (stopped.outcome, manuscript::CallResult::Outcome::stopped);
    EXPECT_EQ (session.getRecord().messageBoxes.size(), 1u);
}

// A clip's note is an array that begins with start, pitch and duration and has the voice fifth;
// the start counts from the selection's beginning. The last case gives three values and lands in
// voice 1.
TEST_F (ZeltranPlugin, PastesNotesSplitOverBarLinesWithTies)
{
    struct Case
    {
        const char* name;
        int bar, position; // the selection's start, on staff 1
        const char* content;
        const char* staff1;
        const char* staff2;
    };
    // In the first case 256 + 768 = 1024, the end of bar 3, so the note starts bar 4. In the
    // second 2560 = 1024 + 1024 + 512, and the last piece has no tie. In the third 2048 is cut to
    // the 1024 left in bar 5 and keeps its tie, while the note at 1024 lies past the score and is
    // dropped.
    const Case cases[] = {
        { "a note after the anchor lands in the next bar", 3, 256,
          R"({"totalTicks": 1024, "staffList": [{"relativeStaffIndex": 0, "noteList": [[768, 60, 256, 100, 1]]}]})",
          "4:0:1:256:60", "2:0:1:256:40" },
        { "two and a half bars from a bar line: three pieces, two tied", 1, 0,
          R"({"totalTicks": 2560, "staffList": [{"relativeStaffIndex": 1, "noteList": [[0, 62, 2560, 100, 2]]}]})",
          "", "1:0:2:1024:62~ 2:0:2:1024:62~ 3:0:2:512:62" },
        { "a clip of four bars at the last bar stops at the end of the score", 5, 0,
          R"({"totalTicks": 4096, "staffList": [{"relativeStaffIndex": 0, "noteList": [[0, 64, 2048, 100, 1], [1024, 65, 256, 100, 1]]}]})",
          "5:0:1:1024:64~", "2:0:1:256:40" },
        { "a staff below the score's last is skipped", 2, 0,
          R"({"totalTicks": 256, "staffList": [{"relativeStaffIndex": 0, "noteList": [[0, 67, 256]]}, {"relativeStaffIndex": 2, "noteList": [[0, 69, 256, 100, 1]]}]})",
          "2:0:1:256:67", "2:0:1:256:40" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Each case needs empty bars: the expected texts hold nothing pasted by an earlier case.
        // The 3/4 from the constructor has to go as well, since bar 3 is now 1024 long.
        score->setBarLengths ({ 1024, 1024, 1024, 1024, 1024 });
        score->clearTimeSignatures();
        bar (2, 2).addNote (0, 40, 256); // only cleared when staff 2 is pasted to
        score->selection->selectPassage (c.bar, c.bar, 1, 1, c.position, 1024);
        EXPECT_EQ (line (call ("pasteMidi", json (juce::String (R"({"midiContent": )") + c.content + "}"))), R"({"success": true})");
        EXPECT_EQ (staffContent (1), c.staff1);
        EXPECT_EQ (staffContent (2), c.staff2);
        EXPECT_TRUE (score->redraw);
        EXPECT_EQ (score->selection->firstBarNumber, c.bar);
    }
}

TEST_F (ZeltranPlugin, PasteClearsOnlyTheClipsArea)
{
    // The clip runs from 256 for 1280, so it ends at 1536, which is position 512 of bar 2. The
    // start is part of the cleared area and the end is not. The selection stops at the end of bar
    // 1, so the clip's length decides how far clearing goes.
    score->setBarLengths ({ 1024, 1024, 1024 });
    score->clearTimeSignatures();
    bar (1, 1).addNote (0, 48, 256);    // before the anchor: stays
    bar (1, 1).addNote (512, 50, 256);  // inside: cleared
    bar (1, 2).addNote (256, 52, 256);  // inside: cleared
    bar (1, 2).addNote (512, 53, 256);  // at the clip's end: stays
    bar (1, 2).addText (0, "~C7,1");    // inside: cleared
    score->selection->selectPassage (1, 1, 1, 1, 256, 1024);

    call ("pasteMidi", json (R"({"midiContent": {"totalTicks": 1280, "staffList": [{"relativeStaffIndex": 0, "noteList": [[0, 60, 256, 90, 1]]}]}})"));
    EXPECT_EQ (staffContent (1), "1:0:1:256:48 1:256:1:256:60 2:512:1:256:53");
    EXPECT_TRUE (bar (1, 2).texts.empty());
}

TEST_F (ZeltranPlugin, PasteAtSelectedNoteRestsSelectsAgainThoseItKept)
{
    score->setBarLengths ({ 1024, 1024, 1024 });
    score->clearTimeSignatures();
    bar (1, 1).addNoteRest (256, 256, { 48 }); // the anchor, cleared by the paste
    bar (1, 3).addNoteRest (0, 256, { 50 }).voice = 2;
    // A selection of single note-rests, not a passage: the first gives the paste its place. The
    // clip covers 256 to 768 of bar 1, so the one in bar 3 is untouched.
    score->selection->selectNoteRests ({ bar (1, 1).noteRests[0], bar (1, 3).noteRests[0] });

    EXPECT_EQ (line (call ("pasteMidi", json (R"({"midiContent": {"totalTicks": 512, "staffList": [{"relativeStaffIndex": 0, "noteList": [[0, 60, 256, 90, 1]]}]}})"))),
               R"({"success": true})");
    EXPECT_EQ (staffContent (1), "1:256:1:256:60 3:0:2:256:50");
    const auto& sel = *score->selection;
    EXPECT_FALSE (sel.isPassage);
    ASSERT_EQ (sel.noteRests.size(), 1u);
    // Compares the objects themselves, so a new note-rest with the same content would not pass.
    EXPECT_EQ (sel.noteRests[0].lock(), bar (1, 3).noteRests[0]);
}

TEST_F (ZeltranPlugin, PasteEndingOnABarLineLeavesTheNextBar)
{
    score->setBarLengths ({ 1024, 1024 });
    score->clearTimeSignatures();
    bar (1, 2).addNote (0, 52, 256);
    score->selection->selectPassage (1, 1, 1, 1, 0, 1024);
    // The clip ends at 1024, the same moment as position 0 of bar 2. As the end is not part of the
    // cleared area, the note there stays, and no tied piece spills over the bar line.
    call ("pasteMidi", json (R"({"midiContent": {"totalTicks": 1024, "staffList": [{"relativeStaffIndex": 0, "noteList": [[0, 60, 1024, 90, 1]]}]}})"));
    EXPECT_EQ (staffContent (1), "1:0:1:1024:60 2:0:1:256:52");
}
