/*
 * Works out the height and position of every track row and drives the header column, the lanes
 * column and the owner's scroll bar from that one result. Control runs from syncTracksFromScore,
 * which matches the rows to the score, to updateTrackLayout, which resolves heights, fills the
 * shared layout and has both columns place their rows from it. The sync has to come first, because
 * the number of rows placed is the lanes column's count. Changes to stored settings are only
 * reported to the owner, which decides when to lay out again.
 */
#include "tools/oxt/window/TracksArea.h"

#include "tools/oxt/model/Ids.h"

#include <cmath>

namespace oxt
{
TracksArea::TracksArea (TrackLaneRoles t, LaneContext c, TrackStyleSvc& styles)
    : tool (t),
      context (std::move (c)),
      styleService (styles),
      headersColumn (layout),
      lanesColumn (layout, context, styleService),
      score (context.getScore())
{
    addAndMakeVisible (headersColumn);
    addAndMakeVisible (lanesColumn);
    scoreTree = score.getValueTree();
    scoreTree.addListener (this);
    // The outer callback is looked up at each call, so the owner can set it after construction.
    lanesColumn.onLaneCreated = [this] (TrackLane& lane)
    {
        if (onLaneCreated)
            onLaneCreated (lane);
    };
}

TracksArea::~TracksArea()
{
    scoreTree.removeListener (this);
}

void TracksArea::syncTracksFromScore()
{
    lanesColumn.syncFromScore (score, tool);
    headersColumn.syncFromScore (score, lanesColumn, tool, styleService);
}

std::vector<int> TracksArea::resolveTrackHeights (int availableHeight) const
{
    constexpr int least = TrackLayoutManager::minRowHeight;
    // An empty entry marks a row that shares the leftover space. Nodes are filtered as in the
    // lanes' sync, so index i means the same track in both.
    std::vector<std::optional<int>> fixed;

    if (const auto list = score.findTrackList())
    {
        for (const auto& node : *list)
        {
            if (! node.hasType (ids::TRACK))
                continue;

            const Track track (node);
            std::optional<int> height;

            if (track.isAudio())
            {
                // A missing property converts to 0 and so leaves the row automatic.
                const auto stored = static_cast<int> (node[ids::fixedHeight]);
                if (stored > 0)
                    height = stored;
            }
            else if (const auto staff = track.findStaff())
            {
                const auto metaData = staff->findStaffMetaData();
                if (metaData && metaData->getKeyEditorHeightMode() == HeightMode::Fixed)
                    height = metaData->getKeyEditorFixedHeight();
            }

            // Raising to the minimum happens before the sum below, so the shared space is computed
            // from the heights that rows really get.
            fixed.push_back (height ? std::optional<int> (std::max (*height, least)) : std::nullopt);
        }
    }

    const auto n = static_cast<int> (fixed.size());
    int fixedSum = 0;
    int automatic = 0;

    for (const auto& h : fixed)
    {
        if (h)
            fixedSum += *h;
        else
            ++automatic;
    }

    int autoHeight = least;

    if (automatic > 0)
    {
        // With 603 pixels and three rows, one fixed at 200, each of the others gets (603 - 200 -
        // 3) / 2 = 200. With 300 pixels the share is 48.5 and is raised to 120; the rows then
        // exceed the space and the area scrolls. A negative share ends at 120 too.
        const auto share = static_cast<float> (availableHeight - fixedSum - n) / static_cast<float> (automatic);
        autoHeight = std::max (juce::roundToInt (share), least);
    }

    std::vector<int> heights;
    heights.reserve (fixed.size());

    for (const auto& h : fixed)
        heights.push_back (h ? *h : autoHeight);

    return heights;
}

void TracksArea::layRowsOut (const std::vector<int>& heights, int topInset, int offset, int viewHeight)
{
    layout = {};

    if (heights.empty())
        return;

    int y = topInset;

    for (const auto h : heights)
    {
        const auto height = std::max (h, TrackLayoutManager::minRowHeight);
        // Heights 120 and 200 with inset 10 and offset 30 give tops 10 and 131, viewTops -20 and
        // 101, and a contentBottom of 332. In a view of 300 that leaves a maxScroll of 32.
        layout.rows.push_back ({ y, y - offset, height });
        y += height + 1;
    }

    layout.contentBottom = y;
    layout.needsScroll = y > viewHeight;
    layout.maxScroll = std::max (y - viewHeight, 0);
    layout.firstRowHeight = layout.rows.front().height;
}

void TracksArea::updateTrackLayout (int topInset, int scrollY, int viewHeight, juce::ScrollBar& bar, int& scrollYOut)
{
    const auto n = lanesColumn.getNumTracks();

    if (n == 0)
    {
        scrollYOut = 0;
        bar.setVisible (false);
        return;
    }

    const auto heights = resolveTrackHeights (std::max (viewHeight - topInset, 0));
    // This first pass finds out whether the rows fit and how far they can scroll, neither of which
    // depends on the offset. The rows are laid out again below once the offset is corrected.
    layRowsOut (heights, topInset, scrollY, viewHeight);
    bar.setVisible (layout.needsScroll);

    if (layout.needsScroll)
    {
        // The value corrected is the one already in scrollYOut, so it must hold the wanted offset
        // on entry. With a maxScroll of 300, 350 becomes 300 and -5 becomes 0.
        scrollYOut = scrollYOut < 0 ? 0 : std::min (scrollYOut, layout.maxScroll);
        layRowsOut (heights, topInset, scrollYOut, viewHeight);
        // Without notifications, setting the bar does not call its listeners back in the middle of
        // a layout.
        bar.setRangeLimits (0.0, static_cast<double> (layout.contentBottom), juce::dontSendNotification);
        bar.setCurrentRange (static_cast<double> (scrollYOut), static_cast<double> (viewHeight), juce::dontSendNotification);
        bar.setSingleStepSize (static_cast<double> (std::min (layout.firstRowHeight, 40)));
    }
    else
    {
        scrollYOut = 0;
        layRowsOut (heights, topInset, 0, viewHeight);
    }

    // Placement waits for the final pass, since both columns read viewTop from the shared layout;
    // that keeps each header level with its lane.
    for (int i = 0; i < n; ++i)
    {
        headersColumn.applyLayout (i);
        lanesColumn.applyLayout (i);
    }
}

void TracksArea::centerAllRollPortsVertically()
{
    lanesColumn.forEachLane ([] (TrackLane& lane) {
        if (! lane.getTrack().isAudio())
            lane.getRollPort().centerContentVertically();
    });
}

void TracksArea::resized()
{
    const auto bounds = getLocalBounds();
    // Headers take 100 pixels, or the whole width when there is less: at 80 they get 80 and the
    // lanes 0, never a negative width.
    const auto k = std::min (bounds.getWidth(), 100);
    headersColumn.setBounds (bounds.getX(), bounds.getY(), k, bounds.getHeight());
    lanesColumn.setBounds (bounds.getX() + k, bounds.getY(), bounds.getWidth() - k, bounds.getHeight());
}

// JUCE also reports changes in descendants to a listener on the parent, so the one listener on the
// score hears every track, staff and metadata node.
void TracksArea::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Each of these lives on its own kind of node below the score: a staff's
    // scroll, its metadata's height mode and height, a track's fixed height.
    if ((property == ids::pianoRollScrollY && tree.hasType (ids::STAFF))
        || ((property == ids::keyEditorHeightMode || property == ids::keyEditorFixedHeight) && tree.hasType (ids::STAFF_META_DATA))
        || (property == ids::fixedHeight && tree.hasType (ids::TRACK)))
    {
        if (onLayoutInvalidated)
            onLayoutInvalidated();
    }
}
} // namespace oxt
