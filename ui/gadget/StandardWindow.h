#pragma once

#include "ui/gadget/GadgetCloseButton.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/IGadget.h"

#include <functional>
#include <optional>

/** The kit's plain borderless window, for tools whose interface does not fit
    the gadget shape: a flat or beveled background with rounded corners at a
    chosen opacity, an optional close button, optionally dragged by its
    background, and optionally recording its placement in the tool's state
    tree. Message thread only. */
class StandardWindow : public juce::Component,
                       private juce::ComponentListener
{
public:
    enum class Format : int
    {
        flat = 0,   ///< a rounded fill in the background colour
        beveled = 1 ///< a raised face, like a gadget button's
    };

    static const juce::Colour kDefaultBackgroundColour;
    static const juce::Colour kBevelBorderColour;
    static const juce::Colour kBevelShadowColour;

    /** The close button's colours: shades of the window's own background. */
    class CloseButtonColours : public IGadget
    {
    public:
        explicit CloseButtonColours (StandardWindow& window) : owner (window) {}
        juce::Colour getColour() override;
        juce::Colour getGradientEndColour() override;
        juce::ColourGradient getGradient() override;
        void toggleDrawer() override {}
        void close() override {}

    private:
        StandardWindow& owner;
    };

    /** The name also titles the desktop window (which shows no title bar). */
    explicit StandardWindow (const juce::String& name);
    ~StandardWindow() override;

    /** Called when the close button is released. */
    std::function<void()> onClose;

    void setFormat (Format newFormat);
    Format getFormat() const { return format; }

    /** Clamped to 0..1; at 0 the window paints nothing (its children still do). */
    void setOpacity (float newOpacity);
    float getOpacity() const { return opacity; }

    /** In pixels; a negative size gives 0. */
    void setCornerSize (float newCornerSize);
    float getCornerSize() const { return cornerSize; }

    void setBackgroundColour (juce::Colour colour);
    juce::Colour getBackgroundColour() const { return backgroundColour; }

    /** Shows or hides the close button at the top right, (width - 28, 8). */
    void setCloseButtonVisible (bool shouldBeVisible);

    /** Lets presses and drags on the window's own background move it. */
    void setDraggable (bool shouldBeDraggable);
    bool isDraggable() const { return draggable; }

    /** From now on, moves on the desktop are written into the placement. */
    void setGadgetState (GadgetState newState);

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;

private:
    void componentMovedOrResized (juce::Component& component, bool wasMoved, bool wasResized) override;
    void updateOpaque();
    void placeCloseButton();
    void paintBeveled (juce::Graphics& g);

    Format format = Format::flat;
    juce::Colour backgroundColour { kDefaultBackgroundColour };
    float opacity = 1.0f;
    float cornerSize = 0.0f;
    bool draggable = false;
    juce::ComponentDragger dragger;
    std::optional<GadgetState> state;
    CloseButtonColours closeButtonColours { *this };
    GadgetCloseButton closeButton { closeButtonColours };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StandardWindow)
};
