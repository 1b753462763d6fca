/*
 * Shows the node of one part as a row and turns clicks into tree writes, host actions or file
 * requests. A tick writes selected; the tree reports the change, and syncFromState() sets the row
 * anew from the node. A write to these properties from elsewhere, such as the select-all box,
 * takes the same path. sender and files are held by reference and must outlive the row.
 */
#include "tools/vnk/window/PartItemWidget.h"

#include "ui/gfx/FontStyle.h"

namespace vnk
{
PartItemWidget::PartItemWidget (ScoreState::PartItem i, IProductActionSender& s, ToolFiles& f) : item (i), tree (i.getTree()), sender (s), files (f)
{
    led.colour = juce::Colour (0xff00dd37);
    sibButton.text = "SIB";
    pdfButton.text = "PDF";
    sibButton.onClick = [this]
    { openPart(); };
    pdfButton.onClick = [this]
    { openPdf(); };
    checkBox.onStateChange = [this] (ui::CheckBox::State next)
    { item.setSelected (next == ui::CheckBox::checked); };
    for (auto* child : std::initializer_list<juce::Component*> { &checkBox, &led, &sibButton, &pdfButton })
        addAndMakeVisible (child);
    tree.addListener (this);
    syncFromState();
}

PartItemWidget::~PartItemWidget()
{
    tree.removeListener (this);
}

juce::String PartItemWidget::getPdfPath() const
{
    return item.getPdfFile();
}

void PartItemWidget::syncFromState()
{
    checkBox.setState (item.isSelected() ? ui::CheckBox::checked : ui::CheckBox::unchecked);
    led.setBlinking (false);
    switch (item.getExportStatus())
    {
        case ExportStatus::Pending: led.setStatus (GadgetLed::off); break;
        case ExportStatus::InProgress: led.setStatus (GadgetLed::busy); break;
        case ExportStatus::Finished: led.setStatus (GadgetLed::on); break;
    }
    // The disk is looked at on each sync, not on a timer: when a part turns Finished, its
    // exportStatus changes, which runs this method and lets the buttons find the new files.
    sibButton.active = files.isFile (item.getSibFile());
    pdfButton.active = files.isFile (getPdfPath());
    for (auto* child : getChildren())
        child->repaint();
    repaint();
}

void PartItemWidget::openPart()
{
    auto* arg = new juce::DynamicObject();
    // Read at the click, so the host gets the index the part has now, or 0 when the node has none.
    arg->setProperty (ids::partIndex, item.getPartIndex());
    arg->setProperty (ids::mode, "Sib");
    openPartAction.setArg (arg);
    sender.sendAction (openPartAction, false);
}

void PartItemWidget::openPdf()
{
    files.openFile (getPdfPath());
}

juce::Rectangle<int> PartItemWidget::getNameArea() const
{
    // For a row of 250 by 25 this is 200 by 15. Its right end lies beneath the two buttons, which
    // as children are painted on top.
    return { 45, 5, juce::jmax (0, getWidth() - 50), juce::jmax (0, getHeight() - 10) };
}

void PartItemWidget::resized()
{
    const int w = getWidth(), h = getHeight();
    checkBox.setBounds (4, (h - 12) / 2, 12, 12);
    led.setBounds (20, (h - 20) / 2, 20, 20);
    sibButton.setBounds (w - 115, 5, 40, h - 10);
    pdfButton.setBounds (w - 70, 5, 40, h - 10);
}

void PartItemWidget::paint (juce::Graphics& g)
{
    auto fill = juce::Colour (item.isSelected() ? 0xffcccccc : 0xff666666);
    // true counts the children too, so the row stays bright while the pointer is on one of its
    // buttons.
    if (isMouseOver (true))
        fill = fill.brighter (0.4f);
    g.fillAll (fill);
    g.setColour (juce::Colour (0x99ffffff));
    g.fillRoundedRectangle (2.0f, 2.0f, (float) getWidth() - 4.0f, 1.0f, 1.0f);
    g.setColour (juce::Colour (0xff333333));
    g.drawRect (getLocalBounds(), 1);
    gfx::setFont (g, gfx::FontStyle::Body);
    g.drawText (item.getName(), getNameArea(), juce::Justification::centredLeft, true);
}

void PartItemWidget::mouseDown (const juce::MouseEvent& e)
{
    if (getNameArea().contains (e.getPosition()))
        checkBox.simulateClick();
}

void PartItemWidget::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && (property == ids::selected || property == ids::exportStatus))
        syncFromState();
}
} // namespace vnk
