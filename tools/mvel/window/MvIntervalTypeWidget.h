#pragma once

#include "tools/mvel/model/MvKnobOptions.h"
#include "ui/gadget/GadgetButton.h"

namespace mvel
{
/** The five interval quality buttons, Aug to Dim: enabled by the selected
    interval's degree, the interval's quality shown pressed, a press setting
    the quality. Message thread. */
class MvIntervalTypeWidget : public juce::Component,
                             private juce::ValueTree::Listener
{
public:
    explicit MvIntervalTypeWidget (MvState state);
    ~MvIntervalTypeWidget() override;

    /** Follows the state: which buttons take presses and which shows pressed. */
    void updateButtons();
    void onButtonPressed (music::Interval::Type quality);

    /** The button of a row, 0 (Aug) to 4 (Dim). */
    GadgetButton& getButton (int row) { return buttons[(size_t) row]; }

    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property) override;

    MvState state;
    juce::ValueTree tree;
    std::array<GadgetButton, 5> buttons;
};
} // namespace mvel
