#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** A push or toggle button in the gadget style: a raised face with a label,
    glowing in its on colour while pressed. It can be bound to a boolean
    property of a value tree, which it then shows and flips. */
class GadgetButton : public juce::Component,
                     public juce::ValueTree::Listener
{
public:
    /** Colours for buttons and accents. */
    struct Colors
    {
        static const juce::Colour yellow;
        static const juce::Colour lightBlue;
        static const juce::Colour lightGreen;
        static const juce::Colour orange;
    };

    enum Type : int
    {
        push = 0,
        toggle = 1
    };

    using Setter = std::function<void (juce::ValueTree, juce::Identifier, bool)>;
    using Getter = std::function<bool (juce::ValueTree, juce::Identifier)>;

    GadgetButton();
    ~GadgetButton() override;

    /** When set, a press calls it and does nothing else. */
    std::function<void()> onMouseDown;

    /** Called by clicked(). */
    std::function<void()> onClick;

    /** Called at the very end of every paint. */
    std::function<void (juce::Graphics&)> onPaintDecorations;

    juce::String text { "Button" };
    juce::Colour backgroundColour { 0xff666666 };
    juce::Colour textColour { 0xffcccccc };
    juce::Colour onColour { Colors::yellow };
    int type = push;
    /** true: clicked() fires on the press; false: on a release inside. */
    bool clickOnPress = true;
    float cornerRadius = 4.0f;
    /** An inactive button is painted grey and ignores the mouse. */
    bool active = true;

    /** Sets the on or pressed state and repaints; calls nothing. */
    void setPressed (bool shouldBePressed);
    bool isPressed() const { return pressed; }

    /** Which corners are rounded, given clockwise from the top-left. */
    void setRoundBorders (bool topLeft, bool topRight, bool bottomRight, bool bottomLeft);

    /** Binds the button to the boolean property: it becomes a toggle, shows
        the property from now on and flips it on each press (through the
        setter and getter when both are given). */
    void attachValueTreeProperty (juce::ValueTree tree, juce::Identifier id, Setter setter = {}, Getter getter = {});

    /** Calls onClick when set. */
    virtual void clicked();

    /** Subclasses draw icons over the face here. */
    virtual void paintDecorations (juce::Graphics&) {}

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    void readBoundState();

    bool pressed = false;
    bool roundTopLeft = true;
    bool roundTopRight = true;
    bool roundBottomRight = true;
    bool roundBottomLeft = true;
    juce::ValueTree boundTree;
    juce::Identifier boundId;
    Setter boundSetter;
    Getter boundGetter;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetButton)
};
