/*
 * Keeps four combo boxes and one tool-state tree in step. A pick in a combo writes its property to
 * the tree; the tree's change callback then reloads all four combos and re-chooses the second row.
 * Bit depth and bit rate share that row, so the audio format decides which of them is visible and
 * what the caption says.
 */
#include "tools/vd/window/VdOptionsPanel.h"

#include "tools/vd/model/VdConstants.h"
#include "ui/gfx/FontStyle.h"

namespace vd
{
namespace
{
// The captured ValueTree is a handle to the shared node, so the callback writes the real state; it
// is mutable because setProperty is non-const. Passing nullptr keeps the change out of any undo
// history.
void fill (ui::Combo& combo, const std::vector<VdConstants::Option>& options, juce::ValueTree tree, const juce::Identifier& property)
{
    for (const auto& option : options)
        combo.addItem (option.value, option.label);
    combo.onChange = [tree, property] (juce::String id) mutable
    { tree.setProperty (property, id, nullptr); };
}
} // namespace

VdOptionsPanel::VdOptionsPanel (VdState s) : state (s), tree (s.getTree())
{
    fill (format, VdConstants::audioFormats(), tree, ids::audioFormat);
    fill (bitDepth, VdConstants::bitDepths(), tree, ids::bitDepth);
    fill (bitRate, VdConstants::bitRates(), tree, ids::bitRate);
    fill (sampleRate, VdConstants::sampleRates(), tree, ids::sampleRate);
    addAndMakeVisible (format);
    addAndMakeVisible (bitDepth);
    // Starts hidden, unlike its siblings; syncFromState below settles which of the two second-row
    // combos shows.
    addChildComponent (bitRate);
    addAndMakeVisible (sampleRate);
    tree.addListener (this);
    syncFromState();
}

VdOptionsPanel::~VdOptionsPanel()
{
    // JUCE registers listeners on the ValueTree object itself, so this must be the same member
    // that was given to addListener.
    tree.removeListener (this);
}

void VdOptionsPanel::syncFromState()
{
    format.setSelectedIdLocally (state.getAudioFormat());
    bitDepth.setSelectedIdLocally (state.getBitDepth());
    bitRate.setSelectedIdLocally (state.getBitRate());
    sampleRate.setSelectedIdLocally (state.getSampleRate());
    adaptFormToFormat();
}

void VdOptionsPanel::adaptFormToFormat()
{
    const bool mp3 = state.getAudioFormat() == VdConstants::kFormatMp3;
    secondCaption = mp3 ? "BIT RATE" : "BIT DEPHT";
    bitRate.setVisible (mp3);
    bitDepth.setVisible (! mp3);
    repaint();
}

void VdOptionsPanel::resized()
{
    format.setBounds (20, 60, 120, 20);
    // Same bounds as the bit rate below, since only one of the two is visible at a time.
    bitDepth.setBounds (20, 100, 120, 20);
    bitRate.setBounds (20, 100, 120, 20);
    sampleRate.setBounds (20, 140, 120, 20);
}

void VdOptionsPanel::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (VdConstants::kOverlayColor));
    // Captions start at x 20, so this width ends them at the right edge: 200 wide gives 180.
    const int w = getWidth() - 20;
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("EXPORT OPTIONS", 20, 20, w, 20, juce::Justification::centredLeft, true);
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText ("FILE FORMAT", 20, 40, w, 20, juce::Justification::centredLeft, true);
    g.drawText (secondCaption, 20, 80, w, 20, juce::Justification::centredLeft, true);
    g.drawText ("SAMPLE RATE", 20, 120, w, 20, juce::Justification::centredLeft, true);
}

void VdOptionsPanel::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // Listeners also hear changes in child nodes, hence the test for this very node.
    if (changed == tree
        && (property == ids::audioFormat || property == ids::bitDepth || property == ids::bitRate || property == ids::sampleRate))
        syncFromState();
}
} // namespace vd
