#pragma once

#include "tools/qln/model/QlnState.h"
#include "ui/gadget/GadgetButton.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace qln
{
/** One finger hole of the drawn flute. A click asks for the next position
    (Shift: half); what it shows changes only through setPosition. */
class QlnDiagramHole : public juce::Component
{
public:
    std::function<void (QlnHolePosition)> onChange;

    void setPosition (QlnHolePosition p);
    QlnHolePosition getPosition() const { return position; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    QlnHolePosition position = QlnHolePosition::open;
};

/** The drawn flute whose holes build the state's fingering: five or six
    holes after the flute type, the sixth character of a five-hole
    fingering kept in the text. */
class QlnDiagramBuilder : public juce::Component,
                          private juce::ValueTree::Listener
{
public:
    explicit QlnDiagramBuilder (QlnState state);
    ~QlnDiagramBuilder() override;

    void buildHoles();
    void syncFromState();
    void layoutHoles();

    int getHoleCount() const { return holes.size(); }
    QlnDiagramHole& getHole (int index) { return *holes[index]; }

    void resized() override;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    QlnState state;
    juce::ValueTree listened; // listeners live on a handle, so the window keeps its own
    std::unique_ptr<juce::Drawable> outline;
    juce::OwnedArray<QlnDiagramHole> holes;
};

/** The builder with its Insert button. */
class QlnDiagBuilderContainer : public juce::Component
{
public:
    explicit QlnDiagBuilderContainer (QlnState state);

    std::function<void()> onInsert;

    QlnDiagramBuilder& getBuilder() { return builder; }
    GadgetButton& getInsertButton() { return insertButton; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    QlnDiagramBuilder builder;
    GadgetButton insertButton;
};

/** The "5-hole" and "6-hole" toggles over the state's fluteType. */
class QlnFluteTypeWidget : public juce::Component
{
public:
    explicit QlnFluteTypeWidget (QlnState state);

    GadgetButton& getFiveHole() { return fiveHole; }
    GadgetButton& getSixHole() { return sixHole; }

    void resized() override;

private:
    void sync();

    QlnState state;
    GadgetButton fiveHole, sixHole;
    gui::BoundProperty<juce::var> fluteType; // the state's, as the two buttons show it
};
} // namespace qln
