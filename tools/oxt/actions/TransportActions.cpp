/*
 * Puts a dataStr argument into two host actions: SetPlayLinePos through buildAndSetArg,
 * SkipToStart already in its constructor.
 */
#include "tools/oxt/actions/TransportActions.h"

#include "tools/oxt/actions/ShellActions.h"

namespace oxt::actions
{
void SetPlayLinePos::buildAndSetArg (Poser poser)
{
    setArgWithDataStr (*this, juce::String (poser.getBarId()) + "," + juce::String (poser.getPos()));
}

SkipToStart::SkipToStart()
{
    setArgWithDataStr (*this, "");
}
} // namespace oxt::actions
