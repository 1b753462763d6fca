/*
 * Builds the window from a body with the main controls and a drawer with the options, all working
 * on one shared state tree. A click on an option writes a property, and the change notification
 * then updates the buttons, so the tree and not the button decides what is shown. Apply, Insert
 * Diagram, undo and redo leave the state alone here and go out through callbacks, from the body to
 * the window and on to its owner.
 */
#include "tools/lv/window/LvGadget.h"

#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace lv
{
namespace
{
// Toggling writes the negation of what the button showed: the default when
// the property is absent.
void toggle (LvState& state, const juce::Identifier& property, bool shown)
{
    // No undo manager is passed, so the tree records no undo step for a toggle.
    state.getTree().setProperty (property, ! shown, nullptr);
}

void makeDrawerToggle (GadgetButton& b, const juce::String& text)
{
    b.text = text;
    b.type = GadgetButton::toggle;
    b.onColour = Constants::kDrawerButtonColor;
}
} // namespace

//==============================================================================
LvSegmentsWidget::LvSegmentsWidget (LvState s, juce::Identifier p, juce::StringArray t, std::function<juce::String()> c)
    : state (s), texts (std::move (t)), current (std::move (c)),
      shown (s.getTree(), p, {}, [this] (const juce::var&) { syncFromState(); })
{
    for (int i = 0; i < texts.size(); ++i)
    {
        // The array owns the button, since addAndMakeVisible does not take ownership. Index i
        // links a segment to its entry in `texts`, so both must keep the same order.
        auto* b = segments.add (new GadgetButton());
        b->text = {};
        b->type = GadgetButton::toggle;
        b->onColour = Constants::kDrawerButtonColor;
        b->setRoundBorders (i == 0, i == texts.size() - 1, i == texts.size() - 1, i == 0);
        // Writes the property instead of pressing the button; syncFromState() then presses this
        // segment and releases the others.
        b->onMouseDown = [this, i] { shown.set (texts[i]); };
        addAndMakeVisible (b);
    }
    syncFromState();
}

// `current` reads through the typed getter, so an absent or unknown value still presses a segment:
// a stored "Beams9" reads as Beams4 and presses the third. The texts must match the enum's names
// exactly, or no segment would be pressed.
void LvSegmentsWidget::syncFromState()
{
    const auto on = current();
    for (int i = 0; i < segments.size(); ++i)
        segments[i]->setPressed (texts[i] == on);
}

void LvSegmentsWidget::resized()
{
    const int n = segments.size();
    // Each width is the difference of two rounded edges, so rounding leaves no gap at the right: a
    // width of 100 with three segments gives edges 0, 33, 66 and 100, and widths 33, 33 and 34.
    for (int i = 0; i < n; ++i)
        segments[i]->setBounds (getWidth() * i / n, 0, getWidth() * (i + 1) / n - getWidth() * i / n, getHeight());
}

LvBeamsWidget::LvBeamsWidget (LvState s)
    : LvSegmentsWidget (s, ids::beams, { "Beams2", "Beams3", "Beams4", "Beams5" }, [s] { return s.getBeams().toString(); })
{
    for (int i = 0; i < getNumSegments(); ++i)
        getSegment (i).onPaintDecorations = [i] (juce::Graphics& g)
        {
            const float x0 = (float) (g.getClipBounds().getWidth() - 10) / 2.0f;
            g.setColour (juce::Colours::black);
            g.fillRect (x0, 5.0f, 1.0f, 48.0f);
            // Segment i draws i + 2 beams, 6 apart. Five at that spacing would end at y = 33,
            // below a segment 30 high, so they are thinner and 4.75 apart and end at 27, where the
            // fourth beam of Beams4 also ends.
            if (i == 3)
                for (float y : { 5.0f, 9.75f, 14.5f, 19.25f, 24.0f })
                    g.fillRect (x0, y, 10.0f, 3.0f);
            else
                for (int k = 0; k < i + 2; ++k)
                    g.fillRect (x0, 5.0f + 6.0f * (float) k, 10.0f, 4.0f);
        };
}

LvLineTypeWidget::LvLineTypeWidget (LvState s)
    : LvSegmentsWidget (s, ids::lineType, { "Straight", "Wavy", "Gliss" }, [s] { return s.getLineType().toString(); })
{
    for (int i = 0; i < getNumSegments(); ++i)
        getSegment (i).onPaintDecorations = [this, i] (juce::Graphics& g)
        {
            const auto area = getSegment (i).getLocalBounds().toFloat().reduced (i == 2 ? 2.0f : 8.0f);
            g.setColour (juce::Colours::black);
            juce::Path line;
            line.startNewSubPath (area.getX(), area.getBottom());
            // Wavy and Gliss share one zigzag of eight steps along the diagonal, odd points 3
            // below it and even points 3 above. They differ only in the inset and the stroke
            // width.
            if (i == 0)
                line.lineTo (area.getRight(), area.getY());
            else
                for (int k = 1; k <= 8; ++k)
                    line.lineTo (area.getX() + area.getWidth() * (float) k / 8.0f,
                                 area.getBottom() - area.getHeight() * (float) k / 8.0f + ((k % 2) != 0 ? 3.0f : -3.0f));
            g.strokePath (line, juce::PathStrokeType (i == 2 ? 2.0f : 1.5f));
        };
}

//==============================================================================
LvGadgetBody::LvGadgetBody (IGadget& f, LvState s)
    : GadgetBody (f), state (s), frame (f), pedalboard (s), pedalDiagram (s),
      spell (s.getTree(), ids::spell, {}, [this] (const juce::var&) { writtenOut.setPressed (state.getSpell()); })
{
    applyButton.text = "Apply";
    // The callback is tested at click time, so the owner may set it after construction; while it
    // is empty, a click does nothing.
    applyButton.onClick = [this]
    {
        if (onApply)
            onApply();
    };
    writtenOut.text = "Written-out";
    writtenOut.type = GadgetButton::toggle;
    // The look of the button is not changed here: the bound `spell` property presses or releases
    // it once the state has changed. With the property absent getSpell() gives true, so the first
    // click stores false.
    writtenOut.onClick = [this] { toggle (state, ids::spell, state.getSpell()); };
    insertDiagramButton.text = "Insert Diagram";
    insertDiagramButton.onClick = [this]
    {
        if (onInsertDiagram)
            onInsertDiagram();
    };
    optionsButton.text = "Options";
    optionsButton.onClick = [this] { frame.toggleDrawer(); };
    optionsButton.onPaintDecorations = [this] (juce::Graphics& g)
    {
        // Centres a mark 8 high: a button height of 18 gives c = 5, so the triangle is placed at
        // 10, 5.
        const float c = (float) (optionsButton.getHeight() - 8) / 2.0f;
        gfx::fillTriangleLeft (g, 2.0f * c, c, 6.0f, 8.0f, juce::Colours::white.withAlpha (0.5f));
    };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &pedalboard, &applyButton, &writtenOut, &pedalDiagram, &insertDiagramButton, &optionsButton })
        addAndMakeVisible (c);
    writtenOut.setPressed (state.getSpell());
}

void LvGadgetBody::resized()
{
    pedalboard.setBounds (20, 60, 220, 100);
    const auto front = getFrontBounds().toNearestInt();
    const int x = front.getX();
    const int w = front.getWidth();
    const int h = front.getHeight();
    // The buttons are placed upwards from the front's height: Apply ends 10 above it, Written-out
    // ends 5 above Apply, and Options ends 7 above Written-out.
    applyButton.setBounds (x + 10, h - 50, 100, 40);
    optionsButton.setBounds (x + 10, h - 110, 100, 18);
    writtenOut.setBounds (x + 10, h - 85, 100, 30);
    pedalDiagram.setBounds (w - 110, h - 100, 100, 50);
    insertDiagramButton.setBounds (w - 110, h - 40, 100, 30);
}

void LvGadgetBody::paintOverlays (juce::Graphics& g)
{
    const auto front = getFrontBounds();
    g.setColour (juce::Colour (0xfff4e295));
    g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Caption, 28.0f));
    g.drawText ("LYRVANE", 8, 14, 200, 34, juce::Justification::centredLeft);
    g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Caption, 18.0f));
    // Both headings share this row, one at each end, so each stands over its own group of
    // controls.
    const juce::Rectangle<float> row (front.getX() + 10.0f, front.getY() + 160.0f, (float) getWidth() - 20.0f, 20.0f);
    g.drawText ("GLISSANDO", row, juce::Justification::centredLeft, true);
    g.drawText ("DIAGRAM", row, juce::Justification::centredRight, true);
}

//==============================================================================
LvGadgetDrawer::LvGadgetDrawer (LvState s) : state (s), beamsWidget (std::make_unique<LvBeamsWidget> (s)), lineTypeWidget (s)
{
    makeDrawerToggle (gliss, "Gliss.");
    makeDrawerToggle (slur, "Slur");
    makeDrawerToggle (addBeams, "Add Beams");
    makeDrawerToggle (keepHead, "Keep Head");
    makeDrawerToggle (writePlayback, "Write Playback");
    gliss.onClick = [this] { toggle (state, ids::writeGlissWord, state.getWriteGlissWord()); };
    slur.onClick = [this] { toggle (state, ids::slur, state.getSlur()); };
    addBeams.onClick = [this] { toggle (state, ids::nonWrittenAddBeams, state.getNonWrittenAddBeams()); };
    keepHead.onClick = [this] { toggle (state, ids::noSpellKeepNoteHead, state.getNoSpellKeepNoteHead()); };
    writePlayback.onClick = [this] { toggle (state, ids::writePlayback, state.getWritePlayback()); };
    for (juce::Component* c : std::initializer_list<juce::Component*> { &gliss, &slur, &addBeams, &keepHead, &writePlayback, beamsWidget.get(), &lineTypeWidget })
        addAndMakeVisible (c);
    syncFromState();
    // A tree's listeners belong to the handle they were added to, and getTree() returns a
    // temporary one, so a listener added to that would be lost at once.
    listened = state.getTree();
    listened.addListener (this);
}

LvGadgetDrawer::~LvGadgetDrawer() { listened.removeListener (this); }

// Covers only the five toggles; the beams and line type rows follow their own properties.
void LvGadgetDrawer::syncFromState()
{
    gliss.setPressed (state.getWriteGlissWord());
    slur.setPressed (state.getSlur());
    addBeams.setPressed (state.getNonWrittenAddBeams());
    keepHead.setPressed (state.getNoSpellKeepNoteHead());
    writePlayback.setPressed (state.getWritePlayback());
}

void LvGadgetDrawer::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener also hears changes in child trees, which are not this drawer's options.
    if (tree != listened)
        return;
    if (property == ids::writeGlissWord || property == ids::slur || property == ids::nonWrittenAddBeams
        || property == ids::noSpellKeepNoteHead || property == ids::writePlayback)
        syncFromState();
}

void LvGadgetDrawer::paint (juce::Graphics& g)
{
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.setColour (juce::Colour (0xff470f13));
    // Headings stand at 10, 75, 140 and 205, each 25 above its controls in resized(), at 35, 100,
    // 165 and 230. Change this height and those numbers together.
    const float sectionHeight = 65.0f;
    const auto row = [this] (float y) { return juce::Rectangle<float> (15.0f, y, (float) getWidth() - 40.0f, 20.0f); };
    g.drawText ("BEAMS", row (10.0f), juce::Justification::centredLeft);
    g.drawText ("TEXT", row (10.0f), juce::Justification::centredRight);
    g.drawText ("NON WRITTEN-OUT", row (10.0f + sectionHeight), juce::Justification::centredLeft);
    g.drawText ("LINES", row (10.0f + 2 * sectionHeight), juce::Justification::centredLeft);
    g.drawText ("PLAYBACK", row (10.0f + 3 * sectionHeight), juce::Justification::centredLeft);
}

void LvGadgetDrawer::resized()
{
    beamsWidget->setBounds (15, 35, 100, 30);
    gliss.setBounds (135, 35, 50, 30);
    addBeams.setBounds (15, 100, 80, 30);
    keepHead.setBounds (115, 100, 80, 30);
    lineTypeWidget.setBounds (15, 165, 100, 30);
    slur.setBounds (135, 165, 60, 30);
    writePlayback.setBounds (15, 230, 100, 30);
}

//==============================================================================
LvGadget::LvGadget (LvState s) : Gadget2 (GadgetState (s.getTree())), state (s), lvBody (*this, s), lvDrawer (s)
{
    // Passes the body's request on to the owner. The window's own callback is looked up at each
    // click, so it can be set or replaced later.
    lvBody.onApply = [this]
    {
        if (onApply)
            onApply();
    };
    lvBody.onInsertDiagram = [this]
    {
        if (onInsertDiagram)
            onInsertDiagram();
    };
    setBodyWidth (250);
    setBodyHeight (306);
    setGradient (juce::Colour (0xffea573f), juce::Colour (0xffce483a));
    setHeadVisible (false);
    addAndMakeVisible (lvBody);
    // With false the window hears mouse events on the body itself but not those on its child
    // components, such as the buttons.
    lvBody.addMouseListener (this, false);
    setHasDrawer (true);
    setDrawer (&lvDrawer, GadgetDrawer::Orientation (0), 200);
    // Without keyboard focus the undo and redo keys would not reach keyPressed().
    setWantsKeyboardFocus (true);
    // Places the body now that it has been added, without waiting for the next resize.
    afterResized();
}

// The command modifier is Cmd on macOS and Ctrl elsewhere. Returning true marks the key as used; a
// shortcut whose callback is empty falls through to the base class like any other key.
bool LvGadget::keyPressed (const juce::KeyPress& key)
{
    if (key.getModifiers().isCommandDown())
    {
        const auto code = key.getKeyCode();
        if ((code == 'Z' || code == 'z') && onUndo)
            return onUndo(), true;
        if ((code == 'Y' || code == 'y') && onRedo)
            return onRedo(), true;
    }
    return juce::Component::keyPressed (key);
}

void LvGadget::afterResized() { lvBody.setBounds (getBodyBounds()); }
} // namespace lv
