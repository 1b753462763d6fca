/*
 * Works out the style a track is drawn with, in layers: the factory preset first, then the
 * overrides stored with the staff, then the staff's own names if there are still no initials.
 * Nothing is cached, so each call sees the current model. Icon drawing is passed on to the
 * painter.
 */
#include "tools/oxt/track/TrackStyleSvc.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
TrackStyleSvc::TrackStyleSvc()
    : painter (registry)
{
}

EffectiveTrackStyle TrackStyleSvc::resolve (Staff staff) const
{
    const auto preset = presetSvc.resolve (staff);
    EffectiveTrackStyle style { preset.backgroundColor, preset.initials, preset.iconId };

    if (const auto metaData = staff.findStaffMetaData())
        if (const auto overrides = metaData->findTrackStyleOverrides())
            applySparseOverrides (style, *overrides);

    // Has to follow the overrides, so that an override with empty initials also ends in the
    // automatic ones.
    if (style.initials.isEmpty())
        style.initials = calcAutomaticInitials (staff);

    return style;
}

bool TrackStyleSvc::drawIconWidthHeight (juce::Graphics& g, TrackIconRegistry::IconId id, int x, int y, float size)
{
    return painter.drawIconWidthHeight (g, id, x, y, size);
}

void TrackStyleSvc::applySparseOverrides (EffectiveTrackStyle& style, TrackStyleOverrides overrides) const
{
    const auto node = overrides.getValueTree();

    if (node.hasProperty (ids::backgroundColor))
        style.backgroundColor = juce::Colour::fromString (node[ids::backgroundColor].toString());

    if (node.hasProperty (ids::initials))
        style.initials = node[ids::initials].toString();
}

juce::String TrackStyleSvc::calcAutomaticInitials (Staff staff) const
{
    const auto shortName = staff.getShortName();
    // The text is used whole: "Violin" without a short name gives "Violin", not "V".
    return shortName.isNotEmpty() ? shortName : staff.getName();
}
} // namespace oxt
