#pragma once

#include "lang/Outcome.h"

#include <juce_core/juce_core.h>

/** The two passes that finish a freshly parsed script tree: calls to the
    script's own functions get their arguments keyed by parameter name, and
    each for...of loop learns how to walk its collection, from the teaching
    catalogue. Internal to the script library; ScriptParser::parse is the
    one caller. */
namespace cvt::lowering
{
/** The tree (with its spans) lowered in place and handed back, or the first
    fault, placed at the node whose text begins it. */
lang::Outcome<juce::var> lower (juce::var script);
} // namespace cvt::lowering
