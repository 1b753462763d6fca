/*
 * Builds the left-hand header of a track row and switches it between two sets of widgets,
 * depending on whether the track is audio. Clicks go to the score's selection service, while
 * changes of the track's tree come back through the listener and lead to a repaint or a new
 * layout. syncContentFromTrack decides what is visible, and resized places the set that belongs to
 * the track's current type.
 */
#include "tools/oxt/window/TrackHeader.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FontStyle.h"

namespace oxt
{
// The widgets are declared ahead of tool, track and styleService, so they are built from the
// parameters; those members don't exist yet when the widgets are made.
TrackHeader::TrackHeader (Track t, Score score, OxtRoles<IOxtScore, IOxtHostActions> oxtera, TrackStyleSvc& styles)
    : nameLabel (t),
      soloButton (t, score, oxtera),
      muteButton (t, oxtera),
      propsPanel (t, oxtera, styles),
      audioLaneHeader (t, score, oxtera, styles),
      heightHandle (t),
      tool (oxtera),
      track (t),
      styleService (styles)
{
    addAndMakeVisible (nameLabel);
    nameLabel.onClick = [this] (const juce::MouseEvent& e)
    {
        lanes::selectFromMouse (tool.get<IOxtScore>().getSelectionSvc(), track, e.mods);
        propsPanel.setVisible (true);
        // The keyboard strip, audio lane header and height handle are added after the panel and
        // would otherwise lie above it.
        propsPanel.toFront (true);
    };

    // Unlike a click on the name or the background, a press on the handle ignores the modifier
    // keys and selects this track alone.
    heightHandle.onPressed = [this] { tool.get<IOxtScore>().getSelectionSvc().selectOnly (track); };

    addAndMakeVisible (soloButton);
    addAndMakeVisible (muteButton);

    propsPanel.onClose = [this] { propsPanel.setVisible (false); };
    addChildComponent (propsPanel);
    propsPanelWatcher.setTarget (&propsPanel);
    // A click elsewhere submits the panel before hiding it, whereas onClose only hides it.
    propsPanelWatcher.onClickOutside = [this]
    {
        propsPanel.submitAndClose();
        propsPanel.setVisible (false);
    };

    addChildComponent (keyboardStrip);
    addChildComponent (audioLaneHeader);
    addAndMakeVisible (heightHandle);

    trackTree = track.getValueTree();
    trackTree.addListener (this);
    syncContentFromTrack();
}

TrackHeader::~TrackHeader()
{
    trackTree.removeListener (this);
    propsPanelWatcher.setTarget (nullptr);
}

void TrackHeader::setTrackLane (TrackLane* lane)
{
    trackLane = lane;
    syncContentFromTrack();
}

void TrackHeader::setRollPort (roll::IRollPort* port)
{
    if (port == nullptr)
        return;

    keyboardStrip.setRollPort (*port);

    // The scroll wiring needs the concrete RollPort. Any other implementation is still followed by
    // the strip but gets no repaint hook from here.
    if (auto* rollPort = dynamic_cast<roll::RollPort*> (port))
        keyboardStrip.wireRollPortScrollRepaint (*rollPort);
}

void TrackHeader::syncContentFromTrack()
{
    const auto notation = ! track.isAudio();

    for (auto* c : std::initializer_list<juce::Component*> { &nameLabel, &soloButton, &muteButton, &keyboardStrip })
        c->setVisible (notation);

    audioLaneHeader.setVisible (! notation);

    // The panel is closed when the track turns to audio but isn't opened on the way back; only a
    // click on the name label shows it.
    if (notation)
        syncFromTrack();
    else
        propsPanel.setVisible (false);

    resized();
}

void TrackHeader::syncFromTrack()
{
    if (auto staff = track.findStaff())
        staff->getOrCreateStaffMetaData();

    resized();
}

void TrackHeader::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (track.isAudio())
    {
        audioLaneHeader.setBounds (getLocalBounds());
    }
    else
    {
        // The strip takes the right 30 pixels, or the whole width if that is less. At width 200
        // the label spans 10 to 170 and the strip 170 to 200.
        const auto k = std::min (w, 30);
        nameLabel.setBounds (10, 4, w - k - 10, 20);
        soloButton.setBounds (8, 30, 21, 21);
        muteButton.setBounds (29, 30, 21, 21);
        propsPanel.setBounds (5, 0, w - k - 10, 78);
        keyboardStrip.setBounds (w - k, 0, k, h);
    }

    // Overlaps the bottom 4 pixels of the strip or the audio lane header, which both use the full
    // height, so it has to be raised to receive the mouse there. The false keeps the keyboard
    // focus where it is.
    heightHandle.setBounds (0, h - 4, w, 4);
    heightHandle.toFront (false);
}

void TrackHeader::paint (juce::Graphics& g)
{
    const auto staff = track.isAudio() ? std::nullopt : track.findStaff();

    if (! staff)
        return;

    const auto w = getWidth();
    const auto h = getHeight();
    // At least 30, so the body's width can't turn negative: a header 20 wide gets an empty body.
    const auto wide = std::max (w, 30);
    const auto style = styleService.resolve (*staff);

    auto base = juce::Colour (0xff333333u);

    if (track.isSelected())
        base = base.brighter (0.12f);

    const juce::Rectangle<int> body (0, 0, wide - 30, h);
    g.setColour (base);
    g.fillRect (body);
    g.setColour (style.backgroundColor.withAlpha (0.2f));
    g.fillRect (body);
    g.setColour (style.backgroundColor);
    g.fillRect (0, 0, 5, h);

    // Centres the 48 pixel picture between the colour stripe and the strip. At width 200, x is 117
    // / 2 + 5 = 63, so it spans 63 to 111 within 5 to 170.
    if (style.iconId)
        styleService.drawIconWidthHeight (g, *style.iconId, (wide - 83) / 2 + 5, 60, 48.0f);

    g.setColour (juce::Colours::white);
    gfx::setFont (g, gfx::FontStyle::HeaderText);
    g.drawText (staff->getName(), juce::Rectangle<int> (10, 4, std::max (w - 44, 0), std::max (h - 8, 0)), juce::Justification::topLeft, false);
}

void TrackHeader::mouseDown (const juce::MouseEvent& e)
{
    lanes::selectFromMouse (tool.get<IOxtScore>().getSelectionSvc(), track, e.mods);
}

void TrackHeader::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener on a tree also hears changes in its descendants, so the metadata of the staff
    // below the track arrives here too; the type checks tell the nodes apart.
    if (property == ids::selected && tree.hasType (ids::TRACK))
    {
        repaint();
        audioLaneHeader.repaint();
    }
    else if (property == ids::trackType && tree == trackTree)
        syncContentFromTrack();
    else if ((property == ids::showLane || property == ids::automationLaneControl) && tree.hasType (ids::STAFF_META_DATA)
             && ! track.isAudio())
        syncFromTrack();
}
} // namespace oxt
