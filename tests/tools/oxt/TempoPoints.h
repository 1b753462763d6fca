#pragma once

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Score.h"

namespace oxt::test
{
/** Appends a tempo node to the score's curve as the last child of its CORE,
    bypassing the curve's sorting and merging: a reach shape "J" or "R", a
    muted text "P" or "M". */
inline void appendTempoNode (Score& score, int bar, int pos, double bpm, const char* shape, const char* muted)
{
    score.getOrCreateTempoCurve().getOrCreateCoreSt().appendChild (juce::ValueTree (ids::CURVEPOINT)
                                                                       .setProperty (ids::type, "N", nullptr)
                                                                       .setProperty (ids::barId, bar, nullptr)
                                                                       .setProperty (ids::pos, pos, nullptr)
                                                                       .setProperty (ids::val, bpm, nullptr)
                                                                       .setProperty (ids::reachShape, shape, nullptr)
                                                                       .setProperty (ids::muted, muted, nullptr),
                                                                   nullptr);
}
} // namespace oxt::test
