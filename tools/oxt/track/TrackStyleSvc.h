#pragma once

#include "tools/oxt/track/TrackIconPainter.h"
#include "tools/oxt/track/TrackStyleFactoryPresetSvc.h"

namespace oxt
{
/** Decides how a notation track is drawn: its colour, initials and
    instrument picture, from the factory presets, the staff's sparse
    overrides and automatic initials; and draws the pictures. Owned by the
    tool for its whole life. Message thread only. */
class TrackStyleSvc
{
public:
    TrackStyleSvc();

    /** The preset's style, overridden by the staff's TRACK_STYLE_OVERRIDES
        (colour and initials), with automatic initials when none are left. */
    EffectiveTrackStyle resolve (Staff staff) const;

    bool drawIconWidthHeight (juce::Graphics& g, TrackIconRegistry::IconId id, int x, int y, float size);

    /** A backgroundColor replaces the colour; an initials property replaces
        the initials, even when empty. The iconId override is not applied. */
    void applySparseOverrides (EffectiveTrackStyle& style, TrackStyleOverrides overrides) const;

    /** The staff's short name when it has one, else its name. */
    juce::String calcAutomaticInitials (Staff staff) const;

private:
    TrackIconRegistry registry;
    TrackIconPainter painter;
    TrackStyleFactoryPresetSvc presetSvc;
};
} // namespace oxt
