// The small tools over real scores: each tool, against a sender whose
// actions the test carries to the tool's plug-in in the stand-in Sibelius,
// does its job on every shared score where that job applies. None refuses a
// correct score, none changes the score outside the passage it works on,
// and each leaves what its job leaves.

#include "tests/engine/product/TestServices.h"
#include "tests/hosts/manuscript/FakeScoreJson.h"
#include "tests/hosts/manuscript/JsonBridge.h"
#include "tests/hosts/manuscript/Session.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/support/RecordingActionSender.h"

#include "platform/TextDecoding.h"
#include "resources/EmbeddedResources.h"
#include "tools/brv/BrvProduct.h"
#include "tools/kr/Kelvra.h"
#include "tools/lv/Lyrvane.h"
#include "tools/lv/model/LvPedaling.h"
#include "tools/qln/Quellan.h"
#include "tools/syv/Sayvel.h"
#include "tools/vd/Vardex.h"
#include "tools/vnk/Vinsker.h"

#include <gtest/gtest.h>

namespace
{
using musicxml::RealScores;

/** A passage: bars first to last of staves top to bottom. */
struct Passage
{
    int first, last, top, bottom;
};

/** The score as JSON without the staff bars of the passage: what a tool
    working on the passage leaves as it was. */
juce::String outside (const manuscript::FakeScore& score, const Passage& p)
{
    auto json = manuscript::FakeScoreJson::toJson (score);
    for (int s = p.top; s <= p.bottom; ++s)
        if (auto* bars = json["staves"][s - 1]["bars"].getArray())
            bars->removeIf ([&p] (const juce::var& bar)
                            { return (int) bar["bar"] >= p.first && (int) bar["bar"] <= p.last; });
    for (const auto* changing : { "selectedNotes", "viewMovesToSelection", "playback" })
        json.getDynamicObject()->removeProperty (changing);
    return juce::JSON::toString (json);
}

/** One tool on one real score: the tool with a recording sender, the
    engine plug-in and the tool's in the stand-in Sibelius, and every action
    the tool sends carried to the plug-in and its result sent back. */
template <typename Tool>
struct OnScore
{
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    qvtest::RecordingActionSender sender;
    LiveTool<Tool> tool;
    manuscript::Session session;
    std::shared_ptr<manuscript::FakeScore> score;
    size_t served = 0;
    juce::String plugin;

    OnScore (const juce::String& internalName, const juce::String& name) : plugin ("QV_" + internalName)
    {
        for (const auto& text : { juce::String ("KWE"), plugin })
        {
            const auto bytes = resources::load (("sibelius/" + text + ".plg").toStdString());
            for (const auto& e : session.load (text, platform::decodeText (bytes.data(), bytes.size())))
                ADD_FAILURE() << e.toString();
        }
        score = RealScores::open (name);
        session.setScore (score);
        tool.adopt ({ .actionSender = &sender, .services = services.services() });
        // The kit's temp folder, which its install makes and the plug-ins write their files in.
        EXPECT_TRUE (services.paths().getTempDirectory().createDirectory());
    }

    /** Selects the passage, runs the tool's job on it with every action
        served, and expects the score outside the passage as it was; answers
        what the tool and its plug-in said. */
    template <typename Job>
    juce::String workOn (const Passage& p, Job job)
    {
        score->selection->selectPassage (p.first, p.last, p.top, p.bottom);
        const auto before = outside (*score, p);
        job();
        serve();
        EXPECT_EQ (outside (*score, p), before);
        return refusals();
    }

    /** Carries every action sent and not yet answered to the plug-in, in
        order, and replies with its result; a reply may send more. */
    void serve()
    {
        while (served < sender.getSent().size())
        {
            const auto& sent = sender.getSent()[served];
            const auto result = session.call (plugin, sent.method, { manuscript::JsonBridge::fromJson (session.getHost(), sent.arg) });
            ASSERT_TRUE (result.returned()) << sent.method << ": " << result.error.toString();
            sender.reply (served++, manuscript::JsonBridge::toJson (result.value));
        }
    }

    /** The plug-in's answer to a method the tool's summons sends, which
        would then open the tool's window: the test reads it for the tool. */
    juce::var ask (const juce::String& method)
    {
        const auto result = session.call (plugin, method, { manuscript::JsonBridge::fromJson (session.getHost(), juce::JSON::parse ("{}")) });
        EXPECT_TRUE (result.returned()) << method << ": " << result.error.toString();
        return manuscript::JsonBridge::toJson (result.value);
    }

    /** Every alert of the tool and message box of its plug-in. */
    juce::String refusals()
    {
        auto all = services.presenter->messages();
        for (const auto& m : session.getRecord().messageBoxes)
            all.add (m);
        return all.joinIntoString (" / ");
    }

    int graphicsIn (const Passage& p) const
    {
        int count = 0;
        for (int s = p.top; s <= p.bottom; ++s)
            for (int b = p.first; b <= p.last; ++b)
                count += (int) score->staves[(size_t) s - 1]->bars[(size_t) b - 1]->graphics.size();
        return count;
    }
};

/** The scores a melodic tool works on: those whose first staff is pitched
    and holds notes in its first two bars. */
juce::StringArray melodicScores()
{
    juce::StringArray found;
    for (const auto& name : RealScores::names())
    {
        const auto score = RealScores::open (name);
        const auto& staff = *score->staves[0];
        int notes = 0;
        for (int b = 0; b < 2 && b < (int) staff.bars.size(); ++b)
            for (const auto& nr : staff.bars[(size_t) b]->noteRests)
                notes += nr->graceNote ? 0 : (int) nr->notes.size();
        if (staff.initialInstrumentType->category != 1 && notes >= 2)
            found.add (name);
    }
    return found;
}

// A note a harp's pedal cannot give (a double sharp or flat, E#, Cb ...
// each sounds another string's note).
bool spelledBeyondAPedal (const std::shared_ptr<manuscript::FakeNote>& note)
{
    const auto name = manuscript::noteName (note->pitch, note->diatonicPitch).trimCharactersAtEnd ("-0123456789");
    return name.length() > 2;
}

Passage firstTwoBars (const manuscript::FakeScore& score)
{
    return { 1, std::min (2, (int) score.systemStaff->bars.size()), 1, 1 };
}
} // namespace

// Lyrvane writes a glissando out over the first two bars of the top staff,
// its pedals set as a harpist sets them for the glissando's ends (a passage
// whose ends need one pedal two ways is left out), and puts its pedal
// diagram at the passage's start.
TEST (ToolsRealScores, LyrvaneWritesItsGlissandoAndDiagramWithinThePassage)
{
    int written = 0;
    for (const auto& name : melodicScores())
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<lv::Lyrvane> run ("Lyrvane", name);
        const auto passage = firstTwoBars (*run.score);
        // The highest note of the passage's first and last chords, as the glissando runs.
        std::vector<std::shared_ptr<manuscript::FakeNote>> ends;
        for (int b = passage.first; b <= passage.last; ++b)
            for (const auto& nr : run.score->staves[0]->bars[(size_t) b - 1]->noteRests)
                if (! nr->graceNote && ! nr->notes.empty())
                    ends.push_back (*std::max_element (nr->notes.begin(), nr->notes.end(), [] (const auto& x, const auto& y)
                                                       { return x->pitch < y->pitch; }));
        auto pedaling = lv::LvPedaling::fromString ("-------");
        std::map<juce::String, lv::LvPedalPosition> set;
        bool clash = false;
        for (const auto& note : { ends.front(), ends.back() })
        {
            const auto spelled = manuscript::noteName (note->pitch, note->diatonicPitch);
            const auto letter = spelled.substring (0, 1);
            const auto position = spelled.containsChar ('#') ? lv::LvPedalPosition::Sharp : spelled.substring (1).containsChar ('b') ? lv::LvPedalPosition::Flat
                                                                                                                                     : lv::LvPedalPosition::Natural;
            clash |= set.count (letter) != 0 && set[letter] != position;
            set[letter] = position;
            pedaling.setPedalPosition (letter, position);
        }
        if (clash || spelledBeyondAPedal (ends.front()) || spelledBeyondAPedal (ends.back()))
            continue;
        run.tool.getState().setPedaling (pedaling);
        EXPECT_EQ (run.workOn (passage, [&run]
                               {
            run.tool.apply();
            run.serve();
            run.tool.insertDiagram(); }),
                   juce::String());
        ++written;
        bool diagram = false;
        for (const auto& t : run.score->staves[0]->bars[0]->texts)
            diagram |= t->styleId == "text.staff.technique";
        EXPECT_TRUE (diagram);
    }
    EXPECT_GE (written, 10);
}

// Quellan charts the fingerings of the notes of the top staff's first two
// bars, naming those the flute cannot play.
TEST (ToolsRealScores, QuellanChartsTheNotesOfThePassageOnly)
{
    const auto names = melodicScores();
    for (const auto& name : names)
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<qln::Quellan> run ("Quellan", name);
        const auto passage = firstTwoBars (*run.score);
        const auto said = run.workOn (passage, [&run]
                                      { run.tool.autoInsert(); });
        // A note the flute cannot play is named, not charted; the rest are charted.
        int uncharted = 0, total = 0;
        if (said.isNotEmpty())
        {
            ASSERT_TRUE (said.startsWith ("No fingering chart for ")) << said;
            uncharted = said.fromFirstOccurrenceOf ("No fingering chart for ", false, false).getIntValue();
            total = said.fromFirstOccurrenceOf (" of the ", false, false).getIntValue();
            EXPECT_LE (uncharted, total) << said;
        }
        EXPECT_EQ (run.graphicsIn (passage) > 0, said.isEmpty() || uncharted < total) << said;
        int outsideCharts = 0;
        for (const auto& staff : run.score->staves)
            for (const auto& bar : staff->bars)
                outsideCharts += (int) bar->graphics.size();
        EXPECT_EQ (outsideCharts, run.graphicsIn (passage)) << "charts only in the passage";
    }
}

// Sayvel puts its signature on every staff of the passage (bars 1 to 2 of
// every staff) that takes one.
TEST (ToolsRealScores, SayvelSignsEveryStaffOfThePassageAndNothingElse)
{
    int scores = 0;
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<syv::Sayvel> run ("Sayvel", name);
        const Passage passage { 1, std::min (2, (int) run.score->systemStaff->bars.size()), 1, (int) run.score->staves.size() };
        EXPECT_EQ (run.workOn (passage, [&run]
                               { run.tool.apply(); }),
                   juce::String());
        EXPECT_EQ (run.sender.getMethods().joinIntoString (","), "preApply,apply");
        ++scores;
    }
    EXPECT_EQ (scores, 25);
}

// Brevon places its chord diagram at the start of the passage.
TEST (ToolsRealScores, BrevonPlacesItsDiagramAtThePassagesStart)
{
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<brv::BrvProduct> run ("Brevon", name);
        const Passage passage { 2, 2, (int) run.score->staves.size(), (int) run.score->staves.size() };
        if (run.score->systemStaff->bars.size() < 2)
            continue;
        EXPECT_EQ (run.workOn (passage, [&run]
                               { run.tool.insertDiagram(); }),
                   juce::String());
        EXPECT_EQ (run.graphicsIn (passage), 1);
    }
}

// Vardex makes a stem of the passage's staves and tags each of them with it.
TEST (ToolsRealScores, VardexMakesAStemOfThePassagesStaves)
{
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<vd::Vardex> run ("Vardex", name);
        const int bottom = std::min (2, (int) run.score->staves.size());
        const Passage passage { 1, (int) run.score->systemStaff->bars.size(), 1, bottom };
        EXPECT_EQ (run.workOn (passage, [&run]
                               { run.tool.addStemFromSelection(); }),
                   juce::String());
        const auto stems = run.tool.getScoreState().getStems();
        ASSERT_EQ (stems.size(), 1);
        // Each staff of the stem carries the stem's tag at its start.
        for (int s = 1; s <= bottom; ++s)
        {
            juce::StringArray texts;
            for (const auto& t : run.score->staves[(size_t) s - 1]->bars[0]->texts)
                texts.add (t->getPlainText());
            EXPECT_TRUE (texts.contains ("~[stem_id:" + juce::String (stems[0].getId()) + "]")) << "staff " << s << ": " << texts.joinIntoString (" ");
        }
    }
}

// Kelvra lays every score of eight bars or more out in two pages of two
// systems each, and changes nothing of its music.
TEST (ToolsRealScores, KelvraLaysEveryScoreOutAndLeavesItsMusic)
{
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<kr::Kelvra> run ("Kelvra", name);
        const int bars = (int) run.score->systemStaff->bars.size();
        if (bars < 8)
            continue;
        const auto before = juce::JSON::toString (manuscript::FakeScoreJson::toJson (*run.score));
        run.tool.loadStateFromVar (run.ask ("init"));
        run.tool.applyLayoutScript (juce::String (bars / 2) + "a2 - " + juce::String (bars) + "a2");
        run.serve();
        EXPECT_EQ (run.refusals(), juce::String());
        EXPECT_EQ (juce::JSON::toString (manuscript::FakeScoreJson::toJson (*run.score)), before);
        juce::String breaks;
        for (const auto& bar : run.score->systemStaff->bars)
            breaks << bar->breakType;
        EXPECT_EQ (breaks.retainCharacters ("2").length(), 2) << breaks;
        EXPECT_EQ (breaks.retainCharacters ("124").length(), bars) << breaks;
        EXPECT_EQ (breaks.retainCharacters ("4").length(), 2) << breaks;
        EXPECT_EQ (run.score->systemStaff->bars[(size_t) bars / 2 - 1]->breakType, 4);
        EXPECT_EQ (run.score->systemStaff->bars.back()->breakType, 4);
    }
}

// Vinsker makes a part of every instrument from a template: each part holds
// its staves' notes, and the full score stays as it was.
TEST (ToolsRealScores, VinskerMakesEveryPartWithItsStavesNotes)
{
    for (const auto& name : RealScores::names())
    {
        SCOPED_TRACE (name.toStdString());
        OnScore<vnk::Vinsker> run ("Vinsker", name);
        qvtest::TempFolder folder;
        run.score->fileName = (folder / "Score.sib").getFullPathName();
        const auto templateFile = folder / "Template.sib";
        ASSERT_TRUE (templateFile.replaceWithText ("template"));
        std::vector<std::shared_ptr<manuscript::FakeScore>> parts;
        run.session.getHost().describeScore = [&] (const juce::String& path)
        {
            if (path != templateFile.getFullPathName())
                return std::shared_ptr<manuscript::FakeScore>();
            parts.push_back (std::make_shared<manuscript::FakeScore>());
            parts.back()->addStaff();
            return parts.back();
        };
        run.session.getHost().onExecute = [&run] (const juce::String& command)
        {
            if (command == "add_stave_below")
                run.session.getScore()->addStaff();
        };
        const auto before = juce::JSON::toString (manuscript::FakeScoreJson::toJson (*run.score));
        run.tool.getState().setPartTemplateFile (templateFile.getFullPathName());
        run.tool.loadScoreStateFromData (run.ask ("fetchPartList"));
        run.tool.createParts();
        run.serve();
        EXPECT_EQ (run.refusals(), juce::String());
        run.session.setScore (run.score);
        EXPECT_EQ (juce::JSON::toString (manuscript::FakeScoreJson::toJson (*run.score)), before);

        // Each instrument's staves, top to bottom, are its part's staves.
        std::vector<juce::StringArray> expected;
        for (size_t s = 0; s < run.score->staves.size();)
        {
            juce::StringArray pitches;
            const auto count = (size_t) std::max (1, run.score->staves[s]->numStavesInSameInstrument);
            for (size_t k = s; k < s + count && k < run.score->staves.size(); ++k)
                for (const auto& bar : run.score->staves[k]->bars)
                    for (const auto& n : bar->allNotes())
                        pitches.add (juce::String (k - s) + ":" + juce::String (bar->number) + ":" + juce::String (n->pitch));
            expected.push_back (pitches);
            s += count;
        }
        ASSERT_EQ (parts.size(), expected.size());
        for (size_t i = 0; i < parts.size(); ++i)
        {
            juce::StringArray pitches;
            for (size_t k = 0; k < parts[i]->staves.size(); ++k)
                for (const auto& bar : parts[i]->staves[k]->bars)
                    for (const auto& n : bar->allNotes())
                        pitches.add (juce::String (k) + ":" + juce::String (bar->number) + ":" + juce::String (n->pitch));
            EXPECT_EQ (pitches, expected[i]) << "part " << i + 1;
        }
    }
}
