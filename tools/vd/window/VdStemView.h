#pragma once

#include "tools/vd/model/VdState.h"
#include "tools/vd/window/VdRemoveStemButton.h"
#include "ui/gadget/GadgetLed.h"
#include "ui/widgets/CheckBox.h"
#include "ui/widgets/DarkTextEditor.h"

namespace vd
{
/** One stem of the list: its name (edited in place), a tick box, a status
    light and a remove button, all following the STEM node. Message
    thread. */
class VdStemView : public juce::Component,
                   private juce::ValueTree::Listener
{
public:
    explicit VdStemView (VdScoreState::Stem stem);
    ~VdStemView() override;

    /** Called with the stem's id (0 when absent). */
    std::function<void (int)> onRemove;

    void syncFromState();
    void showNameEditor();
    /** Hides the editor; commit writes its text, made a legal file name, as
        the stem's name. */
    void hideNameEditor (bool commit);

    /** The rectangle of the name and of its editor. */
    juce::Rectangle<int> getNameArea() const;

    ui::CheckBox& getCheckBox() { return checkBox; }
    GadgetLed& getLed() { return led; }
    VdRemoveStemButton& getRemoveButton() { return removeButton; }
    DarkTextEditor& getNameEditor() { return nameEditor; }

    void resized() override;
    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property) override;

    VdScoreState::Stem stem;
    juce::ValueTree tree;
    ui::CheckBox checkBox;
    GadgetLed led;
    VdRemoveStemButton removeButton;
    DarkTextEditor nameEditor;
    bool hidingEditor = false;
};
} // namespace vd
