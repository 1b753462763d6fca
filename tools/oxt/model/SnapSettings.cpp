/*
 * Turns a stored on/off flag and grid text into a tick step, and rounds positions and lengths down
 * to it. Both snap methods take their step from activeGridTicks, where 0 means no snapping. The
 * bypass query is one function pointer shared by all instances.
 */
#include "tools/oxt/model/SnapSettings.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
namespace
{
    SnapSettings::GridBypassQuery gridBypassQuery = nullptr;
} // namespace

void SnapSettings::setGridBypassQuery (GridBypassQuery query)
{
    gridBypassQuery = query;
}

bool SnapSettings::isSetting (const juce::Identifier& property)
{
    return property == ids::enabled || property == ids::quantizeValue;
}

SnapSettings::SnapSettings (juce::ValueTree node)
    : tree (std::move (node))
{
}

bool SnapSettings::isEnabled() const
{
    // The presence test is needed because a missing property would convert to false.
    return ! tree.hasProperty (ids::enabled) || static_cast<bool> (tree[ids::enabled]);
}

void SnapSettings::setEnabled (bool enabled)
{
    tree.setProperty (ids::enabled, enabled, nullptr);
}

QuantizeValue SnapSettings::getQuantizeValue() const
{
    return QuantizeValue::fromString (tree[ids::quantizeValue].toString());
}

void SnapSettings::setQuantizeValue (const QuantizeValue& value)
{
    tree.setProperty (ids::quantizeValue, value.toString(), nullptr);
}

int SnapSettings::toSnapTicks() const
{
    return isEnabled() ? getQuantizeValue().toTicks() : 0;
}

int SnapSettings::activeGridTicks() const
{
    const auto grid = toSnapTicks();

    // Holding Control lets the user place things off the grid for a moment.
    if (grid <= 0 || (gridBypassQuery != nullptr && gridBypassQuery()))
        return 0;

    return grid;
}

int SnapSettings::snapToFloor (int ticks) const
{
    const auto grid = activeGridTicks();
    // With a grid of 100, 250 becomes 200 and -250 becomes -200, since the remainder takes the
    // sign of ticks.
    return grid > 0 ? ticks - ticks % grid : ticks;
}

int SnapSettings::snapDurationToFloor (int ticks) const
{
    const auto grid = activeGridTicks();

    if (grid <= 0)
        return ticks;

    const auto snapped = ticks - ticks % grid;
    // With a grid of 100, a length of 60 would snap to 0 and so becomes 100; zero and negative
    // lengths also give 100.
    return snapped > 0 ? snapped : grid;
}
} // namespace oxt
