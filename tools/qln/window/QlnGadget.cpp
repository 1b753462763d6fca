/*
 * Builds the window from its parts and joins them to the outside. Insert, Auto and the buttons
 * inside the transpose and extras drawers pass their clicks to the gadget's callbacks, while
 * Transpose in the head, Presets and "+" work the drawers. The drawers share one slot, so
 * toggleDrawerContent decides between opening, closing and swapping what it holds. afterResized
 * places the children by fixed offsets from the head and body areas.
 */
#include "tools/qln/window/QlnGadget.h"

#include "tools/qln/window/QlnConstants.h"
#include "ui/gfx/FontStyle.h"

namespace qln
{
QlnGadget::QlnGadget (QlnState s, QlnPreferences preferences)
    : Gadget2 (GadgetState (s.getTree())), state (s), fluteType (s), builder (s), presets (preferences), transposeDrawer (s)
{
    setBodyWidth (340);
    setBodyHeight (280);
    setHeadVisible (true);
    setGradient (QlnConstants::kMainColor, QlnConstants::kMainColorDark);
    setOverlayColor (QlnConstants::kOverlayColor);

    transposeButton.text = "Transpose";
    transposeButton.cornerRadius = 8.0f;
    autoButton.text = "Auto";
    presetsButton.text = "Presets";
    plusButton.text = "+";
    // Half of the 15-px side set in afterResized, which makes the button round.
    plusButton.cornerRadius = 7.5f;
    plusButton.backgroundColour = QlnConstants::kMainColor;

    // Each callback is read at the click, so it may be set after construction; an empty one is
    // skipped, as calling it would throw.
    const auto call = [] (const std::function<void()>& f)
    {
        if (f)
            f();
    };
    builder.onInsert = [this, call] { call (onInsertDiagram); };
    autoButton.onClick = [this, call] { call (onAutoInsert); };
    transposeButton.onClick = [this] { toggleTransposeDrawer(); };
    transposeDrawer.onTranspose = [this, call] { call (onTranspose); };
    presetsButton.onClick = [this] { togglePresetsDrawer(); };
    plusButton.onClick = [this] { toggleExtrasDrawer(); };
    extras.onSelectDiagrams = [this, call] { call (onSelectDiagrams); };

    for (juce::Component* c : std::initializer_list<juce::Component*> { &fluteType, &transposeButton, &builder, &autoButton, &presetsButton, &plusButton })
        addAndMakeVisible (c);
    afterResized();
}

void QlnGadget::toggleDrawerContent (juce::Component& content, int width)
{
    if (! isDrawerOpen())
    {
        setDrawer (&content, GadgetDrawer::Orientation (1), width);
        toggleDrawer();
        return;
    }
    if (getDrawerContent() == &content)
        return toggleDrawer();
    // Another content is showing, so the swap waits in the callback given to concealDrawer. The
    // gadget may be deleted before that runs, hence the SafePointer; content is one of its
    // members, so the same check covers that reference.
    juce::Component::SafePointer<QlnGadget> self (this);
    concealDrawer ([self, &content, width]
                   {
        if (self == nullptr)
            return;
        self->setDrawer (&content, GadgetDrawer::Orientation (1), width);
        self->toggleDrawer(); });
}

void QlnGadget::paintOverlays (juce::Graphics& g)
{
    const auto headBounds = getHeadBounds();
    const auto client = getHeadClientArea();
    g.setColour (QlnConstants::kColorDarkWood.withAlpha (0.5f));
    g.fillRect (headBounds.getX() + 5, headBounds.getBottom() - 20 - 15, headBounds.getWidth() - 10, 15);
    g.setColour (QlnConstants::kColorCream);
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText ("FLUTE TYPE", (int) client.getX() + 20, (int) client.getY() + 10, 80, 20, juce::Justification::centredLeft);
}

void QlnGadget::afterResized()
{
    const auto headArea = getHeadClientArea();
    fluteType.setBounds ((int) headArea.getX() + 90, (int) headArea.getY() + 10, 100, 25);
    transposeButton.setBounds (fluteType.getRight() + 8, fluteType.getY(), 80, 25);

    const auto bodyArea = getBodyClientArea();
    const int x = (int) bodyArea.getX();
    const int y = (int) bodyArea.getY();
    const int right = (int) bodyArea.getRight();
    // Measured from the top of the body area, the builder runs from 40 to 255, Auto from 120 to
    // 215 and Presets from 225 to 245, so both buttons stay beside it.
    builder.setBounds (x + 10, y + 40, 180, 215);
    autoButton.setBounds (right - 100, y + 120, 80, 95);
    presetsButton.setBounds (autoButton.getX(), autoButton.getBottom() + 10, 80, 20);
    plusButton.setBounds (right - 22, y + 7, 15, 15);
}
} // namespace qln
