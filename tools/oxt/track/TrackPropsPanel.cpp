/*
 * Keeps a set of text editors and a track's state tree in step. syncFromState fills the editors
 * from the model; submitAndClose writes them back and, for a staff, sends the result to the host
 * before onClose runs. Because the panel listens to the track's tree, its own writes come back as
 * callbacks in the middle of a submit and fill the editors again.
 */
#include "tools/oxt/track/TrackPropsPanel.h"

#include "engine/action/IProductActionSender.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
TrackPropsPanel::TrackPropsPanel (Track t, IOxtHostActions& oxtera, TrackStyleSvc& styles)
    : tool (oxtera),
      styleService (styles),
      track (std::move (t))
{
    syncFromState();

    for (auto* editor : { &nameEditor, &shortNameEditor })
    {
        editor->applyFontToAllText (gfx::getFont (gfx::FontStyle::HeaderText));
        editor->onReturnKey = [this] { submitAndClose(); };
        addAndMakeVisible (*editor);
    }

    trackTree = track.getValueTree();
    trackTree.addListener (this);
}

TrackPropsPanel::~TrackPropsPanel()
{
    trackTree.removeListener (this);
}

void TrackPropsPanel::syncFromState()
{
    // The editors are filled without notifications, so a refill does not look like typing to their
    // listeners.
    nameEditor.setText (track.getDisplayName(), juce::dontSendNotification);

    // An audio track never looks for a staff; it takes the last branch, which empties the three
    // editors that only a staff can fill.
    const auto staff = track.isAudio() ? std::nullopt : track.findStaff();

    if (staff)
    {
        shortNameEditor.setText (staff->getShortName(), juce::dontSendNotification);

        const auto metaData = staff->findStaffMetaData();
        const auto overrides = metaData ? metaData->findTrackStyleOverrides() : std::nullopt;

        if (overrides)
        {
            const auto node = overrides->getValueTree();
            // Shown as six RGB digits, without alpha: a stored "ff39b54a" appears as "39B54A". A
            // missing property gives an empty text, which applyStyleFromEditors takes as no
            // colour.
            const auto colour = node.hasProperty (ids::backgroundColor)
                                    ? juce::Colour::fromString (node[ids::backgroundColor].toString()).toDisplayString (false)
                                    : juce::String();
            colorEditor.setText (colour, juce::dontSendNotification);
            initialsEditor.setText (node[ids::initials].toString(), juce::dontSendNotification);
        }
        else
        {
            colorEditor.clear();
            initialsEditor.clear();
        }
    }
    else
    {
        shortNameEditor.clear();
        colorEditor.clear();
        initialsEditor.clear();
    }

    repaint();
}

void TrackPropsPanel::applyStyleFromEditors()
{
    auto staff = track.findStaff();

    if (! staff)
        return;

    // Each write below re-fills the editors through the listener.
    const auto colourText = colorEditor.getText().trim();
    const auto initialsText = initialsEditor.getText().trim();

    // Creates the metadata and overrides nodes if needed, even when both texts are empty.
    auto overrides = staff->getOrCreateStaffMetaData().getOrCreateTrackStyleOverrides();

    // Six digits are RGB and get an opaque alpha in front, so "39b54a" becomes 0xff39b54a; any
    // other length is parsed as it stands, eight digits being ARGB.
    if (colourText.isEmpty())
        overrides.setBackgroundColorOp (std::nullopt);
    else
        overrides.setBackgroundColorOp (static_cast<juce::uint32> ((colourText.length() == 6 ? "ff" + colourText : colourText).getHexValue64()));

    auto node = overrides.getValueTree();

    // Removing the property, rather than storing an empty text, keeps "no override" distinct in
    // the tree; TrackStyleSvc then keeps the preset's initials or falls back to the staff's names.
    if (initialsText.isEmpty())
        node.removeProperty (ids::initials, nullptr);
    else
        node.setProperty (ids::initials, initialsText, nullptr);
}

juce::String TrackPropsPanel::cleanRecordName (const juce::String& typed)
{
    // "Horn: 1|2" becomes "Horn - 1/2".
    return typed.replace ("|", "/").replace (":", " -");
}

void TrackPropsPanel::submitAndClose()
{
    // Writing a name re-fills the editors from the model, so both texts are
    // taken first.
    const auto name = nameEditor.getText();
    const auto shortName = shortNameEditor.getText();

    if (track.isAudio())
    {
        // Only the tree is written for an audio track. No record is built from this name, so it is
        // stored as typed.
        track.getValueTree().setProperty (ids::name, name, nullptr);
        repaintAncestors();
    }
    else if (auto staff = track.findStaff())
    {
        staff->setName (cleanRecordName (name));
        staff->setShortName (cleanRecordName (shortName));
        applyStyleFromEditors();

        auto action = actions::SetTrackProps();
        // The data string is built from the staff after the writes above; built any earlier it
        // would carry the old names.
        actions::setArgWithDataStr (action, actions::buildSetTrackPropsDataStr (*staff));
        tool.getProductActionSender().sendAction (action, false);
        repaintAncestors();
    }

    // Runs last, and also when the track has no staff, so that a submit closes the panel in every
    // case.
    if (onClose)
        onClose();
}

void TrackPropsPanel::repaintAncestors()
{
    // Repainting a component redraws its children too, so a name shown anywhere inside these
    // parents is refreshed.
    for (auto* parent = getParentComponent(); parent != nullptr; parent = parent->getParentComponent())
        parent->repaint();
}

void TrackPropsPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff666666u));
    gfx::fillRoundedRect (g, getLocalBounds().toFloat(), 3.0f, false, false, true, true);
    g.setColour (juce::Colours::white);
    g.drawText ("Short Name:", juce::Rectangle<int> (10, 30, getWidth() - 20, 20), juce::Justification::centredLeft, true);
}

void TrackPropsPanel::resized()
{
    nameEditor.setBounds (8, 4, getWidth() - 20, 20);
    shortNameEditor.setBounds (10, 50, getWidth() - 20, 20);
}

void TrackPropsPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The names live on the track (audio) or its staff, the style on the
    // staff's overrides; a clip or a note of the same property name is not shown here.
    const bool names = (property == ids::name || property == ids::shortName) && (tree == trackTree || tree.hasType (ids::STAFF));
    const bool style = (property == ids::backgroundColor || property == ids::initials || property == ids::iconId)
                       && tree.hasType (ids::TRACK_STYLE_OVERRIDES);
    if (names || style)
        syncFromState();
}

void TrackPropsPanel::valueTreeChildAdded (juce::ValueTree&, juce::ValueTree& child)
{
    // A node added with its properties already set raises no property change, so its arrival has
    // to refill the editors itself.
    if (child.hasType (ids::TRACK_STYLE_OVERRIDES))
        syncFromState();
}

void TrackPropsPanel::valueTreeChildRemoved (juce::ValueTree&, juce::ValueTree& child, int)
{
    if (child.hasType (ids::TRACK_STYLE_OVERRIDES))
        syncFromState();
}
} // namespace oxt
