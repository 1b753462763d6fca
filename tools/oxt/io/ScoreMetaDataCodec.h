#pragma once

#include "tools/oxt/model/Score.h"

namespace oxt::score::io
{
/** The score metadata text: the tool's settings for one score, stored inside
    the host score as one line of JSON. Message thread only.

    text      := { "schemaVersion": 3, "keyEditor": keyEditor [, "audioTracks": [ { "id", "name" }* ] ] }
    keyEditor := { "openNearMouse", "windowState", "globalVerticalZoom", "activeTool",
                   "camera": { "zoomX", "scrollX" }, "snap": { "enabled", "quantizeValue" } }
    The reader also takes the older "media" list of media items. */
class ScoreMetaDataCodec
{
public:
    /** The text of the score's key editor state and audio tracks. Creates
        SCORE_META_DATA, KEY_EDITOR_STATE, CAMERA_STATE and SNAP_SETTINGS when
        missing, and changes nothing else. */
    static juce::String encode (Score score);

    /** Loads a text, or an already parsed object; true when a "keyEditor"
        object was loaded. A blank, unparsable or versionless text changes
        nothing. */
    static bool load (const juce::var& value, Score& score);
    static bool loadFromObject (juce::DynamicObject& object, Score& score);
};
} // namespace oxt::score::io
