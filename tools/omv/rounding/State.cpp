/*
 * Copies the settings held in a property tree into the plain options struct that MainView hands to
 * its session, and tells which property names count as such settings.
 */
#include "tools/omv/rounding/State.h"

#include "tools/omv/rounding/Ids.h"

namespace omv
{
State::State (juce::ValueTree t) : tree (t.isValid() ? t : juce::ValueTree (ids::OMV_STATE)) {}

rounding::RoundOptions State::toRoundOptions() const
{
    rounding::RoundOptions o;
    // The fallback passed in is the value `o` was built with, so the struct's own defaults apply.
    auto number = [this] (const juce::Identifier& id, double fallback)
    { return tree.hasProperty (id) ? static_cast<double> (tree.getProperty (id)) : fallback; };
    auto flag = [this] (const juce::Identifier& id, bool fallback)
    { return tree.hasProperty (id) ? static_cast<bool> (tree.getProperty (id)) : fallback; };

    o.roundStrokes = flag (ids::roundStrokes, o.roundStrokes);
    // With lineRadiusPt at 2 and specifyCornerRadius false this gives 0, yet the 2 stays in the
    // tree and counts again once the flag is true.
    o.lineRadiusPt = flag (ids::specifyCornerRadius, true) ? number (ids::lineRadiusPt, o.lineRadiusPt) : 0.0;
    o.lineBulgePct = number (ids::lineBulgePct, o.lineBulgePct);
    o.lineBulgeLength = number (ids::lineBulgeLength, o.lineBulgeLength);
    o.lineBulgeShape = number (ids::lineBulgeShape, o.lineBulgeShape);
    o.smoothStemOnHead = flag (ids::smoothStemOnHead, o.smoothStemOnHead);
    o.bulgeRandomPct = number (ids::bulgeRandomPct, o.bulgeRandomPct);
    o.bulgeSeed = tree.hasProperty (ids::bulgeSeed) ? static_cast<int> (tree.getProperty (ids::bulgeSeed)) : o.bulgeSeed;
    o.fillRadiusPt = number (ids::fillRadiusPt, o.fillRadiusPt);
    o.inkFillPt = number (ids::inkFillPt, o.inkFillPt);
    o.barlineInkPt = number (ids::barlineInkPt, o.barlineInkPt);
    o.otherRadiusPt = number (ids::otherRadiusPt, o.otherRadiusPt);
    return o;
}

bool State::isRoundingSetting (const juce::Identifier& p)
{
    // Keep this list in step with toRoundOptions: MainView ignores changes to names not found
    // here, so a setting read above but left out would change without the preview following.
    for (const auto* id : { &ids::roundStrokes, &ids::specifyCornerRadius, &ids::lineRadiusPt, &ids::lineBulgePct,
                            &ids::lineBulgeLength, &ids::lineBulgeShape, &ids::smoothStemOnHead, &ids::bulgeRandomPct,
                            &ids::bulgeSeed, &ids::fillRadiusPt, &ids::inkFillPt, &ids::barlineInkPt, &ids::otherRadiusPt })
        if (p == *id)
            return true;
    return false;
}
} // namespace omv
