/*
 * Builds the arguments that actions carry to the host. Transport commands become an object with
 * named properties, while staff edits are packed into one delimited string, which
 * setArgWithDataStr wraps in an object under a single key.
 */
#include "tools/oxt/actions/ShellActions.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PayloadKeys.h"
#include "tools/oxt/model/Track.h"

namespace oxt::actions
{
juce::String Transport::cmdName (Cmd cmd)
{
    static constexpr const char* names[] = { "PlayStop", "Rewind", "FastForward", "Play", "Stop", "PlayFrom" };
    // The command's value indexes the table, so the names must stay in the order of Cmd; a value
    // outside 0 to 5 gives "Unknown".
    return (cmd >= 0 && cmd < 6) ? juce::String (names[cmd]) : juce::String ("Unknown");
}

void Transport::buildAndSetArg (Cmd command)
{
    cmd = command;
    auto* object = new juce::DynamicObject();
    object->setProperty (keys::transportAction, cmdName (command));
    setArg (juce::var (object));
}

void Transport::buildAndSetArg (Cmd command, Poser poser)
{
    // Must come first: it creates the object that the bar id and position are then added to in
    // place.
    buildAndSetArg (command);
    auto* object = getArg().getDynamicObject();
    object->setProperty (keys::barId, poser.getBarId());
    object->setProperty (keys::pos, poser.getPos());
}

void setArgWithDataStr (WebSocketAction& action, juce::StringRef record)
{
    auto* arg = new juce::DynamicObject();
    arg->setProperty (keys::dataStr, juce::String (record));
    action.setArg (juce::var (arg));
}

juce::Array<int> staffIdsInTrackOrder (Score& score)
{
    juce::Array<int> ids;
    // Tracks without a staff are skipped, so the result can be shorter than the track list.
    for (const auto& node : score.getTrackList())
        if (const auto staff = Track (node).findStaff())
            ids.add (staff->getId());

    return ids;
}

juce::String buildStaffSoloDataStr (Staff& staff, bool solo, Score& score)
{
    juce::StringArray open;
    for (const auto id : staffIdsInTrackOrder (score))
        open.add (juce::String (id));

    // Soloing staff 3 when the tracks hold staves 1, 3 and 4 gives "3;T;1,3,4".
    return juce::String (staff.getId()) + ";" + (solo ? "T" : "F") + ";" + open.joinIntoString (",");
}

juce::String buildStaffMuteDataStr (Staff& staff, Staff::Mute mute)
{
    // Any value other than Muted or HalfMuted is sent as "N"; half-muting staff 3 gives "3,H".
    const char* letter = mute == Staff::Muted ? "M" : (mute == Staff::HalfMuted ? "H" : "N");
    return juce::String (staff.getId()) + "," + letter;
}

juce::String buildSetTrackPropsDataStr (const Staff& staff)
{
    const auto tree = staff.getValueTree();
    return "staffIndex:" + juce::String (staff.getId())
           + "|name:" + tree[ids::name].toString()
           + "|shortName:" + tree[ids::shortName].toString();
}
} // namespace oxt::actions
