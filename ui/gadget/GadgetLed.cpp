/*
 * Paints a small round lamp whose colour is worked out afresh from the status, the blinking flag
 * and the blink phase. While blinking, a ticker calls toggle, which flips the phase and asks for
 * the repaint that shows it. The setters request no repaint.
 */
#include "ui/gadget/GadgetLed.h"

GadgetLed::~GadgetLed() = default;

void GadgetLed::setBlinking (bool shouldBlink)
{
    blinking = shouldBlink;
    if (shouldBlink)
    {
        blink.startTimer (500);
    }
    else
    {
        blink.stopTimer();
        // getLampColour ignores the phase while not blinking; the reset makes the next blinking
        // begin with its lit half.
        litPhase = true;
    }
}

void GadgetLed::toggle()
{
    litPhase = ! litPhase;
    repaint();
}

juce::Colour GadgetLed::getLampColour() const
{
    juce::Colour lamp;
    switch (status)
    {
        case off:
            lamp = juce::Colours::darkgrey;
            break;
        case on:
            lamp = colour;
            break;
        case busy:
            lamp = juce::Colours::yellow;
            break;
        case error:
            lamp = juce::Colours::red;
            break;
        default:
            lamp = juce::Colours::transparentBlack;
            break;
    }

    if (blinking && ! litPhase)
        lamp = lamp.withSaturation (0.3f).darker (0.8f);
    return lamp;
}

void GadgetLed::paint (juce::Graphics& g)
{
    const auto lamp = getLampColour();
    const auto bounds = getLocalBounds().toFloat();
    // Inset 5 px on each side: a 20 x 20 component gets a 10 x 10 lamp at (5, 5).
    const juce::Rectangle<float> e (bounds.getX() + 5.0f, bounds.getY() + 5.0f, juce::jmax (0.0f, bounds.getWidth() - 10.0f), juce::jmax (0.0f, bounds.getHeight() - 10.0f));

    g.setGradientFill (juce::ColourGradient (lamp.brighter (0.8f), e.getTopLeft(), lamp.darker (0.8f), e.getBottomRight(), false));
    g.fillEllipse (e);

    g.setColour (juce::Colour (0xaaffffff));
    g.fillEllipse (e.getX() + 2.0f, e.getY() + 2.0f, 2.0f, 2.0f);

    g.setColour (juce::Colour (0xff111111));
    g.drawEllipse (e, 1.0f);
}
