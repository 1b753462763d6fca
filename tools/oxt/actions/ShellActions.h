#pragma once

#include "engine/action/NamedAction.h"
#include "tools/oxt/model/Poser.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/Staff.h"

namespace oxt::actions
{
// The host methods that take nothing but their name: each call gives a fresh
// action (no argument, no reply callback) to fill and send.
inline NamedAction RetrieveScore() { return NamedAction ("retrieveScore"); }
inline NamedAction RequestTempoCurve() { return NamedAction ("requestTempoCurve"); }
inline NamedAction Undo() { return NamedAction ("undo"); }
inline NamedAction Redo() { return NamedAction ("redo"); }
inline NamedAction StoreScoreMetadata() { return NamedAction ("storeScoreMetadata"); }
inline NamedAction StoreAllStavesMetaData() { return NamedAction ("storeAllStavesMetaData"); }
inline NamedAction StaffSolo() { return NamedAction ("staffSolo"); }
inline NamedAction StaffMute() { return NamedAction ("staffMute"); }
inline NamedAction SetTrackProps() { return NamedAction ("setTrackProps"); }

/** "transport": the host's play, stop and locate commands. */
class Transport final : public WebSocketAction
{
public:
    enum Cmd
    {
        PlayStop = 0,
        Rewind = 1,
        FastForward = 2,
        Play = 3,
        Stop = 4,
        PlayFrom = 5
    };

    juce::String getMethodName() const override { return "transport"; }

    /** The command's name on the wire; "Unknown" outside the list. */
    static juce::String cmdName (Cmd cmd);

    /** {"transportAction": name}. */
    void buildAndSetArg (Cmd cmd);

    /** {"transportAction": name, "barId": bar id, "pos": tick offset}. */
    void buildAndSetArg (Cmd cmd, Poser poser);

private:
    Cmd cmd = PlayStop;
};

/** {"dataStr": record}. Records are not escaped: a text field must not
    hold its record's separators. */
void setArgWithDataStr (WebSocketAction& action, juce::StringRef record);

/** "3;T;1,2,3": the staff, "T" or "F", then the staves of every track in
    track order (tracks without a staff left out). */
juce::String buildStaffSoloDataStr (Staff& staff, bool solo, Score& score);

/** "2,H": the staff, then "M" muted, "H" half muted or "N" not muted. */
juce::String buildStaffMuteDataStr (Staff& staff, Staff::Mute mute);

/** "staffIndex:4|name:Flute|shortName:Fl.". */
juce::String buildSetTrackPropsDataStr (const Staff& staff);

/** The staff ids of every track of the score's track list, in track order
    (audio tracks give none). */
juce::Array<int> staffIdsInTrackOrder (Score& score);
} // namespace oxt::actions
