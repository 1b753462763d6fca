#pragma once

#include "tools/oxt/model/KeyEditorState.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/track/TrackStyleSvc.h"

namespace oxt
{
/** What the key editor window is built from: the score, its key editor
    state (created in the score metadata when missing) and the track-style
    service. Copies share the trees. */
class KeyEditorContext
{
public:
    KeyEditorContext (Score score, TrackStyleSvc& trackStyles);

    Score& getScore() { return score; }
    TrackStyleSvc& getTrackStyleSvc() { return trackStyles; }

private:
    Score score;
    KeyEditorState keyEditorState;
    TrackStyleSvc& trackStyles;
};
} // namespace oxt
