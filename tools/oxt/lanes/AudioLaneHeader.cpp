/*
 * Lays out and paints the header and turns presses on it into track selection. A click on the name
 * label selects the track, then raises and shows the properties panel, which lies over the same
 * area; closing the panel hides it, while a click outside submits it first.
 */
#include "tools/oxt/lanes/AudioLaneHeader.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "ui/gfx/FontStyle.h"

namespace oxt
{
// The children are built from the track member, not the parameter, which has been moved from by
// then; this relies on the track being declared before them.
AudioLaneHeader::AudioLaneHeader (Track trackToShow, Score score, OxtRoles<IOxtScore, IOxtHostActions> toolToUse, TrackStyleSvc& styleService)
    : tool (toolToUse),
      track (std::move (trackToShow)),
      styles (styleService),
      nameLabel (track),
      soloButton (track, std::move (score), tool),
      muteButton (track, tool),
      propsPanel (track, tool, styles)
{
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (soloButton);
    addAndMakeVisible (muteButton);
    soloButton.addListener (this);
    muteButton.addListener (this);
    // Added without being made visible, so the panel stays hidden until the name is clicked.
    addChildComponent (propsPanel);
    watcher.setTarget (&propsPanel);

    nameLabel.onClick = [this] (const juce::MouseEvent& e)
    {
        selectTrack (e.mods);
        propsPanel.toFront (false);
        propsPanel.setVisible (true);
    };
    propsPanel.onClose = [this]
    { propsPanel.setVisible (false); };
    watcher.onClickOutside = [this]
    {
        propsPanel.submitAndClose();
        propsPanel.setVisible (false);
    };
}

void AudioLaneHeader::selectTrack (const juce::ModifierKeys& mods)
{
    lanes::selectFromMouse (tool.get<IOxtScore>().getSelectionSvc(), track, mods);
}

void AudioLaneHeader::resized()
{
    const auto width = getWidth();
    // Clamped because a header narrower than 10 pixels would give a negative width: 6 - 10 becomes
    // 0.
    nameLabel.setBounds (10, 4, std::max (0, width - 10), 20);
    soloButton.setBounds (8, 30, 21, 21);
    muteButton.setBounds (29, 30, 21, 21);
    propsPanel.setBounds (5, 0, std::max (0, width - 10), 78);
}

void AudioLaneHeader::mouseDown (const juce::MouseEvent& e)
{
    selectTrack (e.mods);
}

void AudioLaneHeader::paint (juce::Graphics& g)
{
    auto accent = juce::Colour (0xffadd8e6);
    // A track without a staff keeps the light blue.
    if (const auto staff = track.findStaff())
        accent = styles.resolve (*staff).backgroundColor;

    auto background = juce::Colour (0xff333333);
    if (track.isSelected())
        background = background.brighter (0.12f);
    // The opaque grey goes first, so the selection's brightening shows through the 20% tint.
    g.fillAll (background);
    g.fillAll (accent.withAlpha (0.2f));
    g.setColour (accent);
    g.fillRect (0, 0, 5, getHeight());

    g.setColour (juce::Colour (0xffffffff));
    gfx::setFont (g, gfx::FontStyle::HeaderText);
    g.drawText (track.getDisplayName(), juce::Rectangle<int> (10, 4, std::max (0, getWidth() - 14), std::max (0, getHeight() - 8)), juce::Justification::topLeft, false);
}
} // namespace oxt
