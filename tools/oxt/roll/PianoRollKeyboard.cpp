/*
 * Draws the piano keys beside a roll and keeps them in step with its scrolling. The constructor
 * sorts the pitches into white and black keys, and paint asks the port where each one lies. The
 * lane header owns the keyboard, fits it to its own bounds and hooks its repaint to the port's
 * scroll callback.
 */
#include "tools/oxt/roll/PianoRollKeyboard.h"

#include "tools/oxt/roll/RollPort.h"
#include "ui/gfx/FontStyle.h"

namespace oxt::roll
{
namespace
{
    bool isBlack (int pitch)
    {
        const auto pitchClass = pitch % 12;
        return pitchClass == 1 || pitchClass == 3 || pitchClass == 6 || pitchClass == 8 || pitchClass == 10;
    }
} // namespace

PianoRollKeyboard::PianoRollKeyboard (IRollPort& portToUse) : port (portToUse)
{
    // Both lists rise in pitch, and the place in whiteKeys is the index the port is asked with
    // when painting.
    for (int pitch = 0; pitch < 128; ++pitch)
        (isBlack (pitch) ? blackKeys : whiteKeys).push_back (pitch);
}

juce::String PianoRollKeyboard::labelOf (int pitch)
{
    // Pitch 60 gives 60 / 12 - 1 = 4, so "C4".
    return pitch % 12 == 0 ? "C" + juce::String (pitch / 12 - 1) : juce::String();
}

void PianoRollKeyboard::paint (juce::Graphics& g)
{
    const auto width = static_cast<float> (getWidth());
    const auto keyHeight = port.getKeyViewHeight();
    // Seven white keys fill the height of twelve pitch rows: rows of 14 pixels give white keys of
    // 24.
    const auto whiteHeight = 12.0f * keyHeight / 7.0f;

    g.fillAll (juce::Colour (0xff000000));

    const auto count = static_cast<int> (whiteKeys.size());
    for (int i = 0; i < count; ++i)
    {
        const auto pitch = whiteKeys[static_cast<size_t> (i)];
        const auto y = port.getWhiteKeyViewY (count, i);
        // The left corners lie outside the component: only the right end shows rounded.
        const juce::Rectangle<float> key (-5.0f, y, width + 4.0f, whiteHeight);
        g.setColour (juce::Colour (0xffeeeeee));
        g.fillRoundedRectangle (key, 4.0f);
        g.setColour (juce::Colour (0x33000000));
        g.drawRoundedRectangle (key, 4.0f, 2.0f);

        if (const auto label = labelOf (pitch); label.isNotEmpty())
        {
            g.setColour (juce::Colour (0xff333333));
            gfx::setFont (g, gfx::FontStyle::KeyName);
            g.drawText (label, juce::Rectangle<float> (-5.0f, y, width - 1.0f, whiteHeight), juce::Justification::bottomRight, true);
        }
    }

    // Black keys come after the white ones because they overlap them. Starting at -5 with 5 added
    // to the width, they end at half the component's width.
    g.setColour (juce::Colour (0xff000000));
    for (const auto pitch : blackKeys)
        g.fillRoundedRectangle (juce::Rectangle<float> (-5.0f, port.getKeyViewY (pitch), static_cast<float> (getWidth() / 2 + 5), keyHeight), 2.0f);
}

void PianoRollLaneHeader::setRollPort (IRollPort& port)
{
    // The keyboard holds the port by reference, so the port must outlive it or be replaced here
    // first.
    keyboard = std::make_unique<PianoRollKeyboard> (port);
    addAndMakeVisible (*keyboard);
    resized();
}

void PianoRollLaneHeader::wireRollPortScrollRepaint (RollPort& port)
{
    // The safe pointer lets the port outlive the header. The keyboard is looked up at each call,
    // so one set later is repainted too.
    port.scrollCallback = [safe = juce::Component::SafePointer<PianoRollLaneHeader> (this)]
    {
        if (safe != nullptr && safe->keyboard != nullptr)
            safe->keyboard->repaint();
    };
}

void PianoRollLaneHeader::resized()
{
    if (keyboard != nullptr)
        keyboard->setBounds (getLocalBounds());
}
} // namespace oxt::roll
