/*
 * Shows a chord diagram that can be edited and turns clicks and typing into changes of the
 * fingering. A clicked widget does not alter its own mark: it reports through onClick, and the
 * builder takes the current fingering, changes that copy and passes it to write. syncFromState
 * works the other way, filling marks, spots and editors from the fingering, once at construction
 * and again from the fingeringText callback. It indexes the widgets by string and row, so they
 * must be built first. Rows are fixed places on screen, while the frets they stand for move with
 * firstFret.
 */
#include "tools/brv/window/BrvDiagramBuilder.h"

#include "ui/gfx/FontStyle.h"

namespace brv
{
void BrvSpotWidget::setFingerNumber (std::optional<int> n)
{
    fingerNumber = n;
    repaint();
}

void BrvSpotWidget::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    if (hasSpot)
    {
        g.setColour (juce::Colour (0xff000000));
        g.fillEllipse (bounds);
        if (fingerNumber)
        {
            g.setColour (juce::Colours::white);
            g.setFont (gfx::getFontOfHeight (gfx::FontStyle::Prose, (float) getHeight() * 0.8f));
            g.drawText (juce::String (*fingerNumber), getLocalBounds(), juce::Justification::centred, true);
        }
    }
    else if (hovered)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillEllipse (bounds);
    }
}

// Repeated left clicks walk an empty position through fingers 1, 2, 3 and 4, then a dot without a
// number, then empty again. The first callback argument says whether a spot should exist
// afterwards.
void BrvSpotWidget::mouseDown (const juce::MouseEvent& e)
{
    if (! onClick)
        return;
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
        // A right or ctrl click removes the spot at once, whatever its finger; on an empty
        // position it does nothing.
        if (hasSpot)
            onClick (false, stringNumber, fretNumber, std::nullopt);
        return;
    }
    if (! hasSpot)
        onClick (true, stringNumber, fretNumber, 1);
    else if (! fingerNumber)
        onClick (false, stringNumber, fretNumber, std::nullopt);
    else if (*fingerNumber < 4)
        onClick (true, stringNumber, fretNumber, *fingerNumber + 1);
    else
        onClick (true, stringNumber, fretNumber, std::nullopt);
}

void BrvSpotWidget::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void BrvSpotWidget::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

void BrvStringModeComp::setStringMode (BrvFingering::StringMode m)
{
    mode = m;
    repaint();
}

void BrvStringModeComp::paint (juce::Graphics& g)
{
    // The hover shade goes down first so that the letter is drawn on top of it.
    if (hovered)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillRoundedRectangle (getLocalBounds().toFloat().reduced (3.0f), 3.0f);
    }
    const char* letter = mode == BrvFingering::StringMode::Open ? "O" : mode == BrvFingering::StringMode::Muted ? "X"
                                                                                                              : nullptr;
    if (letter == nullptr)
        return;
    g.setColour (markColour);
    g.setFont (gfx::getFontOfHeight (gfx::FontStyle::ProseBold, (float) getHeight() * 0.8f));
    g.drawText (letter, getLocalBounds(), juce::Justification::centred, true);
}

void BrvStringModeComp::mouseDown (const juce::MouseEvent&)
{
    using Mode = BrvFingering::StringMode;
    // Clicks cycle from none to Muted to Open and back to none. The mark shown changes only when
    // setStringMode is called with the result.
    const auto next = mode == Mode::none ? Mode::Muted : mode == Mode::Muted ? Mode::Open
                                                                             : Mode::none;
    if (onClick)
        onClick (stringNumber, next);
}

void BrvStringModeComp::mouseEnter (const juce::MouseEvent&)
{
    hovered = true;
    repaint();
}

void BrvStringModeComp::mouseExit (const juce::MouseEvent&)
{
    hovered = false;
    repaint();
}

BrvChordNameEditor::BrvChordNameEditor()
{
    setMultiLine (false);
    setPasswordCharacter (0);
    setJustification (juce::Justification::centred);
    setFontHeight (30.0f);
    setColour (juce::TextEditor::backgroundColourId, juce::Colours::white);
    setColour (juce::TextEditor::textColourId, juce::Colour (0xff111111));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xff666666));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    setColour (juce::TextEditor::outlineColourId, juce::Colours::white);
    setColour (juce::TextEditor::focusedOutlineColourId, juce::Colours::lightgrey);
    setColour (juce::CaretComponent::caretColourId, juce::Colours::black);
}

void BrvChordNameEditor::setFontHeight (float height)
{
    // TextEditor::setFont applies to text added later and leaves existing text as it is, so the
    // height should be set before the text.
    setFont (gfx::getFontOfHeight (gfx::FontStyle::PanelText, height));
}

BrvDiagramBuilder::BrvDiagramBuilder (BrvState s)
    : state (s), fingeringText (s.getTree(), ids::fingering, {}, [this] (const juce::String&) { syncFromState(); })
{
    // Both sets of widgets must exist before the syncFromState call at the end, which indexes them
    // without checking.
    buildStringModeComps();
    buildSpots();

    chordNameEditor.setFontHeight (40.0f);
    chordNameEditor.onTextChange = [this]
    {
        // Each edit starts from a fresh copy of the whole fingering, so marks and spots changed
        // elsewhere are kept when the name is written.
        auto f = fingering();
        f.setChordName (chordNameEditor.getText());
        write (f);
    };
    addAndMakeVisible (chordNameEditor);

    bassNoteEditor.setJustification (juce::Justification::centredRight);
    bassNoteEditor.onTextChange = [this]
    {
        auto f = fingering();
        // Only the text changes and the note keeps its fret. Without a bass note nothing is
        // written, so typing cannot create one.
        if (auto bass = f.getBassNote())
        {
            bass->text = bassNoteEditor.getText();
            f.setBassNote (*bass);
            write (f);
        }
    };
    // Starts hidden; syncFromState shows it while the fingering has a bass note.
    addChildComponent (bassNoteEditor);

    syncFromState();
}

int BrvDiagramBuilder::calcWidth() const
{
    // Counts the gaps between strings, one fewer than the strings, whereas calcHeight counts one
    // full row per fret.
    return rightMargin + (int) ((float) leftMargin + (float) (numStrings - 1) * stringSpacing);
}

int BrvDiagramBuilder::calcHeight() const
{
    return bottomMargin + (int) ((float) numFrets * fretSpacing + (float) topMargin);
}

BrvDiagramGeometry::Frame BrvDiagramBuilder::frame() const
{
    // The same field order as the SVG builder's frame, but in this component's pixels, so both
    // views take their positions from one geometry class.
    return { (float) leftMargin, (float) topMargin, stringSpacing, fretSpacing, numStrings, numFrets };
}

juce::Rectangle<int> BrvDiagramBuilder::getFirstFretLabelBounds() const
{
    // Beside the top line, left of the string marks, right-aligned with the
    // bass note's editor below it.
    return { leftMargin - 55, topMargin - 30, 40, 24 };
}

void BrvDiagramBuilder::buildStringModeComps()
{
    // String n is stored at index n - 1, which getStringModeComp and syncFromState rely on.
    marks.clear();
    for (int n = 1; n <= numStrings; ++n)
    {
        auto mark = std::make_unique<BrvStringModeComp>();
        mark->setStringNumber (n);
        mark->onClick = [this] (int stringNumber, BrvFingering::StringMode mode)
        {
            auto f = fingering();
            f.setStringMode (stringNumber, mode);
            write (f);
        };
        mark->setBounds ((int) (getGeometry().stringX (n) - 12.0f), (int) (stringSpacing * -0.5f + (float) (topMargin - 12)), markSize, markSize);
        addAndMakeVisible (*mark);
        marks.push_back (std::move (mark));
    }
}

void BrvDiagramBuilder::buildSpots()
{
    // One widget per string and row; a row stands for whichever fret the
    // stretch shown puts there, which syncFromState tells it.
    spots.clear();
    // With the first fret taken as 1, fret and row number agree, so this geometry serves to place
    // the rows once. The widgets stay there when the stretch shown moves.
    const BrvDiagramGeometry rows (frame(), 1);
    for (int n = 1; n <= numStrings; ++n)
        for (int fret = 1; fret <= numFrets; ++fret)
        {
            auto spot = std::make_unique<BrvSpotWidget>();
            spot->setStringNumber (n);
            spot->setFretNumber (fret);
            // The fret arrives as an argument from the widget, not from the loop variable, because
            // syncFromState may have given the row another fret since.
            spot->onClick = [this] (bool hasSpot, int stringNumber, int fretNumber, std::optional<int> finger)
            {
                auto f = fingering();
                if (hasSpot)
                    f.addOrUpdateSpot (stringNumber, fretNumber, finger);
                else
                    f.removeSpot (stringNumber, fretNumber);
                write (f);
            };
            const int half = spotSize / 2;
            // dotY is read without a test, which relies on a stretch that starts at fret 1 showing
            // frets 1 to numFrets.
            spot->setBounds ((int) (rows.stringX (n) - (float) half), (int) (*rows.dotY (fret) - (float) half), spotSize, spotSize);
            addAndMakeVisible (*spot);
            spots.push_back (std::move (spot));
        }
}

BrvSpotWidget* BrvDiagramBuilder::getSpot (int stringNumber, int fretNumber) const
{
    // Widened before subtracting so that an extreme fret number cannot overflow. With firstFret 5,
    // fret 7 is row 2 and fret 4 gives -1, which returns null.
    const auto row = (long long) fretNumber - firstFret;
    if (stringNumber < 1 || stringNumber > numStrings || row < 0 || row >= numFrets)
        return nullptr;
    // Spots are stored string by string: with ten rows, string 2 at row 2 is index 1 * 10 + 2 =
    // 12.
    return spots[(size_t) ((stringNumber - 1) * numFrets + row)].get();
}

BrvStringModeComp* BrvDiagramBuilder::getStringModeComp (int stringNumber) const
{
    if (stringNumber < 1 || stringNumber > numStrings)
        return nullptr;
    return marks[(size_t) (stringNumber - 1)].get();
}

void BrvDiagramBuilder::syncFromState()
{
    const auto f = fingering();
    const BrvDiagramGeometry shown (frame(), f.getSpots());
    // Kept for getSpot and the painted label, which must agree with the fret numbers handed to the
    // widgets below.
    firstFret = shown.getFirstFret();
    for (int n = 1; n <= numStrings; ++n)
        marks[(size_t) (n - 1)]->setStringMode (f.getStringMode (n));
    for (int n = 1; n <= numStrings; ++n)
        for (int row = 0; row < numFrets; ++row)
        {
            const auto fret = shown.fretOfRow (row);
            auto* spot = spots[(size_t) ((n - 1) * numFrets + row)].get();
            spot->setFretNumber (fret);
            const auto* s = f.findSpot (n, fret);
            // An empty position keeps its old finger number, which stays unseen because painting
            // and clicking read it only when there is a spot.
            if (s != nullptr)
                spot->setFingerNumber (s->fingerNumber);
            spot->setHasSpot (s != nullptr);
        }

    // The false suppresses the change message, so filling the editor from the state does not
    // trigger onTextChange and write back.
    chordNameEditor.setText (f.getChordName(), false);
    if (const auto bass = f.getBassNote())
    {
        bassNoteEditor.setText (bass->text, false);
        auto y = (int) (shown.bassY (bass->fretNumber) - 25.0f);
        // Keeps the editor below the first fret's number when that is drawn: a top of topMargin -
        // 25 moves down to topMargin - 6.
        if (! shown.showsNut())
            y = juce::jmax (y, getFirstFretLabelBounds().getBottom());
        bassNoteEditor.setBounds (leftMargin - 55, y, 40, 40);
        bassNoteEditor.setVisible (true);
    }
    else
    {
        bassNoteEditor.setVisible (false);
    }
    // The grid, nut and fret label are painted by this component, so they need a repaint when the
    // stretch changes.
    repaint();
}

void BrvDiagramBuilder::resized()
{
    const float w = (float) getWidth() - 40.0f;
    // Centres the editor over the strings, not the component: x plus half of w gives leftMargin
    // plus half the grid's width, even when the side margins differ.
    const float x = ((float) (numStrings - 1) * stringSpacing - w) * 0.5f + (float) leftMargin;
    chordNameEditor.setBounds ((int) x, 10, (int) w, 40);
}

void BrvDiagramBuilder::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colours::white);
    g.fillRoundedRectangle (bounds, 5.0f);
    g.setColour (juce::Colours::black);
    g.drawRoundedRectangle (bounds, 5.0f, 1.0f);
    paintGrid (g);
}

void BrvDiagramBuilder::paintGrid (juce::Graphics& g)
{
    const auto shown = getGeometry();
    const float gridWidth = (float) (numStrings - 1) * stringSpacing;
    const juce::Colour grey (0xff666666);

    g.setColour (grey);
    for (int i = 0; i < numStrings; ++i)
        g.fillRect ((float) i * stringSpacing + (float) leftMargin - stringLineThickness * 0.5f, (float) topMargin,
                    stringLineThickness, (float) numFrets * fretSpacing);

    if (shown.showsNut())
    {
        // The nut grows upwards only. Its extra 6 pixels are offset by the shift of 3, so its
        // lower edge falls half a fret line below topMargin, where a plain line's would.
        const float nutThickness = fretLineThickness + 6.0f;
        g.fillRect ((float) leftMargin - 5.0f, (float) topMargin - nutThickness * 0.5f - 3.0f, gridWidth + 10.0f, nutThickness);
    }

    g.setColour (juce::Colours::black);
    for (int line = shown.showsNut() ? 1 : 0; line <= numFrets; ++line)
    {
        // Marked lines are 2 pixels thicker and stay centred on the same height.
        const float t = fretLineThickness + (shown.isMarkedLine (line) ? 2.0f : 0.0f);
        g.fillRect ((float) leftMargin, shown.lineY (line) - t * 0.5f, gridWidth, t);
    }

    if (! shown.showsNut())
    {
        g.setFont (gfx::getFontOfHeight (gfx::FontStyle::ProseBold, 20.0f));
        g.drawFittedText (juce::String (firstFret), getFirstFretLabelBounds(), juce::Justification::centredRight, 1, 0.5f);
    }
}

void BrvDiagramBuilder::mouseDown (const juce::MouseEvent& e)
{
    // Clicking the diagram outside the name field ends typing there by giving up its keyboard
    // focus.
    if (! chordNameEditor.getBounds().contains (e.getPosition()))
        chordNameEditor.giveAwayKeyboardFocus();
}
} // namespace brv
