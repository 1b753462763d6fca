/*
 * Rebuilds a Score from the host's JSON reply. decode() either takes a reply that holds just hit
 * points, or clears the score and fills it in a fixed order: sound set and title, bars, tempo
 * curve, metadata, hit points, staves. Bars must come before the last two, because a hit point in
 * an unknown bar is dropped and a staff bar takes its length and position from its bar. Command
 * texts become curve nodes or command-note ends; the ends gather in commandNotes, a member emptied
 * for each staff, and become notes once the staff's bars are read.
 */
#include "tools/oxt/io/ScoreLoader.h"

#include "music/MidiUtils.h"
#include "tools/oxt/io/CommandText.h"
#include "tools/oxt/io/ScoreDescriptionKeys.h"
#include "tools/oxt/io/ScoreMetaDataCodec.h"
#include "tools/oxt/io/StaffMetaDataCodec.h"
#include "tools/oxt/io/TempoCurveLoader.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/ReadRules.h"
#include "tools/oxt/model/TickMath.h"

namespace oxt::score::io
{
namespace
{
    namespace key = descriptionKey;

    using json::isPresent;
    using json::readInt;
    using json::readText;

    /** Calls fn for each entry of an array value that is an object. */
    template <typename Fn>
    void forEachObject (const juce::var& list, Fn&& fn)
    {
        // A missing or null list has no array, so it counts as an empty one.
        if (const auto* array = list.getArray())
            for (const auto& entry : *array)
                if (isJsonObject (entry))
                    fn (entry);
    }

    // Drops the four characters of the extension in any case: "Suite.SIB" becomes "Suite".
    juce::String titleWithoutSibExtension (juce::String title)
    {
        return title.endsWithIgnoreCase (".sib") ? title.dropLastCharacters (4) : title;
    }

    Staff::Mute muteFromHost (const juce::String& mode)
    {
        if (mode == "M")
            return Staff::Muted;

        // Any other text, a missing mode included, means not muted.
        return mode == "H" ? Staff::HalfMuted : Staff::NotMuted;
    }

    Node::Type rightWingType (const juce::String& type)
    {
        if (type == "R")
            return Node::Ramp;

        // A missing or unknown type gives a plain node.
        return type == "J" ? Node::Jump : Node::Plain;
    }

    /** A wing object as a NODE, or an invalid tree for no wing (a value that
        is not an object, or "val" -1). */
    juce::ValueTree wingNode (const juce::var& wing, Node::Type type)
    {
        // A wing object without "val" reads as 0 and so still counts as a wing with value 0.
        if (! isJsonObject (wing) || readInt (wing[key::val]) == -1)
            return {};

        juce::ValueTree node (ids::NODE);
        node.setProperty (ids::dist, readInt (wing[key::ticksDist]), nullptr);
        node.setProperty (ids::barId, readInt (wing[key::barNum]), nullptr);
        node.setProperty (ids::pos, readInt (wing[key::pos]), nullptr);
        node.setProperty (ids::val, readInt (wing[key::val]), nullptr);
        // The temporary Node wraps the same shared tree, so the type is set on the node that is
        // returned.
        Node (node).setType (type);
        return node;
    }
} // namespace

ScoreLoader::ScoreLoader (Score& scoreToLoad)
    : score (scoreToLoad)
{
}

bool ScoreLoader::load (const juce::var& reply, DecodeMode mode)
{
    return decode (reply, mode).accepted;
}

// A reply that is not an object is turned down before the score is touched. Past score.clear()
// there is no failing exit: missing parts are simply left out.
ScoreLoader::Decoded ScoreLoader::decode (const juce::var& reply, DecodeMode mode)
{
    Decoded decoded;

    if (! isJsonObject (reply))
        return decoded;

    const auto& soundSetName = reply[key::soundSet];

    // Both conditions are needed: a reply with neither a sound set text nor a hit-point array goes
    // on to the full load, and one with a sound set text does so whatever else it holds.
    if (! soundSetName.isString() && reply[key::hitPointList].isArray())
    {
        decoded.accepted = loadHitPointsOnly (reply);
        return decoded;
    }

    // The host's undo and redo never touch the tool's own audio tracks, and
    // their clips may hold edits newer than the sidecar files: they are
    // taken aside and put back as they are.
    std::vector<juce::ValueTree> keptAudioTracks;

    if (mode == DecodeMode::Refresh)
        for (const auto& node : score.getTrackList())
            if (Track (node).isAudio())
                keptAudioTracks.push_back (node);

    score.clear();

    auto soundSet = score.getOrCreateSoundSet();
    soundSet.loadFromName (readText (soundSetName));

    // The apostrophes are restored first: "Don\'t.sib" ends up as "Don't".
    score.setTitle (titleWithoutSibExtension (json::readHostText (reply[key::title])));
    score.setHostFileName (readText (reply[key::fileName]));

    if (const auto& last = reply[key::lastPoser]; isJsonObject (last))
        score.setLastPoser ({ readInt (last[key::bar]), readInt (last[key::pos]) });

    loadBars (reply[key::barList]);

    // On a refresh the host's region is passed over.
    if (const auto& region = reply[key::activeRegion]; mode == DecodeMode::Full && isJsonObject (region))
        score.setActiveRegionBars (readInt (region[key::barFrom]), readInt (region[key::barTo]));

    if (const auto& curve = reply[key::tempoCurve]; isJsonObject (curve))
        TempoCurveLoader::loadCurveObject (curve, score);

    // On a refresh the metadata is not read, and metaDataRead keeps its default.
    if (mode == DecodeMode::Full)
        decoded.metaDataRead = ScoreMetaDataCodec::load (reply[key::scoreMetadata], score);

    loadHitPointsFromArray (reply[key::hitPointList]);

    // Asked after loadFromName, as the answer depends on the sound set; it selects the pitch-bend
    // scale for the command texts.
    const auto notePerformer = soundSet.isNotePerformer();
    forEachObject (reply[key::staffList], [this, notePerformer] (const juce::var& entry) { loadStaff (entry, notePerformer); });

    auto trackList = score.getTrackList();

    // Inserted at the front in their former order: two kept tracks take places 0 and 1, ahead of
    // the staves just loaded.
    for (size_t i = 0; i < keptAudioTracks.size(); ++i)
        trackList.addChild (keptAudioTracks[i], static_cast<int> (i), nullptr);

    // wholeScore tells this case from a hit-point reply, which is accepted without it.
    decoded.accepted = decoded.wholeScore = true;
    return decoded;
}

// Skips the test for the reply's shape that decode() makes, so an object without a hit-point list
// is accepted and empties the list.
bool ScoreLoader::applyHitPointListRoot (const juce::var& reply)
{
    return loadHitPointsOnly (reply);
}

bool ScoreLoader::loadHitPointsOnly (const juce::var& reply)
{
    if (! isJsonObject (reply))
        return false;

    loadHitPointsFromArray (reply[key::hitPointList]);
    return true;
}

void ScoreLoader::loadHitPointsFromArray (const juce::var& list)
{
    auto hitPoints = score.getOrCreateHitPointList();
    // The reply's list replaces the old one; the two are not merged.
    hitPoints.clear();

    forEachObject (list, [&] (const juce::var& entry) {
        const auto barId = readInt (entry[key::bar]);

        // Looked up without creating, so a stray hit point cannot add a bar to the score.
        if (! score.getBar (barId).isValid())
            return;

        juce::ValueTree node (ids::HITPOINT);
        node.setProperty (ids::id, readInt (entry[key::id]), nullptr);
        node.setProperty (ids::barId, barId, nullptr);
        node.setProperty (ids::pos, readInt (entry[key::position]), nullptr);
        node.setProperty (ids::timeMillis, readInt (entry[key::time]), nullptr);
        node.setProperty (ids::label, json::readHostText (entry[key::label]), nullptr);
        HitPoint hitPoint (node);
        hitPoints.addHitPoint (hitPoint);
    });
}

void ScoreLoader::loadBars (const juce::var& barList)
{
    forEachObject (barList, [this] (const juce::var& entry) {
        const auto barId = readInt (entry[key::barNumber]);
        // A bar number that comes twice updates the same bar, and the later entry wins.
        Bar bar (score.getOrCreateBar (barId));
        bar.setExtNumber (readInt (entry[key::externalBarNumber]));
        score.setBarLength (barId, readInt (entry[key::length]));

        // meter := numerator "/" denominator, both above 0; anything else
        // leaves the bar's meter as it was.
        const auto meter = readText (entry[key::meter]);
        const auto slash = meter.indexOfChar ('/');

        // Neither -1 (no slash) nor 0 (nothing before it) passes. "6/8" has its slash at 1 and
        // gives 6 and 8; "4/0" is dropped by the check on the denominator.
        if (slash > 0)
        {
            const auto numerator = text::readScoreInt (meter.substring (0, slash));
            const auto denominator = text::readScoreInt (meter.substring (slash + 1));

            if (numerator > 0 && denominator > 0)
                bar.setMeter (numerator, denominator);
        }
    });
}

void ScoreLoader::loadStaff (const juce::var& entry, bool notePerformer)
{
    const auto& header = entry[key::header];

    // Without a header there is no staff number, so the entry is skipped along with its bars.
    if (! isJsonObject (header))
        return;

    Staff staff (score.getOrCreateStaff (readInt (header[key::staffNum])));
    // The staff may exist already, for instance when its number comes twice; its notes and curves
    // start over. The builder is shared by the staves, so ends left from the previous one would
    // pair with this one's.
    staff.removeAllNotes();
    staff.clearCurves();
    commandNotes.clear();

    staff.setName (readText (header[key::fullInstrumentName]));
    staff.setShortName (readText (header[key::shortInstrumentName]));
    staff.setInstrumentType (readText (header[key::styleId]));
    staff.setSolo (static_cast<bool> (header[key::solo]));
    staff.setMute (muteFromHost (readText (header[key::muteMode])));

    // Tests for the key alone, so a null value still reaches the codec.
    if (json::hasKey (header, key::staffMetadata))
        StaffMetaDataCodec::load (header[key::staffMetadata], staff);

    loadWings (staff, entry[key::wingPairList]);
    forEachObject (entry[key::staffBarList], [&] (const juce::var& staffBar) { loadStaffBar (staff, staffBar, notePerformer); });

    // Added after the ends from the command texts. pair() goes by the order of adding, so an end
    // here can close a note that a text started, while a start of a pitch still open is ignored.
    forEachObject (entry[key::commandNotesWings], [this] (const juce::var& wing) {
        commandNotes.add ({ readInt (wing[key::bar]), readInt (wing[key::pos]), readInt (wing[key::pitch]), readInt (wing[key::pitchVel]) });
    });

    addCommandNotes (staff);
}

void ScoreLoader::loadWings (Staff& staff, const juce::var& wingPairList)
{
    forEachObject (wingPairList, [&staff] (const juce::var& pair) {
        const auto controlText = readText (pair[key::controlId]);
        // No control text gives -1. The cast makes numbers above 127 negative: 254 would become
        // -2, the number CommandText uses for pitch bend.
        const int controlNum = controlText.isEmpty() ? -1 : static_cast<juce::int8> (utils::midi::controlIdToNum (controlText));

        if (auto left = wingNode (pair[key::leftWing], Node::Plain); left.isValid())
            staff.addLeftWingNode (controlNum, left);
        else
            staff.removeLeftWingNode (controlNum);

        const auto& rightWing = pair[key::rightWing];

        if (auto right = wingNode (rightWing, rightWingType (readText (rightWing[key::type]))); right.isValid())
            staff.addRightWingNode (controlNum, right);
        else
            staff.removeRightWingNode (controlNum);
    });
}

void ScoreLoader::loadStaffBar (Staff& staff, const juce::var& entry, bool notePerformer)
{
    const auto barId = readInt (entry[key::barNumber]);
    // A bar that was not in the bar list is created here.
    const Bar bar (score.getOrCreateBar (barId));
    staff.getOrCreateStaffBar (barId, bar.getLength(), bar.getGlobalPos()).clear();

    forEachObject (entry[key::potList], [&] (const juce::var& pot) {
        const auto potNum = readInt (pot[key::potNum]);
        const auto position = readInt (pot[key::position]);
        const auto duration = readInt (pot[key::duration]);
        // Counts the notes within one pot from 0; they share its position and duration.
        auto index = 0;

        forEachObject (pot[key::noteList], [&] (const juce::var& noteEntry) {
            auto note = Staff::makeNote (barId, position, readInt (noteEntry[key::pitch]), duration, Note::Written);
            // A second handle on the note's own tree, so what is set on it is part of the note
            // that addNote receives.
            auto node = note.getValueTree();

            // The flag keeps a velocity of 0 sent by the host apart from none at all, as both
            // store 0.
            const auto hasVelocity = isPresent (noteEntry, key::originalVelocity);
            node.setProperty (ids::soundVel, hasVelocity ? readInt (noteEntry[key::originalVelocity]) : 0, nullptr);
            node.setProperty (ids::useSoundVel, hasVelocity, nullptr);

            // Without this key the note keeps what makeNote gave it.
            if (isPresent (noteEntry, key::originalDuration))
                note.setSoundDurAndUse (readInt (noteEntry[key::originalDuration]));

            if (isPresent (noteEntry, key::hasTuplet))
                node.setProperty (ids::hasTuplet, static_cast<bool> (noteEntry[key::hasTuplet]), nullptr);

            if (isPresent (noteEntry, key::tupletLeftNumber))
                node.setProperty (ids::tupletLeftNumber, readInt (noteEntry[key::tupletLeftNumber]), nullptr);

            if (isPresent (noteEntry, key::tupletRightNumber))
                node.setProperty (ids::tupletRightNumber, readInt (noteEntry[key::tupletRightNumber]), nullptr);

            const auto hasDelta = isPresent (noteEntry, key::originalDeltaSr);
            node.setProperty (ids::soundDelta, hasDelta ? readInt (noteEntry[key::originalDeltaSr]) : 0, nullptr);
            node.setProperty (ids::useSoundDelta, hasDelta, nullptr);

            node.setProperty (ids::index, index++, nullptr);
            node.setProperty (ids::potNum, potNum, nullptr);
            staff.addNote (note);
        });
    });

    forEachObject (entry[key::commandList], [&] (const juce::var& commandEntry) {
        const auto position = readInt (commandEntry[key::position]);
        const auto command = CommandText::parse (readText (commandEntry[key::text]), notePerformer);

        switch (command.kind)
        {
            case CommandText::Kind::Controller:
                // Pitch bend comes this way too, on curve -2.
                staff.getOrCreateCurve (command.number).addOrUpdateNode (barId, position, command.value, command.nodeType);
                break;

            case CommandText::Kind::NoteEnd:
                // Only collected here, because a note may end in a later bar than it starts in.
                commandNotes.add ({ barId, position, command.number, command.value });
                break;

            case CommandText::Kind::Ignored:
                break;
        }
    });
}

// Runs once the staff's ends are complete, because pair() drops notes that are still open.
void ScoreLoader::addCommandNotes (Staff& staff)
{
    for (const auto& c : commandNotes.pair())
    {
        // Subtracted in 64 bits so that it cannot overflow an int, then clamped. If bar 4 starts
        // 1920 ticks after bar 3, a note from bar 3, offset 480, to bar 4, offset 240, lasts 1680
        // ticks.
        const auto duration = clampTicks (juce::int64 { score.poserToTicks (c.endBar, c.endPos) } - score.poserToTicks (c.startBar, c.startPos));
        auto note = Staff::makeNote (c.startBar, c.startPos, c.pitch, duration, Note::Phantom);
        // makeNote takes no velocity, so the one from the starting end is set separately.
        note.setVel (c.vel);
        staff.addNote (note);
    }
}
} // namespace oxt::score::io
