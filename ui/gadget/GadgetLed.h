#pragma once

#include "platform/Clock.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** A small status lamp in the gadget style that can blink at 2 Hz. */
class GadgetLed : public juce::Component
{
public:
    enum Status : int
    {
        off = 0,   ///< dark grey
        on = 1,    ///< the LED's own colour
        busy = 2,  ///< yellow
        error = 3, ///< red
    };

    GadgetLed() = default;
    ~GadgetLed() override;

    /** The colour of the on status. */
    juce::Colour colour { 0xff00dd37 };

    /** Stores the status; it shows at the next repaint. Any value other than
        the four paints a transparent lamp. */
    void setStatus (Status newStatus) { status = newStatus; }
    Status getStatus() const { return status; }

    /** Starts (lit half a second, dimmed half a second) or stops blinking; a
        stopped LED shows its full colour. */
    void setBlinking (bool shouldBlink);

    /** The clock the blinking runs on; the system's until then. */
    void setClock (std::shared_ptr<platform::Clock> clock) { blink.setClock (std::move (clock)); }

    /** The lamp's colour as it paints now. */
    juce::Colour getLampColour() const;

    void paint (juce::Graphics& g) override;

private:
    void toggle();

    Status status = off;
    bool blinking = false;
    bool litPhase = true;
    platform::Ticker blink { [this] { toggle(); } };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GadgetLed)
};
