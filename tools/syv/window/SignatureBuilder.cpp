/*
 * Edits a signature by dragging accidentals from a toolbar onto a staff and removing them with a
 * button on each slot. A chip starts a drag that carries the accidental's name; SignatureView
 * turns the drop height into a diatonic number and writes a slot and a height into the layout's
 * tree. Painting reads that tree again, so the tree holds the state and the widgets only frame it.
 * Widgets, slots and heights are matched by index. Diatonic number 41 lies on the middle line, 24
 * pixels below the staff's top line.
 */
#include "tools/syv/window/SignatureBuilder.h"

#include "music/MusicSymbols.h"
#include "tools/syv/glyphs/AccidentalImage.h"

#include <cmath>

namespace syv
{
namespace
{
    // The drag's description is the accidental's name, as AccidentalChip::mouseDrag sets it; a
    // drag with any other content gives nothing and is ignored by the view.
    std::optional<Accidental::Type> accidentalOf (const juce::DragAndDropTarget::SourceDetails& details)
    {
        if (! details.description.isString())
            return std::nullopt;
        return Accidental::typeFromString (details.description.toString());
    }

    // Accidentals on the staff are 80/32 of a line spacing tall.
    constexpr int kAccidentalHeight = 80 * SignatureView::kLineSpacing / 32;
} // namespace

//==============================================================================
void SlotWidget::RemoveButton::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour (juce::Colour (0xffcccccc).withAlpha (hovered ? 1.0f : 0.75f));
    g.fillEllipse (b);

    const auto cross = b.withSizeKeepingCentre (b.getWidth() * 0.3f, b.getHeight() * 0.3f);
    juce::Path p;
    p.startNewSubPath (cross.getTopLeft());
    p.lineTo (cross.getBottomRight());
    p.startNewSubPath (cross.getTopRight());
    p.lineTo (cross.getBottomLeft());
    g.setColour (juce::Colours::white);
    g.strokePath (p, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void SlotWidget::RemoveButton::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void SlotWidget::RemoveButton::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void SlotWidget::RemoveButton::mouseDown (const juce::MouseEvent&)
{
    // Removing the slot rebuilds the widgets, this button included: nothing
    // may touch it after the callback.
    if (onClick)
        onClick();
}

SlotWidget::SlotWidget (SignatureSlot s, std::function<void (SignatureSlot)> remove)
    : slot (std::move (s)), onRemove (std::move (remove))
{
    // The slot is passed by value, so the receiver has its own handle even when removal destroys
    // this widget during the call.
    removeButton.onClick = [this]
    {
        if (onRemove)
            onRemove (slot);
    };
    // Added hidden; mouseEnter shows it.
    addChildComponent (removeButton);
}

// Draws just the frame. The accidental inside it is painted by SignatureView, the parent, whose
// paint runs before its children's.
void SlotWidget::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (0xff808080));
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 5.0f, 1.0f);
}

void SlotWidget::resized()
{
    // The width sets both sides, so the button is a square at the top: a 24 pixel wide widget gets
    // a 16 pixel button.
    removeButton.setBounds (4, 4, getWidth() - 8, getWidth() - 8);
}

void SlotWidget::mouseEnter (const juce::MouseEvent&)
{
    removeButton.setVisible (true);
}

void SlotWidget::mouseExit (const juce::MouseEvent&)
{
    // Moving onto the remove button leaves this widget too.
    if (! isMouseOver (true))
        removeButton.setVisible (false);
}

//==============================================================================
SignatureView::SignatureView (SignatureLayout l) : layout (l), signature (layout.getOrCreateSignature()), listened (layout.getTree())
{
    // A listener on the layout hears its signature and slots as well.
    listened.addListener (this);
    syncFromState();
}

SignatureView::~SignatureView()
{
    listened.removeListener (this);
}

void SignatureView::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // The staff shows the layout's heights and each slot's accidental; a
    // slot's other properties and the signature's own draw nothing here.
    const bool heights = tree == listened && property == ids::DYS;
    const bool accidental = tree.hasType (ids::SIGNATURE_SLOT) && property == ids::accidentalType;
    if (heights || accidental)
        repaint();
}

// Rebuilds all widgets from the slot list, so that widget i stands for slot i again, which
// paintAccidentals relies on. The old widgets are destroyed here, so no reference to one may be
// kept across this call.
void SignatureView::syncFromState()
{
    for (auto& w : slotWidgets)
        removeChildComponent (w.get());
    slotWidgets.clear();
    for (const auto& slot : signature.getSlotList())
        addSlotWidget (SignatureSlot (slot));
    placeSlotWidgets();
    repaint();
}

// The widget has no bounds yet; placeSlotWidgets must run after the last one is added.
void SignatureView::addSlotWidget (SignatureSlot slot)
{
    auto widget = std::make_unique<SlotWidget> (slot, [this] (SignatureSlot s)
                                                { removeSlot (s); });
    addAndMakeVisible (*widget);
    slotWidgets.push_back (std::move (widget));
}

void SignatureView::placeSlotWidgets()
{
    const int top = getStaffTop();
    // The 96 pixel height starting 24 above the top line centres the frame on the middle line, at
    // top + 24.
    for (size_t i = 0; i < slotWidgets.size(); ++i)
        slotWidgets[i]->setBounds (kFirstSlotX + kSlotStep * (int) i, top - 24, 24, 96);
}

void SignatureView::resized()
{
    placeSlotWidgets();
}

// The subtraction turns downward pixels into upward steps: y at top + 24 gives 41, and y at top +
// 12 gives 12 / 6 + 41 = 43.
int SignatureView::diatonicForY (int y) const
{
    // Half a line spacing per step; an exact half goes to the even neighbour.
    return (int) std::nearbyint ((double) (getStaffTop() + 24 - y) / 6.0) + 41;
}

// Appends the slot and its height at the ends of their lists, which pairs them by index as long as
// both lists are equally long. Once 16 heights are stored, the slot is still added but gets no
// height, and paintAccidentals draws it on the middle line.
void SignatureView::insertNewSlot (Accidental::Type type, int diatonic)
{
    auto slots = signature.getSlotList();
    juce::ValueTree slot (ids::SIGNATURE_SLOT);
    // The properties are set while the slot is still detached, so listeners on the layout hear one
    // complete child arrive instead of separate changes.
    slot.setProperty (ids::sortOrder, slots.getNumChildren(), nullptr);
    slot.setProperty (ids::accidentalType, Accidental::typeToString (type), nullptr);
    slot.setProperty (ids::pitchClass, PitchClass::fromDiatonicNumber (diatonic).toString(), nullptr);
    slots.appendChild (slot, nullptr);

    auto dys = layout.getDys();
    // One step is half a staff space, or 16/32: number 43 is stored as 32 and number 40 as -16.
    if (dys.add ((diatonic - 41) * 16))
        layout.setDys (dys);
}

void SignatureView::removeSlot (SignatureSlot slot)
{
    auto slots = signature.getSlotList();
    // The search is by node, not by content, so two slots with equal accidentals are told apart. A
    // slot no longer in the list gives -1 and nothing changes.
    const int index = slots.indexOf (slot.getTree());
    if (index < 0)
        return;
    // The dys first: removing the slot rebuilds the widgets, and the
    // repaint then finds the heights already moved down.
    auto dys = layout.getDys();
    // A slot beyond the stored heights has none to remove. Otherwise the later ones move down with
    // their slots: taking index 1 from 0,32,16 leaves 0,16.
    if (index < dys.size())
    {
        auto values = dys.toArray();
        values.remove (index);
        dys.setFromArray (values);
        layout.setDys (dys);
    }
    slots.removeChild (index, nullptr);
}

void SignatureView::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::white);
    g.setColour (juce::Colours::black);
    g.drawRect (getLocalBounds(), 1);

    const int top = getStaffTop();
    g.setColour (kStaffColor);
    for (int i = 0; i < kLines; ++i)
        g.fillRect (0, top + kLineSpacing * i - 1, getWidth(), kLineThickness);

    // The order sets the layers: clef, accidentals and preview cover the staff lines drawn before
    // them.
    paintClef (g, top);
    paintAccidentals (g, top);
    paintDragPreview (g, top);
}

void SignatureView::paintClef (juce::Graphics& g, int top)
{
    // The music face's treble clef, drawn from the embedded open face that
    // stands in for it and scaled to seven staff spaces whatever its design size.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (juce::Font ("Opus Std", kClefFontHeight, juce::Font::plain), ::music::toMusicSymbols ("Opus Std", "&"), 0.0f, 0.0f);
    juce::Path clef;
    glyphs.createPath (clef);
    const auto box = clef.getBounds();
    // A glyph without an outline has no height, and the scale below would divide by zero.
    if (box.getHeight() <= 0.0f)
        return;
    const float scale = 7.0f * (float) kLineSpacing / box.getHeight();
    const float centreY = (float) (top + 3 * kLineSpacing + kClefDy);
    // Moves the middle of the outline's left edge to the origin before scaling, so that point
    // lands exactly on kClefX and centreY at any scale.
    clef.applyTransform (juce::AffineTransform::translation (-box.getX(), -box.getCentreY()).scaled (scale).translated ((float) kClefX, centreY));
    g.setColour (kStaffColor);
    g.fillPath (clef);
}

void SignatureView::paintAccidentals (juce::Graphics& g, int top)
{
    const auto slots = signature.getSlotList();
    const auto dys = layout.getDys();
    // The two counts can differ between a change to the slot list and the rebuild of the widgets;
    // the smaller one keeps both lookups in range.
    const int n = juce::jmin ((int) slotWidgets.size(), slots.getNumChildren());
    for (int i = 0; i < n; ++i)
    {
        const Accidental accidental (AccidentalType_fromString (slots.getChild (i).getProperty (ids::accidentalType).toString()));
        const auto image = AccidentalImage::getImageWithHeight (accidental, (float) kAccidentalHeight);
        if (! image.isValid())
            continue;
        const int dy = i < dys.size() ? dys[i] : 0;
        const auto& widget = *slotWidgets[(size_t) i];
        // With a line spacing of 12, a height of 32 moves the target 32 * 12 / 32 = 12 pixels up,
        // to top + 12. The x comes from the widget, so the accidental stays centred in its frame.
        const juce::Point<int> target (widget.getX() + widget.getWidth() / 2, top + 24 - dy * kLineSpacing / 32);
        const auto at = AccidentalImage::getImageTopLeftForTarget (accidental, target, image);
        g.drawImageAt (image, at.x, at.y);
    }
}

void SignatureView::paintDragPreview (juce::Graphics& g, int top)
{
    if (! previewActive)
        return;
    // One line spacing is half a widget's width, so this is the centre of the slot that a drop
    // would add.
    const int x = kFirstSlotX + kLineSpacing + kSlotStep * (int) slotWidgets.size();
    // 656 is 41 * 16, so this gives the same height that insertNewSlot stores, and the preview
    // shows where the accidental will land.
    const int y = top + 24 - ((previewDiatonic * 16 - 656) * kLineSpacing / 32);
    g.setColour (juce::Colours::red.withAlpha (0.25f));
    g.fillEllipse ((float) x - 8.0f, (float) y - 8.0f, 16.0f, 16.0f);

    const Accidental accidental (previewType);
    const auto image = AccidentalImage::getImageWithHeight (accidental, (float) kAccidentalHeight);
    if (! image.isValid())
        return;
    const auto at = AccidentalImage::getImageTopLeftForTarget (accidental, { x, y }, image);
    g.setOpacity (0.55f);
    g.drawImageAt (image, at.x, at.y);
    g.setOpacity (1.0f);
}

// JUCE offers a drag only to targets that answer true here, so drags from other sources pass over
// the staff without effect.
bool SignatureView::isInterestedInDragSource (const SourceDetails& details)
{
    return accidentalOf (details).has_value();
}

void SignatureView::updateDragPreview (const SourceDetails& details)
{
    if (const auto type = accidentalOf (details))
    {
        previewType = *type;
        // The position is already relative to this view, and the rounding in diatonicForY makes
        // the preview snap to lines and spaces.
        previewDiatonic = diatonicForY (details.localPosition.y);
        previewActive = true;
        repaint();
    }
    else if (previewActive)
    {
        previewActive = false;
        repaint();
    }
}

void SignatureView::itemDragEnter (const SourceDetails& details)
{
    updateDragPreview (details);
}

void SignatureView::itemDragMove (const SourceDetails& details)
{
    updateDragPreview (details);
}

void SignatureView::itemDragExit (const SourceDetails&)
{
    if (previewActive)
    {
        previewActive = false;
        repaint();
    }
}

void SignatureView::itemDropped (const SourceDetails& details)
{
    // Cleared before the insert; left on, the preview would move on to the next free position
    // beside the new slot.
    previewActive = false;
    repaint();
    // The pitch is taken from the drop position itself, not from the last preview.
    if (const auto type = accidentalOf (details))
        insertNewSlot (*type, diatonicForY (details.localPosition.y));
}

//==============================================================================
AccidentalChip::AccidentalChip (juce::DragAndDropContainer& c) : container (c) {}

void AccidentalChip::setAccidentalType (Accidental::Type t)
{
    type = t;
    repaint();
}

void AccidentalChip::paint (juce::Graphics& g)
{
    const auto b = getLocalBounds().toFloat();
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (b, 3.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (b.reduced (0.5f), 3.0f, 1.0f);

    // Half the chip's height, so a 50 pixel chip shows a 25 pixel accidental.
    const auto image = AccidentalImage::getImageWithHeight (Accidental (type), (float) getHeight() / 2.0f);
    if (image.isValid())
        g.drawImageAt (image, (getWidth() - image.getWidth()) / 2, (getHeight() - image.getHeight()) / 2);
}

void AccidentalChip::mouseDrag (const juce::MouseEvent& e)
{
    // Small movements under 5 pixels don't count as a drag. This handler keeps being called while
    // the mouse moves, so the second test stops it from starting another drag over the running
    // one.
    if (e.getDistanceFromDragStart() < 5 || container.isDragAndDropActive())
        return;
    const juce::Point<int> offset (getWidth() / 2, getHeight() / 2);
    container.startDragging (Accidental::typeToString (type), this, juce::ScaledImage (createComponentSnapshot (getLocalBounds(), true, 1.0f)), false, &offset);
}

//==============================================================================
AccidentalToolbar::AccidentalToolbar (juce::DragAndDropContainer& c) : container (c)
{
    buildChips();
}

void AccidentalToolbar::buildChips()
{
    for (auto& chip : chips)
        removeChildComponent (chip.get());
    chips.clear();
    // The order here is the order on screen, from left to right; it doesn't depend on the
    // enumerators' values.
    for (const auto type : { Accidental::Sharp, Accidental::Flat, Accidental::QuarterSharp, Accidental::QuarterFlat, Accidental::Natural })
    {
        auto chip = std::make_unique<AccidentalChip> (container);
        chip->setAccidentalType (type);
        addAndMakeVisible (*chip);
        chips.push_back (std::move (chip));
    }
    // New chips have no bounds, and JUCE calls resized by itself only when the toolbar's size
    // changes, so the layout is asked for here.
    resized();
}

void AccidentalToolbar::paint (juce::Graphics& g)
{
    g.fillAll (kBackground);
}

void AccidentalToolbar::resized()
{
    // Chips are 50 wide with gaps of 5, so they start at 5, 60, 115, 170 and 225, and the row
    // needs 275 pixels.
    for (size_t i = 0; i < chips.size(); ++i)
        chips[i]->setBounds (5 + 55 * (int) i, (getHeight() - 50) / 2, 50, 50);
}

//==============================================================================
SignatureBuilder::SignatureBuilder (SignatureLayout layout) : view (layout), toolbar (*this)
{
    addAndMakeVisible (view);
    addAndMakeVisible (toolbar);
}

void SignatureBuilder::resized()
{
    // Fixed heights: 140 for the staff, a gap of 10 and 80 for the toolbar, so the builder needs
    // 230 pixels to show both in full.
    view.setBounds (0, 0, getWidth(), 140);
    toolbar.setBounds (0, 150, getWidth(), 80);
}
} // namespace syv
