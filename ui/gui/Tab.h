#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace gui
{
/** A two-state tab whose frame the kit draws and whose content a subclass
    paints. It handles no mouse itself: a subclass calls toggleState from its
    own mouse handling and reacts in stateChanged. */
class Tab : public juce::Component
{
public:
    enum State : int
    {
        off = 0,
        on = 1
    };

    Tab();

    /** Off becomes on and on becomes off, then stateChanged hears the new
        state; any other state is left alone. Does not repaint. */
    void toggleState();

    State getState() const { return state; }
    void setState (State newState) { state = newState; }

    juce::Colour getTabColour() const { return tabColour; }
    void setTabColour (juce::Colour colour) { tabColour = colour; }

    void paint (juce::Graphics& g) override;

    /** Draws the tab's content into the area, moved by a pixel while on. */
    virtual void paintTabContent (juce::Graphics&, juce::Rectangle<float>& /*area*/) {}

    /** Hears every toggle with the new state. */
    virtual void stateChanged (State) {}

protected:
    juce::Colour tabColour { 0xff666666 };
    State state = off;
};
} // namespace gui
