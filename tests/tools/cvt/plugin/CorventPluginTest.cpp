/*
 * Runs the QV_Corvent plug-in's script against a fake score held in memory and checks its JSON
 * replies and its effects. A test shapes the score, calls getScoreContext, executeCommands or
 * readScore through the fixture, then compares the reply and often also the fake's selection,
 * playback or list of executed commands. Replies are mostly compared as whole one-line texts, so
 * field names, their order and the form of numbers all count. Staves and bars are numbered from 1
 * in commands and replies but indexed from 0 in the fake's vectors, so staves[1]->bars[1] is bar 2
 * of staff 2.
 */
#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"

#include <gtest/gtest.h>

namespace
{
// Corvent's host plug-in in the ManuScript runner, beside the engine plug-in
// (HostPluginTexts checks every plug-in the kit carries together).
struct CorventPlugin : ::testing::Test
{
    // GoogleTest builds a new fixture for each test, so the score, the loaded plug-ins and the
    // record of executed commands start afresh and the tests can run in any order.
    manuscript::Session session;

    CorventPlugin()
    {
        // KWE is loaded before QV_Corvent. ADD_FAILURE marks the test as failed but lets the loop
        // go on, so the errors of both plug-ins are reported at once.
        for (const auto* name : { "KWE", "QV_Corvent" })
        {
            const auto bytes = resources::load ((juce::String ("sibelius/") + name + ".plg").toStdString());
            const auto errors = session.load (name, platform::decodeText (bytes.data(), bytes.size()));
            for (const auto& error : errors)
                ADD_FAILURE() << error.toString();
        }
    }

    // Dereferences the session's current score, so it must not be called after setScore (nullptr)
    // until a score has been put back.
    manuscript::FakeScore& score() { return *session.getScore(); }

    // Passes arg as the method's single parameter, even when it is left out and is a void var. A
    // script error fails the test with the error's text, but the value is still converted and
    // returned, so the caller's own checks run as well.
    juce::var call (const juce::String& method, const juce::var& arg = {})
    {
        const auto result = session.call ("QV_Corvent", method, { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    // Looks a host constant up by name, so that tests need not repeat its number. An unknown name
    // fails the test and gives 0, since reading through the end iterator would be undefined.
    int constant (const char* name)
    {
        const auto& constants = session.getHost().getTypes().getConstants();
        const auto found = constants.find (name);
        EXPECT_NE (found, constants.end()) << name;
        return found != constants.end() ? (int) found->second.getInteger() : 0;
    }

    // The true asks JUCE for the whole value on a single line. Properties keep the order in which
    // they were set, and a double prints as 9.0 where an integer prints as 9, so a text comparison
    // catches a changed order or number type too.
    static juce::String oneLine (const juce::var& v) { return juce::JSON::toString (v, true); }

    // Appends a staff below those already there, so the order of calls gives the staff numbers.
    // The short name is the first three letters and a full stop: "Flute" gives "Flu.". The
    // reference allows a test to change further fields.
    manuscript::FakeStaff& addStaff (const juce::String& name, int stavesInInstrument = 1)
    {
        auto& staff = score().addStaff();
        staff.fullName = name;
        staff.shortName = name.substring (0, 3) + ".";
        staff.numStavesInSameInstrument = stavesInInstrument;
        return staff;
    }
};
} // namespace

TEST_F (CorventPlugin, TheMenuEntryNamesTheAssistantAndItsVersion)
{
    // The menu entry appears in the record because Initialize has run. The assertion on the size
    // below ends the test before index 0 of an empty list could be read.
    ASSERT_TRUE (session.call ("QV_Corvent", "Initialize", {}).returned());
    ASSERT_EQ (session.getRecord().menuEntries.size(), 1u);
    EXPECT_EQ (session.getRecord().menuEntries[0].text, "Corvent Assistant 2026.10.23");
}

TEST_F (CorventPlugin, ContextWithoutAScoreAndAfterUndo)
{
    session.setScore (nullptr);
    // The direct undo call succeeds without a score and still reaches the host. The missing score
    // shows only in the context nested in its reply.
    EXPECT_EQ (oneLine (call ("getScoreContext")), R"({"success": false, "error": "No score is open in Sibelius."})");
    EXPECT_EQ (oneLine (call ("undo")), R"({"success": true, "context": {"success": false, "error": "No score is open in Sibelius."}})");
    ASSERT_EQ (session.getRecord().executed.size(), 1u);
    EXPECT_EQ (session.getRecord().executed[0], "undo");
}

TEST_F (CorventPlugin, ContextRecordOfARenumberedScoreWithAGrandStaffAndOssias)
{
    score().title = "Etude";
    // Nine bars, the first a short one of 768 units against 1024 for the others. A quarter note
    // takes 256 units, so these are three and four quarters.
    score().setBarLengths ({ 768, 1024, 1024, 1024, 1024, 1024, 1024, 1024, 1024 });
    // Index 2 is the third bar. Only its printed number changes: the bars after it still print as
    // 4, 5 and so on, which is why printedBars reads "2", "2a", "4".
    score().systemStaff->bars[2]->externalNumber = "2a";
    addStaff ("Flute");
    // An ossia is made here from a small staff that starts with the hidden instrument. The change
    // to a flute at index 4 shows it from bar 5, and the change back at index 8 hides it from bar
    // 9, so the expected range is 5 to 8.
    auto& ossia = addStaff ("Flute");
    ossia.small = true;
    ossia.initialStyleId = "instrument.other.none.hidden";
    auto& shown = ossia.bars[4]->addObject ("InstrumentChange", 0);
    shown.styleId = "instrument.wind.flute";
    auto& hiddenAgain = ossia.bars[8]->addObject ("InstrumentChange", 0);
    hiddenAgain.styleId = "instrument.other.none.hidden";
    ossia.numStavesInSameInstrument = 1;
    // The count on an instrument's top staff ties the staves below to it. With 2 here, staff 2
    // reports staff 1 as its top, and the 3 given to the first Piano staff does the same for
    // staves 4 and 5, whose own count stays at 1.
    score().staves[0]->numStavesInSameInstrument = 2;
    auto& never = addStaff ("Piano", 3);
    never.initialStyleId = "instrument.keyboard.piano";
    addStaff ("Piano");
    // This staff is hidden from the start and has no instrument change, so it still counts as an
    // ossia, but its range stays 0 to 0.
    auto& pianoOssia = addStaff ("Piano");
    pianoOssia.small = true;
    pianoOssia.initialStyleId = "instrument.other.none.hidden";
    // The part holds staves 3 and 4 only, yet staff 5 is expected to report hasPart as well, since
    // it belongs to the same Piano.
    score().addPart ("Piano", { 3, 4 });
    score().barlineGroups.push_back (std::make_shared<manuscript::FakeStaffGroup>());
    score().barlineGroups.back()->topStaveNum = 3;
    score().barlineGroups.back()->bottomStaveNum = 4;
    auto brace = std::make_shared<manuscript::FakeStaffGroup>();
    brace->topStaveNum = 3;
    brace->bottomStaveNum = 4;
    // The bracket type is a host constant that the reply must turn into the word "brace". The
    // barline group above covers the same staves but is reported in a list of its own, without a
    // kind.
    brace->bracketType = constant ("BracketBrace");
    score().brackets.push_back (brace);

    const auto context = call ("getScoreContext");
    EXPECT_EQ (oneLine (context["printedBars"]), R"(["1", "2", "2a", "4", "5", "6", "7", "8", "9"])");
    EXPECT_EQ ((int) context["barCount"], 9);
    EXPECT_EQ ((int) context["barLengths"][0], 768);
    EXPECT_EQ (context["title"].toString(), "Etude");
    EXPECT_EQ (oneLine (context["staffList"]),
               R"([{"staffNum": 1, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Flu.", "hasPart": false, "kind": "normal", "ossiaFromBar": 0, "ossiaToBar": 0}, )"
               R"({"staffNum": 2, "instrumentTopStaffNum": 1, "fullInstrumentName": "Flute", "shortInstrumentName": "Flu.", "hasPart": false, "kind": "ossia", "ossiaFromBar": 5, "ossiaToBar": 8}, )"
               R"({"staffNum": 3, "instrumentTopStaffNum": 3, "fullInstrumentName": "Piano", "shortInstrumentName": "Pia.", "hasPart": true, "kind": "normal", "ossiaFromBar": 0, "ossiaToBar": 0}, )"
               R"({"staffNum": 4, "instrumentTopStaffNum": 3, "fullInstrumentName": "Piano", "shortInstrumentName": "Pia.", "hasPart": true, "kind": "normal", "ossiaFromBar": 0, "ossiaToBar": 0}, )"
               R"({"staffNum": 5, "instrumentTopStaffNum": 3, "fullInstrumentName": "Piano", "shortInstrumentName": "Pia.", "hasPart": true, "kind": "ossia", "ossiaFromBar": 0, "ossiaToBar": 0}])");
    EXPECT_EQ (oneLine (context["barlineGroups"]), R"([{"fromStaffNum": 3, "toStaffNum": 4}])");
    EXPECT_EQ (oneLine (context["brackets"]), R"([{"kind": "brace", "fromStaffNum": 3, "toStaffNum": 4}])");
    EXPECT_EQ (oneLine (context["EngravingRules"]), R"({"SpacesBetweenStaves": 9.0, "SpacesBetweenSystems": 13.0})");

    // Joining the names in their stored order checks the full set of fields and their sequence in
    // one comparison, so a field added to the context must be added here as well.
    const auto& keys = context.getDynamicObject()->getProperties();
    juce::StringArray names;
    for (const auto& k : keys)
        names.add (k.name.toString());
    EXPECT_EQ (names.joinIntoString (","), "success,title,barCount,printedBars,barLengths,staffList,objectCount,noteCount,barlineGroups,brackets,selection,DocumentSetup,EngravingRules");
}

TEST_F (CorventPlugin, TheThreeSelectionForms)
{
    addStaff ("Oboe");
    addStaff ("Clarinet");
    score().setBarLengths ({ 1024, 1024, 1024 });
    // With nothing selected the record holds isPassage alone, without hasObjects or a count.
    EXPECT_EQ (oneLine (call ("getScoreContext")["selection"]), R"({"isPassage": false})");

    // The arguments are first bar, last bar, top staff and bottom staff. The reply spells the
    // staves out as a list, here 1 and 2.
    score().selection->selectPassage (2, 3, 1, 2);
    EXPECT_EQ (oneLine (call ("getScoreContext")["selection"]), R"({"isPassage": true, "firstBar": 2, "lastBar": 3, "staffNums": [1, 2]})");

    // Bar 2 of staff 2 gets two notes and a rest. All three count as objects, and the anchor is
    // the earliest of them, at position 256. The selection takes shared pointers, hence
    // shared_from_this on the references that addNoteRest returns.
    auto& bar = *score().staves[1]->bars[1];
    auto first = bar.addNoteRest (256, 256, { 60 }).shared_from_this();
    auto second = bar.addNoteRest (512, 256, { 62 }).shared_from_this();
    auto third = bar.addNoteRest (768, 256, {}).shared_from_this();
    score().selection->selectNoteRests ({ first, second, third });
    EXPECT_EQ (oneLine (call ("getScoreContext")["selection"]),
               R"({"isPassage": false, "hasObjects": true, "objectCount": 3, "anchorBar": 2, "anchorPos": 256, "anchorStaffNum": 2})");
}

TEST_F (CorventPlugin, DocumentSetupInMillimetresWithTitleTexts)
{
    auto& setup = *score().documentSetup;
    setup.units = constant ("DocumentSetupUnitsInches"); // the plug-in switches to millimetres first
    setup.pageSize = constant ("PageSizeLetter");
    setup.orientation = constant ("OrientationLandscape");
    setup.marginType = constant ("PageMarginsMirrored");
    setup.pageLeftMargin = 20.0;
    setup.pageRightMargin = 10.0;
    score().staffHeight = 6.0;
    // Title page texts hang on the first bar of the system staff, and the blank page before that
    // bar is what makes them count as a title page.
    auto& first = *score().systemStaff->bars[0];
    first.numBlankPagesBefore = 1;
    // Ninety letters check the cut to 80 in the reply. The dx of 48 comes back as 1.5, which is 48
    // / 32, and the font size of 24 as 3.
    auto& title = first.addText (0, juce::String::repeatedString ("T", 90), "text.blankpage.title");
    title.initialFontSize = 24;
    title.dx = 48;
    // A hidden text is still listed, with its flag set. It has no font size of its own here, so
    // its record leaves the fontSize field out.
    first.addText (0, "For Ada", "text.blankpage.dedication").hidden = true;
    // This text sits in the same bar, but its style is not one of the blank page styles, so it
    // must not appear in the list.
    first.addText (0, "not a title", "text.staff.expression");

    const auto setupRecord = call ("getScoreContext")["DocumentSetup"];
    // Reading the context leaves the score's units at millimetres, so they are not put back to
    // inches afterwards.
    EXPECT_EQ (setup.units, constant ("DocumentSetupUnitsmm"));
    EXPECT_EQ (setupRecord["PageSize"].toString(), "Letter");
    EXPECT_EQ (setupRecord["Orientation"].toString(), "landscape");
    EXPECT_EQ (setupRecord["MarginType"].toString(), "mirrored");
    EXPECT_EQ ((double) setupRecord["PageWidth"], 210.0);
    // Mirrored margins keep 20 left and 10 right on a left page and swap the two on a right page.
    EXPECT_EQ (oneLine (setupRecord["LeftPage"]), R"({"Left": 20.0, "Right": 10.0})");
    EXPECT_EQ (oneLine (setupRecord["RightPage"]), R"({"Left": 10.0, "Right": 20.0})");
    EXPECT_TRUE ((bool) setupRecord["HasTitlePage"]);
    EXPECT_EQ (oneLine (setupRecord["TitlePageTexts"]),
               R"([{"role": "title", "text": ")" + juce::String::repeatedString ("T", 80) + R"(", "hidden": false, "font": "Times New Roman", "dx": 1.5, "dy": 0.0, "fontSize": 3}, )"
               R"({"role": "dedication", "text": "For Ada", "hidden": true, "font": "Times New Roman", "dx": 0.0, "dy": 0.0}])");

    // The texts are still in the bar. Without a blank page before it they are no longer title page
    // texts, and the list is empty rather than missing.
    first.numBlankPagesBefore = 0;
    EXPECT_EQ (oneLine (call ("getScoreContext")["DocumentSetup"]["TitlePageTexts"]), "[]");
}

// The command list and the reads, on a score of eight bars (the third
// printed "2a") over two pages each of two systems of two bars, with a
// flute and an oboe.
namespace
{
// Builds on the base fixture, whose constructor has already loaded the plug-ins, and adds helpers
// that take a command from JSON text to a one-line outcome.
struct CorventCommands : CorventPlugin
{
    CorventCommands()
    {
        // The outer list holds pages, the inner ones the bars of each system. Page 1 therefore
        // ends after bar 4 and page 2 starts at bar 5, which the goTo test relies on.
        score().setPages ({ { 2, 2 }, { 2, 2 } });
        score().systemStaff->bars[2]->externalNumber = "2a";
        addStaff ("Flute");
        addStaff ("Oboe");
    }

    // Wraps a single command in a list. Naming the array type selects the overload below; passing
    // the bare var on would call this one again.
    juce::var run (const juce::var& command) { return run (juce::Array<juce::var> { command }); }

    // The reply holds "results", with one record for each command in order, and "context", the
    // score as it stands after the list has run. The var takes shared ownership of the new object,
    // so nothing needs deleting.
    juce::var run (const juce::Array<juce::var>& commands)
    {
        auto* arg = new juce::DynamicObject();
        arg->setProperty ("commands", commands);
        return call ("executeCommands", juce::var (arg));
    }

    // JUCE's parse gives a void var for malformed text instead of reporting an error, so a typing
    // slip in a command shows up later, as an unexpected reply.
    static juce::var json (const char* text) { return juce::JSON::parse (juce::String (text)); }

    // "ok: summary" or "failed: error" of one result record.
    static juce::String outcome (const juce::var& result)
    {
        return (bool) result["success"] ? "ok: " + result["summary"].toString() : "failed: " + result["error"].toString();
    }

    // Looks at the first result only and drops the context. Tests that need the selection after
    // the command call run directly or read the fake score.
    juce::String runOne (const char* command) { return outcome (run (json (command))["results"][0]); }
};
} // namespace

TEST_F (CorventCommands, WithoutAScoreEveryListFailsOnceAndAnswersTheEmptyContext)
{
    session.setScore (nullptr);
    // The list is refused as a whole: a single record typed executeCommands stands in for the
    // results, and not even undo reaches the host. This differs from the direct undo method, which
    // executes without a score.
    EXPECT_EQ (oneLine (run (json (R"({"type": "undo"})"))),
               R"({"results": [{"type": "executeCommands", "success": false, "error": "No score is open in Sibelius.", "summary": ""}], )"
               R"("context": {"success": false, "error": "No score is open in Sibelius."}})");
    EXPECT_TRUE (session.getRecord().executed.empty());
}

TEST_F (CorventCommands, PassagesTakeTheirDefaultsAndFailuresLeaveTheSelection)
{
    // A missing toBar falls back to fromBar and a missing bottomStaff to topStaff, giving bars 3
    // to 3 on staff 2. The summary shows the printed number "2a", while the context keeps the
    // counted number 3.
    const auto first = run (json (R"({"type": "selectPassage", "fromBar": 3, "topStaff": 2})"));
    EXPECT_EQ (outcome (first["results"][0]), "ok: Selected bars 2a-2a.");
    EXPECT_EQ (oneLine (first["context"]["selection"]), R"({"isPassage": true, "firstBar": 3, "lastBar": 3, "staffNums": [2]})");

    // One list of five bad commands shows that a failure does not stop those after it: each gets
    // its own record. Range errors quote counted bar numbers, and a command without a type fails
    // with an empty name at the end of the message.
    const auto failed = run (juce::Array<juce::var> { json (R"({"type": "selectPassage", "fromBar": 1, "toBar": 12})"),
                                                      json (R"({"type": "selectPassage", "fromBar": 1, "topStaff": 1, "bottomStaff": 3})"),
                                                      json (R"({"type": "selectPassage", "fromBar": 0, "system": true})"),
                                                      json (R"({"type": "paint", "fromBar": 1})"),
                                                      json (R"({"fromBar": 1})") });
    const juce::StringArray expected { "failed: Bars 1-12 are out of range (score has 8 bars).", "failed: Staves 1-3 do not exist.",
                                       "failed: Bars 0-0 are out of range (score has 8 bars).", "failed: Unknown command type: paint",
                                       "failed: Unknown command type: " };
    ASSERT_EQ (failed["results"].size(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_EQ (outcome (failed["results"][i]), expected[i]);
    EXPECT_EQ (failed["results"][3]["type"].toString(), "paint");
    // The selection made before the failing list must still be there unchanged, so each range
    // check has to come before the old selection is cleared.
    EXPECT_EQ (oneLine (failed["context"]["selection"]), oneLine (first["context"]["selection"]));

    // A system passage needs no staves in the command. It covers the whole score, so the bottom
    // staff becomes 2, the last one.
    EXPECT_EQ (runOne (R"({"type": "selectPassage", "fromBar": 2, "toBar": 4, "system": true})"), "ok: Selected bars 2-4 (all staves).");
    EXPECT_TRUE (score().selection->isSystemPassage);
    EXPECT_EQ (score().selection->bottomStaff, 2);
}

TEST_F (CorventCommands, SelectObjectsByKindAndNamesTheStavesFound)
{
    // A text added without a style gets the expression style, which counts as "dynamics". The
    // technique text below counts as "text", and the note and the rest belong to neither kind.
    score().staves[0]->bars[0]->addText (0, "mf");
    score().staves[0]->bars[1]->addText (256, "dolce", "text.staff.technique");
    score().staves[1]->bars[1]->addText (0, "p");
    score().staves[1]->bars[5]->addText (0, "f");
    score().staves[0]->bars[1]->addNoteRest (0, 256);
    score().staves[0]->bars[1]->addNoteRest (256, 256, { 60 });

    struct Case
    {
        const char* command;
        const char* outcome;
    };
    // Staff 9 does not exist and is passed over without an error, and a missing fromBar starts at
    // bar 1, so the first case finds "mf" alone. The second finds all four texts: "mf", "dolce",
    // "p" and "f".
    const Case first[] = {
        { R"({"type": "selectObjects", "staffNums": [1, 9], "toBar": 4, "kinds": ["dynamics"]})", "ok: Selected 1 object(s) on 1 staff (Flute) in bars 1-4." },
        { R"({"type": "selectObjects", "staffNums": [1, 2], "fromBar": 1, "toBar": 8, "kinds": ["dynamics", "text"]})",
          "ok: Selected 4 object(s) on 2 staves (Flute, Oboe) in bars 1-8." }
    };
    for (const auto& c : first)
        EXPECT_EQ (runOne (c.command), c.outcome) << c.command;
    EXPECT_TRUE (score().staves[1]->bars[5]->texts[0]->selected);

    // Each selection starts from nothing: the text of the last is selected no more.
    const Case then[] = {
        { R"({"type": "selectObjects", "staffNums": [1], "fromBar": 1, "toBar": 8, "kinds": ["slurs"]})", "ok: Selected 0 object(s) in bars 1-8." },
        { R"({"type": "selectObjects", "staffNums": [1], "fromBar": 9, "kinds": ["all"]})", "failed: Bars 9-9 are out of range (score has 8 bars)." }
    };
    // Finding nothing is still a success, with a count of 0 and no staff names in the summary,
    // whereas a range beyond the last bar is a failure.
    for (const auto& c : then)
        EXPECT_EQ (runOne (c.command), c.outcome) << c.command;
    EXPECT_FALSE (score().staves[1]->bars[5]->texts[0]->selected);

    // A new selection replaces the last; "rests" takes the rest alone.
    EXPECT_EQ (runOne (R"({"type": "selectObjects", "staffNums": [2, 1], "fromBar": 2, "kinds": ["rests"]})"), "ok: Selected 1 object(s) on 1 staff (Flute) in bars 2-2.");
    // Bar 2 of the flute holds a rest at 0 and a note at 256. Only the entry without notes is
    // taken, and the oboe, listed first but without rests there, is not named. The selection keeps
    // weak pointers, hence the lock.
    ASSERT_EQ (score().selection->noteRests.size(), 1u);
    EXPECT_TRUE (score().selection->noteRests[0].lock()->notes.empty());
}

TEST_F (CorventCommands, HostCommandsUndoAndPlayback)
{
    struct Case
    {
        const char* command;
        const char* outcome;
    };
    // The cases share one score and run in order, so the checks after the loop see the sum of
    // them. Commands lacking their name fail, and the failed start at bar 9 comes before the one
    // at bar 3 that decides the final position.
    for (const auto& c : std::initializer_list<Case> {
             { R"({"type": "undo"})", "ok: Undid the last change." },
             { R"({"type": "runSibeliusCommand"})", "failed: No command given." },
             { R"({"type": "runSibeliusCommand", "commandId": "zoom_in"})", "ok: Ran the Sibelius command zoom_in." },
             { R"({"type": "runPlugin"})", "failed: No plug-in name given." },
             { R"({"type": "playback", "action": "pause"})", "ok: Playing." },
             { R"({"type": "playback", "fromBar": 9})", "failed: Bar 9 is out of range (score has 8 bars)." },
             { R"({"type": "playback", "fromBar": 3})", "ok: Playing from bar 2a." } })
        EXPECT_EQ (runOne (c.command), c.outcome) << c.command;
    // Only undo and zoom_in go through the host's command list. Playback acts on the score's own
    // playback object, whose bar is the counted 3 although the summary says "2a".
    EXPECT_EQ (session.getRecord().executed, (std::vector<juce::String> { "undo", "zoom_in" }));
    EXPECT_TRUE (score().playback.playing);
    EXPECT_EQ (score().playback.bar, 3);

    // Moving to the end also stops the playback begun above, and puts the line at the last bar, 8.
    EXPECT_EQ (runOne (R"({"type": "playback", "action": "goToEnd"})"), "ok: Moved the playback line to the end.");
    EXPECT_FALSE (score().playback.playing);
    EXPECT_EQ (score().playback.bar, 8);
    EXPECT_EQ (runOne (R"({"type": "playback", "action": "goToStart"})"), "ok: Moved the playback line to the start.");
    EXPECT_EQ (score().playback.bar, 1);
    EXPECT_EQ (runOne (R"({"type": "playback", "action": "stop"})"), "ok: Stopped playback.");
}

TEST_F (CorventCommands, GoToAPageOrABar)
{
    EXPECT_EQ (runOne (R"({"type": "goTo", "page": 99})"), "failed: Page 99 does not exist (the score has 2 pages).");
    EXPECT_EQ (runOne (R"({"type": "goTo", "bar": 9})"), "failed: Bar 9 is out of range (score has 8 bars).");
    // Both range checks come before any move, so a refused goTo must leave nothing in the record.
    EXPECT_TRUE (session.getRecord().executed.empty());
    // When both are given, the page wins over the bar. Page 2 starts at bar 5, which is selected
    // across all staves, and then the host command goto_selection_start brings the view there.
    EXPECT_EQ (runOne (R"({"type": "goTo", "page": 2, "bar": 1})"), "ok: Went to page 2 (bar 5).");
    EXPECT_EQ (score().selection->firstBarNumber, 5);
    EXPECT_TRUE (score().selection->isSystemPassage);
    EXPECT_EQ (runOne (R"({"type": "goTo", "bar": 3})"), "ok: Went to bar 2a.");
    EXPECT_EQ (session.getRecord().executed, (std::vector<juce::String> { "goto_selection_start", "goto_selection_start" }));
}

TEST_F (CorventCommands, PartsShownByTheirStavesAndClosed)
{
    EXPECT_EQ (runOne (R"({"type": "closeParts"})"), "ok: Closed 0 part tab(s).");
    EXPECT_EQ (runOne (R"({"type": "showPart", "staffNum": 1, "name": "Flute"})"), "failed: There is no part for Flute yet; ask me to create parts first.");
    // Winds is added first and also holds staff 1, so a request for the flute must not simply take
    // the first part containing that staff.
    score().addPart ("Winds", { 1, 2 });
    score().addPart ("Flute", { 1 });
    score().addPart ("Oboe", { 2 });
    score().refusedParts.add ("Oboe");
    // Clearing the list makes the comparison after the loop cover just the parts that the showPart
    // commands bring up.
    score().shownParts.clear();

    struct Case
    {
        const char* command;
        const char* outcome;
    };
    // The winds are found although the staves come in the order 2, 1 and the name is in lower
    // case, and the summary repeats the name as it was given. A command with no staff at all
    // returns to the full score.
    for (const auto& c : std::initializer_list<Case> {
             { R"({"type": "showPart", "staffNum": 1, "name": "Flute"})", "ok: Showing the Flute part." },
             { R"({"type": "showPart", "staffNums": [2, 1], "name": "winds"})", "ok: Showing the winds part." },
             { R"({"type": "showPart", "staffNum": 3, "staffNums": [2, 3]})", "failed: Staff 3 does not exist." },
             { R"({"type": "showPart", "staffNum": 2, "name": "Oboe"})", "failed: Sibelius could not show the Oboe part." },
             { R"({"type": "showPart"})", "ok: Showing the full score." } })
        EXPECT_EQ (runOne (c.command), c.outcome) << c.command;
    // The missing staff and the refused Oboe part leave no entry, so three of the five commands
    // show up here, under the parts' own names.
    EXPECT_EQ (score().shownParts, (juce::StringArray { "Flute", "Winds", "Full Score" }));

    score().shownParts.clear();
    // Each part is shown and then closed with close_tab, and the full score comes back last. Oboe
    // still refuses to be shown, so it is neither closed nor counted, which gives 2 out of three
    // parts.
    EXPECT_EQ (runOne (R"({"type": "closeParts"})"), "ok: Closed 2 part tab(s).");
    EXPECT_EQ (score().shownParts, (juce::StringArray { "Winds", "Flute", "Full Score" }));
    EXPECT_EQ (session.getRecord().executed, (std::vector<juce::String> { "close_tab", "close_tab" }));
    EXPECT_TRUE (score().currentPart->isFullScore);
}

TEST_F (CorventCommands, ReadsCheckTheScoreBarsAndTool)
{
    // Reads answer an error record of their own rather than a results list. The order of the last
    // check matters, because removing the score makes every later read of the score fail.
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "getNotes", "fromBar": 2, "toBar": 9})"))),
               R"({"success": false, "error": "Bars 2-9 are out of range (score has 8 bars)."})");
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "getChords"})"))), R"({"success": false, "error": "Unknown read tool: getChords"})");
    session.setScore (nullptr);
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "getSignatures"})"))), R"({"success": false, "error": "No score is open in Sibelius."})");
}

TEST_F (CorventCommands, NotesAreLinesUpToTheLimitOfTheWholeReply)
{
    // Bar 2 of the flute gets a chord of two notes and four rests, at 128, 256, 384 and 512, so
    // that there are more lines than the limit used below.
    auto& bar = *score().staves[0]->bars[1];
    bar.addNoteRest (0, 256, { 60, 64 });
    for (int i = 1; i < 5; ++i)
        bar.addNoteRest (i * 128, 128);
    score().staves[1]->bars[1]->addNoteRest (0, 512, { 62 });

    // Staves come back in the order asked for, and the missing staff 9 has an empty list instead
    // of an error. A line reads bar, position, duration, voice and then the notes, each a pitch
    // and a second number that goes 35, 36, 37 for pitches 60, 62, 64.
    const auto all = call ("readScore", json (R"({"tool": "getNotes", "fromBar": 2, "staffNums": [9, 2]})"));
    EXPECT_EQ (oneLine (all), R"({"success": true, "staves": [{"staffNum": 9, "notes": []}, {"staffNum": 2, "notes": ["2,0,512,1,62:36"]}], "truncated": false})");

    // The limit counts lines, so the chord uses one of the three and two rests use the others.
    // Nothing is left for staff 2, which still appears with an empty list. A rest ends in a comma
    // because its notes field is empty.
    const auto cut = call ("readScore", json (R"({"tool": "getNotes", "fromBar": 1, "toBar": 2, "staffNums": [1, 2], "maxNotes": 3})"));
    EXPECT_EQ (oneLine (cut["staves"]), R"([{"staffNum": 1, "notes": ["2,0,256,1,60:35 64:37", "2,128,128,1,", "2,256,128,1,"]}, {"staffNum": 2, "notes": []}])");
    EXPECT_TRUE ((bool) cut["truncated"]);
}

TEST_F (CorventCommands, SignaturesRowAtTheFirstBarAndAtEachChange)
{
    const auto plain = call ("readScore", json (R"({"tool": "getSignatures", "fromBar": 1, "toBar": 4})"));
    // The x delimiter is needed because the key text contains a closing bracket followed by a
    // quote, which would end a plain raw string early.
    EXPECT_EQ (oneLine (plain), R"x({"success": true, "changes": [{"bar": 1, "key": "C major (major, 0 sharps; negative = flats)", "time": "4/4", "length": 1024}], "tempo": []})x");

    // Index 4 is bar 5, and false makes the key minor, so E comes back with one sharp. The time
    // signature call counts bars from 1 and changes bar 7 to 3/4.
    score().systemStaff->bars[4]->keySignatures.push_back (std::make_shared<manuscript::FakeKeySignature> ("E", false));
    score().setTimeSignature (7, 3, 4);
    // Indices 6 and 7 are bars 7 and 8, which get 768 units, three quarters of 256, to agree with
    // 3/4.
    for (const auto bar : { 6, 7 })
        score().systemStaff->bars[(size_t) bar]->length = 768;
    // The first row states what is in force at bar 4, though nothing changes there. Bar 5 gets a
    // row for the key and bar 7 for the time, while bars 6 and 8 repeat their predecessors and get
    // none.
    const auto changed = call ("readScore", json (R"({"tool": "getSignatures", "fromBar": 4, "toBar": 8})"));
    EXPECT_EQ (oneLine (changed["changes"]),
               R"x([{"bar": 4, "key": "C major (major, 0 sharps; negative = flats)", "time": "4/4", "length": 1024}, )x"
               R"x({"bar": 5, "key": "E minor (minor, 1 sharps; negative = flats)", "time": "4/4", "length": 1024}, )x"
               R"x({"bar": 7, "key": "E minor (minor, 1 sharps; negative = flats)", "time": "3/4", "length": 768}])x");
}

TEST_F (CorventCommands, TextObjectsOfTheSystemStaffFirstThenTheListedStaves)
{
    score().staves[1]->bars[0]->addText (0, "p");
    score().systemStaff->bars[1]->addText (0, "Allegro", "text.system.tempo");
    score().staves[0]->bars[0]->addText (512, "dolce", "text.staff.technique");

    // The system staff is read without being asked for and appears as staff 0. Staves 2 and 1
    // follow in the order given, and staff 5, which does not exist, adds nothing. A text has no
    // end, so its end fields are 0.
    const auto items = call ("readScore", json (R"({"tool": "getTextObjects", "toBar": 2, "staffNums": [2, 1, 5]})"));
    EXPECT_EQ (oneLine (items),
               R"({"success": true, "items": [{"staffNum": 0, "bar": 2, "pos": 0, "kind": "text", "style": "text.system.tempo", "text": "Allegro", "endBar": 0, "endPos": 0}, )"
               R"({"staffNum": 2, "bar": 1, "pos": 0, "kind": "text", "style": "text.staff.expression", "text": "p", "endBar": 0, "endPos": 0}, )"
               R"({"staffNum": 1, "bar": 1, "pos": 512, "kind": "text", "style": "text.staff.technique", "text": "dolce", "endBar": 0, "endPos": 0}], "truncated": false})");
    const auto cut = call ("readScore", json (R"({"tool": "getTextObjects", "toBar": 2, "staffNums": [2, 1], "maxItems": 1})"));
    EXPECT_EQ (cut["items"].size(), 1);
    EXPECT_TRUE ((bool) cut["truncated"]);
}

TEST_F (CorventCommands, PluginsAndHouseStylesListedWithoutAScoreAndRunByAnyOfTheirNames)
{
    // Each plug-in is a menu name and a file name. The listed id is the file name without ".plg".
    session.getHost().installedPlugins = { { "Tidy Up Rests", "TidyRests.plg" }, { "Add Fingering", "Fingering.plg" } };
    session.getHost().houseStyles = { "Standard", "Jazz" };
    // A small plug-in whose Run leaves the word "tidied" in the record, so that each actual run
    // can be counted.
    ASSERT_TRUE (session.load ("TidyRests", "{\n\tRun \"(arg) {\n\tSibelius.Execute('tidied');\n}\"\n}").empty());

    // The score is kept here and put back below, because the two lists work without one but
    // executeCommands refuses to run anything when no score is open.
    const auto withScore = session.getScore();
    session.setScore (nullptr);
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "listPlugins"})"))),
               R"({"success": true, "plugins": [{"name": "Tidy Up Rests", "id": "TidyRests"}, {"name": "Add Fingering", "id": "Fingering"}]})");
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "listHouseStyles"})"))), R"({"success": true, "houseStyles": [{"name": "Standard"}, {"name": "Jazz"}]})");
    session.setScore (withScore);

    struct Case
    {
        const char* command;
        const char* outcome;
    };
    // The id, the menu name and the file name all lead to the same plug-in, and the summary gives
    // the id each time. The beginning of a name is not enough, so "Tidy" fails and adds no run.
    for (const auto& c : std::initializer_list<Case> {
             { R"({"type": "runPlugin", "pluginName": "TidyRests"})", "ok: Ran the plug-in TidyRests." },
             { R"({"type": "runPlugin", "pluginName": "Tidy Up Rests"})", "ok: Ran the plug-in TidyRests." },
             { R"({"type": "runPlugin", "pluginName": "TidyRests.plg"})", "ok: Ran the plug-in TidyRests." },
             { R"({"type": "runPlugin", "pluginName": "Tidy"})",
               "failed: Plug-in 'Tidy' is not installed. Call listPlugins and use an id or menu name from that list." } })
        EXPECT_EQ (runOne (c.command), c.outcome) << c.command;
    EXPECT_EQ (session.getRecord().executed, (std::vector<juce::String> { "tidied", "tidied", "tidied" }));
}

TEST_F (CorventCommands, TempoMarksRehearsalMarksAndLinesAreFoundByTheirKinds)
{
    auto& system = *score().systemStaff;
    // Two system texts at the same place differ in style alone, so "tempo" has to pick Allegro and
    // leave the title out.
    system.bars[0]->addText (0, "Allegro", "text.system.tempo");
    system.bars[0]->addText (0, "Sonata", "text.system.page_aligned.title");
    system.bars[1]->addObject ("RehearsalMark", 0).text = "A";
    auto& hairpin = score().staves[0]->bars[0]->addLine ("line.staff.hairpin.crescendo", 256, 768);
    auto& slur = score().staves[1]->bars[1]->addLine ("line.staff.slur.down", 0, 512);
    score().staves[0]->bars[0]->addObject ("SymbolItem", 512);

    struct Case
    {
        const char* kinds;
        const char* outcome;
    };
    // The order matters: "lines" comes last and each selection replaces the one before. "all"
    // takes five of the six objects set up above, and the system staff is named in the summary
    // apart from the counted staves.
    for (const auto& c : std::initializer_list<Case> {
             { R"(["tempo"])", "ok: Selected 1 object(s) on the system staff in bars 1-4." },
             { R"(["rehearsalMarks"])", "ok: Selected 1 object(s) on the system staff in bars 1-4." },
             { R"(["hairpins"])", "ok: Selected 1 object(s) on 1 staff (Flute) in bars 1-4." },
             { R"(["slurs"])", "ok: Selected 1 object(s) on 1 staff (Oboe) in bars 1-4." },
             { R"(["all"])", "ok: Selected 5 object(s) on 2 staves (Flute, Oboe) and the system staff in bars 1-4." },
             { R"(["lines"])", "ok: Selected 2 object(s) on 2 staves (Flute, Oboe) in bars 1-4." } })
        EXPECT_EQ (runOne ((juce::String (R"({"type": "selectObjects", "staffNums": [1, 2], "toBar": 4, "kinds": )") + c.kinds + "}").toRawUTF8()), c.outcome)
            << c.kinds;
    // These flags come from the final "lines" case, which gathers the hairpin and the slur
    // together.
    EXPECT_TRUE (hairpin.selected);
    EXPECT_TRUE (slur.selected);

    // The text read lists the marks and lines with their own fields.
    const auto items = call ("readScore", json (R"({"tool": "getTextObjects", "toBar": 2, "staffNums": [1, 2]})"))["items"];
    // Three system objects come first, then the hairpin and the slur. The symbol is not a text,
    // mark or line and is left out. Checking the size first keeps the indices below within the
    // list.
    ASSERT_EQ (items.size(), 5);
    EXPECT_EQ (oneLine (items[2]), R"({"staffNum": 0, "bar": 2, "pos": 0, "kind": "rehearsalMark", "style": "", "text": "A", "endBar": 0, "endPos": 0})");
    EXPECT_EQ (oneLine (items[4]), R"({"staffNum": 2, "bar": 2, "pos": 0, "kind": "line", "style": "line.staff.slur.down", "text": "", "endBar": 2, "endPos": 512})");
}

TEST_F (CorventCommands, TheDeveloperReadDumpsTheSelectedObjectsUpToItsLimit)
{
    auto& bar = *score().staves[1]->bars[1];
    bar.addGraphic (0).dx = 12.5;
    bar.addGraphic (256);
    score().staves[1]->bars[2]->addGraphic (512);
    score().staves[0]->bars[1]->addGraphic (0); // outside the passage
    // The passage covers bars 2 to 3 of staff 2 and so three graphics. With a limit of two,
    // objectCount still gives 3 while the list stops after bar 2 and truncated is true.
    score().selection->selectPassage (2, 3, 2, 2);
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "dev_getSelectedObjects", "maxItems": 2})"))),
               R"({"success": true, "isPassage": true, "objectCount": 3, "objects": [)"
               R"({"Type": "Graphic", "bar": 2, "pos": 0, "staffNum": 2, "VoiceNumber": 1, "Hidden": false, "Dx": 12.5, "Dy": 0.0}, )"
               R"({"Type": "Graphic", "bar": 2, "pos": 256, "staffNum": 2, "VoiceNumber": 1, "Hidden": false, "Dx": 0.0, "Dy": 0.0}], )"
               R"("truncated": true, "firstBar": 2, "lastBar": 3, "staffNums": [2], "isSystemPassage": false})");

    // The braces fill the duration's place, as the second argument does elsewhere, so this is a
    // rest of duration 0 without notes. It is the only note rest in the bar, which is why index 0
    // finds it below.
    auto& rest = bar.addNoteRest (768, {});
    rest.voice = 2;
    rest.hidden = true;
    score().selection->selectNoteRests ({ bar.noteRests[0] });
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "dev_getSelectedObjects"})"))),
               R"({"success": true, "isPassage": false, "objectCount": 1, "objects": [)"
               R"({"Type": "NoteRest", "bar": 2, "pos": 768, "staffNum": 2, "VoiceNumber": 2, "Hidden": true, "Dx": 0, "Dy": 0, )"
               R"("Duration": 0, "NoteCount": 0, "notes": []}], "truncated": false})");
}

TEST_F (CorventCommands, TheDeveloperReadAddsTheFieldsOfEachKindOfObject)
{
    auto& bar = *score().staves[0]->bars[1];
    auto& chord = bar.addNoteRest (0, 128, { 60, 64 });
    // The tupletUnit field is expected because a tuplet is attached here. The plain rest in the
    // test above has no such field in its record.
    chord.tuplet = std::make_shared<manuscript::FakeTuplet>();
    chord.tuplet->unit = 128;
    chord.notes[1]->tied = true;
    bar.addText (256, "dolce", "text.staff.expression").selected = true;
    // The line starts at 512 and lasts 768, so it ends at 1280. Bar 2 is 1024 long, which leaves
    // 256 in bar 3: the expected end.
    auto& hairpin = bar.addLine ("line.staff.hairpin.crescendo", 512, 768);
    hairpin.selected = true;
    bar.addObject ("SymbolItem", 768).selected = true; // a kind with only the shared fields
    // The chord is selected through the selection, the other three by their own flags. The read
    // has to gather both to reach four objects.
    score().selection->selectNoteRests ({ bar.noteRests[0] });

    const auto objects = call ("readScore", json (R"({"tool": "dev_getSelectedObjects"})"))["objects"];
    ASSERT_EQ (objects.size(), 4);
    const char* const expected[] = {
        R"({"Type": "NoteRest", "bar": 2, "pos": 0, "staffNum": 1, "VoiceNumber": 1, "Hidden": false, "Dx": 0, "Dy": 0, "Duration": 128, "NoteCount": 2, )"
        R"("notes": [{"Pitch": 60, "Name": "C", "Tied": false}, {"Pitch": 64, "Name": "E", "Tied": true}], "tupletUnit": 128})",
        R"({"Type": "Text", "bar": 2, "pos": 256, "staffNum": 1, "VoiceNumber": 1, "Hidden": false, "Dx": 0, "Dy": 0, "StyleId": "text.staff.expression", "Text": "dolce"})",
        R"({"Type": "CrescendoLine", "bar": 2, "pos": 512, "staffNum": 1, "VoiceNumber": 1, "Hidden": false, "Dx": 0, "Dy": 0, )"
        R"("StyleId": "line.staff.hairpin.crescendo", "EndBarNumber": 3, "EndPosition": 256})",
        R"({"Type": "SymbolItem", "bar": 2, "pos": 768, "staffNum": 1, "VoiceNumber": 1, "Hidden": false, "Dx": 0, "Dy": 0})",
    };
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (oneLine (objects[i]), expected[i]) << i;
}

TEST_F (CorventCommands, TheDeveloperProbeRunsOneIndirectionAndRestoresWhatItChanged)
{
    // Nothing is selected, so the probes fall back on this note in bar 1 of staff 1.
    score().staves[0]->bars[0]->addNoteRest (256, 256, { 62 });
    struct Case
    {
        const char* arg;
        const char* reply;
    };
    // "mutated" tells that a probe changed the score for a moment, and "leftForUndo" that it left
    // the change in place. In this table each change is taken back by the probe itself, so the
    // cases can share one score.
    const Case cases[] = {
        { R"({"test": "getProp"})", R"({"success": true, "test": "getProp", "mutated": false, "leftForUndo": false, "observations": ["Pitch read by name: 62"]})" },
        { R"({"test": "call1"})", R"({"success": true, "test": "call1", "mutated": false, "leftForUndo": false, "observations": ["GetKeySignatureAt called by name: C major"]})" },
        { R"({"test": "call3"})", R"({"success": true, "test": "call3", "mutated": true, "leftForUndo": false, "observations": ["AddText called by name with three arguments; the text was deleted again"]})" },
        { R"({"test": "call4"})", R"({"success": true, "test": "call4", "mutated": true, "leftForUndo": false, "observations": ["AddNote called by name with four arguments; the note was deleted again"]})" },
        { R"({"test": "loop", "count": 25})", R"({"success": true, "test": "loop", "mutated": false, "leftForUndo": false, "observations": ["a while loop ran 25 passes"]})" },
        { R"({"test": "recurse"})", R"({"success": true, "test": "recurse", "mutated": false, "leftForUndo": false, "observations": ["a method called itself to depth 64"]})" },
        { R"({"test": "setPropStaffSize"})",
          R"({"success": true, "test": "setPropStaffSize", "mutated": true, "leftForUndo": false, "observations": ["StaffSize set by name from 7 to 8 mm", "StaffSize restored to 7 mm"]})" },
        { R"({"test": "call0"})", R"({"success": true, "test": "call0", "mutated": false, "leftForUndo": false, "observations": ["Select called by name with no argument"]})" },
        { R"({"test": "call2"})", R"({"success": true, "test": "call2", "mutated": true, "leftForUndo": false, "observations": ["AddSymbol called by name with two arguments; the symbol was deleted again"]})" },
        { R"({"test": "fly"})", R"({"success": false, "error": "Unknown probe test: fly"})" },
    };
    for (const auto& c : cases)
    {
        auto arg = json (c.arg);
        // The tool is the same for each case, so it is added here and the table holds just the
        // test and its options.
        arg.getDynamicObject()->setProperty ("tool", "dev_probeScriptAccess");
        EXPECT_EQ (oneLine (call ("readScore", arg)), c.reply) << c.arg;
    }
    // After the whole table no added text, symbol or note may remain: the note rest is back to the
    // one note it started with.
    EXPECT_EQ (score().staves[0]->bars[0]->texts.size(), 0u);
    EXPECT_EQ (score().staves[0]->bars[0]->objects.size(), 0u);
    EXPECT_EQ (score().staves[0]->bars[0]->noteRests[0]->notes.size(), 1u);
    // The call without arguments selected the probed note rest.
    ASSERT_EQ (score().selection->noteRests.size(), 1u);
    EXPECT_EQ (score().selection->noteRests[0].lock(), score().staves[0]->bars[0]->noteRests[0]);

    // Undo's probe leaves the staff a millimetre larger for the Undo button.
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "dev_probeScriptAccess", "test": "undo"})"))["leftForUndo"]), "true");
    EXPECT_DOUBLE_EQ (score().documentSetup->staffSize, 8.0);

    // The selection holds weak pointers, so clearing the bar empties both places where a probe
    // looks for a note, the selection and the first bar, and the probe must refuse.
    score().staves[0]->bars[0]->noteRests.clear();
    EXPECT_EQ (oneLine (call ("readScore", json (R"({"tool": "dev_probeScriptAccess", "test": "getProp"})"))),
               R"({"success": false, "error": "Select a note first, or put one in staff 1 bar 1."})");
}
