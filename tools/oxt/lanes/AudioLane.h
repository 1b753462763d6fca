#pragma once

#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/lanes/AudioClipElem.h"
#include "tools/oxt/lanes/Lane.h"
#include "tools/oxt/lanes/RollHitResult.h"
#include "tools/oxt/lanes/Tool.h"
#include "tools/oxt/model/MediaRegistry.h"
#include "tools/oxt/model/Track.h"

#include <memory>
#include <optional>
#include <vector>

namespace oxt
{
/** The lane of an audio track's row: one element per AUDIO_CLIP of the
    track, each with the waveform of the part of the media it plays. It takes
    audio files dropped from the desktop as new clips, forwards its mouse to
    the roll grid tool with a hit result, and shows the clip gestures'
    previews: move ghosts, dimmed clips and the scissors line. Its peaks come
    from the tool's cache, which it holds for the media ids of its clips.
    Message thread only. */
class AudioLane : public Lane,
                  public juce::ValueTree::Listener,
                  public juce::FileDragAndDropTarget,
                  private juce::ChangeListener
{
public:
    /** A clip being dragged onto this lane, drawn translucent at its
        previewed start. */
    struct MoveGhost
    {
        AudioClip clip;
        int startTicks = 0;
        TranslucentClipSnapshot snapshot;
    };

    AudioLane (Track track, LaneContext context, MediaPeakCache& cache, Tool* tool);
    ~AudioLane() override;

    /** Rebuilds the elements from the track's clips (none for a notation
        track), keeping those that still show a clip. */
    void syncFromState();

    /** Brings the cache's acquisitions in line with the clips' media ids. */
    void reloadWaveformsFromTrack();

    /** What lies under a lane point: the track, and the topmost clip with
        its edge or body. */
    roll::RollHitResult hitAt (juce::Point<float> p) const;

    /** Lasso in lane coordinates: clips meeting the rectangle are selected,
        the others deselected unless add. */
    void selectClipsWithinRect (const juce::Rectangle<float>& rect, bool add);

    void showMoveGhost (AudioClip clip, int startTicks);
    void clearMoveGhost (AudioClip clip);
    void setClipDimmed (AudioClip clip, bool dimmed);

    /** The scissors line at a view x, or none. */
    void setSplitLineX (std::optional<float> x);

    /** Moves the hover mark (and the trim handles) to an element, or clears
        it with null. */
    void setHoveredClip (AudioClipElem* elem);

    const AudioWaveformBuffer* findWaveform (const juce::String& mediaId) const;
    bool isWaveformPending (const juce::String& mediaId) const;
    /** Why the id's peaks could not be built, for the user; empty when they were. */
    juce::String getWaveformFailure (const juce::String& mediaId) const;

    /** The full path of the id's resolved file; empty for an empty id or one
        that does not resolve. */
    juce::String getResolvedPath (const juce::String& mediaId) const;

    /** The item's display name, else the resolved file's name; empty when
        neither exists. */
    juce::String getMediaDisplayName (const juce::String& mediaId) const;

    Track getTrack() const { return track; }
    MediaRegistry getRegistry() const { return registry; }
    Tool* getTool() const { return tool; }
    const std::vector<std::unique_ptr<AudioClipElem>>& getClipElems() const { return clipElems; }
    AudioClipElem* findElem (const AudioClip& clip) const;
    const std::vector<juce::String>& getAcquiredMediaIds() const { return acquiredMediaIds; }
    const std::vector<MoveGhost>& getMoveGhosts() const { return moveGhosts; }
    std::optional<float> getSplitLineX() const { return splitLineX; }
    bool isDropLineShown() const { return dropLineShown; }
    float getDropLineX() const { return dropLineX; }
    AudioClip getHoveredClip() const { return hoveredClip; }

    /** The rectangle a ghost at this start is drawn in. */
    juce::Rectangle<int> ghostRect (const AudioClip& clip, int startTicks) const;

    /** True when no other clip of the lane shares any of the element's
        ticks, so that only the lane's background lies under it. */
    bool isAloneInItsPlace (const AudioClipElem& elem) const;

    /** The lane's background and border, under its clips. */
    void paintBackground (juce::Graphics& g) const;

    /** True when the element is drawn in the lane's still picture, not by
        itself: while a drag shows ghosts or dimmed clips, what does not move
        (the background, the dimmed clips alone in their places and the strip
        past the score's end over both) is drawn once into a picture that
        each paint lays down, and only what moves is drawn on it. */
    bool isInStillPicture (const AudioClipElem& elem) const;
    /** The strip past the score's end, which the lane darkens; empty when
        the score reaches the lane's right edge. */
    juce::Rectangle<float> pastTheScore() const;

    void beforePaint (juce::Graphics& g) override;
    void afterPaint (juce::Graphics& g) override;

    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void fileDragEnter (const juce::StringArray& files, int x, int y) override;
    void fileDragMove (const juce::StringArray& files, int x, int y) override;
    void fileDragExit (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int index) override;

private:
    void changeListenerCallback (juce::ChangeBroadcaster* source) override;
    int dropTickAt (int x) const;
    void showDropLineAt (int x);
    void hideDropLine();
    void repaintSplitStrip (float x);
    /** Drops the pictures of the ghosts and dimmed clips, to be drawn anew. */
    void discardPictures();
    /** Draws the still picture again when anything in it has changed. */
    void updateStillPicture();
    /** Finds the still picture's plain runs of columns and the rest. */
    void findStillPlainRuns();
    /** The ghost at its place, darkened where it lies past the score's end
        as the strip would darken it when still pictures are in use. */
    void paintGhost (juce::Graphics& g, MoveGhost& ghost, juce::Rectangle<float> past);
    /** Lays all the ghosts as one picture when none overlaps another and
        none is drawn otherwise than from its own picture; false, having
        drawn nothing, when they must be drawn one by one. */
    bool paintGhostsAsOne (juce::Graphics& g, juce::Rectangle<float> past);
    /** A shown ghost's place and its picture, brought up to date. */
    struct GhostPicture
    {
        juce::Rectangle<int> rect;
        const juce::Image* picture = nullptr;
    };
    /** The pictures of the ghosts the lane shows, in their order; nothing
        when one must be drawn otherwise than from its picture (too narrow,
        too wide, or reaching past the score's end, which the strip darkens). */
    std::optional<std::vector<GhostPicture>> ghostPictures (juce::Rectangle<float> past);
    /** When nothing is drawn live between the still picture and the ghosts,
        lays the ghosts onto a copy of the still picture, the frame, which is
        then laid in its place; false, having changed nothing, otherwise. */
    bool composeGhostsOntoStill (juce::Rectangle<float> past);
    void forgetGhostsPicture();

    Track track;
    MediaRegistry registry;
    juce::ValueTree trackTree, registryTree;
    MediaPeakCache& peakCache;
    Tool* tool = nullptr;
    std::vector<std::unique_ptr<AudioClipElem>> clipElems;
    std::vector<juce::String> acquiredMediaIds;
    float dropLineX = 0.0f;
    bool dropLineShown = false;
    std::optional<float> splitLineX;
    std::vector<MoveGhost> moveGhosts;
    AudioClip hoveredClip { juce::ValueTree() };

    // The still picture, what it was drawn from (sizes, the score's end,
    // each clip's place and picture), the elements drawn in it, and the
    // places of those drawn live over it, which the strip darkens after them.
    bool stillInUse = false;
    juce::Image stillPicture;
    std::vector<juce::int64> stillKey;
    std::vector<const AudioClipElem*> stillElems;
    juce::RectangleList<int> liveOverStill;
    // Wide runs of the still picture's columns that are one colour from
    // under the top border to above the bottom one, filled with it, and the
    // rest of the picture, laid from it: a fill costs a fraction of a copy.
    std::vector<std::pair<juce::Rectangle<int>, juce::Colour>> stillPlain;
    juce::RectangleList<int> stillRest;

    // The still picture with the ghosts laid on it, the part of it they
    // covered (the rest is the still picture's), and whether this paint
    // lays it.
    juce::Image stillFrame;
    juce::Rectangle<int> frameGhostsArea;
    bool frameMatchesStill = false;
    bool ghostsInFrame = false;

    // The ghosts laid side by side in one picture, kept while they keep
    // their places relative to each other and their pictures, which it
    // holds so that none is freed and another made in its place unseen.
    juce::Image ghostsPicture;
    std::vector<int> ghostsKey;
    std::vector<juce::Image> ghostsPictureParts;

    JUCE_DECLARE_WEAK_REFERENCEABLE (AudioLane)
};
} // namespace oxt
