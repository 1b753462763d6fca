/*
 * Two codecs are tested here that turn the metadata of a score and of a staff into JSON text and
 * load it back into value trees. Loading works on what the target already holds: absent keys keep
 * their values, known audio tracks aren't doubled, and a media list replaces the old one. A
 * refused text leaves the target as it was. The wrappers are handles on shared nodes, so one taken
 * before a load shows the result afterwards, and the tests read both through them and from the raw
 * properties.
 */
#include "tools/oxt/io/ScoreMetaDataCodec.h"
#include "tools/oxt/io/StaffMetaDataCodec.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SnapSettings.h"

#include <gtest/gtest.h>

using namespace oxt;
using oxt::score::io::ScoreMetaDataCodec;
using oxt::score::io::StaffMetaDataCodec;

namespace
{
// Walks the track list in child order, so one comparison checks the names and their order; other
// kinds of track are left out.
juce::String audioTrackNames (Score& score)
{
    juce::StringArray names;
    for (const auto& node : score.getTrackList())
        if (Track track (node); track.isAudio())
            names.add (track.getDisplayName());
    return names.joinIntoString (",");
}

// Creates the nodes that are missing, so calling this changes the score. A test that wants to show
// nothing was created has to look at the tree itself.
KeyEditorState keyEditorOf (Score& score)
{
    return score.getOrCreateScoreMetaData().getOrCreateKeyEditorState();
}
} // namespace

TEST (ScoreMetaDataCodec, DefaultsEncodeToOneLineAndCreateTheNodes)
{
    Score score { juce::ValueTree (ids::SCORE) };
    score.getOrCreateStaff (1);
    // No metadata exists yet, so encode has to create the nodes with their defaults before it can
    // write them.
    const auto text = ScoreMetaDataCodec::encode (score);

    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
    // The comparison is exact, down to key order, spacing and the spelling of numbers. Without
    // audio tracks the text has no audioTracks key at all.
    EXPECT_EQ (text, R"({"schemaVersion": 3, "keyEditor": {"openNearMouse": true, "windowState": "", "globalVerticalZoom": 1.0, )"
                     R"("activeTool": "Pointer", "camera": {"zoomX": 0.15625, "scrollX": 0.0}, "snap": {"enabled": false, "quantizeValue": "Sixteenth"}}})");

    const auto keyEditor = score.findScoreMetaData()->getValueTree().getChildWithName (ids::KEY_EDITOR_STATE);
    EXPECT_TRUE (keyEditor.getChildWithName (ids::CAMERA_STATE).isValid());
    EXPECT_TRUE (keyEditor.getChildWithName (ids::SNAP_SETTINGS).isValid());
}

TEST (ScoreMetaDataCodec, RoundTripKeepsValuesAndAudioTrackOrder)
{
    Score source { juce::ValueTree (ids::SCORE) };
    source.getOrCreateStaff (1);
    source.addAudioTrack ("Second");
    source.addAudioTrack ("First");
    auto state = keyEditorOf (source);
    state.setOpenNearMouse (false);
    state.setWindowState ("10 20 600 400");
    state.setGlobalVerticalZoom (1.7f);
    state.setActiveTool (KeyEditorActiveTool::Phantom);
    state.getOrCreateCameraState().setZoomX (0.3f);
    state.getOrCreateCameraState().setScrollX (1536.0f);
    SnapSettings snap (state.getOrCreateSnapSettings());
    snap.setEnabled (true);
    snap.setQuantizeValue (QuantizeValue::fromString ("Eighth@3:2"));

    const auto text = ScoreMetaDataCodec::encode (source);
    // The track added last stands first in the text. A load that turned the order round would give
    // Second,First below.
    EXPECT_LT (text.indexOf ("First"), text.indexOf ("Second"));

    // Loaded twice, as every retrieval of the score does: the order holds.
    Score target { juce::ValueTree (ids::SCORE) };
    target.getOrCreateStaff (1);
    ASSERT_TRUE (ScoreMetaDataCodec::load (text, target));
    EXPECT_EQ (audioTrackNames (target), "First,Second");
    // Encoding the loaded score again must give the same text, so numbers such as 0.3 and 1.7 have
    // to keep their spelling through the round trip.
    EXPECT_EQ (ScoreMetaDataCodec::encode (target), text);

    Score again { juce::ValueTree (ids::SCORE) };
    ASSERT_TRUE (ScoreMetaDataCodec::load (ScoreMetaDataCodec::encode (target), again));
    EXPECT_EQ (audioTrackNames (again), "First,Second");

    auto loaded = keyEditorOf (target);
    EXPECT_FALSE (loaded.getOpenNearMouse());
    EXPECT_EQ (loaded.getWindowState(), "10 20 600 400");
    EXPECT_FLOAT_EQ (loaded.getGlobalVerticalZoom(), 1.7f);
    EXPECT_EQ (loaded.getActiveTool(), KeyEditorActiveTool::Phantom);
    EXPECT_FLOAT_EQ (loaded.getOrCreateCameraState().getZoomX(), 0.3f);
    EXPECT_FLOAT_EQ (loaded.getOrCreateCameraState().getScrollX(), 1536.0f);
    // An eighth is 128 ticks; three in the time of two make 128 * 2 / 3 = 85.33, cut to 85.
    EXPECT_EQ (SnapSettings (loaded.getOrCreateSnapSettings()).toSnapTicks(), 85);
    // The track keeps its stored id; a fresh one on each load would make the same track look new
    // the next time.
    EXPECT_EQ (target.getTrackList().getChild (0)[ids::id], source.getTrackList().getChild (0)[ids::id]);
}

TEST (ScoreMetaDataCodec, RefusedTextsChangeNothing)
{
    // The last three are well-formed objects. A missing or null version, or a keyEditor that is no
    // object, refuses the whole text, including audio tracks that could be read on their own.
    for (const juce::var& value : { juce::var(), juce::var ("   "), juce::var ("null"), juce::var ("not json"), juce::var ("[1]"), juce::var (3),
                                    juce::var (R"({"keyEditor": {"activeTool": "Phantom"}, "audioTracks": [{"id": "a", "name": "A"}]})"),
                                    juce::var (R"({"schemaVersion": null, "keyEditor": {}})"),
                                    juce::var (R"({"schemaVersion": 3, "keyEditor": 5, "audioTracks": [{"id": "a", "name": "A"}]})") })
    {
        Score score { juce::ValueTree (ids::SCORE) };
        EXPECT_FALSE (ScoreMetaDataCodec::load (value, score)) << value.toString();
        // Even an empty metadata node would count as a change, so the checks have to come before
        // any node is created.
        EXPECT_EQ (score.getValueTree().getNumChildren(), 0) << value.toString();
    }
}

TEST (ScoreMetaDataCodec, ReadingRules)
{
    struct Case
    {
        const char* openNearMouse;
        bool expected;
    };
    // Of these values only the integer 0 and a real false read as false. The fraction 0.0 and the
    // text "false" both read as true.
    for (const auto& c : { Case { "0", false }, { "2", true }, { "0.0", true }, { "\"false\"", true }, { "false", false } })
    {
        Score score { juce::ValueTree (ids::SCORE) };
        // A version other than 3 is accepted: 7 here, and 1 further down.
        const auto text = juce::String (R"({"schemaVersion": 7, "keyEditor": {"openNearMouse": )") + c.openNearMouse + "}}";
        ASSERT_TRUE (ScoreMetaDataCodec::load (text, score));
        EXPECT_EQ (keyEditorOf (score).getOpenNearMouse(), c.expected) << c.openNearMouse;
    }

    Score score { juce::ValueTree (ids::SCORE) };
    // The text below has no windowState, so this value must survive the load.
    keyEditorOf (score).setWindowState ("kept");
    // Unknown names such as "Brush" and "Tiny" end up as the defaults, while a number written as
    // text is still read as 2.5. In the track list the entry 5 is passed over because it is no
    // object.
    ASSERT_TRUE (ScoreMetaDataCodec::load (R"({"schemaVersion": 1, "keyEditor": {"activeTool": "Brush", "globalVerticalZoom": "2.5",
        "snap": {"quantizeValue": "Tiny"}}, "audioTracks": [{"id": "", "name": ""}, 5]})", score));
    auto state = keyEditorOf (score);
    EXPECT_EQ (state.getWindowState(), "kept");
    EXPECT_EQ (state.getValueTree()[ids::activeTool].toString(), "Pointer");
    EXPECT_FLOAT_EQ (state.getGlobalVerticalZoom(), 2.5f);
    EXPECT_EQ (state.getOrCreateSnapSettings()[ids::quantizeValue].toString(), "Sixteenth");
    // An empty name is shown as "Audio", and the empty id is replaced by a new one of 36
    // characters.
    EXPECT_EQ (audioTrackNames (score), "Audio");
    EXPECT_EQ (Track (score.getTrackList().getChild (0)).getId().length(), 36);
}

TEST (ScoreMetaDataCodec, KnownAudioTrackIdsAreNotAddedTwice)
{
    Score score { juce::ValueTree (ids::SCORE) };
    const auto text = R"({"schemaVersion": 3, "keyEditor": {}, "audioTracks": [{"id": "t1", "name": "One"}, {"id": "t2", "name": "Two"}]})";
    ASSERT_TRUE (ScoreMetaDataCodec::load (text, score));
    // The new track t3 stands between two known ones and must land there. Merely appending what is
    // new would give One,Two,Three.
    ASSERT_TRUE (ScoreMetaDataCodec::load (R"({"schemaVersion": 3, "keyEditor": {}, "audioTracks": [{"id": "t1", "name": "One"}, {"id": "t3", "name": "Three"}, {"id": "t2", "name": "Two"}]})", score));
    EXPECT_EQ (audioTrackNames (score), "One,Three,Two");
}

TEST (ScoreMetaDataCodec, LegacyMediaListReplacesTheRegistry)
{
    Score score { juce::ValueTree (ids::SCORE) };
    // This handle is taken before the load and read after it, so the load must refill this same
    // node and not put another in its place.
    auto registry = score.getOrCreateScoreMetaData().getOrCreateMediaRegistry().getValueTree();
    registry.appendChild (juce::ValueTree (ids::MEDIA_ITEM).setProperty (ids::mediaId, "old", nullptr), nullptr);

    // The bare string between the two items is skipped, which leaves two entries; the old item is
    // gone.
    ASSERT_TRUE (ScoreMetaDataCodec::load (R"({"schemaVersion": 3, "keyEditor": {}, "media": [
        {"mi": "m1", "p": "/nowhere/a.wav", "dn": "a.wav", "sr": 44100, "ch": 2, "len": 1.9e6, "st": "Ok"},
        "skip",
        {"mi": "m2", "sr": "fast", "len": "long", "st": "ok"}]})", score));

    ASSERT_EQ (registry.getNumChildren(), 2);
    const auto first = registry.getChild (0);
    EXPECT_EQ (first[ids::mediaId].toString(), "m1");
    EXPECT_EQ (first[ids::location].toString(), "external");
    EXPECT_DOUBLE_EQ (static_cast<double> (first[ids::sampleRate]), 44100.0);
    // A length in exponent form, 1.9e6, becomes the whole number 1900000.
    EXPECT_EQ (static_cast<juce::int64> (first[ids::lengthInSamples]), 1900000);
    EXPECT_EQ (first[ids::status].toString(), "Ok") << "as stored: the tool probes the files after the decode";
    // Text that holds no number gives 0 for rate and length, and the item itself is still kept.
    EXPECT_DOUBLE_EQ (static_cast<double> (registry.getChild (1)[ids::sampleRate]), 0.0);
    EXPECT_EQ (static_cast<juce::int64> (registry.getChild (1)[ids::lengthInSamples]), 0);
}

TEST (StaffMetaDataCodec, EncodesOnlyWhatDiffersFromTheDefaults)
{
    struct Case
    {
        const char* what;
        // The metadata is passed by value, yet what a case sets reaches the staff, because the
        // copy refers to the same node.
        std::function<void (StaffMetaData)> set;
        const char* expected;
    };
    // Once a lane or height value differs, shl and alc are both written, even where one is at its
    // default; overrides alone write only ts. When nothing differs the text is empty, without even
    // a version.
    const Case cases[] = {
        { "fresh", [] (StaffMetaData) {}, "" },
        { "velocity lane", [] (StaffMetaData m) { m.setShowLane (LaneType::Velocity); }, R"({"sv": 3, "shl": "Velocity", "alc": 0})" },
        { "fixed height", [] (StaffMetaData m) { m.setKeyEditorHeightMode (HeightMode::Fixed); m.setKeyEditorFixedHeight (120); },
          R"({"sv": 3, "shl": "None", "alc": 0, "kehm": "Fixed", "kefh": 120})" },
        { "height without mode", [] (StaffMetaData m) { m.setKeyEditorFixedHeight (120); }, R"({"sv": 3, "shl": "None", "alc": 0, "kefh": 120})" },
        { "initials only", [] (StaffMetaData m) { m.getOrCreateTrackStyleOverrides().getValueTree().setProperty (ids::initials, "FL", nullptr); },
          R"({"sv": 3, "ts": {"ini": "FL"}})" },
        { "all overrides", [] (StaffMetaData m) {
             m.setAutomationLaneControl (-2);
             // setProperty returns the tree, which allows the chain. The colour is written in
             // lower case without its #, and the initials appear although they are empty, because
             // the property exists.
             m.getOrCreateTrackStyleOverrides().getValueTree().setProperty (ids::iconId, "3", nullptr).setProperty (ids::backgroundColor, "#FF00AA11", nullptr).setProperty (ids::initials, "", nullptr);
         },
          R"({"sv": 3, "shl": "None", "alc": -2, "ts": {"bgc": "ff00aa11", "ini": "", "ico": "3"}})" },
        { "empty overrides node", [] (StaffMetaData m) { m.getOrCreateTrackStyleOverrides(); }, "" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        Staff staff { juce::ValueTree (ids::STAFF) };
        c.set (staff.getOrCreateStaffMetaData());
        EXPECT_EQ (StaffMetaDataCodec::encode (staff), c.expected);
        EXPECT_TRUE (staff.findStaffMetaData().has_value());
    }
}

TEST (StaffMetaDataCodec, LoadsShortAndLongKeys)
{
    Staff staff { juce::ValueTree (ids::STAFF) };
    // Where a long key and its short form both appear, the short one wins: alc 7 over 11. "fixed"
    // in lower case is no known mode and gives AutoFit, and "90px" is read up to its digits as 90.
    ASSERT_TRUE (StaffMetaDataCodec::load (R"({"schemaVersion": 1, "showLane": "Automation", "automationLaneControl": 11, "alc": 7,
        "keyEditorHeightMode": "fixed", "kefh": "90px", "trackStyle": {"backgroundColor": "#ff112233", "ini": null}})", staff));

    const auto metaData = *staff.findStaffMetaData();
    EXPECT_EQ (metaData.getShowLane(), LaneType::Automation);
    EXPECT_EQ (metaData.getAutomationLaneControl(), 7);
    EXPECT_EQ (metaData.getValueTree()[ids::keyEditorHeightMode].toString(), "AutoFit");
    EXPECT_EQ (metaData.getKeyEditorFixedHeight(), 90);
    const auto overrides = metaData.findTrackStyleOverrides()->getValueTree();
    EXPECT_EQ (overrides[ids::backgroundColor].toString(), "ff112233");
    // A null in the text still creates the property, as empty text, whereas a key that is absent
    // creates none.
    EXPECT_TRUE (overrides.hasProperty (ids::initials));
    EXPECT_EQ (overrides[ids::initials].toString(), "");
    EXPECT_FALSE (overrides.hasProperty (ids::iconId));

    // The second load goes into the same nodes, so the handles taken above show its values.
    ASSERT_TRUE (StaffMetaDataCodec::load (R"({"sv": 3, "ts": {"bgc": "123456"}})", staff));
    EXPECT_EQ (overrides[ids::backgroundColor].toString(), "123456") << "six digits: alpha 0";
    EXPECT_EQ (metaData.getAutomationLaneControl(), 7) << "absent keys keep what is stored";
}

TEST (StaffMetaDataCodec, VersionlessOrBrokenTextsLoadNothing)
{
    for (const juce::var& value : { juce::var(), juce::var (""), juce::var ("{"), juce::var (R"({"shl": "Velocity"})"), juce::var (R"({"sv": null, "shl": "Velocity"})") })
    {
        Staff staff { juce::ValueTree (ids::STAFF) };
        EXPECT_FALSE (StaffMetaDataCodec::load (value, staff)) << value.toString();
        // Looks with find, since getOrCreateStaffMetaData would create the very node that must be
        // absent.
        EXPECT_FALSE (staff.findStaffMetaData().has_value());
    }
}

TEST (StaffMetaDataCodec, RoundTrip)
{
    Staff source { juce::ValueTree (ids::STAFF) };
    auto metaData = source.getOrCreateStaffMetaData();
    metaData.setShowLane (LaneType::Automation);
    metaData.setAutomationLaneControl (64);
    metaData.setKeyEditorHeightMode (HeightMode::Fixed);
    metaData.setKeyEditorFixedHeight (150);
    metaData.getOrCreateTrackStyleOverrides().getValueTree().setProperty (ids::initials, "Vc", nullptr);

    Staff target { juce::ValueTree (ids::STAFF) };
    ASSERT_TRUE (StaffMetaDataCodec::load (StaffMetaDataCodec::encode (source), target));
    // Compares types, properties and children all the way down, so a property the load adds or
    // drops fails the test as surely as a wrong value.
    EXPECT_TRUE (target.getValueTree().isEquivalentTo (source.getValueTree()));
}
