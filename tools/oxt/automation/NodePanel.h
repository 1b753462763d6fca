#pragma once

#include "platform/Clock.h"
#include "tools/oxt/model/Node.h"
#include "ui/gui/NumberEditor.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace oxt
{
/** One half of the node type switch: dimmed unless its type is chosen. */
class SwitchButton : public juce::Component
{
public:
    SwitchButton (const juce::String& label, int type);

    std::function<void()> onClick;

    void setDimmed (bool dimmed) { dim = dimmed ? 1 : 0; }
    bool isDimmed() const { return dim == 1; }
    int getType() const { return type; }

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics& g) override;

private:
    juce::String label;
    int dim = 1;
    int type = 0;
};

class SwitchButtonRamp : public SwitchButton
{
public:
    SwitchButtonRamp() : SwitchButton ("Ramp", Node::Ramp) {}
};

class SwitchButtonJump : public SwitchButton
{
public:
    SwitchButtonJump() : SwitchButton ("Jump", Node::Jump) {}
};

/** Ramp on the left, Jump on the right; a press chooses and reports. */
class SwitchNodeType : public juce::Component
{
public:
    SwitchNodeType();

    std::function<void (Node::Type)> onValueChanged;

    /** Shows the type as chosen (ramp or jump; other values keep the
        dimming) and reports it. */
    void setVal (Node::Type type);
    Node::Type getVal() const { return value; }

    SwitchButton& getRampButton() { return ramp; }
    SwitchButton& getJumpButton() { return jump; }

    void paint (juce::Graphics&) override {}
    void resized() override;

private:
    Node::Type value = Node::Plain;
    SwitchButtonRamp ramp;
    SwitchButtonJump jump;
};

namespace au::nodePanel
{
    /** The floating "Edit node" panel over a lane's tag: typing writes the
        tagged node's value at once, the switch its type. Return, or a click
        outside the panel once it has been open 500 ms, submits; there is no
        cancel. */
    class NodePanel : public juce::Component
    {
    public:
        NodePanel (Node node, int max, bool fineScale);
        ~NodePanel() override;

        std::function<void (int, Node::Type)> onValueChange;
        std::function<void()> onPreSubmit;
        std::function<void()> onSubmit;

        static constexpr int panelWidth = 100;
        static constexpr int panelHeight = 100;

        void loadInitialState();
        /** The value the editor's text stands for, within the scale. */
        int getTxtValue() const;
        void onTxtValueTextChange();

        gui::NumberEditor& getEditor() { return editor; }
        SwitchNodeType& getSwitch() { return typeSwitch; }
        bool isWatchingOutsideClicks() const { return watching; }
        /** No more outside clicks: the panel is being put away. */
        void stopWatching();

        void mouseDown (const juce::MouseEvent& e) override;
        void mouseUp (const juce::MouseEvent& e) override;
        void paint (juce::Graphics& g) override;
        void resized() override;

    private:
        void reformatText();
        bool isInsidePanel (const juce::MouseEvent& e) const;

        gui::NumberEditor editor;
        Node node;
        int max = 127;
        bool fineScale = false;
        SwitchNodeType typeSwitch;
        platform::Ticker timeOut; // one-shot: stops at its first tick
        bool watching = false;
    };
} // namespace au::nodePanel
} // namespace oxt
