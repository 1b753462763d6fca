/*
 * Keeps the column of track headers in step with the score's track list. A sync builds the new
 * list in track order, reusing a header whose track key is still there and creating the others;
 * applyLayout then gives each header its place from the shared layout.
 */
#include "tools/oxt/window/TrackHeadersArea.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/TrackLanesArea.h"

namespace oxt
{
TrackHeadersArea::TrackHeadersArea (TrackLayoutManager& l)
    : layout (l)
{
}

TrackHeadersArea::~TrackHeadersArea() = default;

void TrackHeadersArea::syncFromScore (Score& score, TrackLanesArea& lanesColumn, OxtRoles<IOxtScore, IOxtHostActions> tool, TrackStyleSvc& styleService)
{
    // With tracks A, B, C changed to C, A, the headers of C and A move in here in that order, and
    // B's stays behind in the old list.
    std::vector<std::unique_ptr<TrackHeader>> next;

    for (const auto& node : score.getTrackList())
    {
        if (! node.hasType (ids::TRACK))
            continue;

        const Track track (node);
        auto header = takeRowOfKey (headers, track.getKey());

        if (header == nullptr)
        {
            header = std::make_unique<TrackHeader> (track, score, tool, styleService);
            addAndMakeVisible (*header);
        }

        // Looked up anew for reused headers as well, since their lane may have been replaced.
        auto* lane = lanesColumn.getTrackLane (node);
        header->setTrackLane (lane);

        if (lane != nullptr && ! track.isAudio())
            header->setRollPort (&lane->getRollPort());

        header->syncContentFromTrack();
        next.push_back (std::move (header));
    }

    for (auto& gone : headers)
        removeChildComponent (gone.get());

    // Destroys the headers that were left over, so pointers from getHeader must not be kept across
    // a sync.
    headers = std::move (next);
}

TrackHeader* TrackHeadersArea::getHeader (int i) const
{
    return i >= 0 && i < getNumHeaders() ? headers[static_cast<size_t> (i)].get() : nullptr;
}

void TrackHeadersArea::applyLayout (int i)
{
    const auto* row = layout.row (i);
    auto* header = getHeader (i);

    // Rows and headers are counted separately, so an index may exist in one and not in the other;
    // then nothing happens.
    if (row == nullptr || header == nullptr)
        return;

    header->setBounds (0, row->viewTop, getWidth(), row->height);
    header->syncFromTrack();
}

void TrackHeadersArea::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (kEditorBackgroundColor));
}
} // namespace oxt
