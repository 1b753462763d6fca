#pragma once

#include "engine/action/IProductActionSender.h"
#include "tools/vnk/model/State.h"
#include "ui/gadget/ToolFiles.h"
#include "tools/vnk/window/VnkActions.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gadget/GadgetLed.h"
#include "ui/widgets/CheckBox.h"

namespace vnk
{
/** One part of the list: a tick box, a status lamp, the part's name and
    the buttons that open its score in the host or its PDF. Message
    thread. */
class PartItemWidget : public juce::Component,
                       private juce::ValueTree::Listener
{
public:
    PartItemWidget (ScoreState::PartItem item, IProductActionSender& sender, ToolFiles& files);
    ~PartItemWidget() override;

    void syncFromState();
    void openPart();
    void openPdf();

    /** The PDF beside the part's score (the tool's answer). */
    juce::String getPdfPath() const;
    juce::Rectangle<int> getNameArea() const;

    ui::CheckBox& getCheckBox() { return checkBox; }
    GadgetLed& getLed() { return led; }
    GadgetButton& getSibButton() { return sibButton; }
    GadgetButton& getPdfButton() { return pdfButton; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override { repaint(); }
    void mouseExit (const juce::MouseEvent&) override { repaint(); }

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    ScoreState::PartItem item;
    juce::ValueTree tree;
    IProductActionSender& sender;
    ToolFiles& files;
    NamedAction openPartAction = actionOpenPart();
    ui::CheckBox checkBox;
    GadgetLed led;
    GadgetButton sibButton, pdfButton;
};
} // namespace vnk
