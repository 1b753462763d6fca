#pragma once

#include <juce_core/juce_core.h>

namespace cvt
{
/** The prefilled feedback of the last turn: what the user asked, what
    happened and the usage log's record of it. A default draft has empty
    texts and void details. */
struct FeedbackDraft
{
    juce::String turnId; ///< the last logged turn's id; empty when there is none
    juce::String request; ///< what the user asked in that turn
    juce::String outcome; ///< what happened, as lines
    juce::var details; ///< a copy of that turn's record (void when none)
};
} // namespace cvt
