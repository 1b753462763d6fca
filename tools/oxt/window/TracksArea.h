#pragma once

#include "tools/oxt/window/TrackHeadersArea.h"
#include "tools/oxt/window/TrackLanesArea.h"

namespace oxt
{
/** The body of the key editor: one row per track of the score's track
    list, a header on the left and a lane on the right. It decides every
    row's height from the settings stored in the score, drives the editor's
    vertical scroll bar, keeps its rows in step with the track list and tells
    the editor when a stored height setting changes. Message thread only. */
class TracksArea : public juce::Component,
                   private juce::ValueTree::Listener
{
public:
    TracksArea (TrackLaneRoles tool, LaneContext context, TrackStyleSvc& styleService);
    ~TracksArea() override;

    /** Called once for every lane that a sync creates. */
    std::function<void (TrackLane&)> onLaneCreated;

    /** Called when a stored height setting or a piano roll's vertical
        scroll position changes anywhere in the score. */
    std::function<void()> onLayoutInvalidated;

    /** The lanes first, then the headers, which look up their lanes. */
    void syncTracksFromScore();

    /** One height per TRACK of the track list, in order: fixed rows their
        stored height, the others share what is left of `availableHeight`
        (one separator pixel per row); never below 120. */
    std::vector<int> resolveTrackHeights (int availableHeight) const;

    /** Lays the rows out from `topInset` with the offset `scrollY` over a
        visible height `viewHeight`, sets the scroll bar and answers the
        corrected offset in `scrollYOut` (the owner passes its offset for
        both). Pixels. */
    void updateTrackLayout (int topInset, int scrollY, int viewHeight, juce::ScrollBar& verticalScrollBar, int& scrollYOut);

    void forEachLane (const std::function<void (TrackLane&)>& fn) { lanesColumn.forEachLane (fn); }

    /** Centres every notation lane's piano roll on its notes. */
    void centerAllRollPortsVertically();

    const TrackLayoutManager& getLayout() const { return layout; }
    TrackHeadersArea& getHeadersColumn() { return headersColumn; }
    TrackLanesArea& getLanesColumn() { return lanesColumn; }

    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void layRowsOut (const std::vector<int>& heights, int topInset, int offset, int viewHeight);

    TrackLaneRoles tool;
    LaneContext context;
    TrackStyleSvc& styleService;
    TrackLayoutManager layout;
    TrackHeadersArea headersColumn;
    TrackLanesArea lanesColumn;
    Score score;
    // JUCE keeps a tree's listeners in the handle they were added to.
    juce::ValueTree scoreTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TracksArea)
};
} // namespace oxt
