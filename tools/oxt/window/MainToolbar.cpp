/*
 * Draws and lays out the key editor's top strip and keeps its tool buttons in step with the key
 * editor state. A press on a button only writes its tool into the state; the property bound to the
 * same value tree then calls markSelected, which sets the buttons' flags from the stored tool. The
 * flags therefore follow the state and not the click.
 */
#include "tools/oxt/window/MainToolbar.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/ToolbarPictures.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
void EditToolbarButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    const auto radius = static_cast<float> (cornerRadius);
    g.setColour (selected != 0 ? color : unselectedColour);
    gfx::fillRoundedRect (g, bounds, radius, true, true, true, true);
    g.setColour (outlineColour);
    gfx::drawRoundedRect (g, bounds, radius, 1.0f, true, true, true, true);
    if (selected == 0)
    {
        g.setColour (unselectedColour.brighter (0.6f));
        // A one-pixel highlight under the top edge, inset by the corner radius of 3 on both sides:
        // a 34-pixel button gets a line from x = 3 to x = 31.
        g.drawRect (juce::Rectangle<float> (3.0f, 1.0f, bounds.getWidth() - 6.0f, 1.0f), 1.0f);
    }
    if (image.isValid())
    {
        auto area = bounds;
        // The picture moves one pixel right and down while selected, so the button looks pushed
        // in.
        if (selected != 0)
            area = area.translated (1.0f, 1.0f);
        g.drawImage (image, area, juce::RectanglePlacement::centred);
    }
}

void EditToolbarButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

//==============================================================================
juce::Colour EditToolbar::toolColour (KeyEditorActiveTool::Value id)
{
    if (id == KeyEditorActiveTool::Phantom)
        return juce::Colour (0xff009640);
    if (id == KeyEditorActiveTool::Scissors)
        return juce::Colour (0xffb5651d);
    return juce::Colour (0xff666666);
}

EditToolbar::EditToolbar (KeyEditorState& s)
    : state (s), snapToolbar (KeyEditorState (s.getValueTree())),
      activeTool (s.getValueTree(), ids::activeTool, KeyEditorActiveTool(), [this] (const KeyEditorActiveTool&) { markSelected(); })
{
    const auto makeButton = [this] (KeyEditorActiveTool::Value id, std::string_view picture)
    {
        auto button = std::make_unique<EditToolbarButton>();
        button->setToolId (id);
        button->setButtonImage (toolbarPictures::loadImage (picture));
        button->setColor (toolColour (id));
        button->onClick = [this, id]
        { state.setActiveTool (id); };
        return button;
    };
    pointerButton = makeButton (KeyEditorActiveTool::Pointer, "pointer.png");
    phantomButton = makeButton (KeyEditorActiveTool::Phantom, "tabPhantom.png");
    addAndMakeVisible (*pointerButton);
    addAndMakeVisible (*phantomButton);
    addAndMakeVisible (snapToolbar);
    // Every key editor opens with the pointer, whatever the score kept.
    state.setActiveTool (KeyEditorActiveTool::Pointer);
    markSelected();
}

void EditToolbar::markSelected()
{
    const auto active = activeTool.get();
    for (auto* button : { pointerButton.get(), phantomButton.get() })
    {
        button->selected = button->getToolId() == static_cast<KeyEditorActiveTool::Value> (active) ? 1 : 0;
        button->repaint();
    }
    // The background colour depends on the active tool too, so the whole toolbar is repainted and
    // not just the buttons.
    repaint();
}

void EditToolbar::paint (juce::Graphics& g)
{
    g.fillAll (toolColour (activeTool.get()).darker (0.6f));
}

void EditToolbar::resized()
{
    const auto h = getHeight();
    pointerButton->setBounds (2, 2, 34, h - 4);
    phantomButton->setBounds (38, 2, 34, h - 4);
    // The buttons end at 36 and 72; with calcWidth() at 204 the snap toolbar gets 204 - 76 = 128
    // pixels.
    snapToolbar.setBounds (76, 0, getWidth() - 76, h);
}

//==============================================================================
MainToolbar::MainToolbar (KeyEditorState& state, Transport& transport, OxtRoles<IOxtScore, IOxtTransport> tool)
    : editToolbar (state), transportBar (transport, tool)
{
    addAndMakeVisible (transportBar);
    addAndMakeVisible (editToolbar);
    resized();
}

void MainToolbar::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (0xff444444));
}

void MainToolbar::resized()
{
    const auto h = getHeight();
    editToolbar.setBounds (0, 0, EditToolbar::calcWidth(), h);
    // 206 is calcWidth() plus a gap of 2, so the two must change together. The constructor's call
    // runs at width 0, where JUCE turns the negative width into 0.
    transportBar.setBounds (206, 0, getWidth() - 206, h);
}
} // namespace oxt
