#pragma once

#include "tools/oxt/model/Staff.h"

namespace oxt::score::io
{
/** The track style object inside the staff metadata text: the staff's
    TRACK_STYLE_OVERRIDES with short keys.

    trackStyle := { ["bgc": colour] ["ini": text] ["ico": text] }
    The reader also takes "backgroundColor", "initials", "iconId". */
class TrackStyleOverridesCodec
{
public:
    /** The object, or a void var when the staff has no override; creates
        nothing. */
    static juce::var encodeObject (Staff staff);

    /** Stores each override the object has; absent keys keep what is stored. */
    static void loadObject (juce::DynamicObject& object, Staff& staff);
};
} // namespace oxt::score::io
