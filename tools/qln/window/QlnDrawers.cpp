/*
 * Lays out and runs the transpose and extras drawers. A click on a toggle writes direction or
 * placement to the state at once, and the listener brings outside changes back to the buttons. The
 * flute key goes through FluteKeyEditor, whose editing flag decides whether the label or the text
 * editor shows and whether a commit counts. Typed text reaches the state through fixAndCommit,
 * which Return, a lost focus, a press outside and the Transpose button all call; whichever comes
 * first clears the flag, and the later ones do nothing.
 */
#include "tools/qln/window/QlnDrawers.h"

#include "music/Pitch.h"
#include "tools/qln/model/FluteKey.h"
#include "tools/qln/window/QlnConstants.h"
#include "ui/gfx/FontStyle.h"

namespace qln
{
void paintDrawerCard (juce::Graphics& g, juce::Rectangle<int> bounds)
{
    g.setColour (QlnConstants::kColorCream);
    g.fillRect (bounds.reduced (1));
}

namespace
{
void drawCaption (juce::Graphics& g, const juce::String& text, gfx::FontStyle style, int y, int width)
{
    g.setColour (QlnConstants::kColorDarkWood);
    gfx::setFont (g, style);
    g.drawText (text, 10, y, width - 20, 25, juce::Justification::centredLeft);
}
} // namespace

//==============================================================================
FluteKeyEditor::FluteKeyEditor (QlnState s)
    : state (s), fluteKey (s.getTree(), ids::transposeFluteKey, {}, [this] (const juce::var&) {
          if (! editing)
              repaint();
      })
{
    editor.setMultiLine (false);
    editor.setJustification (juce::Justification::centred);
    editor.setFont (gfx::getFont (gfx::FontStyle::PanelText));
    editor.setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    editor.setColour (juce::TextEditor::textColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::outlineColourId, juce::Colours::black);
    editor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::black);
    editor.setWantsKeyboardFocus (true);
    editor.onReturnKey = [this] { fixAndCommit(); };
    editor.onEscapeKey = [this] { cancelEditing(); };
    editor.onFocusLost = [this]
    {
        if (editing)
            fixAndCommit();
    };
    addChildComponent (editor);
    // A press on something that takes no keyboard focus would leave the editor open, so presses
    // are watched across the whole desktop.
    juce::Desktop::getInstance().addGlobalMouseListener (&outside);
}

FluteKeyEditor::~FluteKeyEditor()
{
    // The desktop outlives this component and keeps a bare pointer, so the listener has to go
    // before the member does.
    juce::Desktop::getInstance().removeGlobalMouseListener (&outside);
}

juce::String FluteKeyEditor::getShownKey() const { return FluteKey (state.getTransposeFluteKey()).getKeyWithOctave(); }

void FluteKeyEditor::showEditor()
{
    if (editing)
        return;
    editing = true;
    editor.setText (getShownKey(), false);
    editor.setVisible (true);
    repaint();
    juce::Component::SafePointer<FluteKeyEditor> self (this);
    // Focus is taken in a later message, after the click that opened the editor has been handled.
    // By then the component may be gone or the editing ended, so both are checked.
    juce::MessageManager::callAsync ([self]
                                     {
        if (self != nullptr && self->editing)
        {
            self->editor.grabKeyboardFocus();
            self->editor.selectAll();
        } });
}

void FluteKeyEditor::fixAndCommit()
{
    if (! editing)
        return;
    // Only the letter is raised: raising the whole text would turn the flat
    // of "Bb3" into a second letter and store another key.
    auto text = editor.getText().trim();
    if (text.isEmpty())
        text = "F#4";
    text = text.substring (0, 1).toUpperCase() + text.substring (1);
    auto pitch = music::Pitch::fromString (text);
    // Octave 0 is read as none typed: " a " is trimmed, raised to "A" and given octave 4, while
    // "bb3" becomes "Bb3" and keeps its octave.
    if (pitch.getOctave() == 0)
        pitch.setOctave (4);
    const auto key = pitch.toString();
    editor.setText (key, false);
    // Editing is still on here, so the binding's callback skips its repaint; endEditing clears the
    // flag and repaints with the new key.
    state.setTransposeFluteKey (FluteKey (key).getKey());
    endEditing();
}

void FluteKeyEditor::cancelEditing()
{
    if (editing)
        endEditing();
}

void FluteKeyEditor::endEditing()
{
    // The flag goes down before the editor is hidden: hiding it can take its focus away, and
    // onFocusLost would then commit the text that Escape just gave up.
    editing = false;
    editor.setVisible (false);
    repaint();
}

void FluteKeyEditor::paint (juce::Graphics& g)
{
    if (editing)
        return;
    const auto area = getLocalBounds().toFloat().reduced (0.5f);
    g.setColour (QlnConstants::kColorCream);
    g.fillRoundedRectangle (area, 3.0f);
    g.setColour (QlnConstants::kColorDarkWood);
    g.drawRoundedRectangle (area, 3.0f, 1.0f);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText (getShownKey(), getLocalBounds(), juce::Justification::centred);
}

void FluteKeyEditor::paintOverChildren (juce::Graphics& g)
{
    if (! editing)
        return;
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (0.5f), 3.0f, 1.0f);
}

void FluteKeyEditor::resized() { editor.setBounds (getLocalBounds().reduced (1)); }

void FluteKeyEditor::OutsideMouseListener::mouseDown (const juce::MouseEvent& e)
{
    if (! owner.editing || ! owner.editor.hasKeyboardFocus (true))
        return;
    // The event's own position is relative to whichever component was pressed, so the test is done
    // in screen coordinates. A press inside the field is left to the editor.
    const auto where = e.getScreenPosition();
    if (! owner.getScreenBounds().contains (where))
        owner.fixAndCommit();
}

//==============================================================================
TransposeWidget::TransposeWidget (QlnState s) : state (s), keyEditor (s)
{
    concert.text = "Concert";
    nakaiTab.text = "Nakai Tab";
    sameStaff.text = "Same staff";
    newStaff.text = "New Staff";
    concert.onColour = QlnConstants::kColorCream.darker (0.25f);
    nakaiTab.onColour = QlnConstants::kMainColor;
    sameStaff.onColour = QlnConstants::kColorOrange;
    newStaff.onColour = QlnConstants::kColorOrange;
    for (auto* left : { &concert, &sameStaff })
        left->setRoundBorders (true, false, false, true);
    for (auto* right : { &nakaiTab, &newStaff })
        right->setRoundBorders (false, true, true, false);
    for (auto* b : { &concert, &nakaiTab, &sameStaff, &newStaff })
    {
        b->type = GadgetButton::toggle;
        addAndMakeVisible (b);
    }
    // Clicking the choice already set changes nothing in the tree and so sends no notice; the
    // direct sync puts the buttons right in that case too.
    concert.onClick = [this] { state.setTransposeDirection ({ TransposeDirection::Concert }); syncFromState(); };
    nakaiTab.onClick = [this] { state.setTransposeDirection ({ TransposeDirection::NakaiTab }); syncFromState(); };
    sameStaff.onClick = [this] { state.setTransposeIntoNewPart (false); syncFromState(); };
    newStaff.onClick = [this] { state.setTransposeIntoNewPart (true); syncFromState(); };

    transposeButton.text = "Transpose";
    transposeButton.onClick = [this]
    {
        // A key still being typed counts.
        keyEditor.fixAndCommit();
        if (onTranspose)
            onTranspose();
    };
    addAndMakeVisible (keyEditor);
    addAndMakeVisible (transposeButton);
    syncFromState();
    listened = state.getTree();
    listened.addListener (this);
}

TransposeWidget::~TransposeWidget() { listened.removeListener (this); }

void TransposeWidget::syncFromState()
{
    // Both buttons of a pair are set from one value, so one is down and the other up; a direction
    // other than Concert shows as Nakai Tab.
    const bool toConcert = state.getTransposeDirection() == TransposeDirection::Concert;
    concert.setPressed (toConcert);
    nakaiTab.setPressed (! toConcert);
    const bool intoNew = state.getTransposeIntoNewPart();
    sameStaff.setPressed (! intoNew);
    newStaff.setPressed (intoNew);
}

void TransposeWidget::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (tree != listened)
        return;
    // The flute key isn't in this list, since FluteKeyEditor follows it through its own binding.
    if (property == ids::transposeDirection || property == ids::transposeIntoNewPart
        || property == ids::transposeNewPartPlace || property == ids::transposeNewPartSize)
        syncFromState();
}

void TransposeWidget::paint (juce::Graphics& g)
{
    // The caption rows belong to the fixed positions in resized: the 25-px caption at 70 ends
    // where the buttons at 95 begin, and the one at 130 leads to 155. Move both together.
    paintDrawerCard (g, getLocalBounds());
    drawCaption (g, "TRANSPOSE", gfx::FontStyle::PanelText, 10, getWidth());
    drawCaption (g, "FLUTE KEY (e.g. \"F#4\")", gfx::FontStyle::PanelCaption, 35, getWidth());
    drawCaption (g, "CONVERT TO", gfx::FontStyle::PanelText, 70, getWidth());
    drawCaption (g, "PLACEMENT", gfx::FontStyle::PanelText, 130, getWidth());
}

void TransposeWidget::resized()
{
    const int w = getWidth();
    // At width 220, half is 100, and the pair fills 10 to 110 and 110 to 210. At 221, half stays
    // 100 but each button is 101 wide, so they overlap by one pixel and leave no gap.
    const int half = (w - 20) / 2;
    const int k = juce::jmin (w - 20, 60);
    keyEditor.setBounds (w - 10 - k, 35, k, 25);
    concert.setBounds (10, 95, w - 20 - half, 25);
    nakaiTab.setBounds (10 + half, 95, w - 20 - half, 25);
    sameStaff.setBounds (10, 155, w - 20 - half, 25);
    newStaff.setBounds (10 + half, 155, w - 20 - half, 25);
    transposeButton.setBounds ((w - 100) / 2, getHeight() - 50, 100, 40);
}

//==============================================================================
QlnExtrasWidget::QlnExtrasWidget()
{
    selectButton.text = "Select Only Charts";
    // The callback is looked up at the click, so it can be set after construction, and a missing
    // one is skipped.
    selectButton.onClick = [this]
    {
        if (onSelectDiagrams)
            onSelectDiagrams();
    };
    addAndMakeVisible (selectButton);
}

void QlnExtrasWidget::paint (juce::Graphics& g)
{
    paintDrawerCard (g, getLocalBounds());
    g.setColour (QlnConstants::kColorDarkWood);
    gfx::setFont (g, gfx::FontStyle::PanelText);
    g.drawText ("EXTRAS", 10, 10, getWidth() - 20, 20, juce::Justification::centredLeft);
    gfx::setFont (g, gfx::FontStyle::PanelCaption);
    g.drawText ("FILTER SELECTION", 10, 40, getWidth() - 20, 20, juce::Justification::centredLeft);
}

void QlnExtrasWidget::resized() { selectButton.setBounds (10, 70, getWidth() - 20, 20); }
} // namespace qln
