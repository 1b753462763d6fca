/*
 * Builds the window's controls over the shared state tree, lays them out and stores the window's
 * position. The toggles write to the tree through one lambda and read it back through another, so
 * the tree holds their value. The push buttons call the tool, which builds its request from that
 * same tree, so a toggle needs no further step to take effect in the next request.
 */
#include "tools/mvel/window/MvGadget.h"

#include "ui/gfx/FittingText.h"
#include "ui/gfx/FontStyle.h"

namespace mvel
{
namespace
{
    // The tool's logo, drawn once: the name in the kit's rounded display face.
    juce::Image makeLogo()
    {
        // The last argument clears the image, so the area around the letters stays transparent.
        juce::Image image (juce::Image::ARGB, 120, 24, true);
        juce::Graphics g (image);
        g.setColour (juce::Colour (0xff111111));
        g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Display, 22.0f));
        g.drawText ("MORVEL", image.getBounds(), juce::Justification::centredLeft, false);
        return image;
    }
} // namespace

// The callback repaints when the property changes, whoever writes it, so mouseDown just sets the
// value.
MvBtnTransposeWrittenSignatures::MvBtnTransposeWrittenSignatures (MvState s)
    : state (s), on (s.getTree(), mv::IDs::transposeWrittenSignatures, {}, [this] (const juce::var&) { repaint(); })
{
}

void MvBtnTransposeWrittenSignatures::mouseDown (const juce::MouseEvent&)
{
    on.set (! state.getFlag (mv::IDs::transposeWrittenSignatures));
}

void MvBtnTransposeWrittenSignatures::paint (juce::Graphics& g)
{
    const bool lit = state.getFlag (mv::IDs::transposeWrittenSignatures);
    // The 1 px margin leaves room for the shadow, drawn 1 px lower, and for the half of the
    // outline that falls outside the box.
    const auto box = getLocalBounds().toFloat().reduced (1.0f);
    const auto fill = lit ? juce::Colour (0xfff9d023) : juce::Colour (0xff666666);
    g.setColour (juce::Colour (0x33000000));
    g.fillRoundedRectangle (box.translated (0.0f, 1.0f), 4.0f);
    g.setGradientFill (juce::ColourGradient::vertical (fill.brighter (0.2f), box.getY(), fill.darker (0.4f), box.getBottom()));
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (box, 4.0f, 1.0f);
    g.setFont (gfx::getFont (gfx::FontStyle::ButtonText));
    g.setColour (lit ? juce::Colour (0xdd000000) : juce::Colour (0xffcccccc));
    g.drawText ("Key Sig", getLocalBounds(), juce::Justification::centred, false);
}

MvGadgetBody::MvGadgetBody (IGadget& frame, IMorvel& t, MvState s)
    : GadgetBody (frame), knob (t, s), intervalTypes (s), keySig (s), tool (t), state (s), tree (s.getTree()), logo (makeLogo()),
      transposingMode (s.getTree(), mv::IDs::transposingMode, {}, [this] (const juce::var&)
                       {
                           // The major or minor choice matters in Key mode alone: in Interval mode
                           // buildApplyArg leaves destKeyType empty.
                           minor.active = state.getTransposingMode() == MvState::TransposingMode::Key;
                           minor.repaint();
                       })
{
    minor.text = "m";
    minor.onColour = juce::Colour (mv::kByKeyColour);
    // The property holds the text Minor or Major, not a bool, so both lambdas go through MvState.
    // The temporary MvState shares the tree it is given, so its setter changes the window's own
    // state.
    minor.attachValueTreeProperty (
        tree, mv::IDs::knobKeyType, [] (juce::ValueTree t2, juce::Identifier, bool on)
        { MvState (t2).setKnobKeyType (on ? mv::Key::Minor : mv::Key::Major); },
        [] (juce::ValueTree t2, juce::Identifier)
        { return MvState (t2).getKnobKeyType() == mv::Key::Minor; });

    byInterval.text = "By Int.";
    byInterval.onColour = juce::Colour (mv::kIntervalBtnColor);
    byInterval.attachValueTreeProperty (
        tree, mv::IDs::transposingMode, [] (juce::ValueTree t2, juce::Identifier, bool on)
        {
            // Interval mode starts with no interval: the knob on "." until a degree is picked.
            if (on)
                t2.removeProperty (mv::IDs::selectedInterval, nullptr);
            // Set after the interval is removed, so a listener that hears the mode change to
            // Interval already finds no interval. Switching back leaves selectedKey as it was, and
            // the earlier key shows again.
            MvState (t2).setTransposingMode (on ? MvState::TransposingMode::Interval : MvState::TransposingMode::Key); },
        [] (juce::ValueTree t2, juce::Identifier)
        { return MvState (t2).getTransposingMode() == MvState::TransposingMode::Interval; });

    autoPlay.text = "Auto";
    autoPlay.onColour = juce::Colour (0xff4ee046);
    autoPlay.setRoundBorders (true, true, false, false);
    autoPlay.attachValueTreeProperty (
        tree, mv::IDs::autoPlay, [] (juce::ValueTree t2, juce::Identifier id, bool on)
        { t2.setProperty (id, on, nullptr); },
        [] (juce::ValueTree t2, juce::Identifier id)
        { return t2.hasProperty (id) && static_cast<bool> (t2[id]); });

    play.text = "Play";
    play.onClick = [this]
    { tool.play(); };
    setSignature.text = "Set Signature";
    setSignature.onClick = [this]
    { tool.insertSignature(); };
    transpose.text = "Transpose";
    transpose.onClick = [this]
    { tool.apply (false); };

    // "Auto" and "Key Sig" are built and bound but not shown: their options
    // keep what the state file holds.
    for (auto* c : std::initializer_list<juce::Component*> { &knob, &minor, &setSignature, &transpose, &play, &byInterval, &intervalTypes })
        addAndMakeVisible (c);

    // Sets the starting value from the mode already in the state; the transposingMode callback
    // takes care of later changes.
    minor.active = state.getTransposingMode() == MvState::TransposingMode::Key;
}

void MvGadgetBody::resized()
{
    const auto front = getFrontBounds();
    const int x0 = (int) (front.getX() + 10.0f);
    const int y0 = (int) (front.getY() + 10.0f);
    // Clamped at 0, since a front narrower than the two 10 px margins would give a negative width.
    const int w = std::max (0, (int) (front.getWidth() - 20.0f));
    const int h = std::max (0, (int) (front.getHeight() - 20.0f));
    const int bottom = y0 + h;
    const int right = x0 + w;
    const int column = right - 50;

    knob.setBounds (x0, y0 + 40, 160, 160);
    // Lies over the knob's top left corner. It is added after the knob, so it is in front and gets
    // the clicks there; swapping the two in the constructor's list would put it behind.
    minor.setBounds (knob.getX(), knob.getY(), 30, 20);
    setSignature.setBounds (x0, bottom - 40, 90, 40);
    transpose.setBounds (right - 90, bottom - 40, 90, 40);
    // The tops of this control and the next two count from the body's own top, not from y0, so
    // moving the front area down shifts the knob but not them.
    byInterval.setBounds (column, 60, 50, 20);
    intervalTypes.setBounds (column, 100, 50, 75);
    play.setBounds (column, 190, 50, 20);
    keySig.setBounds (column, bottom - 110, 50, 20);
    autoPlay.setBounds (column, bottom - 70, 50, 20);
}

void MvGadgetBody::paintOverlays (juce::Graphics& g)
{
    // drawImageAt takes just the opacity from the current colour, so an opaque one draws the logo
    // at full strength in its own colours.
    g.setColour (juce::Colours::black);
    g.drawImageAt (logo, 10, 23);
    const auto captionFont = gfx::getFontOfHeight (gfx::FontStyle::Caption, 18.0f);
    g.setColour (juce::Colour (0xff111111));
    const auto front = getFrontBounds();
    const juce::Rectangle<int> row ((int) (front.getX() + 10.0f), (int) (front.getY() + 215.0f), getWidth() - 20, 20);
    // Each caption keeps to its half of the row, so that the substitute face,
    // wider than the one the captions were sized for, never overlaps them;
    // one that does not fit its half is drawn smaller.
    gfx::drawFittingText (g, "KEY SIGNATURE", row.withWidth (row.getWidth() / 2).toFloat(), juce::Justification::centredLeft, captionFont);
    // The left part is trimmed by the same rounded half: in a row 281 wide the first caption gets
    // 140 and this one 141, so they meet without overlapping.
    gfx::drawFittingText (g, "TRANSPOSE", row.withTrimmedLeft (row.getWidth() / 2).toFloat(), juce::Justification::centredRight, captionFont);
}

MvGadget::MvGadget (IMorvel& tool, MvState s) : state (s)
{
    setName ("Morvel");
    body = std::make_unique<MvGadgetBody> (*this, tool, s);
    setBody (body.get());
    addDragger (body.get());
    // Comes last so that the body is already in place when the change of size triggers the layout.
    setSize (getViewWidth(), getViewHeight());
}

MvGadget::~MvGadget()
{
    // Detaches the body while it still exists: it is destroyed after this code has run, and the
    // frame must not be left pointing at it.
    setBody (nullptr);
}

void MvGadget::moved()
{
    // A ValueTree copy refers to the same data, so writing to this local changes the shared state.
    // Morvel::showGadget reads x and y from there the next time it places the window, and needs
    // both.
    auto tree = state.getTree();
    const auto at = getScreenPosition();
    tree.setProperty (mv::IDs::x, at.x, nullptr);
    tree.setProperty (mv::IDs::y, at.y, nullptr);
}
} // namespace mvel
