#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string_view>

namespace oxt
{
class IOxtHostActions;

/** A text button that paints itself from its own hover flag. */
class HoverTextButton : public juce::TextButton
{
public:
    bool isHover() const { return hover; }

    void mouseEnter (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;

protected:
    bool hover = false;
};

/** The red square in the window's top-right corner. Its click action is
    set by the window. */
class CloseButton : public HoverTextButton
{
public:
    static constexpr juce::uint32 baseColour = 0xffff1a30;

    CloseButton();

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    juce::Image image;
};

/** Toggles the window's full screen; its picture says which way a press
    goes. */
class MaximizeButton : public HoverTextButton
{
public:
    static constexpr juce::uint32 baseColour = 0xff999999;

    explicit MaximizeButton (juce::DocumentWindow& window);

    /** The picture painted now: minimise while full screen, else maximise
        (larger under the mouse). */
    const juce::Image& currentImage() const;

    void paintButton (juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;
    void mouseDown (const juce::MouseEvent& e) override;

private:
    juce::DocumentWindow& window;
    juce::Image maximizeImage, maximizeHoverImage, minimizeImage;
};

/** A small grey button on the title strip whose press asks the host to undo
    or redo; its purple arrow is a child drawable. */
class UndoRedoButton : public juce::Component
{
public:
    enum State : int
    {
        normal = 0,
        hovered = 1,
        pressed = 2
    };

    State getState() const { return state; }
    juce::Drawable* getIcon() { return icon.get(); }

    void paint (juce::Graphics& g) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

protected:
    UndoRedoButton (IOxtHostActions& tool, std::string_view iconName);

    /** What a press asks of the tool. */
    virtual void act() = 0;

    IOxtHostActions& tool;

private:
    void setButtonState (State newState);

    std::unique_ptr<juce::Drawable> icon;
    State state = normal;
};

class UndoButton : public UndoRedoButton
{
public:
    explicit UndoButton (IOxtHostActions& t) : UndoRedoButton (t, "undo.svg") {}

private:
    void act() override;
};

class RedoButton : public UndoRedoButton
{
public:
    explicit RedoButton (IOxtHostActions& t) : UndoRedoButton (t, "redo.svg") {}

private:
    void act() override;
};
} // namespace oxt
