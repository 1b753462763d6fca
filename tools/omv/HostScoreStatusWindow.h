#pragma once

#include "ui/gadget/StandardWindow.h"

namespace omv
{
/** The small window shown while Sibelius exports the score. */
class HostScoreStatusWindow : public StandardWindow
{
public:
    HostScoreStatusWindow();
    ~HostScoreStatusWindow() override;

    void setText (const juce::String& text);
    juce::String getText() const { return text; }
    void showAboveScreenCentre();
    void paint (juce::Graphics& g) override;

private:
    juce::String text;
};
} // namespace omv
