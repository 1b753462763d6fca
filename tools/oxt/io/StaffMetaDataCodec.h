#pragma once

#include "tools/oxt/model/Staff.h"

namespace oxt::score::io
{
/** The staff metadata text: a staff's view settings and track style
    overrides, stored in the host score as one line of JSON per staff.

    text := { "sv": 3 [, "shl": lane, "alc": int [, "kehm": "Fixed"] [, "kefh": int]] [, "ts": trackStyle] }
    The reader also takes the long keys "schemaVersion", "showLane",
    "automationLaneControl", "keyEditorHeightMode", "keyEditorFixedHeight",
    "trackStyle"; a short key wins over its long form. */
class StaffMetaDataCodec
{
public:
    /** The text, or the empty text when there is nothing to store. Creates
        STAFF_META_DATA when missing and changes nothing else. */
    static juce::String encode (Staff staff);

    /** Loads a text, or an already parsed object; true when it loaded. */
    static bool load (const juce::var& value, Staff& staff);
    static bool loadFromObject (juce::DynamicObject& object, Staff& staff);
};
} // namespace oxt::score::io
