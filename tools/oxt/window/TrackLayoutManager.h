#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <vector>

namespace oxt
{
/** The lanes column's fill, which shows in the one-pixel gaps between rows. */
inline constexpr juce::uint32 kEditorBackgroundColor = 0xff333333u;

/** The row geometry of the tracks area, shared by the headers column and the
    lanes column; only TracksArea::updateTrackLayout writes it. Pixels. */
struct TrackLayoutManager
{
    struct RowLayout
    {
        /** The row's unscrolled y in the area. */
        int top = 0;
        /** top minus the vertical offset: where header and lane are placed. */
        int viewTop = 0;
        /** Never below 120. */
        int height = 0;
    };

    /** The least height of a row. */
    static constexpr int minRowHeight = 120;

    /** Sets the scroll step. */
    int firstRowHeight = 0;
    /** The unscrolled y just below the last row and its separator. */
    int contentBottom = 0;
    /** The largest vertical offset, never below 0. */
    int maxScroll = 0;
    /** contentBottom exceeds the visible height. */
    bool needsScroll = false;
    /** One per track, in track-list order. */
    std::vector<RowLayout> rows;

    /** The row i, or null when there is none. */
    const RowLayout* row (int i) const
    {
        return i >= 0 && i < static_cast<int> (rows.size()) ? &rows[static_cast<size_t> (i)] : nullptr;
    }
};

/** Takes the first row (a header or a lane) whose track has that key out of
    the rows, for a sync to reuse it; null when there is none. */
template <typename Row>
std::unique_ptr<Row> takeRowOfKey (std::vector<std::unique_ptr<Row>>& rows, const juce::String& key)
{
    for (auto it = rows.begin(); it != rows.end(); ++it)
    {
        if ((*it)->getTrack().getKey() == key)
        {
            auto row = std::move (*it);
            rows.erase (it);
            return row;
        }
    }
    return nullptr;
}
} // namespace oxt
