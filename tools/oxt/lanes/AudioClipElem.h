#pragma once

#include "tools/oxt/lanes/LaneElem.h"
#include "tools/oxt/model/AudioClip.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace oxt
{
class AudioLane;

/** A clip as a drag shows it, drawn once: translucent, with its name and,
    for a move ghost, its outline, for the part of it the lane shows; or,
    over nothing but the lane's background, drawn onto that background and
    opaque. Each step of the drag only draws the picture. */
struct TranslucentClipSnapshot
{
    juce::Image image;
    /** The part of the clip the lane showed when the picture was drawn,
        from the clip's top left. */
    juce::Rectangle<int> visible;
    bool overLaneBackground = false;
    /** The picture as the lane's strip past the score's end darkens it,
        made when a ghost first reaches past the end. */
    juce::Image darkened;
};

/** One clip of an audio lane: a rounded blue shape over the lane's height
    with a name strip and the waveform of the part of the media it plays.
    The static painters are shared with the lane's move ghosts. Message
    thread only. */
class AudioClipElem : public LaneElem,
                      public juce::ValueTree::Listener
{
public:
    /** Listens to the clip and syncs from it. */
    AudioClipElem (AudioLane& lane, AudioClip clip);
    ~AudioClipElem() override;

    void paint (juce::Graphics& g) override;
    /** At the clip's start, over the lane's height. */
    juce::Rectangle<float> viewBounds() const override;
    /** viewBounds in whole pixels, where the clip is drawn. */
    juce::Rectangle<int> pixelBounds() const;
    /** The clip as a dimmed clip is drawn, from its picture: onto the lane's
        background when no other clip shares its place. */
    void paintDimmed (juce::Graphics& g);

    void syncFromClip();
    void setViewHeight (float height);
    void setDimmed (bool dimmed);
    void setHovered (bool hovered);
    void invalidateSnapshot() { snapshot = {}; }

    const AudioClip& getClip() const { return clip; }
    bool isDimmed() const { return dimmed; }
    bool isHovered() const { return hovered; }
    const TranslucentClipSnapshot& getSnapshot() const { return snapshot; }

    static void paintClipIn (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, juce::Rectangle<int> visible, bool withName);
    static void paintClipName (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> area, float height, float alpha);
    static void paintClipContent (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, juce::Rectangle<int> area);
    /** Only on clips at least 8 px high and 24 px wide. */
    static void paintTrimHandles (juce::Graphics& g, juce::Rectangle<int> clipRect);
    /** The clip at the opacity with its name, and when outlined the move
        ghost's outline over it, drawn from the snapshot; the snapshot is
        drawn again only when the clip's size, the part of it that the lane
        shows, or overLaneBackground has changed. overLaneBackground: only
        the lane's background lies under the clip, and the picture is drawn
        onto it. A snapshot serves one opacity and one outline. */
    static void paintTranslucentClip (juce::Graphics& g, const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, float opacity, bool outlined,
                                      bool overLaneBackground, TranslucentClipSnapshot& snapshot);
    /** True when a translucent clip of this size is drawn from a snapshot;
        a clip too narrow, too wide or too low is drawn through a
        transparency layer. */
    static bool hasPicture (juce::Rectangle<int> clipRect);
    /** Brings the snapshot up to date for a clip that has a picture, as
        paintTranslucentClip would before laying it at the clip's place;
        false when the lane shows no part of the clip. */
    static bool preparePicture (const AudioLane& lane, AudioClip clip, juce::Rectangle<int> clipRect, float opacity, bool outlined,
                                bool overLaneBackground, TranslucentClipSnapshot& snapshot);
    /** The clip cut to the lane plus 6 px on each side. */
    static juce::Rectangle<float> clipShapeBounds (juce::Rectangle<int> clipRect, const AudioLane& lane);
    static float clipCornerRadius (juce::Rectangle<float> shape);

    /** The name strip's height: the clip's, at most 20 px. */
    static int stripHeight (int clipHeight);

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    AudioLane& audioLane;
    AudioClip clip;
    juce::ValueTree clipTree;
    float viewHeight = 0.0f;
    bool dimmed = false;
    bool hovered = false;
    TranslucentClipSnapshot snapshot;
};
} // namespace oxt
