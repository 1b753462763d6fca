/*
 * Draws a hit point's label on the ruler and runs the edit form that belongs to it. The x position
 * is worked out afresh from the node whenever it is asked for, or taken from the drag while one is
 * under way, so a moved hit point needs just a repaint. The open flag and the form are separate
 * states: the form can go while the label stays open. Mouse status and drag position are fed in
 * from outside.
 */
#include "tools/oxt/window/HitPointLabelElem.h"

#include "tools/oxt/iface/IOxtHostActions.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Ids.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

#include <cmath>

namespace oxt
{
HitPointLabelElem::HitPointLabelElem (ILane& l, OxtRoles<IOxtScore, IOxtTransport, IOxtHostActions> t, juce::Component& r)
    : LaneElem (l), tool (t), ruler (r)
{
}

HitPointLabelElem::~HitPointLabelElem() = default;

void HitPointLabelElem::setMouseStatus (MouseStatus status)
{
    if (status == mouseStatus)
        return;
    mouseStatus = status;
    ruler.repaint();
}

float HitPointLabelElem::getViewX() const
{
    // The node's position is ignored during a drag. dragX is not reset between drags, so it holds
    // the previous value until setDragX() replaces it.
    if (mouseStatus == Dragging)
        return dragX;
    if (! hitPoint)
        return 0.0f;
    const auto node = hitPoint->getValueTree();
    return lane.poserToViewX (static_cast<int> (node.getProperty (ids::barId, 0)), static_cast<int> (node.getProperty (ids::pos, 0)));
}

juce::Rectangle<float> HitPointLabelElem::viewBounds() const
{
    return { getViewX(), isOpenFlag ? 25.0f : 28.0f, 100.0f, 12.0f };
}

void HitPointLabelElem::paint (juce::Graphics& g)
{
    const auto x = getViewX();
    if (isOpenFlag)
    {
        g.setColour (juce::Colour (0xff443e0a));
        // Four wheels, 6 pixels across; the box is painted afterwards and lies over their upper
        // half.
        for (const auto dx : { 12.0f, 20.0f, 80.0f, 88.0f })
            g.fillEllipse (x + dx, 37.0f, 6.0f, 6.0f);
        // The spokes turn with the label's position while it is dragged.
        const juce::Point<float> c (x + 14.0f + 2.0f * std::cos (x / 3.0f), 39.0f + 2.0f * std::sin (x / 3.0f));
        // The white dots circle the wheels' centres at a radius of 2. The angle is x / 3 radians,
        // so a full turn takes about 19 pixels of travel; at x 0 each dot sits 2 pixels right of
        // its centre.
        g.setColour (juce::Colour (0x99ffffff));
        for (const auto dx : { 0.0f, 8.0f, 68.0f, 76.0f })
            g.fillEllipse (c.x + dx, c.y, 2.0f, 2.0f);
    }

    const juce::Rectangle<float> box (x, 28.0f, 100.0f, 12.0f);
    const auto background = (! isOpenFlag && mouseStatus == Hovered) ? kBgColor.withBrightness (0.6f) : kBgColor;
    g.setColour (background);
    gfx::fillRoundedRect (g, box, 3.0f, false, true, false, true);

    g.setColour (kTextColor);
    gfx::setFont (g, gfx::FontStyle::Body);
    const auto text = hitPoint ? hitPoint->getValueTree()[ids::label].toString() : juce::String();
    g.drawText (text, juce::Rectangle<float> (x + 4.0f, 32.0f, 92.0f, 4.0f), juce::Justification::centredLeft, true);

    g.setColour (kBorderColor);
    gfx::drawRoundedRect (g, box, 3.0f, 1.0f, false, true, false, true);
}

// Without a hit point the label still counts as open but gets no form.
void HitPointLabelElem::open()
{
    isOpenFlag = true;
    showHitPointForm();
    ruler.repaint();
}

void HitPointLabelElem::close()
{
    isOpenFlag = false;
    destroyForm();
    ruler.repaint();
}

void HitPointLabelElem::showHitPointForm()
{
    if (! hitPoint)
        return;
    destroyForm();
    const auto screen = ruler.getScreenPosition();
    // The form is a desktop window, so it needs screen coordinates. With the ruler at (300, 200)
    // and the label at x 50.7 it lands at (350, 248), the fraction being dropped.
    const juce::Rectangle<int> bounds (screen.x + static_cast<int> (getViewX()), screen.y + 48, HitPointForm::formWidth, HitPointForm::formHeight);
    // The form receives this label's own hitPoint by reference and so must be gone before the
    // label is.
    auto& shown = form.show (std::make_unique<HitPointForm> (hitPoint, tool), [bounds] (HitPointForm& f)
                             {
                                 f.addToDesktop (juce::ComponentPeer::windowHasDropShadow | juce::ComponentPeer::windowIsTemporary);
                                 f.setBounds (bounds);
                             });
    shown.toFront (false);
    // A press outside takes away the form alone and leaves isOpenFlag set, so the label can still
    // be dragged; Cancel, below, closes the label too.
    shown.onClickOutside = [this]
    { destroyForm(); };
    shown.onCancel = [this]
    {
        isOpenFlag = false;
        destroyForm();
        ruler.repaint();
    };
    shown.getEditor().grabKeyboardFocus();
}

void HitPointLabelElem::destroyForm()
{
    // The callbacks stay: one of them may be running right now. A hidden
    // form hears no press and shows no button.
    form.retire();
}
} // namespace oxt
