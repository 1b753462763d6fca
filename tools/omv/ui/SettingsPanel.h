#pragma once

#include "tools/omv/rounding/State.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/widgets/Slider.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace omv
{
/** One labelled slider with its value, unit and a wrapped description. */
class SliderRow : public juce::Component
{
public:
    SliderRow (const juce::String& label, double minimum, double maximum, double step, const juce::String& description,
               const juce::String& unit, int decimals);

    ui::Slider slider;
    const juce::String label, description, unit;
    const int decimals;

    /** The value as the top strip writes it, unit included. */
    juce::String getValueText() const;

    void resized() override;
    void paint (juce::Graphics& g) override;
};

/** The dashed drop target with its "Choose PDF..." button and the file name. */
class DropZone : public juce::Component
{
public:
    DropZone();

    GadgetButton chooseButton;
    juce::String fileName;
    bool highlighted = false;

    void resized() override;
    void paint (juce::Graphics& g) override;
};

/** The left column: where the PDF comes from and every rounding setting,
    bound to the state tree both ways. Its height follows its content. */
class SettingsPanel : public juce::Component,
                      private juce::ValueTree::Listener
{
public:
    struct TextBlock
    {
        juce::String text;
        juce::Rectangle<int> bounds;
        bool heading = false;
        juce::Colour colour;
    };

    explicit SettingsPanel (State state);
    ~SettingsPanel() override;

    std::function<void()> onChooseFile;
    std::function<void()> onLoadHostScore;

    void setFileName (const juce::String& text);
    void setError (const juce::String& text);
    void setDropHighlight (bool shouldHighlight);
    void setHostScoreVisible (bool shouldShow);
    void setLoadHostScoreEnabled (bool shouldEnable);
    void setWidthAndLayout (int width);

    juce::String getError() const { return error; }
    juce::String getFileName() const { return dropZone.fileName; }
    const std::vector<TextBlock>& getTextBlocks() const { return textBlocks; }

    DropZone dropZone;
    GadgetButton loadCurrentScoreButton;
    juce::ToggleButton scoreAndPartsToggle { "Score And Parts" };
    SliderRow lineCorners, barlineJoins, bulgeWidth, bulgeLength, bulgeShape, bulgeRandomness, beamCorners, innerCorners,
        rehearsalMarks;
    juce::ToggleButton smoothStemToggle { "Smooth stem on notehead" };

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    struct Binding
    {
        SliderRow* row;
        juce::Identifier property;
        double whenAbsent;
    };

    void refreshFromState();
    void updateBulgeEnablement();
    void relayout();
    int layout (bool apply);
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    juce::ValueTree state;
    std::vector<Binding> bindings;
    bool hostScoreVisible = false;
    juce::String error;
    std::vector<TextBlock> textBlocks;
};

/** Draws the text word-wrapped in the area. */
void drawWrapped (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, juce::Rectangle<int> area,
                  juce::Justification justification = juce::Justification::topLeft);
} // namespace omv
