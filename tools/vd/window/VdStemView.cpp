/*
 * Presents one stem and edits it in place. Child widgets write to the stem through callbacks, and
 * changes to its node come back through the tree listener, which refreshes the light, tick box and
 * name. The name is painted text until a click on it opens the editor over the same rectangle.
 */
#include "tools/vd/window/VdStemView.h"

#include "ui/gfx/FontStyle.h"

namespace vd
{
VdStemView::VdStemView (VdScoreState::Stem s) : stem (s), tree (s.getTree())
{
    led.colour = juce::Colour (0xff00dd37);
    addAndMakeVisible (checkBox);
    addAndMakeVisible (led);
    addAndMakeVisible (removeButton);
    addChildComponent (nameEditor);

    checkBox.onStateChange = [this] (ui::CheckBox::State next)
    { stem.setSelected (next == ui::CheckBox::checked); };
    removeButton.onClick = [this]
    {
        if (onRemove)
            onRemove (stem.getId());
    };
    nameEditor.onReturnKey = [this]
    { hideNameEditor (true); };
    // Clicking elsewhere commits like Return; only Escape drops the typed text.
    nameEditor.onFocusLost = [this]
    { hideNameEditor (true); };
    nameEditor.onEscapeKey = [this]
    { hideNameEditor (false); };

    tree.addListener (this);
    syncFromState();
}

VdStemView::~VdStemView()
{
    tree.removeListener (this);
}

void VdStemView::syncFromState()
{
    // Blinking is cleared first because only Processing turns it on. Cued and Processing share the
    // busy status, so blinking is what tells them apart.
    led.setBlinking (false);
    switch (stem.getExportStatus())
    {
        case VdStemExportStatus::Idle: led.setStatus (GadgetLed::off); break;
        case VdStemExportStatus::Cued: led.setStatus (GadgetLed::busy); break;
        case VdStemExportStatus::Processing:
            led.setStatus (GadgetLed::busy);
            led.setBlinking (true);
            break;
        case VdStemExportStatus::Failed: led.setStatus (GadgetLed::error); break;
        case VdStemExportStatus::Exported: led.setStatus (GadgetLed::on); break;
    }
    led.repaint();
    checkBox.setState (stem.isSelected() ? ui::CheckBox::checked : ui::CheckBox::unchecked);
    checkBox.repaint();
    // The name is drawn by paint from the stem, so a rename needs this repaint to appear.
    repaint();
}

void VdStemView::showNameEditor()
{
    nameEditor.setText (stem.getName(), false);
    // Must precede the focus request: JUCE gives keyboard focus only to a component that is
    // showing.
    nameEditor.setVisible (true);
    nameEditor.grabKeyboardFocus();
    nameEditor.selectAll();
}

void VdStemView::hideNameEditor (bool commit)
{
    // Hiding the editor takes its focus, which would report a second loss.
    if (hidingEditor || ! nameEditor.isVisible())
        return;
    // Restores the flag on leaving the method, so the next edit can be closed normally. It also
    // covers the rename below, whose notifications may run while the editor is still visible.
    const juce::ScopedValueSetter<bool> hiding (hidingEditor, true);
    if (commit)
        stem.setName (VdUtils::legalStemName (nameEditor.getText()));
    nameEditor.setVisible (false);
    repaint();
}

juce::Rectangle<int> VdStemView::getNameArea() const
{
    // Leaves the right side to the widgets: at width 200 the name spans x 5 to 135, and the tick
    // box starts at 144, the light at 160 and the button at 182. Clamping keeps the size from
    // going negative before the row has bounds.
    return { 5, 5, juce::jmax (0, getWidth() - 70), juce::jmax (0, getHeight() - 10) };
}

void VdStemView::resized()
{
    nameEditor.setBounds (getNameArea());
    checkBox.setBounds (getWidth() - 56, (getHeight() - 12) / 2, 12, 12);
    led.setBounds (getWidth() - 40, (getHeight() - 20) / 2, 20, 20);
    removeButton.setBounds (getWidth() - 18, (getHeight() - 15) / 2, 15, 15);
}

void VdStemView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xfffde15a));
    g.setColour (juce::Colour (0x99ffffff));
    // A one-pixel translucent highlight just inside the top border.
    g.fillRoundedRectangle (2.0f, 2.0f, (float) getWidth() - 4.0f, 1.0f, 1.0f);
    g.setColour (juce::Colour (0xff333333));
    g.drawRect (getLocalBounds(), 1);
    gfx::setFont (g, gfx::FontStyle::Body);
    g.drawText (stem.getName(), getNameArea(), juce::Justification::centredLeft, true);
}

void VdStemView::mouseDown (const juce::MouseEvent& e)
{
    if (getNameArea().contains (e.getPosition()))
        showNameEditor();
}

void VdStemView::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && (property == ids::exportStatus || property == ids::name || property == ids::selected))
        syncFromState();
}
} // namespace vd
