/*
 * Lets the user rename or delete one hit point through a small panel that sends the change itself.
 * Save and Return share one path and Delete has its own; both build an action on the stack,
 * install a reply handler and commit through the host's sender. The panel does not close itself:
 * Cancel and outside presses are handed to callbacks set by its owner.
 */
#include "tools/oxt/window/HitPointForm.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/ReplyAppliers.h"
#include "tools/oxt/window/HitPointActions.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
// hp is kept as a reference to the owner's optional, so that optional has to outlive the form, and
// a change to it is seen by the next save or deletion.
HitPointForm::HitPointForm (std::optional<HitPoint>& hp, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> t)
    : tool (t), hitPoint (hp)
{
    setSize (formWidth, formHeight);
    editor.onReturnKey = [this]
    { save(); };
    editor.setWantsKeyboardFocus (true);
    saveButton.onClick = [this]
    { save(); };
    cancelButton.onClick = [this]
    {
        if (onCancel)
            onCancel();
    };
    deleteButton.onClick = [this]
    { del(); };
    addAndMakeVisible (editor);
    addAndMakeVisible (saveButton);
    addAndMakeVisible (cancelButton);
    addAndMakeVisible (deleteButton);
    loadForm();
    // Presses elsewhere in the application reach mouseDown() through this registration. The
    // destructor has to undo it, or the desktop would call a dead object.
    juce::Desktop::getInstance().addGlobalMouseListener (this);
}

HitPointForm::~HitPointForm()
{
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

void HitPointForm::loadForm()
{
    // False keeps this change from notifying the editor's listeners.
    editor.setText (hitPoint ? hitPoint->getValueTree()[ids::label].toString() : juce::String(), false);
    editor.selectAll();
}

void HitPointForm::save()
{
    if (! hitPoint)
        return;
    const auto text = editor.getText();
    if (text.containsChar (';'))
        return;
    actions::EditHitPoint edit;
    edit.begin();
    // The node takes the new label here, before the host answers.
    edit.updateHitPoint (*hitPoint, text);
    // The reply may come after this view has gone: it keeps the tool's roles.
    edit.setOnResponse ([owner = OxtRoles<IOxtScore, IOxtTransport> (tool)] (juce::var reply)
                        { actions::applyTempoActionHitPointsReply (reply, owner); });
    // Commit comes last so that the reply handler is in place when the action is sent.
    edit.commit (tool.get<IOxtHostActions>().getProductActionSender());
}

void HitPointForm::del()
{
    if (! hitPoint)
        return;
    actions::DeleteHitPoint deletion;
    deletion.begin();
    deletion.setHitPoint (*hitPoint);
    // The reply may come after this view has gone: it keeps the tool's roles.
    deletion.setOnResponse ([owner = OxtRoles<IOxtScore, IOxtTransport> (tool)] (juce::var reply)
                            { actions::applyTempoActionHitPointsReply (reply, owner); });
    deletion.commit (tool.get<IOxtHostActions>().getProductActionSender());
}

void HitPointForm::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xff666666));
    gfx::fillRoundedRect (g, bounds, 2.0f, true, true, true, true);
    g.setColour (juce::Colour (0xff000000));
    gfx::drawRoundedRect (g, bounds, 2.0f, 1.0f, true, true, true, true);
    g.setColour (juce::Colours::white);
    gfx::setFont (g, gfx::FontStyle::Caption);
    g.drawText ("Edit hit point", juce::Rectangle<int> (4, 4, juce::jmax (0, getWidth() - 8), 20), juce::Justification::centredLeft, true);
}

// At the form's 200 by 100 size the editor is 180 wide from x 10, and the buttons sit at y 70:
// Delete at x 10, Cancel at 80, Save at 140.
void HitPointForm::resized()
{
    const auto w = getWidth(), h = getHeight();
    editor.setBounds (10, 40, w - 20, 20);
    saveButton.setBounds (w - 60, h - 30, 50, 20);
    cancelButton.setBounds (w - 120, h - 30, 50, 20);
    deleteButton.setBounds (10, h - 30, 50, 20);
}

// The form hears its own presses and its children's as well, so these are filtered out by the
// originating component. A hidden form stays registered until it is destroyed, hence the test for
// visibility.
void HitPointForm::mouseDown (const juce::MouseEvent& e)
{
    if (e.originalComponent == this || isParentOf (e.originalComponent) || ! isVisible())
        return;
    if (onClickOutside)
        onClickOutside();
}
} // namespace oxt
