/*
 * Loads JSON descriptions of a score into an empty or already filled tree and checks what the
 * loader builds, keeps and refuses. The helpers read the resulting tree back as notes, track keys
 * or short curve texts, so that a whole list can be compared at once. Several tests load twice,
 * because what a second reply may change depends on the decode mode and on what the reply
 * contains; for these the tree is copied or a node is held beforehand.
 */
#include "OxtTestSupport.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/io/ScoreMetaDataCodec.h"
#include "tools/oxt/model/Ids.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::score::io::DecodeMode;
using oxt::score::io::ScoreLoader;

namespace
{
class ScoreLoaderTest : public ::testing::Test
{
public:
    // Each call uses a new loader over the same score, so whatever carries over from one load to
    // the next is in the tree.
    bool load (const juce::var& reply, DecodeMode mode = DecodeMode::Full)
    {
        return ScoreLoader (score).load (reply, mode);
    }

    Staff staff (int id) { return Staff (score.getStaff (id)); }

    // Keeps the order of the note list, which the indices in the tests rely on.
    std::vector<Note> notesOf (int staffId)
    {
        std::vector<Note> notes;
        for (const auto& node : staff (staffId).getNoteListSt())
            notes.emplace_back (node);
        return notes;
    }

    juce::String trackKeys()
    {
        juce::StringArray keys;
        for (const auto& node : score.getTrackList())
            keys.add (Track (node).getKey());
        return keys.joinIntoString (" ");
    }

    // Writes a node as place, value and a letter, for example "2,512=20R": R is a ramp, and J
    // stands for each other type. A curve that does not exist is created here, so a missing one
    // and an empty one both give "".
    juce::String curveText (int staffId, int controlNum)
    {
        juce::StringArray texts;
        for (const auto& node : staff (staffId).getOrCreateCurve (controlNum).getValueTree())
        {
            const Node n (node);
            texts.add (n.getPoser().toString() + "=" + juce::String (n.getVal()) + (n.getType() == Node::Ramp ? "R" : "J"));
        }
        return texts.joinIntoString (" ");
    }

    // The test framework builds a new fixture for each test, so each starts with an empty score.
    Score score { juce::ValueTree (ids::SCORE) };
};
} // namespace

TEST_F (ScoreLoaderTest, FullDescriptionBuildsTheTree)
{
    ASSERT_TRUE (load (test::loadFixture ("two-staves-full-score.json")));

    EXPECT_EQ (score.getTitle(), "Bob's Song");
    EXPECT_EQ (score.getHostFileName(), "");
    EXPECT_EQ (score.getLastPoser(), Poser (4, 768));
    EXPECT_EQ (score.getActiveRegion().toString(), "2,0|3,1024");
    EXPECT_EQ (score.getOrCreateSoundSet().getPlayLineDelayMillis(), 0);
    EXPECT_EQ (score.getOrCreateSoundSet().getName(), "default");

    // Bars, their positions and meters; a meter that does not read is left alone.
    EXPECT_EQ (score.getBarList().getNumChildren(), 4);
    // Three bars of 1024 ticks lie before bar 4.
    EXPECT_EQ (Bar (score.getBar (4)).getGlobalPos(), 3072);
    EXPECT_EQ (Bar (score.getBar (4)).getExtNumber(), 10);
    EXPECT_EQ (Bar (score.getBar (4)).getMeter(), Meter (3, 4));
    // The property must be absent, not filled with a default, so that the code can tell an unread
    // meter from a real one.
    EXPECT_FALSE (score.getBar (3).hasProperty (ids::meter));

    // Tempo: three points (the wing type "LW" is skipped), labels unescaped.
    auto tempo = score.getOrCreateTempoCurve();
    EXPECT_FLOAT_EQ (tempo.getStartLevel(), 100.0f);
    ASSERT_EQ (tempo.getOrCreateCoreSt().getNumChildren(), 3);
    const auto mark = tempo.findPointsAtPoser ({ 3, 0 })[0];
    EXPECT_EQ (mark.getLabel(), "Pi'u mosso");
    EXPECT_FLOAT_EQ (mark.getVal(), 90.46f);
    EXPECT_EQ (mark.getSpanToPoser(), Poser (3, 0));
    Poser inTheRamp (1, 512);
    EXPECT_FLOAT_EQ (score.getTempoAtPoser (inTheRamp), 110.0f);

    // Hit points whose bar is in the score, labels unescaped.
    const auto hitPoints = score.getOrCreateHitPointList().getValueTree();
    ASSERT_EQ (hitPoints.getNumChildren(), 1);
    EXPECT_EQ (hitPoints.getChild (0)[ids::label].toString(), "Door's slam");
    EXPECT_EQ (static_cast<int> (hitPoints.getChild (0)[ids::timeMillis]), 2500);

    // Tracks: the audio tracks of the score metadata in their order, then
    // the staves in the host's order; the entry without a header is skipped.
    const auto audioA = Track (score.getTrackList().getChild (0));
    EXPECT_EQ (trackKeys(), "a:track-a a:track-b s:1 s:2");
    EXPECT_EQ (audioA.getDisplayName(), "Drums");
    EXPECT_EQ (Track (score.getTrackList().getChild (1)).getDisplayName(), "Audio");

    auto flute = staff (1);
    EXPECT_EQ (flute.getName(), "Flute");
    EXPECT_EQ (flute.getShortName(), "Fl.");
    EXPECT_EQ (flute.getInstrumentType(), "instrument.wind.flute");
    EXPECT_TRUE (flute.getSolo());
    EXPECT_EQ (flute.getMute(), Staff::HalfMuted);
    EXPECT_EQ (staff (2).getMute(), Staff::Muted);
    EXPECT_EQ (flute.findStaffMetaData()->getShowLane(), LaneType::Automation);
    EXPECT_EQ (flute.findStaffMetaData()->getAutomationLaneControl(), 7);
    // Looked up with find, which creates nothing; a getOrCreate call would hide that this staff
    // came without metadata.
    EXPECT_FALSE (staff (2).findStaffMetaData().has_value());

    // Staff bars copy their bar's place.
    const auto staffBars = flute.getValueTree().getChildWithName (ids::STAFFBARLIST);
    ASSERT_EQ (staffBars.getNumChildren(), 2);
    // The second staff bar lies at 2048 and not at 1024, so its place comes from the bar it
    // belongs to, not from its index in the staff.
    EXPECT_EQ (StaffBar (staffBars.getChild (1)).getGlobalPos(), 2048);
}

TEST_F (ScoreLoaderTest, NotesCommandNotesAndCurves)
{
    ASSERT_TRUE (load (test::loadFixture ("two-staves-full-score.json")));

    const auto notes = notesOf (1);
    ASSERT_EQ (notes.size(), 4u);

    const auto& first = notes[0];
    EXPECT_TRUE (first.isWritten());
    EXPECT_EQ (first.getPitch(), 60);
    EXPECT_EQ (first.getBarId(), 2);
    EXPECT_EQ (first.getDur(), 256);
    EXPECT_EQ (static_cast<int> (first.getValueTree()[ids::soundVel]), 80);
    EXPECT_TRUE (static_cast<bool> (first.getValueTree()[ids::useSoundVel]));
    // The sounding duration comes from the override, 200, while the notated 256 above stays as it
    // is.
    EXPECT_EQ (first.getCalcSoundDur(), 200);
    EXPECT_EQ (first.getCalcSoundPos(), 12);
    EXPECT_EQ (static_cast<int> (first.getValueTree()[ids::index]), 0);
    EXPECT_EQ (static_cast<int> (first.getValueTree()[ids::potNum]), 1);

    // The entry that is not an object takes no index.
    const auto& second = notes[1];
    EXPECT_EQ (second.getPitch(), 64);
    EXPECT_EQ (static_cast<int> (second.getValueTree()[ids::index]), 1);
    // Both flags are false, so the note sounds as notated.
    EXPECT_FALSE (static_cast<bool> (second.getValueTree()[ids::useSoundVel]));
    EXPECT_FALSE (static_cast<bool> (second.getValueTree()[ids::useSoundDur]));
    EXPECT_FALSE (second.getValueTree().hasProperty (ids::tupletLeftNumber));

    const auto& triplet = notes[2];
    EXPECT_EQ (triplet.getPos(), 512);
    EXPECT_TRUE (triplet.hasTupletScale());
    // A third of a quarter's 256 ticks is 85.33, held as 85.
    EXPECT_EQ (triplet.getVisualHeadDurTicks(), 85);
    EXPECT_EQ (static_cast<int> (triplet.getValueTree()[ids::potNum]), 3);

    // ~N72,100 in bar 2 and ~N72,0 in bar 3 at 256; the end of 50 has no start.
    const auto& phantom = notes[3];
    EXPECT_TRUE (phantom.isPhantom());
    EXPECT_EQ (phantom.getPitch(), 72);
    EXPECT_EQ (phantom.getBarId(), 2);
    EXPECT_EQ (phantom.getPos(), 0);
    // The start opens the note and the same pitch with velocity 0 closes it, across the bar line:
    // 1024 ticks of bar 2 and 256 of bar 3.
    EXPECT_EQ (phantom.getDur(), 1280);
    EXPECT_EQ (phantom.getVel(), 100);

    // Command-note wings close notes too.
    const auto cello = notesOf (2);
    ASSERT_EQ (cello.size(), 2u);
    EXPECT_EQ (cello[1].getPitch(), 40);
    EXPECT_EQ (cello[1].getDur(), 384);
    EXPECT_EQ (cello[1].getVel(), 90);

    // Nodes come in order of time, with bar and position before the value.
    EXPECT_EQ (curveText (1, 7), "2,0=100J 2,512=20R 3,0=64J");
    EXPECT_EQ (curveText (1, -2), "2,256=72J");

    const auto left = staff (1).getLeftWingNode (7);
    ASSERT_TRUE (left.has_value());
    EXPECT_EQ (left->getDist(), 512);
    // The wing reaches back from the curve's first node at the start of bar 2: 512 ticks earlier
    // is bar 1 at 512.
    EXPECT_EQ (left->getPoser(), Poser (1, 512));
    EXPECT_EQ (left->getType(), Node::Plain);
    EXPECT_EQ (staff (1).getRightWingNode (7)->getType(), Node::Ramp);
    // A curve without wings must give no value, not a wing of length 0.
    EXPECT_FALSE (staff (1).getLeftWingNode (-2).has_value());
    EXPECT_FALSE (staff (1).getRightWingNode (-2).has_value());
}

TEST_F (ScoreLoaderTest, ScoreMetaDataComesWithAFullLoad)
{
    ASSERT_TRUE (load (test::loadFixture ("two-staves-full-score.json")));

    auto keyEditor = score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
    EXPECT_EQ (keyEditor.getActiveTool(), KeyEditorActiveTool::Phantom);
    EXPECT_EQ (keyEditor.getWindowState(), "100 100 800 600");
    EXPECT_FLOAT_EQ (keyEditor.getOrCreateCameraState().getScrollX(), 512.0f);
}

TEST_F (ScoreLoaderTest, RefreshChangesOnlyWhatItMay)
{
    ASSERT_TRUE (load (test::loadFixture ("two-staves-full-score.json")));
    // A handle on the node itself, not a copy, so it can show later whether the refresh kept this
    // very node.
    const auto audioA = score.getTrackList().getChild (0);
    // The clip is added here and does not come from the host's description, so it survives only if
    // the track is not rebuilt.
    Track (audioA).addClip ("media-1", 0, 512, 0, 48000, 0.5f);
    // A deep copy, because a handle would change along with the tree and the comparison would
    // prove nothing.
    const auto metaDataBefore = score.findScoreMetaData()->getValueTree().createCopy();

    ASSERT_TRUE (load (test::loadFixture ("undo-refresh-one-staff.json"), DecodeMode::Refresh));

    // Kept: active region, key editor state, the audio tracks with their clips.
    EXPECT_EQ (score.getActiveRegion().toString(), "2,0|3,1024");
    EXPECT_TRUE (score.findScoreMetaData()->getValueTree().isEquivalentTo (metaDataBefore));
    EXPECT_EQ (trackKeys(), "a:track-a a:track-b s:1");
    // Compares identity, where the metadata above is compared by content: the same node must still
    // be in the list.
    EXPECT_EQ (score.getTrackList().getChild (0), audioA);
    EXPECT_EQ (audioA.getNumChildren(), 1);

    // Rebuilt: sound set, staves, notes, curves, tempo, hit points.
    EXPECT_EQ (score.getOrCreateSoundSet().getPlayLineDelayMillis(), 1000);
    EXPECT_EQ (staff (1).getMute(), Staff::NotMuted);
    // The staff is built anew, so metadata that the new description does not bring is gone.
    EXPECT_FALSE (staff (1).findStaffMetaData().has_value());
    ASSERT_EQ (notesOf (1).size(), 1u);
    EXPECT_EQ (notesOf (1)[0].getPitch(), 62);
    EXPECT_EQ (curveText (1, -2), "2,0=1023J");
    // Controller 7 had three nodes before the refresh; old curves must not linger.
    EXPECT_EQ (curveText (1, 7), "");
    EXPECT_EQ (score.getOrCreateTempoCurve().getOrCreateCoreSt().getNumChildren(), 0);
    EXPECT_EQ (score.getOrCreateHitPointList().getValueTree().getNumChildren(), 0);

    // The next store of the score metadata still lists the audio tracks.
    const auto stored = juce::JSON::parse (score::io::ScoreMetaDataCodec::encode (score));
    ASSERT_EQ (stored["audioTracks"].size(), 2);
    EXPECT_EQ (stored["audioTracks"][0]["id"].toString(), "track-a");
}

TEST_F (ScoreLoaderTest, HitPointsOnlyReplyKeepsTheRest)
{
    ASSERT_TRUE (load (test::loadFixture ("two-staves-full-score.json")));
    const auto tracksBefore = score.getTrackList().createCopy();

    // Loaded in the default Full mode: it is the content of the reply, not the mode, that limits
    // the change to the hit points.
    ASSERT_TRUE (load (test::loadFixture ("hit-points-only.json")));

    const auto hitPoints = score.getOrCreateHitPointList().getValueTree();
    ASSERT_EQ (hitPoints.getNumChildren(), 2);
    EXPECT_EQ (hitPoints.getChild (1)[ids::label].toString(), "Hero's entrance");
    EXPECT_TRUE (score.getTrackList().isEquivalentTo (tracksBefore));
    EXPECT_EQ (score.getBarList().getNumChildren(), 4);
    EXPECT_EQ (score.getOrCreateTempoCurve().getOrCreateCoreSt().getNumChildren(), 3);

    ScoreLoader loader (score);
    // An empty list is a valid reply and clears the hit points. The handle taken above sees this,
    // so the list node is emptied in place and not replaced.
    EXPECT_TRUE (loader.applyHitPointListRoot (juce::JSON::parse (R"({"hitPointList": []})")));
    EXPECT_EQ (hitPoints.getNumChildren(), 0);
    // Text is not an object, even if it spells a JSON value, so the reply is refused.
    EXPECT_FALSE (loader.loadHitPointsOnly (juce::var ("false")));
}

TEST_F (ScoreLoaderTest, RepliesThatAreNotObjectsTouchNothing)
{
    ASSERT_TRUE (load (test::loadFixture ("two-staves-full-score.json")));
    const auto before = score.getValueTree().createCopy();

    // False, nothing, plain text and an array: each is a value that a reply may hold without being
    // a description.
    for (const juce::var& reply : { juce::var (false), juce::var(), juce::var ("text"), juce::JSON::parse ("[1, 2]") })
        EXPECT_FALSE (load (reply));

    EXPECT_TRUE (score.getValueTree().isEquivalentTo (before));
}

TEST_F (ScoreLoaderTest, SmallDescriptions)
{
    struct Case
    {
        const char* what;
        const char* json;
        // Takes the fixture as an argument, because the checks capture nothing and need its
        // helpers.
        std::function<void (ScoreLoaderTest&)> check;
    };
    // In the case with the open pitch, the start at 128 is ignored, so the note runs from 0 to 512
    // with the first velocity, 100, and pitch 61, which is never closed, gives no note. In the
    // last case a bend of 64 becomes 512 and one of 72 becomes 1023, and the text with the minus
    // sign gives a ramp.
    const Case cases[] = {
        { "no staff list still clears and loads bars", R"({"soundSet": "", "title": "Song.sibx", "barList": [{"barNumber": 1, "length": 1024, "meter": "/4"}]})",
          [] (ScoreLoaderTest& t) {
              EXPECT_EQ (t.score.getTitle(), "Song.sibx");
              EXPECT_EQ (t.score.getTrackList().getNumChildren(), 0);
              EXPECT_EQ (t.score.getBarList().getNumChildren(), 1);
              EXPECT_FALSE (t.score.getBar (1).hasProperty (ids::meter));
          } },
        { "meters that do not read", R"({"soundSet": "", "barList": [{"barNumber": 1, "meter": "3/0"}, {"barNumber": 2, "meter": "34"}, {"barNumber": 3, "meter": "3/4"}]})",
          [] (ScoreLoaderTest& t) {
              // Neither a zero denominator nor a text without a slash counts as a meter, and one
              // bad entry does not stop the bars after it.
              EXPECT_FALSE (t.score.getBar (1).hasProperty (ids::meter));
              EXPECT_FALSE (t.score.getBar (2).hasProperty (ids::meter));
              EXPECT_EQ (Bar (t.score.getBar (3)).getMeter(), Meter (3, 4));
          } },
        { "mute letters", R"({"soundSet": "x", "staffList": [{"header": {"staffNum": 1, "muteMode": ""}}, {"header": {"staffNum": 2, "muteMode": "Q"}}]})",
          [] (ScoreLoaderTest& t) {
              // An empty letter and an unknown one both leave the staff audible.
              EXPECT_EQ (t.staff (1).getMute(), Staff::NotMuted);
              EXPECT_EQ (t.staff (2).getMute(), Staff::NotMuted);
          } },
        { "a second start of an open pitch is ignored", R"({"soundSet": "", "barList": [{"barNumber": 2, "length": 1024}],
            "staffList": [{"header": {"staffNum": 1}, "staffBarList": [{"barNumber": 2, "commandList": [
              {"position": 0, "text": "~N60,100"}, {"position": 128, "text": "~N60,90"}, {"position": 512, "text": "~N60,0"}, {"position": 600, "text": "~N61,80"}]}]}]})",
          [] (ScoreLoaderTest& t) {
              const auto notes = t.notesOf (1);
              ASSERT_EQ (notes.size(), 1u);
              EXPECT_EQ (notes[0].getDur(), 512);
              EXPECT_EQ (notes[0].getVel(), 100);
          } },
        { "pitch bend on the fine scale with NotePerformer", R"({"soundSet": "NotePerformer", "barList": [{"barNumber": 1, "length": 1024}],
            "staffList": [{"header": {"staffNum": 1}, "staffBarList": [{"barNumber": 1, "commandList": [{"position": 0, "text": "~B0,64"}, {"position": 8, "text": "~-B0,72"}]}]}]})",
          [] (ScoreLoaderTest& t) { EXPECT_EQ (t.curveText (1, -2), "1,0=512J 1,8=1023R"); } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one fixture, so bars and tracks of the previous case have to go first.
        score.clear();
        // Stops the test if a load fails, since the checks index into lists that would then be
        // empty.
        ASSERT_TRUE (load (juce::JSON::parse (c.json)));
        c.check (*this);
    }
}
