#pragma once

#include "tools/oxt/model/Bar.h"
#include "tools/oxt/model/Curve2.h"
#include "tools/oxt/model/HitPointList.h"
#include "tools/oxt/model/Region.h"
#include "tools/oxt/model/ScoreMetaData.h"
#include "tools/oxt/model/SoundSet.h"
#include "tools/oxt/model/Track.h"

#include <optional>

namespace oxt
{
/** The SCORE root of the tool's score tree, with the score's title and the
    host's file name of it, which live in the wrapper and not in the tree (a
    copy shares the node and copies the texts). The entry to bars, tracks,
    tempo, hit points, sound set and metadata, and the conversions between
    positions and ticks. Message thread only. */
class Score
{
public:
    explicit Score (juce::ValueTree scoreNode);

    juce::ValueTree getValueTree() const { return tree; }

    juce::String getTitle() const { return title; }
    void setTitle (const juce::String& newTitle) { title = newTitle; }

    /** The score file's full path as the host reports it; empty when unsaved. */
    juce::String getHostFileName() const { return hostFileName; }
    void setHostFileName (const juce::String& path) { hostFileName = path; }

    ScoreMetaData getOrCreateScoreMetaData();
    std::optional<ScoreMetaData> findScoreMetaData() const;
    juce::ValueTree getTrackList();
    std::optional<juce::ValueTree> findTrackList() const;
    juce::ValueTree getBarList();
    std::optional<juce::ValueTree> findBarList() const;
    Curve2 getOrCreateTempoCurve();
    HitPointList getOrCreateHitPointList();
    SoundSet getOrCreateSoundSet();

    /** A new audio track, inserted first in TRACKLIST. */
    Track addAudioTrack (juce::StringRef name);

    /** A new notation track around the staff, appended to TRACKLIST. */
    Track addNotationTrack (Staff staff);

    /** The first STAFF with that id in track order; an invalid tree when none. */
    juce::ValueTree getStaff (int staffId);
    juce::ValueTree getOrCreateStaff (int staffId);
    bool hasAudioTracks() const;

    /** The BAR with that id; an invalid tree when none (BARLIST not created). */
    juce::ValueTree getBar (int barId) const;

    /** The BAR with that id, or a new one holding only its id, at its place
        in id order. */
    juce::ValueTree getOrCreateBar (int barId);

    /** Sets the bar's length and the global positions from it on; nothing
        for a missing bar. */
    void setBarLength (int barId, int length);
    void refreshBarsGlobalPosFromBar (Bar& bar);

    /** The staff's STAFFBAR for the bar, staff and bar created when missing;
        a new staff bar copies the bar's length and position. */
    StaffBar getOrCreateStaffBar (int staffId, int barId);

    /** The sum of the bar lengths. */
    int getTotalTicks() const;

    /** (last bar id, its length); clear without bars. */
    Poser getTotalPoser() const;

    /** Ticks from the start of the score: the bar's globalPos plus pos; 0 /
        none for a missing bar. */
    int poserToTicks (int barId, int pos) const;
    int poserToTicks (const Poser& poser) const { return poserToTicks (poser.getBarId(), poser.getPos()); }
    std::optional<int> poserToTicksOp (int barId, int pos) const;
    int ticksDiff (const Poser& a, const Poser& b) const;

    /** The last bar starting at or before the tick and the offset from it;
        none before the first bar. Past the end the offset exceeds the last
        bar's length. */
    std::optional<Poser> ticksToPoser (int ticks) const;

    /** Carries an offset that is negative or past its bar into the
        neighbouring bars; an invalid tree when that leaves the score. */
    juce::ValueTree getRealBarAndPos (int barId, int pos, int& outPos) const;
    std::optional<Poser> getRealPoser (int barId, int pos) const;

    /** The tempo in beats per minute at the position, ramps interpolated in
        ticks. Creates the tempo curve when missing. */
    float getTempoAtPoser (Poser& poser);
    /** The same on another curve over this score's bars (a copy kept from
        before an edit); creates nothing. */
    float getTempoAtPoser (const Poser& poser, const Curve2& curve) const;

    /** Stores the Region (barFrom, 0)|(barTo, its length); a bound that is
        -1 or names no bar stays 0,0. */
    void setActiveRegionBars (int barFrom, int barTo);
    Region getActiveRegion() const;

    void setLastPoser (Poser poser);
    Poser getLastPoser() const;

    /** Up to three notation track names joined by ", ", then ", ..." when
        more follow. */
    juce::String getActiveRegionLabel() const;

    /** Empties BARLIST, TRACKLIST, the tempo points and the hit points. The
        texts, activeRegion, lastPoser, SOUNDSET, SCORE_META_DATA and the tempo
        start level stay. */
    void clear();

private:
    juce::ValueTree tree;
    juce::String title;
    juce::String hostFileName;
};
} // namespace oxt
