/*
 * Shows the pedaling as seven sliders that can be moved and as a small diagram that only reads it.
 * A mouse press or drag picks a position, the slider reports a change, and the pedalboard writes
 * the whole pedaling back to the state with that one letter altered. The changed property then
 * refreshes sliders, accidental signs and diagram, so an edit and a change from elsewhere take the
 * same path.
 */
#include "tools/lv/window/LvPedalboard.h"

#include "ui/gfx/FontStyle.h"

namespace lv
{
// Leaves the colour of `g` set to white, so a caller must set its own before drawing on.
void drawAccidentalSign (juce::Graphics& g, bool sharp, float x, float y)
{
    g.setColour (juce::Colours::white);
    if (sharp)
    {
        g.fillRect (x + 2.0f, y, 1.0f, 10.0f);
        g.fillRect (x + 5.0f, y, 1.0f, 10.0f);
        g.fillRect (x, y + 3.0f, 8.0f, 1.0f);
        g.fillRect (x, y + 6.0f, 8.0f, 1.0f);
        return;
    }
    g.fillRect (x, y, 1.0f, 12.0f);
    g.drawEllipse (x, y + 6.0f, 5.0f, 5.0f, 1.0f);
}

//==============================================================================
void LvPedalboardSlider::paint (juce::Graphics& g)
{
    const juce::Rectangle<float> track ((float) ((getWidth() - 12) / 2), 0.0f, 12.0f, (float) getHeight());
    g.setColour (juce::Colour (0x66000000));
    g.fillRoundedRectangle (track, 4.0f);
    g.setColour (juce::Colour (0xff333333));
    g.drawRoundedRectangle (track, 4.0f, 1.0f);

    // The knob has a radius of 9, so an inset of 10 keeps it inside at both ends. A slider 70 high
    // puts the centre at 10, 35 or 60.
    const int centre = position == LvPedalPosition::Flat ? 10 : position == LvPedalPosition::Sharp ? getHeight() - 10 : getHeight() / 2;
    const juce::Rectangle<float> knob ((float) (getWidth() - 18) / 2.0f, (float) centre - 9.0f, 18.0f, 18.0f);
    g.setColour (juce::Colour (0xffe8e8e8));
    g.fillEllipse (knob);
    g.setColour (juce::Colour (0xff333333));
    g.drawEllipse (knob, 1.0f);
}

void LvPedalboardSlider::follow (const juce::MouseEvent& e)
{
    const int y = e.getPosition().y;
    const int third = getHeight() / 3;
    // At height 70 a third is 23: y below 23 is flat, 23 to 45 natural, and 46 or more sharp. A
    // drag that leaves the slider stays flat above it and sharp below it.
    const auto next = y < third ? LvPedalPosition::Flat : y >= 2 * third ? LvPedalPosition::Sharp : LvPedalPosition::Natural;
    const auto previous = position;
    position = next;
    // A drag sends many events within one third; only a change of position is reported, so the
    // state is not rewritten for each.
    if (next != previous && onChange)
        onChange (noteName, next);
    repaint();
}

//==============================================================================
LvPedalboard::LvPedalboard (LvState s)
    : state (s), pedaling (s.getTree(), ids::pedaling, {}, [this] (const juce::var&) { syncStateLocally(); })
{
    for (const auto& letter : LvPedaling::kPedals)
    {
        auto slider = std::make_unique<LvPedalboardSlider>();
        slider->setNoteName (letter);
        slider->onChange = [this] (juce::String l, LvPedalPosition p)
        {
            // Starts from the state's pedaling so that the other six letters are kept: moving C to
            // sharp turns "-------" into "-#-----".
            auto changed = state.getPedaling();
            changed.setPedalPosition (l, p);
            state.setPedaling (changed);
        };
        addAndMakeVisible (*slider);
        sliders[letter] = std::move (slider);
    }
    syncStateLocally();
}

void LvPedalboard::syncStateLocally()
{
    const auto current = state.getPedaling();
    for (auto& [letter, slider] : sliders)
    {
        // setPosition() does not call onChange, so following the state cannot write back to it and
        // start a loop.
        slider->setPosition (current.getPedalPosition (letter));
        slider->repaint();
    }
    repaint();
}

void LvPedalboard::resized()
{
    // The bottom 30 pixels stay free for the letters that paint() draws. The last slider starts at
    // 190 and ends at 210.
    for (int k = 0; k < LvPedaling::kPedals.size(); ++k)
        sliders.at (LvPedaling::kPedals[k])->setBounds (sliderX (k), 0, 20, getHeight() - 30);
}

void LvPedalboard::paint (juce::Graphics& g)
{
    const auto current = state.getPedaling();
    gfx::setFont (g, gfx::FontStyle::Caption);
    for (int k = 0; k < LvPedaling::kPedals.size(); ++k)
    {
        const auto& letter = LvPedaling::kPedals[k];
        const int x = sliderX (k);
        g.setColour (juce::Colours::white);
        g.drawText (letter, x, getHeight() - 30, 20, 30, juce::Justification::centred);
        const auto p = current.getPedalPosition (letter);
        if (p == LvPedalPosition::Sharp)
            drawAccidentalSign (g, true, (float) x + 15.0f, (float) getHeight() - 22.0f);
        else if (p == LvPedalPosition::Flat)
            drawAccidentalSign (g, false, (float) x + 16.0f, (float) getHeight() - 25.0f);
    }
    g.setColour (juce::Colours::black.withAlpha ((juce::uint8) 0x66));
    // The divider between B and E stands midway between the third slider's right edge at 80 and
    // the fourth's left edge at 100.
    g.fillRect (90, 0, 1, getHeight() - 10);
}

//==============================================================================
LvPedalDiagram::LvPedalDiagram (LvState s)
    : state (s), pedaling (s.getTree(), ids::pedaling, {}, [this] (const juce::var&) { repaint(); })
{
}

void LvPedalDiagram::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colour (0xff666666));
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);
    paintDiagram (g);
}

std::vector<juce::Rectangle<float>> LvPedalDiagram::getDiagramRectangles() const
{
    const auto current = state.getPedaling();
    // The diagram is 74 by 26: three pedals of 10, a gap of 4 and four pedals of 10. In a
    // component of 100 by 50 it starts at 13, 12.
    const float x0 = (float) (getWidth() - 74) / 2.0f;
    const float y0 = (float) (getHeight() - 26) / 2.0f;
    std::vector<juce::Rectangle<float>> rects;
    for (int k = 0; k < LvPedaling::kPedals.size(); ++k)
    {
        const float x = k < 3 ? x0 + 10.0f * (float) k : x0 + 34.0f + 10.0f * (float) (k - 3);
        const auto p = current.getPedalPosition (LvPedaling::kPedals[k]);
        // A natural mark spans 8.5 to 17.5 and crosses the line at 12.5; the offset lifts a flat
        // to 2 to 11 and drops a sharp to 15 to 24, clear of the line.
        const float offset = p == LvPedalPosition::Flat ? -6.5f : p == LvPedalPosition::Sharp ? 6.5f : 0.0f;
        rects.emplace_back (x, y0 + 12.5f, 10.0f, 1.0f);
        rects.emplace_back (x + 3.5f, y0 + 8.5f + offset, 3.0f, 9.0f);
    }
    // Bridges the gap between the third and fourth pedals' lines; the upright after it is centred
    // in that gap.
    rects.emplace_back (x0 + 30.0f, y0 + 12.5f, 4.0f, 1.0f);
    rects.emplace_back (x0 + 31.5f, y0, 1.0f, 26.0f);
    return rects;
}

// Draws the marks without the white card, which paint() adds before calling this.
void LvPedalDiagram::paintDiagram (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    for (const auto& r : getDiagramRectangles())
        g.fillRect (r);
}
} // namespace lv
