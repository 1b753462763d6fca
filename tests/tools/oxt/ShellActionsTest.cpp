/*
 * Checks the text records and JSON arguments that shell actions send. The build functions turn a
 * staff's state into a compact string, and setArgWithDataStr wraps such a string into an action's
 * argument; the transport action builds its argument from a command and an optional position.
 * Exact strings are compared, so separators, field order and letters are all part of the format.
 */
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Track.h"

#include <gtest/gtest.h>

using namespace oxt;

namespace
{
/** A score whose track list holds the staves in order, an audio track after the first. */
struct Tracks
{
    juce::ValueTree tree { ids::SCORE };
    Score score { tree };

    explicit Tracks (std::initializer_list<int> staffIds)
    {
        bool first = true;
        for (const auto id : staffIds)
        {
            score.addNotationTrack (Staff (score.getOrCreateStaff (id)));
            // Appended directly because addAudioTrack would put it in front. Between the first and
            // second staff it shows that audio tracks are skipped in the list of staff ids.
            if (std::exchange (first, false))
                score.getTrackList().appendChild (Track::makeAudioTrack ("Audio").getValueTree(), nullptr);
        }
    }

    Staff staff (int id) { return Staff (score.getOrCreateStaff (id)); }
};
} // namespace

TEST (ShellActions, RecordStrings)
{
    Tracks three { 1, 2, 3 };
    auto staff3 = three.staff (3);
    EXPECT_EQ (actions::buildStaffSoloDataStr (staff3, true, three.score), "3;T;1,2,3");
    EXPECT_EQ (actions::buildStaffSoloDataStr (staff3, false, three.score), "3;F;1,2,3");

    // Only audio tracks: the list is empty and the record ends in ";".
    Tracks none {};
    none.score.addAudioTrack ("Audio");
    // This staff belongs to no score, so its id comes from its own node while the list comes from
    // the score passed in.
    juce::ValueTree loose (ids::STAFF);
    loose.setProperty (ids::id, 5, nullptr);
    Staff outside (loose);
    EXPECT_EQ (actions::buildStaffSoloDataStr (outside, true, none.score), "5;T;");

    struct MuteCase
    {
        int staff;
        Staff::Mute mute;
        const char* record;
    };
    // staff() creates what is missing, so asking for 12 adds a staff to three. The solo records
    // above list the staves and therefore have to be checked before this.
    for (const auto& c : { MuteCase { 12, Staff::Muted, "12,M" }, MuteCase { 2, Staff::HalfMuted, "2,H" }, MuteCase { 1, Staff::NotMuted, "1,N" } })
    {
        auto s = three.staff (c.staff);
        EXPECT_EQ (actions::buildStaffMuteDataStr (s, c.mute), c.record);
    }

    auto flute = three.staff (4);
    flute.setName ("Flute");
    flute.setShortName ("Fl.");
    EXPECT_EQ (actions::buildSetTrackPropsDataStr (flute), "staffIndex:4|name:Flute|shortName:Fl.");
    // Unset names leave their fields empty, but the keys and separators stay.
    EXPECT_EQ (actions::buildSetTrackPropsDataStr (three.staff (9)), "staffIndex:9|name:|shortName:");
}

TEST (ShellActions, TransportArguments)
{
    actions::Transport transport;
    EXPECT_EQ (transport.getMethodName(), "transport");

    // The numbers 6 and -1 match no command and must give "Unknown" instead of failing.
    for (const auto& [cmd, name] : std::vector<std::pair<int, const char*>> {
             { 0, "PlayStop" }, { 1, "Rewind" }, { 2, "FastForward" }, { 3, "Play" }, { 4, "Stop" }, { 5, "PlayFrom" }, { 6, "Unknown" }, { -1, "Unknown" } })
    {
        transport.buildAndSetArg (static_cast<actions::Transport::Cmd> (cmd));
        EXPECT_EQ (juce::JSON::toString (transport.getArg(), true), juce::String ("{\"transportAction\": \"") + name + "\"}");
    }

    // Only a given position adds barId and pos; the same command in the loop above produced the
    // action name alone.
    transport.buildAndSetArg (actions::Transport::PlayFrom, Poser (3, 512));
    EXPECT_EQ (juce::JSON::toString (transport.getArg(), true), "{\"transportAction\": \"PlayFrom\", \"barId\": 3, \"pos\": 512}");

    auto mute = actions::StaffMute();
    actions::setArgWithDataStr (mute, "2,H");
    EXPECT_EQ (mute.getMethodName(), "staffMute");
    EXPECT_EQ (juce::JSON::toString (mute.getArg(), true), "{\"dataStr\": \"2,H\"}");
}
