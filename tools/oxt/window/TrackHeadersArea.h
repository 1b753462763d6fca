#pragma once

#include "tools/oxt/window/TrackHeader.h"
#include "tools/oxt/window/TrackLayoutManager.h"

#include <memory>
#include <vector>

namespace oxt
{
class TrackLanesArea;

/** The headers column of the tracks area: one TrackHeader per track of the
    score's track list, in the rows of the shared layout, reused as long as
    its track keeps its key. Message thread only. */
class TrackHeadersArea : public juce::Component
{
public:
    explicit TrackHeadersArea (TrackLayoutManager& layout);
    ~TrackHeadersArea() override;

    /** Runs after the lanes column's sync: each header is given its
        track's lane (and a notation lane's piano-roll viewport) again. */
    void syncFromScore (Score& score, TrackLanesArea& lanesColumn, OxtRoles<IOxtScore, IOxtHostActions> tool, TrackStyleSvc& styleService);

    int getNumHeaders() const { return static_cast<int> (headers.size()); }
    TrackHeader* getHeader (int i) const;

    /** Places header i at its row and syncs it from its track. */
    void applyLayout (int i);

    void paint (juce::Graphics& g) override;

private:
    TrackLayoutManager& layout;
    std::vector<std::unique_ptr<TrackHeader>> headers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TrackHeadersArea)
};
} // namespace oxt
