#pragma once

#include "tools/vnk/model/State.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace vnk
{
/** The progress line in the head: where the parts procedure stands. Lets
    mouse clicks pass through. Message thread. */
class StatusInfoWidget : public juce::Component,
                         private juce::ValueTree::Listener
{
public:
    explicit StatusInfoWidget (ScoreState scoreState);
    ~StatusInfoWidget() override;

    void syncFromState();

    juce::String getFirstLine() const { return firstLine; }
    juce::String getSecondLine() const { return secondLine; }

    void paint (juce::Graphics& g) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    ScoreState scoreState;
    juce::ValueTree tree;
    juce::String firstLine, secondLine;
};
} // namespace vnk
