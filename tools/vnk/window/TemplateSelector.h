#pragma once

#include "tools/vnk/model/State.h"
#include "ui/gadget/ToolFiles.h"
#include "ui/gadget/GadgetButton.h"

namespace vnk
{
/** The part template's file name beside a "Select" button that picks
    another .sib file. Message thread. */
class TemplateSelector : public juce::Component,
                         private juce::ValueTree::Listener
{
public:
    /** files: the tool's port; a path picked becomes the template only
        when it names a file. */
    TemplateSelector (State state, ToolFiles& files);
    ~TemplateSelector() override;

    void syncFromState();
    void selectFile();

    juce::String getDisplayedName() const { return displayedName; }
    GadgetButton& getSelectButton() { return selectButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    State state;
    juce::ValueTree tree;
    ToolFiles& files;
    juce::String displayedName;
    GadgetButton selectButton;
};
} // namespace vnk
