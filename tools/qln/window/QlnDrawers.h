#pragma once

#include "tools/qln/model/QlnState.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qln
{
/** The flute key on the transpose drawer: a label that becomes a one-line
    editor on a click. Return, a lost focus or a press elsewhere on the
    desktop commits; Escape gives up. */
class FluteKeyEditor : public juce::Component
{
public:
    explicit FluteKeyEditor (QlnState state);
    ~FluteKeyEditor() override;

    void showEditor();
    /** While editing: the typed key (its letter in upper case; "F#4" when
        empty; octave 4 when none) goes into the state, and editing ends. */
    void fixAndCommit();
    /** Ends editing without touching the state. */
    void cancelEditing();

    bool isEditing() const { return editing; }
    juce::TextEditor& getTextEditor() { return editor; }
    juce::String getShownKey() const;

    void paint (juce::Graphics& g) override;
    void paintOverChildren (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent&) override { showEditor(); }

private:
    struct OutsideMouseListener : juce::MouseListener
    {
        explicit OutsideMouseListener (FluteKeyEditor& o) : owner (o) {}
        void mouseDown (const juce::MouseEvent& e) override;
        FluteKeyEditor& owner;
    };

    void endEditing();

    QlnState state;
    bool editing = false;
    juce::TextEditor editor;
    OutsideMouseListener outside { *this };
    gui::BoundProperty<juce::var> fluteKey; // the state's transposeFluteKey, as shown while not editing
};

/** The transpose drawer: flute key, direction, placement and "Transpose". */
class TransposeWidget : public juce::Component,
                        private juce::ValueTree::Listener
{
public:
    explicit TransposeWidget (QlnState state);
    ~TransposeWidget() override;

    std::function<void()> onTranspose;

    void syncFromState();

    FluteKeyEditor& getKeyEditor() { return keyEditor; }
    GadgetButton& getConcert() { return concert; }
    GadgetButton& getNakaiTab() { return nakaiTab; }
    GadgetButton& getSameStaff() { return sameStaff; }
    GadgetButton& getNewStaff() { return newStaff; }
    GadgetButton& getTransposeButton() { return transposeButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    QlnState state;
    juce::ValueTree listened; // listeners live on a handle, so the window keeps its own
    FluteKeyEditor keyEditor;
    GadgetButton concert, nakaiTab, sameStaff, newStaff, transposeButton;
};

/** The extras drawer: "Select Only Charts". */
class QlnExtrasWidget : public juce::Component
{
public:
    QlnExtrasWidget();

    std::function<void()> onSelectDiagrams;
    GadgetButton& getSelectButton() { return selectButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    GadgetButton selectButton;
};

/** Paints a drawer's cream card inside a 1-px edge. */
void paintDrawerCard (juce::Graphics& g, juce::Rectangle<int> bounds);
} // namespace qln
