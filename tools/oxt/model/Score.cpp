/*
 * Gives access to a score's tree of tracks, bars, tempo curve and hit points, and converts between
 * bar positions and ticks counted from the score's start. Bars are kept sorted by id, which the
 * lookup in getBar depends on. Each bar also stores its start tick, and the conversions trust that
 * number, so a length must be changed through setBarLength or be followed by a refresh. The
 * getOrCreate methods may add nodes, while the find methods leave the tree alone. Property writes
 * pass no undo manager.
 */
#include "tools/oxt/model/Score.h"

#include "tools/oxt/model/FindChild.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/SortedChildren.h"
#include "tools/oxt/model/TickMath.h"

namespace oxt
{
namespace
{
    int barKey (const juce::ValueTree& bar)
    {
        // A bar without an id sorts and compares as -1.
        return static_cast<int> (bar.getProperty (ids::id, -1));
    }
} // namespace

Score::Score (juce::ValueTree scoreNode)
    : tree (std::move (scoreNode))
{
}

ScoreMetaData Score::getOrCreateScoreMetaData() { return ScoreMetaData (tree.getOrCreateChildWithName (ids::SCORE_META_DATA, nullptr)); }
std::optional<ScoreMetaData> Score::findScoreMetaData() const { return findChild<ScoreMetaData> (tree, ids::SCORE_META_DATA); }
juce::ValueTree Score::getTrackList() { return tree.getOrCreateChildWithName (ids::TRACKLIST, nullptr); }
std::optional<juce::ValueTree> Score::findTrackList() const { return findChild<juce::ValueTree> (tree, ids::TRACKLIST); }
juce::ValueTree Score::getBarList() { return tree.getOrCreateChildWithName (ids::BARLIST, nullptr); }
std::optional<juce::ValueTree> Score::findBarList() const { return findChild<juce::ValueTree> (tree, ids::BARLIST); }
Curve2 Score::getOrCreateTempoCurve() { return Curve2 (tree.getOrCreateChildWithName (ids::CURVE, nullptr)); }
HitPointList Score::getOrCreateHitPointList() { return HitPointList (tree.getOrCreateChildWithName (ids::HITPOINTLIST, nullptr)); }
SoundSet Score::getOrCreateSoundSet() { return SoundSet (tree.getOrCreateChildWithName (ids::SOUNDSET, nullptr)); }

Track Score::addAudioTrack (juce::StringRef name)
{
    auto track = Track::makeAudioTrack (name);
    // Audio tracks are inserted at the front, so the latest one added comes first; notation tracks
    // go to the end.
    getTrackList().addChild (track.getValueTree(), 0, nullptr);
    return track;
}

Track Score::addNotationTrack (Staff staff)
{
    auto track = Track::makeNotationTrack (staff);
    getTrackList().appendChild (track.getValueTree(), nullptr);
    return track;
}

juce::ValueTree Score::getStaff (int staffId)
{
    for (const auto& track : getTrackList())
        if (auto staff = Track (track).findStaff(); staff && staff->getId() == staffId)
            return staff->getValueTree();

    return {};
}

juce::ValueTree Score::getOrCreateStaff (int staffId)
{
    auto staff = getStaff (staffId);

    if (staff.isValid())
        return staff;

    staff = juce::ValueTree (ids::STAFF);
    staff.setProperty (ids::id, staffId, nullptr);
    // A missing staff arrives with a notation track of its own, so merely asking for an unknown id
    // can lengthen the track list.
    addNotationTrack (Staff (staff));
    return staff;
}

bool Score::hasAudioTracks() const
{
    if (const auto list = findTrackList())
        for (const auto& track : *list)
            if (Track (track).isAudio())
                return true;

    return false;
}

juce::ValueTree Score::getBar (int barId) const
{
    const auto list = tree.getChildWithName (ids::BARLIST);
    const auto at = sorted::lowerBound (list, barKey, barId);

    // The search yields a place even when the id is absent. Among bars 1, 2 and 4, id 3 lands on
    // bar 4, hence the check of both the bound and the key.
    if (at < list.getNumChildren() && barKey (list.getChild (at)) == barId)
        return list.getChild (at);

    return {};
}

juce::ValueTree Score::getOrCreateBar (int barId)
{
    auto bar = getBar (barId);

    if (bar.isValid())
        return bar;

    auto list = getBarList();
    bar = juce::ValueTree (ids::BAR);
    // Only the id is set here. The length and start tick come from a later setBarLength.
    bar.setProperty (ids::id, barId, nullptr);
    sorted::insertSorted (list, bar, barKey);
    return bar;
}

void Score::setBarLength (int barId, int length)
{
    auto node = getBar (barId);

    if (! node.isValid())
        return;

    // The new length must be in the tree before the refresh, which reads it to place the bars that
    // follow.
    node.setProperty (ids::length, length, nullptr);
    Bar bar (node);
    refreshBarsGlobalPosFromBar (bar);
}

void Score::refreshBarsGlobalPosFromBar (Bar& bar)
{
    auto list = bar.getValueTree().getParent();

    // Found by its id in the sorted list: a search from the front for every
    // bar a score's load sets made that load grow with the square of the bars.
    auto at = sorted::lowerBound (list, barKey, barKey (bar.getValueTree()));
    // When the id leads to another node, as with duplicate ids, the node itself is searched for. A
    // bar that is in no list ends with -1 and nothing changes.
    if (list.getChild (at) != bar.getValueTree())
        at = list.indexOf (bar.getValueTree());

    if (at < 0)
        return;

    juce::int64 running = 0;

    if (at > 0)
    {
        const Bar previous (list.getChild (at - 1));
        // The previous bar's stored start is taken as correct, and earlier bars are not
        // recomputed. After changing several bars, refresh from the earliest one. A previous bar
        // at 1024 with length 768 puts this one at 1792.
        running = juce::int64 { previous.getGlobalPos() } + previous.getLength();
    }

    for (auto i = at; i < list.getNumChildren(); ++i)
    {
        auto node = list.getChild (i);
        node.setProperty (ids::globalPos, clampTicks (running), nullptr);
        // Continues from the clamped start just stored, so a later refresh beginning further on
        // computes the same positions.
        running = clampTicks (running) + juce::int64 { Bar (node).getLength() };
    }
}

StaffBar Score::getOrCreateStaffBar (int staffId, int barId)
{
    Staff staff (getOrCreateStaff (staffId));
    const Bar bar (getOrCreateBar (barId));
    return staff.getOrCreateStaffBar (barId, bar.getLength(), bar.getGlobalPos());
}

int Score::getTotalTicks() const
{
    juce::int64 total = 0;

    // Sums the lengths themselves, so the result does not depend on the stored start ticks.
    for (const auto& bar : tree.getChildWithName (ids::BARLIST))
        total += Bar (bar).getLength();

    return clampTicks (total);
}

Poser Score::getTotalPoser() const
{
    const auto list = tree.getChildWithName (ids::BARLIST);

    if (list.getNumChildren() == 0)
        return {};

    const Bar last (list.getChild (list.getNumChildren() - 1));
    // The end is the last bar's full length, one tick past its last inner offset. A score without
    // bars gives a clear Poser.
    return { last.getId(), last.getLength() };
}

int Score::poserToTicks (int barId, int pos) const
{
    // An unknown bar gives 0, the same as the score's start; poserToTicksOp tells the two apart.
    return poserToTicksOp (barId, pos).value_or (0);
}

std::optional<int> Score::poserToTicksOp (int barId, int pos) const
{
    const auto bar = getBar (barId);

    if (! bar.isValid())
        return std::nullopt;

    // The offset may lie outside the bar: -256 in a bar starting at 2048 gives 1792.
    return clampTicks (juce::int64 { Bar (bar).getGlobalPos() } + pos);
}

int Score::ticksDiff (const Poser& a, const Poser& b) const
{
    return clampTicks (juce::int64 { poserToTicks (a) } - poserToTicks (b));
}

std::optional<Poser> Score::ticksToPoser (int ticks) const
{
    std::optional<Poser> found;

    for (const auto& node : tree.getChildWithName (ids::BARLIST))
    {
        const Bar bar (node);

        // Stops at the first bar starting after the tick, which needs ascending starts. With bars
        // at 0 and 1024, tick 1500 is offset 476 in the second. A tick past the end stays in the
        // last bar with an offset beyond its length, and one before the first bar finds nothing.
        if (bar.getGlobalPos() > ticks)
            break;

        found = Poser (bar.getId(), ticks - bar.getGlobalPos());
    }

    return found;
}

juce::ValueTree Score::getRealBarAndPos (int barId, int pos, int& outPos) const
{
    const auto list = tree.getChildWithName (ids::BARLIST);
    const auto start = list.indexOf (getBar (barId));
    juce::int64 remaining = pos;
    juce::ValueTree found;

    if (start >= 0 && pos >= 0)
    {
        for (auto i = start; i < list.getNumChildren() && ! found.isValid(); ++i)
        {
            const auto length = Bar (list.getChild (i)).getLength();

            // An offset equal to the length belongs to the next bar at 0, so the very end of the
            // last bar finds no bar. With bars of 1024, offset 1500 becomes 476 in the next bar.
            if (remaining < length)
                found = list.getChild (i);
            else
                remaining -= length;
        }
    }
    else if (start >= 0)
    {
        for (auto i = start - 1; i >= 0 && ! found.isValid(); --i)
        {
            // Walking back adds whole bars until the offset is no longer negative: -100 before a
            // bar of 1024 becomes 924 in it.
            remaining += Bar (list.getChild (i)).getLength();

            if (remaining >= 0)
                found = list.getChild (i);
        }
    }

    // Written even when no bar is found, holding what was left over, so check the returned node
    // before using it.
    outPos = clampTicks (remaining);
    return found;
}

std::optional<Poser> Score::getRealPoser (int barId, int pos) const
{
    auto outPos = 0;
    const auto bar = getRealBarAndPos (barId, pos, outPos);

    if (! bar.isValid())
        return std::nullopt;

    return Poser (Bar (bar).getId(), outPos);
}

float Score::getTempoAtPoser (Poser& poser)
{
    // May add the curve to the tree, unlike the const overload, which reads the curve it is given.
    auto curve = getOrCreateTempoCurve();
    curve.getOrCreateCoreSt();
    return getTempoAtPoser (poser, curve);
}

float Score::getTempoAtPoser (const Poser& poser, const Curve2& curve) const
{
    auto last = ticksToPoser (0);

    if (! last)
        return 0.0f;

    auto level = curve.getStartLevel();
    const auto ticksAtPoser = poserToTicks (poser);

    for (const auto& node : curve.getValueTree().getChildWithName (ids::CORE))
    {
        const CurvePoint point (node);

        // The walk relies on points being in score order. Of several playing points at one
        // position, the last sets the level.
        if (point.getPoser() <= poser)
        {
            if (point.plays())
            {
                level = point.getVal();
                last = point.getPoser();
            }

            continue;
        }

        const auto ticksAtLast = poserToTicks (*last);
        const auto span = static_cast<float> (juce::int64 { poserToTicks (point.getPoser()) } - ticksAtLast);

        // A ramp is interpolated in ticks: from 100 at tick 0 to 120 at tick 1024, tick 256 gives
        // 100 + 0.25 x 20 = 105. The span can be 0 for different positions, since a bar's end and
        // the next bar's start share a tick.
        if (point.plays() && point.getReachShape() == ReachShape::Ramp && ticksAtPoser != ticksAtLast && span != 0.0f)
            level += static_cast<float> (juce::int64 { ticksAtPoser } - ticksAtLast) / span * (point.getVal() - level);

        break;
    }

    return level;
}

void Score::setActiveRegionBars (int barFrom, int barTo)
{
    Region region;

    // An end given as -1 or as an unknown bar stays at 0,0 and is not clear. Bars 2 to 4, the last
    // 1024 long, store "2,0|4,1024", which covers bar 4 whole.
    if (barFrom != -1 && getBar (barFrom).isValid())
        region.from.set (barFrom, 0);

    if (barTo != -1)
        if (const auto bar = getBar (barTo); bar.isValid())
            region.to.set (barTo, Bar (bar).getLength());

    tree.setProperty (ids::activeRegion, region.toString(), nullptr);
}

Region Score::getActiveRegion() const
{
    // A region that was never stored reads as two clear Posers, distinct from the 0,0 ends that
    // setActiveRegionBars can store.
    return tree.hasProperty (ids::activeRegion) ? Region::fromString (tree[ids::activeRegion].toString())
                                                : Region (Poser(), Poser());
}

void Score::setLastPoser (Poser poser)
{
    tree.setProperty (ids::lastPoser, poser.toString(), nullptr);
}

Poser Score::getLastPoser() const
{
    // Without the property the text is empty, which reads as a clear Poser.
    return Poser::fromString (tree[ids::lastPoser].toString());
}

juce::String Score::getActiveRegionLabel() const
{
    juce::String label;
    const auto list = findTrackList();

    if (! list)
        return label;

    auto names = 0;

    for (const auto& node : *list)
    {
        const Track track (node);

        if (track.isAudio())
            continue;

        // Tested only when a fourth non-audio track turns up, so exactly three names carry no
        // dots. The label comes from the track list and does not look at the active region.
        if (names == 3)
        {
            label << ", ...";
            break;
        }

        if (names > 0)
            label << ", ";

        label << track.getDisplayName();
        ++names;
    }

    return label;
}

void Score::clear()
{
    // Empties the contents but keeps the metadata, the sound set and the stored region and last
    // position. Lists that were missing are created on the way.
    getBarList().removeAllChildren (nullptr);
    getTrackList().removeAllChildren (nullptr);
    getOrCreateTempoCurve().clear();
    getOrCreateHitPointList().clear();
}
} // namespace oxt
