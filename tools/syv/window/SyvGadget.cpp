#include "tools/syv/window/SyvGadget.h"

#include "tools/syv/window/Constants.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Images.h"

namespace syv
{
namespace
{
    juce::Image loadHeadImage()
    {
        return Images::fromResource ("images/syv-head.png");
    }

    // Pressed on mouse-down and left pressed: the state decides the look.
    void makeLatching (GadgetButton& button, const char* text)
    {
        button.text = text;
        button.type = GadgetButton::toggle;
        button.onColour = Constants::kMainColorDark;
    }
} // namespace

ApplyTargetWidget::ApplyTargetWidget (State s)
    : state (s), applyTarget (s.getTree(), ids::applyTarget, {}, [this] (const juce::var&) { syncFromState(); })
{
    makeLatching (allStaves, "All Staves");
    makeLatching (selectedStaves, "Selected Staves");
    allStaves.cornerRadius = selectedStaves.cornerRadius = 8.0f;
    allStaves.setRoundBorders (true, false, false, true);
    selectedStaves.setRoundBorders (false, true, true, false);
    allStaves.onClick = [this]
    { state.getTree().setProperty (ids::applyTarget, "AllStaves", nullptr); };
    selectedStaves.onClick = [this]
    { state.getTree().setProperty (ids::applyTarget, "SelectedStaves", nullptr); };
    addAndMakeVisible (allStaves);
    addAndMakeVisible (selectedStaves);
    syncFromState();
}

void ApplyTargetWidget::syncFromState()
{
    const bool selected = state.getApplyTarget() == ApplyTarget::SelectedStaves;
    allStaves.setPressed (! selected);
    selectedStaves.setPressed (selected);
}

void ApplyTargetWidget::resized()
{
    allStaves.setBounds (0, 0, getWidth() / 2, getHeight());
    selectedStaves.setBounds (getWidth() / 2, 0, getWidth() / 2, getHeight());
}

SyvGadget::SyvGadget (State s)
    : Gadget2 (GadgetState (s.getTree())),
      state (s),
      builder (state.getOrCreateSignatureLayout()),
      applyTarget (state),
      headImage (loadHeadImage()),
      applyPitchShift (s.getTree(), ids::applyPitchShift, {}, [this] (const juce::var&) { soundButton.setPressed (state.getApplyPitchShift()); })
{
    setBodyWidth (500);
    setBodyHeight (400);
    setHeadVisible (true);
    setGradient (Constants::kMainColor, Constants::kMainColorDark);
    setOverlayColor (Constants::kOverlayColor);

    makeLatching (soundButton, "Apply Sound");
    // Absent counts as on, so the first click stores false.
    soundButton.attachValueTreeProperty (
        state.getTree(), ids::applyPitchShift, [] (juce::ValueTree tree, juce::Identifier id, bool value)
        { tree.setProperty (id, value, nullptr); },
        [] (juce::ValueTree tree, juce::Identifier id)
        { return static_cast<bool> (tree.getProperty (id, true)); });

    applyButton.text = "Apply";
    applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };

    addAndMakeVisible (builder);
    addAndMakeVisible (applyTarget);
    addAndMakeVisible (soundButton);
    addAndMakeVisible (applyButton);
    afterResized();
}

void SyvGadget::afterResized()
{
    const auto area = getBodyClientArea().toNearestInt();
    const int x = area.getX(), y = area.getY(), w = area.getWidth();
    builder.setBounds (x, y + 30, w, 230);
    soundButton.setBounds (x + 10, y + 320, 120, 30);
    applyTarget.setBounds (x + w - 230, y + 280, 220, 25);
    applyButton.setBounds (x + w - 230, y + 315, 220, 45);
}

void SyvGadget::paintBodyOverlays (juce::Graphics& g)
{
    // The body paints in its own coordinates.
    const auto bodyOrigin = getBodyBounds().getPosition().toFloat();
    const auto area = getBodyClientArea().translated (-bodyOrigin.x, -bodyOrigin.y);
    g.setColour (kOptionsPanelColor);
    g.fillRoundedRectangle (area.getX(), area.getY() + 280.0f, 140.0f, 80.0f, 5.0f);
}

void SyvGadget::paintOverlays (juce::Graphics& g)
{
    if (headImage.isValid())
    {
        const auto headArea = getHeadClientArea();
        g.drawImage (headImage, headArea, juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize);
    }
    const auto area = getBodyClientArea();
    g.setColour (Constants::kOverlayColor);
    g.setFont (gfx::getFont (gfx::FontStyle::PanelText));
    g.drawText ("OPTIONS", juce::Rectangle<float> (area.getX() + 10.0f, area.getY() + 280.0f, 130.0f, 24.0f), juce::Justification::centredLeft, true);
}
} // namespace syv
