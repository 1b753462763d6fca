/*
 * Shows the file name of the part template and lets the user pick another. A pick makes a round
 * trip: the callback writes the path to the state, the tree reports it, and syncFromState() takes
 * the new name from there. A path set by other code is shown in the same way.
 */
#include "tools/vnk/window/TemplateSelector.h"

#include "ui/gfx/Shapes.h"

namespace vnk
{
TemplateSelector::TemplateSelector (State s, ToolFiles& f) : state (s), tree (s.getTree()), files (f)
{
    selectButton.text = "Select";
    selectButton.setRoundBorders (false, true, true, false);
    selectButton.onClick = [this]
    { selectFile(); };
    addAndMakeVisible (selectButton);

    tree.addListener (this);
    syncFromState();
}

TemplateSelector::~TemplateSelector()
{
    tree.removeListener (this);
}

void TemplateSelector::syncFromState()
{
    const auto path = state.getPartTemplateFile();
    // "/scores/Part.sib" shows as "Part.sib"; a path without a slash is shown whole.
    displayedName = path.isEmpty() ? juce::String() : path.fromLastOccurrenceOf ("/", false, false);
    repaint();
}

void TemplateSelector::selectFile()
{
    files.chooseFile ({ .title = "Select part template file...", .pattern = "*.sib" },
                      [this, alive = juce::Component::SafePointer<TemplateSelector> (this)] (const juce::String& picked)
                      {
                          // alive turns null once this component is deleted, so it is tested
                          // first, before files or state is reached through this. A picked path
                          // that names no file leaves the template as it was.
                          if (alive != nullptr && files.isFile (picked))
                              state.setPartTemplateFile (picked);
                      });
}

void TemplateSelector::paint (juce::Graphics& g)
{
    // Leaves free the 80 px at the right where resized() puts the button.
    const auto area = juce::Rectangle<float> (0.0f, 0.0f, (float) getWidth() - 80.0f, (float) getHeight());
    g.setColour (juce::Colour (0xff666666));
    gfx::fillRoundedRect (g, area, 5.0f, true, false, true, false);
    g.setColour (juce::Colours::white);
    g.drawText (displayedName, area.reduced (5.0f), juce::Justification::centredLeft, true);
    g.setColour (juce::Colour (0xff111111));
    gfx::drawRoundedRect (g, area, 5.0f, 1.0f, true, false, true, false);
}

void TemplateSelector::resized()
{
    selectButton.setBounds (getWidth() - 80, 0, 80, getHeight());
}

void TemplateSelector::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed == tree && property == ids::partTemplateFile)
        syncFromState();
}
} // namespace vnk
