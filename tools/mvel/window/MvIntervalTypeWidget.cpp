/*
 * Presses and looks take separate paths here: a press just writes the quality to the state through
 * MvQualityButtons, and the buttons change when the tree reports selectedInterval or
 * transposingMode and updateButtons reads the state again. A change made elsewhere therefore shows
 * in the same way as a press. The labels are matched to MvQualityButtons::rows by position, so the
 * two orders must stay the same.
 */
#include "tools/mvel/window/MvIntervalTypeWidget.h"

namespace mvel
{
MvIntervalTypeWidget::MvIntervalTypeWidget (MvState s) : state (s), tree (s.getTree())
{
    const char* const labels[5] = { "Aug", "Maj", "Perfect", "min", "Dim" };
    for (int row = 0; row < 5; ++row)
    {
        auto& button = buttons[(size_t) row];
        const auto quality = MvQualityButtons::rows[row];
        button.text = labels[row];
        button.onColour = juce::Colour (quality == music::Interval::Per ? mv::kIntervalPerfectColor : mv::kIntervalBtnColor);
        // Latching: the widget sets the pressed looks; a release changes nothing.
        button.type = GadgetButton::toggle;
        button.onMouseDown = [this, quality]
        { onButtonPressed (quality); };
        button.setRoundBorders (row == 0, row == 0, row == 4, row == 4);
        addAndMakeVisible (button);
    }
    updateButtons();
    tree.addListener (this);
}

MvIntervalTypeWidget::~MvIntervalTypeWidget()
{
    tree.removeListener (this);
}

void MvIntervalTypeWidget::onButtonPressed (music::Interval::Type quality)
{
    MvQualityButtons::press (state, quality);
}

void MvIntervalTypeWidget::updateButtons()
{
    for (int row = 0; row < 5; ++row)
    {
        auto& button = buttons[(size_t) row];
        button.active = MvQualityButtons::isEnabled (state, MvQualityButtons::rows[row]);
        button.setPressed (MvQualityButtons::isPressed (state, MvQualityButtons::rows[row]));
    }
    repaint();
}

void MvIntervalTypeWidget::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // Changes in child trees reach this listener too; the state's own node is the one that counts.
    if (changed != tree)
        return;
    if (property == mv::IDs::selectedInterval || property == mv::IDs::transposingMode)
        updateButtons();
}

void MvIntervalTypeWidget::resized()
{
    // Whole pixels: a height of 123 gives rows of 24 and leaves 3 pixels free at the bottom.
    const int h = getHeight() / 5;
    for (int row = 0; row < 5; ++row)
        buttons[(size_t) row].setBounds (0, row * h, getWidth(), h);
}
} // namespace mvel
