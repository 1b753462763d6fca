#pragma once

#include "tools/vnk/model/State.h"
#include "tools/vnk/window/IVnkFiles.h"
#include "ui/gadget/GadgetButton.h"

namespace vnk
{
/** The part template's file name beside a "Select" button that picks
    another .sib file. Message thread. */
class TemplateSelector : public juce::Component,
                         private juce::ValueTree::Listener
{
public:
    /** Asks the user for an existing file, without blocking; calls back
        with the path picked (never when the user cancels). */
    using FileChooserFn = std::function<void (const juce::String& title, const juce::String& pattern, std::function<void (const juce::String& path)> picked)>;

    TemplateSelector (State state, IVnkFiles& files);
    ~TemplateSelector() override;

    /** The tool's chooser unless a test hands in its own; a path picked
        becomes the template only when the tool finds it a file. */
    FileChooserFn chooseFile;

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
    IVnkFiles& files;
    juce::String displayedName;
    GadgetButton selectButton;
};
} // namespace vnk
