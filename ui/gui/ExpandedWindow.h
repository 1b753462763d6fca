#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
/** The base of an expanded (detached) view; subclasses add the content over
    its placeholder look. */
class ExpandedWindow : public juce::Component
{
public:
    void paint (juce::Graphics& g) override;
};
} // namespace gui
