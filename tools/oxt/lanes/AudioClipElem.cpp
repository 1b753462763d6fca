/*
 * Draws an audio clip on its lane and follows the changes of the clip's tree. A changed property
 * drops the cached picture, and changes that affect the view also read the position again or ask
 * for a repaint. paint draws an undimmed clip piece by piece with paintClipIn; a dimmed one goes
 * through paintTranslucentClip, which keeps a finished picture in a snapshot and reuses it while
 * it still fits. The static painters get the lane, clip and rectangles as arguments, so they need
 * no element of their own.
 */
#include "tools/oxt/lanes/AudioClipElem.h"

#include "lang/Limit.h"
#include "tools/oxt/lanes/AudioLane.h"
#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"

#include <algorithm>
#include <cmath>

namespace oxt
{
namespace
{
    const juce::Colour clipBlue (0xff0071bc);
    const juce::Colour selectBlue (0xff3fa9f5);
    const juce::Colour darkOutline (0xff111111);
    const juce::Colour missingRed (0xff8b0000);
    constexpr float textHeight = 12.0f;
    constexpr lang::Limit<int> maxStrip { "maxStripHeight", 20 };
    // Larger than the largest corner radius, 5, so where the view cuts a clip the rounded end lies
    // out of sight and the clip seems to run on.
    constexpr int shapeMargin = 6;
    constexpr int handleSize = 8;

    juce::Colour stripColour() { return juce::Colours::white.overlaidWith (clipBlue.withAlpha (0.25f)); }

    // Cuts the clip's width to the bounds plus the margin, but never its height. A clip from 0 to
    // 1000 against bounds from 200 to 500 gives 194 to 506. A clip beyond the margin gets width 0,
    // not a negative one.
    juce::Rectangle<float> shapeAgainst (juce::Rectangle<int> clipRect, juce::Rectangle<int> bounds)
    {
        const auto left = std::max (clipRect.getX(), bounds.getX() - shapeMargin);
        const auto right = std::min (clipRect.getRight(), bounds.getRight() + shapeMargin);
        return juce::Rectangle<int> (left, clipRect.getY(), std::max (0, right - left), clipRect.getHeight()).toFloat();
    }

    juce::String trimmedId (const AudioClip& clip) { return clip.getMediaId().trim(); }

    // A move ghost's blue outline, one pixel inside its shape.
    void paintGhostOutline (juce::Graphics& g, juce::Rectangle<float> shape)
    {
        if (shape.isEmpty())
            return;
        // A stroke is centred on its path, so the half pixel makes a one pixel line cover whole
        // pixels.
        const juce::Rectangle<float> outline (shape.getX() + 0.5f, shape.getY() + 0.5f, std::max (0.0f, shape.getWidth() - 1.0f), std::max (0.0f, shape.getHeight() - 1.0f));
        g.setColour (selectBlue);
        g.drawRoundedRectangle (outline, AudioClipElem::clipCornerRadius (shape), 1.0f);
    }
} // namespace

AudioClipElem::AudioClipElem (AudioLane& laneToUse, AudioClip clipToShow)
    : LaneElem (laneToUse), audioLane (laneToUse), clip (std::move (clipToShow)), clipTree (clip.getValueTree())
{
    // JUCE keeps listeners per ValueTree handle, not per shared node. The handle therefore has to
    // be a member that lives as long as the element, and the destructor must use the same one.
    clipTree.addListener (this);
    syncFromClip();
}

AudioClipElem::~AudioClipElem()
{
    clipTree.removeListener (this);
}

int AudioClipElem::stripHeight (int clipHeight)
{
    // A clip 12 high is all strip; one 60 high has a strip of 20 and leaves 40 for the waveform.
    return std::clamp (clipHeight, 0, maxStrip.value);
}

juce::Rectangle<float> AudioClipElem::viewBounds() const
{
    return { getViewX(), 0.0f, getViewWidth(), viewHeight };
}

void AudioClipElem::syncFromClip()
{
    tickPosition = clip.getStartTicks();
    // At least one tick, so that a clip with a zero or negative length still has an extent.
    tickDuration = std::max (1, clip.getLengthTicks());
    viewHeight = static_cast<float> (audioLane.getHeight());
    repaint();
}

void AudioClipElem::setViewHeight (float height)
{
    // Holds until the next syncFromClip, which takes the lane's height again.
    viewHeight = height;
    repaint();
}

void AudioClipElem::setDimmed (bool shouldDim)
{
    if (dimmed == shouldDim)
        return;
    dimmed = shouldDim;
    // Only dimmed painting uses the snapshot, so there is no reason to keep it once the clip is
    // shown in full.
    if (! dimmed)
        invalidateSnapshot();
    repaint();
}

void AudioClipElem::setHovered (bool shouldHover)
{
    if (hovered == shouldHover)
        return;
    hovered = shouldHover;
    repaint();
}

void AudioClipElem::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in child trees are reported to this listener too; only the clip's own properties
    // count.
    if (tree != clipTree)
        return;
    // preparePicture does not compare the clip's data. Without this, a dimmed clip would go on
    // showing its old source range or selection.
    invalidateSnapshot();
    if (property == ids::selected || property == ids::sourceOffsetSamples || property == ids::sourceLengthSamples || property == ids::gain)
        repaint();
    else if (property == ids::mediaId)
    {
        // Comes before the repaint that syncFromClip asks for, so that the lane can already look
        // up the new media id.
        audioLane.reloadWaveformsFromTrack();
        syncFromClip();
    }
    else if (property == ids::startTicks || property == ids::lengthTicks)
    {
        // The old place must be cleared as well as the new one drawn.
        repaint();
        syncFromClip();
    }
}

juce::Rectangle<int> AudioClipElem::pixelBounds() const
{
    const auto b = viewBounds();
    // The width is rounded by itself, not taken from the rounded right edge. With width 20.4, x
    // 10.4 gives 10 and 20, and x 10.6 gives 11 and 20. The size thus stays the same while a clip
    // moves, and a picture of that size still fits.
    return { juce::roundToInt (b.getX()), juce::roundToInt (b.getY()), juce::roundToInt (b.getWidth()), juce::roundToInt (b.getHeight()) };
}

void AudioClipElem::paintDimmed (juce::Graphics& g)
{
    // With no other clip in its place, only the lane's background lies
    // under a dimmed clip: its picture is drawn onto that background
    // once and laid down opaque, which costs a copy, not a blend.
    paintTranslucentClip (g, audioLane, clip, pixelBounds(), 0.75f, false, audioLane.isAloneInItsPlace (*this), snapshot);
}

void AudioClipElem::paint (juce::Graphics& g)
{
    const auto clipRect = pixelBounds();
    if (dimmed)
    {
        // The lane's still picture may hold it already.
        if (! audioLane.isInStillPicture (*this))
            paintDimmed (g);
        return;
    }
    paintClipIn (g, audioLane, clip, clipRect, audioLane.getLocalBounds(), true);
    if (hovered)
        paintTrimHandles (g, clipRect);
}

juce::Rectangle<float> AudioClipElem::clipShapeBounds (juce::Rectangle<int> clipRect, const AudioLane& lane)
{
    return shapeAgainst (clipRect, lane.getLocalBounds());
}

float AudioClipElem::clipCornerRadius (juce::Rectangle<float> shape)
{
    // At most half the shorter side: a shape 6 wide and 40 high gets radius 3.
    return std::min ({ shape.getWidth() * 0.5f, 5.0f, shape.getHeight() * 0.5f });
}

void AudioClipElem::paintClipIn (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, juce::Rectangle<int> visible, bool withName)
{
    // Two areas are in use: the overlap is exactly what can be seen and places the name and
    // content, so the name stays in view when the clip's start is scrolled out. The shape reaches
    // past the view and carries the fill and the outline.
    const auto overlap = clipRect.getIntersection (visible);
    if (clipRect.getWidth() <= 1 || overlap.getWidth() <= 0 || overlap.getHeight() <= 0)
        return;

    const auto clipHeight = clipRect.getHeight();
    const auto shape = shapeAgainst (clipRect, visible);
    const auto radius = std::min ({ shape.getWidth() * 0.5f, 5.0f, static_cast<float> (clipHeight) * 0.5f });

    g.setColour (clipBlue);
    g.fillRoundedRectangle (shape, radius);

    const auto strip = stripHeight (clipHeight);
    {
        // The rounded clip region keeps the strip, content and edge lines out of the corners. It
        // ends with this block, before the outline is drawn over them.
        juce::Graphics::ScopedSaveState saved (g);
        juce::Path rounded;
        rounded.addRoundedRectangle (shape, radius);
        g.reduceClipRegion (rounded);

        g.setColour (stripColour());
        g.fillRect (juce::Rectangle<float> (shape.getX(), shape.getY(), shape.getWidth(), static_cast<float> (strip)));

        if (withName)
            paintClipName (g, lane, clip, overlap, static_cast<float> (strip), 1.0f);

        auto content = overlap;
        content.removeFromTop (strip);
        if (content.getHeight() > 0)
            paintClipContent (g, lane, clip, clipRect, content);

        g.setColour (stripColour().brighter (0.3f));
        g.fillRect (juce::Rectangle<float> (shape.getX() + 1.0f, shape.getY() + 1.0f, std::max (0.0f, shape.getWidth() - 2.0f), 1.0f));

        // From a height of 5 up, the dark bottom line is clear of the light line at the top.
        if (clipHeight - 2 > 2)
        {
            g.setColour (clipBlue.darker (0.4f));
            g.fillRect (juce::Rectangle<float> (shape.getX() + 1.0f, shape.getY() + static_cast<float> (clipHeight) - 2.0f, std::max (0.0f, shape.getWidth() - 2.0f), 1.0f));
        }
    }

    const bool selected = clip.isSelected();
    const auto thickness = selected ? 2.0f : 1.0f;
    g.setColour (selected ? selectBlue : darkOutline);
    // Moved in by half the stroke, so that the whole stroke stays inside the shape: 1 pixel for a
    // selected clip, 0.5 otherwise.
    const juce::Rectangle<float> outline (shape.getX() + thickness * 0.5f, shape.getY() + thickness * 0.5f, std::max (0.0f, shape.getWidth() - thickness), std::max (0.0f, shape.getHeight() - thickness));
    g.drawRoundedRectangle (outline, radius, thickness);
}

void AudioClipElem::paintClipName (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> area, float height, float alpha)
{
    const auto text = lane.getMediaDisplayName (trimmedId (clip));
    // Six pixels stay free on each side, so an area of 12 or less shows no name.
    const juce::Rectangle<int> box (area.getX() + 6, area.getY(), std::max (0, area.getWidth() - 12), std::max (0, juce::roundToInt (height)));
    if (box.getWidth() <= 0 || box.getHeight() <= 0 || text.isEmpty())
        return;
    g.setColour (clipBlue.withMultipliedAlpha (alpha));
    g.setFont (textHeight);
    g.drawText (text, box, juce::Justification::centredLeft, true);
}

void AudioClipElem::paintClipContent (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, juce::Rectangle<int> area)
{
    const auto id = trimmedId (clip);
    if (const auto* peaks = lane.findWaveform (id))
    {
        const auto offset = clip.getSourceOffsetSamples();
        const auto stored = clip.getSourceLengthSamples();
        // A stored length below 1 stands for the rest of the source: 48000 samples with offset
        // 8000 give 40000. An offset past the end gives 0.
        const auto length = stored >= 1 ? stored : std::max<juce::int64> (0, peaks->getLengthInSamples() - offset);
        const auto width = static_cast<double> (clipRect.getWidth());
        // Maps the visible area to samples as fractions of the whole clip. For a clip 400 wide at
        // 0 and an area from 100 to 300, the fractions are 0.25 and 0.75; with length 40000 and
        // offset 8000, drawing starts at sample 18000 and covers 20000. The width is not 0 here,
        // because paintClipIn returns early for clips of one pixel or less.
        const auto f0 = (area.getX() - clipRect.getX()) / width;
        const auto f1 = (area.getRight() - clipRect.getX()) / width;
        const auto start = offset + static_cast<juce::int64> (std::llround (f0 * static_cast<double> (length)));
        const auto count = std::max<juce::int64> (1, std::llround ((f1 - f0) * static_cast<double> (length)));
        peaks->drawWaveform (g, area, stripColour(), start, count);
        return;
    }

    const auto inner = juce::Rectangle<int> (area.getX() + 8, area.getY(), std::max (0, area.getWidth() - 16), area.getHeight());
    g.setFont (textHeight);
    if (lane.isWaveformPending (id))
    {
        g.setColour (stripColour());
        gfx::drawFittingText (g, "Building peaks...", inner.toFloat(), juce::Justification::centredLeft, gfx::getFontOfHeight (gfx::FontStyle::Body, textHeight), 2);
        return;
    }

    if (const auto failure = lane.getWaveformFailure (id); failure.isNotEmpty())
    {
        g.setColour (missingRed);
        g.drawFittedText ("Peaks could not be built: " + failure, inner, juce::Justification::centredLeft, 3);
        return;
    }
    // Reached when there are no peaks, none are pending and no failure is known. With an empty
    // path the area stays plain.
    const auto path = lane.getResolvedPath (id);
    if (path.isNotEmpty())
    {
        g.setColour (missingRed);
        g.drawFittedText ("File not found: " + path, inner, juce::Justification::centredLeft, 3);
    }
}

void AudioClipElem::paintTrimHandles (juce::Graphics& g, juce::Rectangle<int> clipRect)
{
    // At the least width, 24, the handles cover 3 to 11 and 13 to 21, so they do not touch.
    if (clipRect.getHeight() < handleSize || clipRect.getWidth() < 24)
        return;
    const auto strip = stripHeight (clipRect.getHeight());
    const auto below = clipRect.getHeight() - strip;
    // Centred below the strip if a handle fits there, otherwise in the whole clip. Height 40
    // leaves 20 below the strip and gives 30; height 24 leaves only 4 and gives 12.
    const auto centre = below >= handleSize ? static_cast<float> (clipRect.getY() + strip) + static_cast<float> (below) * 0.5f
                                            : static_cast<float> (clipRect.getY()) + static_cast<float> (clipRect.getHeight()) * 0.5f;
    const auto top = centre - handleSize * 0.5f;
    for (const auto x : { clipRect.getX() + 3, clipRect.getRight() - 3 - handleSize })
    {
        const juce::Rectangle<float> handle (static_cast<float> (x), top, handleSize, handleSize);
        g.setColour (juce::Colours::white);
        g.fillRect (handle);
        g.setColour (darkOutline);
        g.drawRect (handle, 1.0f);
    }
}

bool AudioClipElem::hasPicture (juce::Rectangle<int> clipRect)
{
    // The picture is as wide as the whole clip, not just its visible part, so the upper limit
    // bounds its memory when zoomed in far.
    return clipRect.getWidth() >= 2 && clipRect.getWidth() <= 8192 && clipRect.getHeight() >= 2;
}

void AudioClipElem::paintTranslucentClip (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, float opacity, bool outlined,
                                          bool overLaneBackground, TranslucentClipSnapshot& snapshot)
{
    if (! hasPicture (clipRect))
    {
        snapshot = {};
        // The layer fades the finished clip as a whole. Fading each piece by itself would let the
        // blue fill show through the strip. The outline comes after the layer and keeps its full
        // strength.
        g.beginTransparencyLayer (opacity);
        paintClipIn (g, lane, clip, clipRect, lane.getLocalBounds(), true);
        g.endTransparencyLayer();
        if (outlined)
            paintGhostOutline (g, clipShapeBounds (clipRect, lane));
        return;
    }

    if (preparePicture (lane, clip, clipRect, opacity, outlined, overLaneBackground, snapshot))
        g.drawImageAt (snapshot.image, clipRect.getX(), clipRect.getY());
}

bool AudioClipElem::preparePicture (const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, float opacity, bool outlined,
                                    bool overLaneBackground, TranslucentClipSnapshot& snapshot)
{
    jassert (hasPicture (clipRect));
    const auto visible = clipRect.getIntersection (lane.getLocalBounds());
    if (visible.isEmpty())
        return false;

    // The pieces are laid on a clear picture in the order they would be
    // laid on the lane: the clip at its opacity, its name, the outline. A
    // translucent layer laid over another and then on the lane gives what
    // laying both on the lane gives, so the picture can be drawn once.
    // The part shown also fixes where the lane cuts the clip's shape.
    const auto origin = clipRect.getPosition();
    // Measured from the clip's corner: a clip 200 wide at -50, in a lane that starts at 0, shows
    // 50 to 200.
    const auto shown = visible - origin;
    // Only the size, the visible part and the kind of background are compared. A caller that
    // changes the opacity, the outline or the clip's data must drop the snapshot first.
    if (snapshot.image.getWidth() != clipRect.getWidth() || snapshot.image.getHeight() != clipRect.getHeight() || snapshot.visible != shown
        || snapshot.overLaneBackground != overLaneBackground)
    {
        juce::Image body (juce::Image::ARGB, clipRect.getWidth(), clipRect.getHeight(), true);
        {
            juce::Graphics bodyGraphics (body);
            // Drawn without the name, which is added below inside the visible part, at the clip's
            // visible edge.
            paintClipIn (bodyGraphics, lane, clip, body.getBounds(), body.getBounds(), false);
        }

        const auto format = overLaneBackground ? juce::Image::RGB : juce::Image::ARGB;
        snapshot = { juce::Image (format, clipRect.getWidth(), clipRect.getHeight(), true), shown, overLaneBackground };
        juce::Graphics sg (snapshot.image);
        if (overLaneBackground)
        {
            juce::Graphics::ScopedSaveState saved (sg);
            // Shifts the origin so that the lane's background at the clip's corner lands at the
            // picture's corner.
            sg.setOrigin (-origin);
            lane.paintBackground (sg);
        }
        sg.setOpacity (opacity);
        sg.drawImageAt (body, 0, 0);
        sg.setOpacity (1.0f);
        // The name takes the opacity through its colour; the outline after it is drawn at full
        // strength.
        paintClipName (sg, lane, clip, shown, static_cast<float> (stripHeight (clipRect.getHeight())), opacity);
        if (outlined)
            paintGhostOutline (sg, clipShapeBounds (clipRect, lane) - origin.toFloat());
    }
    return true;
}
} // namespace oxt
