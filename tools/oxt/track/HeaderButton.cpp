/*
 * Paints a small header button in layers from the outline up to the label, in the on colour while
 * isOn is set. The free functions read and flip a track's boolean property and tell whether a
 * changed tree concerns that track.
 */
#include "tools/oxt/track/HeaderButton.h"

#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FontStyle.h"

namespace oxt::header
{
HeaderButton::HeaderButton()
{
    setSize (21, 21);
}

void HeaderButton::paint (juce::Graphics& g)
{
    const auto x = 0.0f;
    const auto y = 0.0f;
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    // Small sizes still give every layer a non-negative box.
    const auto w3 = std::max (w, 3.0f);
    const auto h3 = std::max (h, 3.0f);
    constexpr float corner = 4.0f;

    auto fill = juce::Colour (0xff666666u);
    auto text = juce::Colour (0xffccccccu);

    if (isOn)
    {
        fill = onColour;
        text = juce::Colour (0xdd000000u);
    }

    g.setColour (juce::Colour (0xff111111u));
    g.drawRoundedRectangle (x + 0.5f, y + 0.5f, std::max (w - 2.0f, 0.0f), std::max (h - 2.0f, 0.0f), corner, 1.0f);

    g.setColour (juce::Colour (0x33000000u));
    // At 21 by 21 this spans 3 to 21 and the gradient box 1 to 19, so 2 pixels of shadow show at
    // the right and bottom.
    g.fillRoundedRectangle (x + 3.0f, y + 3.0f, w3 - 3.0f, h3 - 3.0f, corner);

    if (isOn)
    {
        g.setColour (onColour.withAlpha (0.2f));
        g.fillRoundedRectangle (x, y, w3 - 1.0f, h3 - 1.0f, corner);
    }

    // The face drawn next covers all but a 1 pixel rim, lighter at the top and darker at the
    // bottom.
    g.setGradientFill (juce::ColourGradient::vertical (fill.brighter (0.2f), 0.0f, fill.darker (0.4f), h));
    g.fillRoundedRectangle (x + 1.0f, y + 1.0f, w3 - 3.0f, h3 - 3.0f, corner);

    g.setColour (fill);
    g.fillRoundedRectangle (x + 2.0f, y + 2.0f, std::max (w3 - 5.0f, 0.0f), std::max (h3 - 5.0f, 0.0f), corner);

    g.setColour (text);
    gfx::setFont (g, gfx::FontStyle::ButtonText);
    g.drawText (label, juce::Rectangle<float> (x + 1.0f, y, w3 - 3.0f, h3 - 3.0f), juce::Justification::centred, true);
}

// A flag that was not yet written reads as off.
bool readTrackFlag (const juce::ValueTree& track, const juce::Identifier& flag)
{
    return track.hasProperty (flag) && static_cast<bool> (track[flag]);
}

// Compares tree identity, not content. A staff counts only as a direct child of this track.
bool holdsTrackSwitch (const juce::ValueTree& changed, const juce::ValueTree& track)
{
    return changed == track || (changed.hasType (ids::STAFF) && changed.getParent() == track);
}

// The by-value tree shares its data with the caller's, so the change reaches the model and its
// listeners. A missing flag becomes true; with no undo manager the change cannot be undone.
void toggleTrackFlag (juce::ValueTree track, const juce::Identifier& flag)
{
    track.setProperty (flag, ! readTrackFlag (track, flag), nullptr);
}
} // namespace oxt::header
