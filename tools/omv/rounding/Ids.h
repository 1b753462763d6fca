/*
 * Defines shared juce::Identifier constants, one object each for the whole program because they
 * are inline, so that a misspelt name fails to compile instead of silently addressing a different
 * property.
 */
#pragma once

#include <juce_core/juce_core.h>

// The vocabulary of Omvelle's state tree, each name written once.
namespace omv::ids
{
inline const juce::Identifier OMV_STATE { "OMV_STATE" };

// A lookup goes by the quoted text, not the C++ name: changing the text leaves values already
// stored under the old spelling unfound, while renaming only the variable does not affect them.
inline const juce::Identifier roundStrokes { "roundStrokes" };
inline const juce::Identifier specifyCornerRadius { "specifyCornerRadius" };
inline const juce::Identifier lineRadiusPt { "lineRadiusPt" };
inline const juce::Identifier lineBulgePct { "lineBulgePct" };
inline const juce::Identifier lineBulgeLength { "lineBulgeLength" };
inline const juce::Identifier lineBulgeShape { "lineBulgeShape" };
inline const juce::Identifier smoothStemOnHead { "smoothStemOnHead" };
inline const juce::Identifier bulgeRandomPct { "bulgeRandomPct" };
inline const juce::Identifier bulgeSeed { "bulgeSeed" };
inline const juce::Identifier fillRadiusPt { "fillRadiusPt" };
inline const juce::Identifier inkFillPt { "inkFillPt" };
inline const juce::Identifier barlineInkPt { "barlineInkPt" };
inline const juce::Identifier otherRadiusPt { "otherRadiusPt" };

inline const juce::Identifier lastFolder { "lastFolder" };
inline const juce::Identifier windowState { "windowState" };
inline const juce::Identifier scoreAndParts { "scoreAndParts" };
} // namespace omv::ids
