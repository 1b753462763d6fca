/*
 * Shows the clips of one audio track, with the ghosts, split line and drop line laid over them.
 * syncFromState keeps one element for each clip of the track, and reloadWaveformsFromTrack keeps
 * the peak cache requests in step with the media those clips use. While something is dimmed or
 * dragged, beforePaint lays a cached still picture instead of the plain background, if possible
 * with the ghosts blended in, and afterPaint adds what is missing. The two share stillInUse,
 * ghostsInFrame and liveOverStill, so beforePaint has to run first in each paint. Mouse events go
 * to the tool with what they hit, and changes in the trees or the cache discard the pictures they
 * make stale.
 */
#include "tools/oxt/lanes/AudioLane.h"

#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/lanes/HitTool.h"
#include "tools/oxt/model/Ids.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

namespace oxt
{
namespace
{
    MediaRegistry registryOf (Score& score)
    {
        return score.getOrCreateScoreMetaData().getOrCreateMediaRegistry();
    }

    // Black at alpha 0xcc, which leaves 52 of 256 parts of what lies under it.
    const juce::Colour pastTheScoreColour (0xcc000000);

    /** A premultiplied pixel as the strip past the score's end leaves it
        when laid over: its colour scaled as the strip's blend scales an
        opaque pixel, its alpha kept. */
    juce::PixelARGB darkenedPastTheScore (juce::PixelARGB p)
    {
        // A colour value of 200 becomes (200 * 52) >> 8 = 40.
        const auto keep = static_cast<juce::uint32> (0x100 - pastTheScoreColour.getAlpha());
        const auto scale = [keep] (juce::uint8 c) { return static_cast<juce::uint8> ((c * keep) >> 8); };
        p.setARGB (p.getAlpha(), scale (p.getRed()), scale (p.getGreen()), scale (p.getBlue()));
        return p;
    }

    // A translucent picture laid over a lane whose strip is already dark
    // gives what laying it and then the strip gives, to a unit of rounding,
    // when its colour is darkened the same way.
    juce::Image darkenedPicture (const juce::Image& picture)
    {
        // convertedToFormat may hand back an image sharing the same pixels, so the explicit copy
        // keeps the light picture from being darkened too.
        auto dark = picture.convertedToFormat (juce::Image::ARGB).createCopy();
        const juce::Image::BitmapData data (dark, juce::Image::BitmapData::readWrite);
        for (int y = 0; y < data.height; ++y)
            for (int x = 0; x < data.width; ++x)
            {
                auto* p = reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (x, y));
                *p = darkenedPastTheScore (*p);
            }
        return dark;
    }

    /** Lays a row of premultiplied ARGB pixels over a row of RGB ones as
        juce::PixelRGB::blend does, channel by channel: each colour becomes
        the source's plus the destination's scaled by what the source's
        alpha leaves, at most 255. */
    void blendRow (juce::uint8* to, const juce::uint8* from, int width)
    {
        using juce::PixelARGB, juce::PixelRGB;
        for (int x = 0; x < width; ++x, to += sizeof (PixelRGB), from += sizeof (PixelARGB))
        {
            // Alpha 0 gives a keep of 256 and leaves the destination as it was; alpha 255 gives 1,
            // which shifts any destination value down to 0. At alpha 128, a source of 60 over 200
            // gives 60 + 100 = 160.
            const auto keep = static_cast<juce::uint32> (0x100 - from[PixelARGB::indexA]);
            const auto lay = [keep] (juce::uint8 d, juce::uint8 s) { return static_cast<juce::uint8> (std::min (255u, s + ((d * keep) >> 8))); };
            to[PixelRGB::indexR] = lay (to[PixelRGB::indexR], from[PixelARGB::indexR]);
            to[PixelRGB::indexG] = lay (to[PixelRGB::indexG], from[PixelARGB::indexG]);
            to[PixelRGB::indexB] = lay (to[PixelRGB::indexB], from[PixelARGB::indexB]);
        }
    }
} // namespace

// A listener belongs to the ValueTree object it was added to, not to the node that object shares
// with others. trackTree and registryTree are therefore members, and the destructor removes the
// lane from these same objects.
AudioLane::AudioLane (Track trackToShow, LaneContext laneContext, MediaPeakCache& cache, Tool* toolToUse)
    : Lane (std::move (laneContext)),
      track (std::move (trackToShow)),
      registry (registryOf (getLaneScore())),
      trackTree (track.getValueTree()),
      registryTree (registry.getValueTree()),
      peakCache (cache),
      tool (toolToUse)
{
    trackTree.addListener (this);
    registryTree.addListener (this);
    peakCache.addChangeListener (this);
    syncFromState();
}

AudioLane::~AudioLane()
{
    peakCache.removeChangeListener (this);
    registryTree.removeListener (this);
    trackTree.removeListener (this);
    // Each id was added to the list once, for one successful request, so one release for each
    // balances the cache.
    for (const auto& id : acquiredMediaIds)
        peakCache.release (id);
    acquiredMediaIds.clear();
    // The lane's object list has to let go of an element before the element is destroyed.
    for (auto& elem : clipElems)
        removeObject (*elem);
    clipElems.clear();
}

AudioClipElem* AudioLane::findElem (const AudioClip& clip) const
{
    // A drag looks up every clip it moves at every step: no copies of nodes.
    for (const auto& elem : clipElems)
        if (elem->getClip() == clip)
            return elem.get();
    return nullptr;
}

// Matches the elements to the track's clips by node identity. Elements whose clip is still there
// are kept, and with them their dimmed and hovered state and their pictures; only the differences
// are removed or created. A track that is not audio yields no clips, so its elements all go.
void AudioLane::syncFromState()
{
    std::vector<AudioClip> clips;
    if (track.isAudio())
        track.forEachClip ([&] (AudioClip clip)
                           { clips.push_back (clip); });

    const auto shown = [&] (const AudioClip& clip)
    {
        return std::any_of (clips.begin(), clips.end(), [&] (const AudioClip& c)
                            { return c.getValueTree() == clip.getValueTree(); });
    };

    for (auto it = clipElems.begin(); it != clipElems.end();)
    {
        if (shown ((*it)->getClip()))
            ++it;
        else
        {
            removeObject (**it);
            it = clipElems.erase (it);
        }
    }

    // A hovered clip that has left the track is forgotten here, since it has no element left to
    // switch off.
    if (hoveredClip.isValid() && ! shown (hoveredClip))
        hoveredClip = AudioClip (juce::ValueTree());

    for (const auto& clip : clips)
        if (findElem (clip) == nullptr)
        {
            clipElems.push_back (std::make_unique<AudioClipElem> (*this, clip));
            addObject (*clipElems.back());
        }

    // Elements made just now need the lane's height too; resized passes it on when it changes
    // later.
    for (auto& elem : clipElems)
        elem->setViewHeight (static_cast<float> (getHeight()));

    reloadWaveformsFromTrack();
    repaint();
}

// Brings the acquired ids in line with the media the elements use: ids no clip uses are released,
// and wanted ones are requested. Several clips of one medium share a single entry.
void AudioLane::reloadWaveformsFromTrack()
{
    std::vector<juce::String> wanted;
    for (const auto& elem : clipElems)
    {
        const auto id = elem->getClip().getMediaId().trim();
        if (id.isNotEmpty() && std::find (wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back (id);
    }

    // Runs backwards so that an erase does not shift entries still to be looked at.
    for (auto i = static_cast<int> (acquiredMediaIds.size()) - 1; i >= 0; --i)
    {
        // The id is copied because the erase below would leave a reference pointing at another
        // entry.
        const auto id = acquiredMediaIds[static_cast<size_t> (i)];
        if (std::find (wanted.begin(), wanted.end(), id) == wanted.end())
        {
            peakCache.release (id);
            acquiredMediaIds.erase (acquiredMediaIds.begin() + i);
        }
    }

    for (const auto& id : wanted)
    {
        // Media that is not ready is passed over without giving up an entry already held; a later
        // change of its status leads back here through valueTreePropertyChanged.
        if (registry.getStatus (id) != MediaStatusNames::Ok)
            continue;
        const bool known = std::find (acquiredMediaIds.begin(), acquiredMediaIds.end(), id) != acquiredMediaIds.end();
        // An id is noted only on its first successful request, which keeps the list free of
        // duplicates and the releases balanced. A failed request is not noted, so the next reload
        // tries it as new.
        if (peakCache.requestFrom (registry, id, known) && ! known)
            acquiredMediaIds.push_back (id);
    }
    repaint();
}

// The track is filled in even when no clip is hit, so a tool can act on the empty lane.
roll::RollHitResult AudioLane::hitAt (juce::Point<float> p) const
{
    roll::RollHitResult hit;
    hit.track = trackTree;
    const auto* under = getObjectUnderMouse (p.x, p.y);
    if (under == nullptr)
        return hit;
    for (const auto& elem : clipElems)
    {
        if (elem.get() != under)
            continue;
        const auto b = elem->viewBounds();
        // The edge zones take 8 px each, or a third of a narrow clip: a 60 px clip has 8 px zones,
        // a 12 px clip has 4 px for each edge and 4 px for its body.
        const auto edge = std::min (b.getWidth() / 3.0f, 8.0f);
        hit.clip = elem->getClip().getValueTree();
        if (p.x < b.getX() + edge)
            hit.kind = roll::RollHitResult::ClipStart;
        else if (p.x >= b.getRight() - edge)
            hit.kind = roll::RollHitResult::ClipEnd;
        else
            hit.kind = roll::RollHitResult::ClipBody;
    }
    return hit;
}

// Without add, clips of this lane outside the rectangle lose their selection; with it they keep
// it. Other lanes are not touched.
void AudioLane::selectClipsWithinRect (const juce::Rectangle<float>& rect, bool add)
{
    for (auto& elem : clipElems)
    {
        auto clip = elem->getClip();
        if (elem->viewBounds().intersects (rect))
            clip.setSelected (true);
        else if (! add && clip.isSelected())
            clip.setSelected (false);
    }
}

juce::Rectangle<int> AudioLane::ghostRect (const AudioClip& clip, int startTicks) const
{
    // The width is rounded on its own, not as the difference of two rounded edges, so it stays the
    // same wherever the ghost starts and the ghost's snapshot can be reused while it moves. A
    // length of 0 counts as one tick.
    return { juce::roundToInt (tickPositionToViewX (startTicks)), 0,
             juce::roundToInt (tickDurationToViewWidth (std::max (1, clip.getLengthTicks()))), getHeight() };
}

// Keeps at most one ghost for each clip. Moving a ghost changes only its start, so its snapshot
// survives, and the repaint covers both the old and the new place.
void AudioLane::showMoveGhost (AudioClip clip, int startTicks)
{
    const auto it = std::find_if (moveGhosts.begin(), moveGhosts.end(), [&] (const MoveGhost& ghost)
                                  { return ghost.clip == clip; });
    if (it == moveGhosts.end())
    {
        moveGhosts.push_back ({ clip, startTicks, {} });
        repaint (ghostRect (clip, startTicks));
        return;
    }
    if (it->startTicks == startTicks)
        return;
    const auto old = ghostRect (clip, it->startTicks);
    it->startTicks = startTicks;
    repaint (old.getUnion (ghostRect (clip, startTicks)));
}

void AudioLane::clearMoveGhost (AudioClip clip)
{
    const auto it = std::find_if (moveGhosts.begin(), moveGhosts.end(), [&] (const MoveGhost& ghost)
                                  { return ghost.clip == clip; });
    if (it == moveGhosts.end())
        return;
    // The area is worked out first because the erase invalidates the iterator.
    const auto area = ghostRect (clip, it->startTicks);
    moveGhosts.erase (it);
    repaint (area);
}

void AudioLane::setClipDimmed (AudioClip clip, bool dimmed)
{
    if (auto* elem = findElem (clip))
        elem->setDimmed (dimmed);
}

void AudioLane::repaintSplitStrip (float x)
{
    // The line is 1 px wide and may lie between pixels, so the strip takes 1 px on each side and
    // grows to whole pixels: x = 10.3 repaints columns 9 to 11.
    repaint (juce::Rectangle<float> (x - 1.0f, 0.0f, 2.0f, static_cast<float> (getHeight())).getSmallestIntegerContainer());
}

void AudioLane::setSplitLineX (std::optional<float> x)
{
    if (x == splitLineX)
        return;
    // The old place has to be repainted before the position is overwritten, or the old line would
    // stay on screen.
    if (splitLineX)
        repaintSplitStrip (*splitLineX);
    splitLineX = x;
    if (splitLineX)
        repaintSplitStrip (*splitLineX);
}

// Clips are compared by node, so moving the mouse within one clip does nothing. The element
// hovered before is looked up through its clip, not kept as a pointer, as syncFromState may have
// destroyed it since.
void AudioLane::setHoveredClip (AudioClipElem* elem)
{
    const auto newClip = elem != nullptr ? elem->getClip() : AudioClip (juce::ValueTree());
    if (newClip.getValueTree() == hoveredClip.getValueTree())
        return;
    if (auto* old = hoveredClip.isValid() ? findElem (hoveredClip) : nullptr)
        old->setHovered (false);
    hoveredClip = newClip;
    if (elem != nullptr)
        elem->setHovered (true);
}

const AudioWaveformBuffer* AudioLane::findWaveform (const juce::String& mediaId) const
{
    return peakCache.find (mediaId);
}

bool AudioLane::isWaveformPending (const juce::String& mediaId) const
{
    return peakCache.isPending (mediaId);
}

juce::String AudioLane::getWaveformFailure (const juce::String& mediaId) const
{
    return peakCache.buildFailure (mediaId);
}

juce::String AudioLane::getResolvedPath (const juce::String& mediaId) const
{
    if (mediaId.isEmpty())
        return {};
    return registry.resolveFile (mediaId).getFullPathName(); // empty when none
}

juce::String AudioLane::getMediaDisplayName (const juce::String& mediaId) const
{
    if (mediaId.isEmpty())
        return {};
    if (const auto item = registry.find (mediaId))
    {
        const auto name = item->getValueTree()[ids::displayName].toString();
        if (name.isNotEmpty())
            return name;
    }
    return registry.resolveFile (mediaId).getFileName(); // empty when none
}

// Only a clip that overlaps no other may be drawn onto the bare background, as the picture is
// opaque. Spans are half open: clips at 0 to 96 and 96 to 192 do not overlap.
bool AudioLane::isAloneInItsPlace (const AudioClipElem& elem) const
{
    const auto start = elem.tickPosition;
    const auto end = start + elem.tickDuration;
    for (const auto& other : clipElems)
        if (other.get() != &elem && other->tickPosition < end && start < other->tickPosition + other->tickDuration)
            return false;
    return true;
}

// Decides for the whole paint whether the still picture is used, which is while there is a ghost
// or a dimmed clip. Its wide plain areas are filled with their colour and the remainder is laid
// from the picture, or from stillFrame when the ghosts could be blended in.
void AudioLane::beforePaint (juce::Graphics& g)
{
    stillInUse = ! moveGhosts.empty() || std::any_of (clipElems.begin(), clipElems.end(), [] (const auto& elem) { return elem->isDimmed(); });
    if (! stillInUse || getWidth() <= 0 || getHeight() <= 0)
    {
        // Clearing everything frees the pictures after a drag and makes sure the next one starts
        // from a fresh key.
        stillInUse = false;
        stillPicture = {};
        stillKey.clear();
        stillElems.clear();
        liveOverStill.clear();
        stillPlain.clear();
        stillRest.clear();
        stillFrame = {};
        frameMatchesStill = false;
        ghostsInFrame = false;
        forgetGhostsPicture();
        paintBackground (g);
        return;
    }
    updateStillPicture();
    // Needs the still picture brought up to date first, since it reads that picture, liveOverStill
    // and frameMatchesStill.
    ghostsInFrame = composeGhostsOntoStill (pastTheScore());
    // A copy, because stillRest stays valid over many paints while the ghosts' area is added for
    // this one only.
    auto rest = stillRest;
    for (const auto& [run, colour] : stillPlain)
    {
        juce::RectangleList<int> plain (run);
        if (ghostsInFrame && run.intersects (frameGhostsArea))
        {
            // Where ghosts cover a plain run the single colour no longer holds, so that part is
            // taken from the frame.
            plain.subtract (frameGhostsArea);
            rest.add (run.getIntersection (frameGhostsArea));
        }
        g.setColour (colour);
        g.fillRectList (plain);
    }
    juce::Graphics::ScopedSaveState saved (g);
    // False means nothing of the remainder needs painting, and the picture is not drawn at all.
    if (g.reduceClipRegion (rest))
        g.drawImageAt (ghostsInFrame ? stillFrame : stillPicture, 0, 0);
}

// Collects the visible ghosts that can be laid as unchanged ARGB pictures. No value means that at
// least one cannot, so the caller has to use another way; an empty list means that no ghost is
// visible. The pointers lead into moveGhosts and hold only as long as that list is left alone.
std::optional<std::vector<AudioLane::GhostPicture>> AudioLane::ghostPictures (juce::Rectangle<float> past)
{
    const auto edge = juce::roundToInt (past.getX());
    const bool darkensPast = stillInUse && ! past.isEmpty();
    std::vector<GhostPicture> shown;
    shown.reserve (moveGhosts.size());
    for (auto& ghost : moveGhosts)
    {
        const auto rect = ghostRect (ghost.clip, ghost.startTicks);
        // The still picture already contains the dark strip, so a ghost reaching into it needs its
        // colours darkened, which paintGhost does.
        if (! AudioClipElem::hasPicture (rect) || (darkensPast && rect.getRight() > edge))
            return std::nullopt;
        if (! AudioClipElem::preparePicture (*this, ghost.clip, rect, 0.5f, true, false, ghost.snapshot))
            continue; // not shown
        if (ghost.snapshot.image.getFormat() != juce::Image::ARGB)
            return std::nullopt;
        shown.push_back ({ rect, &ghost.snapshot.image });
    }
    return shown;
}

// Blends the ghosts into a copy of the still picture, so that a drag step touches only the pixels
// they leave or enter. False leaves the ghosts to afterPaint.
bool AudioLane::composeGhostsOntoStill (juce::Rectangle<float> past)
{
    // Clips drawn live come after the frame and would cover ghosts blended into it. The row blend
    // also needs an RGB destination.
    if (moveGhosts.empty() || ! liveOverStill.isEmpty() || stillPicture.getFormat() != juce::Image::RGB)
        return false;
    const auto shown = ghostPictures (past);
    if (! shown)
        return false;

    // While frameMatchesStill holds, the frame equals the still picture everywhere outside
    // frameGhostsArea. Only when that is broken is the whole picture copied.
    if (! frameMatchesStill || stillFrame.getBounds() != stillPicture.getBounds())
    {
        stillFrame = stillPicture.createCopy();
        frameMatchesStill = true;
        frameGhostsArea = {};
    }
    const juce::Image::BitmapData still (stillPicture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData frame (stillFrame, juce::Image::BitmapData::readWrite);
    if (frame.pixelStride != static_cast<int> (sizeof (juce::PixelRGB)))
        return false;
    // Wipes the previous ghosts. A 100 px ghost moving from x = 200 to 210 has columns 200 to 299
    // restored here, then 210 to 309 blended below.
    for (int y = frameGhostsArea.getY(); y < frameGhostsArea.getBottom(); ++y)
        std::memcpy (frame.getPixelPointer (frameGhostsArea.getX(), y), still.getPixelPointer (frameGhostsArea.getX(), y),
                     static_cast<size_t> (frameGhostsArea.getWidth()) * sizeof (juce::PixelRGB));

    // The same blend as laying each ghost on the lane over the opaque still
    // picture: the colours come out the same and the alpha stays opaque.
    frameGhostsArea = {};
    for (const auto& [rect, picture] : *shown)
    {
        const auto visible = rect.getIntersection (getLocalBounds());
        const juce::Image::BitmapData from (*picture, juce::Image::BitmapData::readOnly);
        jassert (from.pixelStride == static_cast<int> (sizeof (juce::PixelARGB)));
        // The lane may cut the ghost off: for a rect starting at x = -30, reading begins at column
        // 30 of its picture.
        for (int y = visible.getY(); y < visible.getBottom(); ++y)
            blendRow (frame.getPixelPointer (visible.getX(), y), from.getPixelPointer (visible.getX() - rect.getX(), y - rect.getY()), visible.getWidth());
        // One bounding rectangle is kept, so gaps between ghosts are restored as well.
        frameGhostsArea = frameGhostsArea.isEmpty() ? visible : frameGhostsArea.getUnion (visible);
    }
    return true;
}

bool AudioLane::isInStillPicture (const AudioClipElem& elem) const
{
    return stillInUse && std::find (stillElems.begin(), stillElems.end(), &elem) != stillElems.end();
}

juce::Rectangle<float> AudioLane::pastTheScore() const
{
    const auto scoreRight = getScoreViewRight();
    const auto right = static_cast<float> (getWidth());
    // Written as a negation so that a right edge that is not a number also gives no strip.
    if (! (scoreRight < right))
        return {};
    return { scoreRight, 0.0f, right - scoreRight, static_cast<float> (getHeight()) };
}

// Redraws the still picture only when its key differs from the one of the last drawing. Dimmed
// clips that stand alone are drawn into it; the area of every other clip goes to liveOverStill,
// where the strip is left for afterPaint.
void AudioLane::updateStillPicture()
{
    const auto keyNow = [this]
    {
        // Holds what the picture depends on: the lane's size and selection, the strip, and for
        // each element its place, whether it is drawn in, and the address of its snapshot's
        // pixels. A discarded or redrawn snapshot thus shows up as a change.
        std::vector<juce::int64> key { getWidth(), getHeight(), track.isSelected() ? 1 : 0 };
        const auto past = pastTheScore();
        // Stored in steps of 1/4096 px, so a strip moved by part of a pixel still counts: 100.5
        // becomes 411648.
        key.push_back (static_cast<juce::int64> (std::llround (past.getX() * 4096.0f)));
        key.push_back (past.isEmpty() ? 0 : 1);
        for (const auto& elem : clipElems)
        {
            const auto r = elem->pixelBounds();
            const bool still = elem->isDimmed() && isAloneInItsPlace (*elem);
            const auto* picture = still ? elem->getSnapshot().image.getPixelData() : nullptr;
            key.insert (key.end(), { static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (elem.get())), r.getX(), r.getY(), r.getWidth(),
                                     r.getHeight(), still ? 1 : 0, static_cast<juce::int64> (reinterpret_cast<juce::pointer_sized_int> (picture)) });
        }
        return key;
    };
    if (keyNow() == stillKey && stillPicture.isValid())
        return;

    stillElems.clear();
    liveOverStill.clear();
    for (const auto& elem : clipElems)
    {
        if (elem->isDimmed() && isAloneInItsPlace (*elem))
            stillElems.push_back (elem.get());
        else
            liveOverStill.add (elem->viewBounds().getSmallestIntegerContainer().expanded (1));
    }

    // The new image is left uncleared, as the background fills all of it.
    if (stillPicture.getWidth() != getWidth() || stillPicture.getHeight() != getHeight())
        stillPicture = juce::Image (juce::Image::RGB, getWidth(), getHeight(), false);
    juce::Graphics sg (stillPicture);
    paintBackground (sg);
    for (const auto* elem : stillElems)
        const_cast<AudioClipElem*> (elem)->paintDimmed (sg);
    if (const auto past = pastTheScore(); ! past.isEmpty())
    {
        // Over the clips drawn live the strip is laid after them (afterPaint).
        juce::RectangleList<int> still (getLocalBounds());
        // Darkening these parts here and again in afterPaint would apply the strip twice.
        still.subtract (liveOverStill);
        sg.reduceClipRegion (still);
        sg.setColour (pastTheScoreColour);
        sg.fillRect (past);
    }
    // Drawing the dimmed clips may have drawn their pictures anew.
    stillKey = keyNow();
    // Makes composeGhostsOntoStill copy the whole picture again, as its frame was built on the old
    // one.
    frameMatchesStill = false;
    findStillPlainRuns();
}

// Finds stretches of columns that have one colour between the top and bottom rows, which
// beforePaint can fill instead of copying pixels. The outer rows are left out because the lane's
// outline runs along them and would make no column plain.
void AudioLane::findStillPlainRuns()
{
    stillPlain.clear();
    stillRest = juce::RectangleList<int> (stillPicture.getBounds());
    const auto width = stillPicture.getWidth();
    const auto height = stillPicture.getHeight();
    // Fewer than three rows leave nothing between the outer ones, so the whole picture stays in
    // stillRest.
    if (height < 3)
        return;

    // Narrower runs would cut the rest into many pieces, each of which
    // costs its own setting up when the picture is laid.
    constexpr int narrowestRun = 16;
    const juce::Image::BitmapData data (stillPicture, juce::Image::BitmapData::readOnly);
    const auto stride = static_cast<size_t> (data.pixelStride);
    const auto plainColumn = [&] (int x)
    {
        const auto* first = data.getPixelPointer (x, 1);
        for (int y = 2; y < height - 1; ++y)
            if (std::memcmp (data.getPixelPointer (x, y), first, stride) != 0)
                return false;
        return true;
    };
    // Comparing one pixel is enough, since plainColumn vouches for the others in the column.
    const auto sameColumns = [&] (int a, int b) { return std::memcmp (data.getPixelPointer (a, 1), data.getPixelPointer (b, 1), stride) == 0; };

    for (int x = 0; x < width;)
    {
        if (! plainColumn (x))
        {
            ++x;
            continue;
        }
        auto end = x + 1;
        while (end < width && sameColumns (x, end) && plainColumn (end))
            ++end;
        // Forty equal columns become a run; twelve stay in the remainder, as does the single
        // outline column at the edge of an empty lane.
        if (end - x >= narrowestRun)
        {
            const juce::Rectangle<int> run (x, 1, end - x, height - 2);
            stillPlain.emplace_back (run, data.getPixelColour (x, 1));
            stillRest.subtract (run);
        }
        // end is at least x + 1, so the scan always moves on, and the columns of a rejected run
        // are not tested again.
        x = end;
    }
}

// Paints one ghost so that it looks as if the strip had been laid after it. With the still picture
// in use the strip is already underneath, so the part of the ghost past the score's end is laid in
// darkened colours; otherwise the ghost is drawn as it is.
void AudioLane::paintGhost (juce::Graphics& g, MoveGhost& ghost, juce::Rectangle<float> past)
{
    const auto rect = ghostRect (ghost.clip, ghost.startTicks);
    const auto edge = juce::roundToInt (past.getX());
    if (! stillInUse || past.isEmpty() || rect.getRight() <= edge)
    {
        AudioClipElem::paintTranslucentClip (g, *this, ghost.clip, rect, 0.5f, true, false, ghost.snapshot);
        return;
    }

    const juce::Rectangle<int> darkPart (edge, 0, std::max (0, getWidth() - edge), getHeight());
    {
        juce::Graphics::ScopedSaveState saved (g);
        g.excludeClipRegion (darkPart);
        // Also brings the snapshot up to date, which the dark part below relies on, so the light
        // part has to come first.
        AudioClipElem::paintTranslucentClip (g, *this, ghost.clip, rect, 0.5f, true, false, ghost.snapshot);
    }
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (darkPart);
    if (ghost.snapshot.image.isValid())
    {
        // Made once and kept with the snapshot, so further drag steps only lay it.
        if (ghost.snapshot.darkened.isNull())
            ghost.snapshot.darkened = darkenedPicture (ghost.snapshot.image);
        g.drawImageAt (ghost.snapshot.darkened, rect.getX(), rect.getY());
        return;
    }
    // A ghost too large or too small for a picture is drawn as it is and
    // darkened after, over what the strip darkened already.
    AudioClipElem::paintTranslucentClip (g, *this, ghost.clip, rect, 0.5f, true, false, ghost.snapshot);
    g.reduceClipRegion (rect);
    g.setColour (pastTheScoreColour);
    g.fillRect (past);
}

// Lays several ghosts as one joined picture. True means that the ghosts are done with, also when
// none is visible; false tells afterPaint to paint them one by one.
bool AudioLane::paintGhostsAsOne (juce::Graphics& g, juce::Rectangle<float> past)
{
    if (moveGhosts.size() < 2)
    {
        forgetGhostsPicture();
        return false;
    }

    // Laid one by one, ghosts that do not overlap leave each pixel as the
    // one ghost over it, if any, leaves it; laying a clear pixel changes
    // nothing, so one picture of them all side by side paints the same.
    // Overlapping ghosts would blend into each other first, which rounds
    // otherwise: those are laid one by one.
    auto shown = ghostPictures (past);
    if (! shown)
        return false;
    auto& parts = *shown;
    if (parts.empty())
        return true;

    // Once sorted by left edge, comparing each ghost with its neighbour is enough to find any
    // overlap.
    std::sort (parts.begin(), parts.end(), [] (const auto& a, const auto& b) { return a.rect.getX() < b.rect.getX(); });
    auto area = parts.front().rect;
    for (size_t i = 1; i < parts.size(); ++i)
    {
        // Every ghost spans the lane's height: only their columns can meet.
        if (parts[i].rect.getX() < parts[i - 1].rect.getRight())
            return false;
        area = area.getUnion (parts[i].rect);
    }
    if (area.getWidth() > 8192)
        return false;

    std::vector<int> key { area.getWidth(), area.getHeight() };
    // Positions are relative to the joined area, so moving the whole group keeps the key: ghosts
    // at 100 and 300, and later at 110 and 310, both give 0 and 200.
    for (const auto& [rect, picture] : parts)
        key.insert (key.end(), { rect.getX() - area.getX(), rect.getY() - area.getY() });
    // The kept images hold on to their pixel data, so an equal address really means the same
    // picture and not a new one at a reused address.
    const auto samePictures = ghostsPictureParts.size() == parts.size()
                              && std::equal (parts.begin(), parts.end(), ghostsPictureParts.begin(), [] (const auto& part, const juce::Image& kept)
                                             { return part.picture->getPixelData() == kept.getPixelData(); });
    if (key != ghostsKey || ! samePictures || ghostsPicture.isNull())
    {
        // Starts out fully transparent, so the gaps between the ghosts leave the lane as it is.
        ghostsPicture = juce::Image (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
        const juce::Image::BitmapData to (ghostsPicture, juce::Image::BitmapData::writeOnly);
        ghostsPictureParts.clear();
        for (const auto& [rect, picture] : parts)
        {
            const juce::Image::BitmapData from (*picture, juce::Image::BitmapData::readOnly);
            const auto at = rect.getPosition() - area.getPosition();
            // A plain copy will do, as no two ghosts share a column.
            for (int y = 0; y < from.height; ++y)
                std::memcpy (to.getPixelPointer (at.x, at.y + y), from.getLinePointer (y), static_cast<size_t> (from.width * from.pixelStride));
            ghostsPictureParts.push_back (*picture);
        }
        ghostsKey = std::move (key);
    }
    g.drawImageAt (ghostsPicture, area.getX(), area.getY());
    return true;
}

void AudioLane::forgetGhostsPicture()
{
    ghostsPicture = {};
    ghostsKey.clear();
    ghostsPictureParts.clear();
}

void AudioLane::paintBackground (juce::Graphics& g) const
{
    auto background = juce::Colour (0xff333333);
    if (track.isSelected())
        background = background.brighter (0.12f);
    g.fillAll (background);
    g.setColour (juce::Colour (0xff444444));
    g.drawRect (getLocalBounds(), 1);
}

// The order of the layers matters: live clips are darkened, then come ghosts, the split line, the
// strip and last the drop line, which the strip never dims. With the still picture in use the
// strip lies below the ghosts and the split line, so each is given darkened colours past the
// score's end.
void AudioLane::afterPaint (juce::Graphics& g)
{
    const auto height = static_cast<float> (getHeight());
    const auto past = pastTheScore();
    if (stillInUse && ! past.isEmpty() && ! liveOverStill.isEmpty())
    {
        // The still picture is dark past the score's end but where clips
        // are drawn live over it: those are darkened now, under the ghosts.
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (liveOverStill);
        g.setColour (pastTheScoreColour);
        g.fillRect (past);
    }

    // When beforePaint has blended the ghosts into the frame, painting them again would lay each
    // one twice.
    if (! ghostsInFrame && ! paintGhostsAsOne (g, past))
        for (auto& ghost : moveGhosts)
            paintGhost (g, ghost, past);

    if (splitLineX)
    {
        const auto line = juce::Rectangle<float> (*splitLineX - 0.5f, 0.0f, 1.0f, height);
        const auto colour = juce::Colours::white.withAlpha (0.8f);
        if (stillInUse && ! past.isEmpty())
        {
            const auto edge = juce::roundToInt (past.getX());
            const juce::Rectangle<int> darkPart (edge, 0, std::max (0, getWidth() - edge), getHeight());
            {
                juce::Graphics::ScopedSaveState saved (g);
                g.excludeClipRegion (darkPart);
                g.setColour (colour);
                g.fillRect (line);
            }
            juce::Graphics::ScopedSaveState saved (g);
            g.reduceClipRegion (darkPart);
            // The darkening works on premultiplied components, so it takes the line's pixel value
            // and not the colour's own components.
            auto dark = darkenedPastTheScore (colour.getPixelARGB());
            dark.unpremultiply(); // a colour holds its components unpremultiplied
            g.setColour (juce::Colour (dark));
            g.fillRect (line);
        }
        else
        {
            g.setColour (colour);
            g.fillRect (line);
        }
    }

    // Without the still picture nothing is dark yet, and one fill covers clips, ghosts and split
    // line alike.
    if (! stillInUse && ! past.isEmpty())
    {
        g.setColour (pastTheScoreColour);
        g.fillRect (past);
    }

    if (dropLineShown)
    {
        g.setColour (juce::Colour (0xff3fa9f5));
        g.fillRect (juce::Rectangle<float> (dropLineX - 1.0f, 0.0f, 2.0f, height));
    }
}

void AudioLane::resized()
{
    for (auto& elem : clipElems)
        elem->setViewHeight (static_cast<float> (getHeight()));
}

// Only the left button starts an action. The hit is a local, so the tool may use its address
// during this call only.
void AudioLane::mouseDown (const juce::MouseEvent& e)
{
    if (tool == nullptr || ! e.mods.isLeftButtonDown())
        return;
    const auto hit = hitAt (e.position);
    tool->handleMouseDown (e, &hit);
}

void AudioLane::mouseDrag (const juce::MouseEvent& e)
{
    // Drags carry a fresh hit for each position and go only to a HitTool; other tools get no drags
    // from this lane.
    if (auto* hitTool = dynamic_cast<HitTool*> (tool))
        hitTool->handleMouseDrag (e, hitAt (e.position));
}

void AudioLane::mouseUp (const juce::MouseEvent& e)
{
    if (tool != nullptr)
        tool->handleMouseUp (e);
}

void AudioLane::mouseMove (const juce::MouseEvent& e)
{
    auto* hitTool = dynamic_cast<HitTool*> (tool);
    // In scissors mode no clip is shown as hovered, so a hover left from before is removed.
    if (hitTool != nullptr && hitTool->isScissorsMode())
        setHoveredClip (nullptr);
    else
    {
        AudioClipElem* under = nullptr;
        if (const auto* obj = getObjectUnderMouse (e.position.x, e.position.y))
            for (auto& elem : clipElems)
                if (elem.get() == obj)
                    under = elem.get();
        setHoveredClip (under);
    }
    if (hitTool != nullptr)
        hitTool->updateCursor (e, hitAt (e.position));
}

void AudioLane::mouseExit (const juce::MouseEvent&)
{
    setHoveredClip (nullptr);
    if (splitLineX)
    {
        repaintSplitStrip (*splitLineX);
        splitLineX.reset();
    }
}

// Rounds to a whole tick and then snaps down: a position of 110.4 ticks gives 110, and 96 on a 48
// tick grid. The result can be negative left of the score's start, so both callers raise it to 0.
int AudioLane::dropTickAt (int x) const
{
    const auto ticks = static_cast<int> (std::nearbyint (viewXToTicks (static_cast<float> (x))));
    return getLaneContext().getSnapSettings().snapToFloor (ticks);
}

void AudioLane::showDropLineAt (int x)
{
    const auto lineX = tickPositionToViewX (std::max (0, dropTickAt (x)));
    // Moving within one grid step leaves the line where it is and costs no repaint.
    if (dropLineShown && dropLineX == lineX)
        return;
    dropLineShown = true;
    dropLineX = lineX;
    repaint();
}

void AudioLane::hideDropLine()
{
    if (! dropLineShown)
        return;
    dropLineShown = false;
    dropLineX = 0.0f;
    repaint();
}

bool AudioLane::isInterestedInFileDrag (const juce::StringArray& files)
{
    if (! track.isAudio())
        return false;
    // One audio file among those dragged is enough; filesDropped passes over the others.
    for (const auto& path : files)
        if (audio::isAudioFile (path))
            return true;
    return false;
}

void AudioLane::fileDragEnter (const juce::StringArray&, int x, int)
{
    showDropLineAt (x);
}

void AudioLane::fileDragMove (const juce::StringArray&, int x, int)
{
    showDropLineAt (x);
}

void AudioLane::fileDragExit (const juce::StringArray&)
{
    hideDropLine();
}

void AudioLane::filesDropped (const juce::StringArray& files, int x, int)
{
    hideDropLine();
    // The same tick as the drop line showed, so the first clip lands where the line stood.
    auto start = std::max (0, dropTickAt (x));
    for (const auto& path : files)
    {
        if (! audio::isAudioFile (path))
            continue;
        const auto id = audio::registerPath (registry, path);
        if (registry.getStatus (id) != MediaStatusNames::Ok)
            continue;
        // The clips follow one another: after a drop at tick 96, a first clip of 480 ticks puts
        // the next at 576. Files that were skipped or gave no clip leave no gap.
        if (const auto clip = audio::addFullLengthClip (track, registry, getLaneScore(), id, start))
            start += std::max (0, clip->getLengthTicks());
    }
    repaint();
}

// Hears of changes to the track, the registry and the nodes below them. For the track itself only
// selection and type matter; a change on any other node is judged by its property name.
void AudioLane::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree == trackTree)
    {
        if (property == ids::selected)
        {
            discardPictures(); // a dimmed clip's picture holds the background
            repaint();
        }
        else if (property == ids::trackType)
            syncFromState();
        return;
    }
    if (property == ids::path || property == ids::status)
    {
        // A change on a media item concerns that item alone. On any other node it may affect how
        // several files are found, so every acquired id is invalidated.
        if (tree.hasType (ids::MEDIA_ITEM))
            peakCache.invalidate (tree[ids::mediaId].toString().trim());
        else
            for (const auto& id : acquiredMediaIds)
                peakCache.invalidate (id);
        // Has to follow the invalidation, so that the new requests do not meet the old peaks.
        reloadWaveformsFromTrack();
    }
    else if (property == ids::displayName)
    {
        discardPictures(); // the drag's pictures hold the names
        repaint();
    }
}

void AudioLane::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child)
{
    // Descendants of other nodes are reported here too, so the parent is checked as well as the
    // type.
    if (parent == trackTree && child.hasType (ids::AUDIO_CLIP))
        syncFromState();
}

void AudioLane::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int)
{
    if (parent == trackTree && child.hasType (ids::AUDIO_CLIP))
        syncFromState();
}

void AudioLane::changeListenerCallback (juce::ChangeBroadcaster*)
{
    // The snapshots contain waveforms, so they are out of date once the cache reports a change.
    discardPictures();
    repaint();
}

// Drops the joined ghost picture and each ghost's and element's snapshot, so the next paint draws
// them anew. The still picture needs no clearing for a dimmed clip that had a snapshot: the
// address in its key changes, and updateStillPicture draws it again.
void AudioLane::discardPictures()
{
    forgetGhostsPicture();
    for (auto& ghost : moveGhosts)
        ghost.snapshot = {};
    for (auto& elem : clipElems)
        elem->invalidateSnapshot();
}
} // namespace oxt
