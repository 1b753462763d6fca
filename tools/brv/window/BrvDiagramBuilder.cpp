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
            g.setFont (gfx::getFont (gfx::FontStyle::Prose).withHeight ((float) getHeight() * 0.8f));
            g.drawText (juce::String (*fingerNumber), getLocalBounds(), juce::Justification::centred, true);
        }
    }
    else if (hovered)
    {
        g.setColour (juce::Colour (0x33000000));
        g.fillEllipse (bounds);
    }
}

void BrvSpotWidget::mouseDown (const juce::MouseEvent& e)
{
    if (! onClick)
        return;
    if (e.mods.isRightButtonDown() || e.mods.isCtrlDown())
    {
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
    g.setFont (gfx::getFont (gfx::FontStyle::ProseBold).withHeight ((float) getHeight() * 0.8f));
    g.drawText (letter, getLocalBounds(), juce::Justification::centred, true);
}

void BrvStringModeComp::mouseDown (const juce::MouseEvent&)
{
    using Mode = BrvFingering::StringMode;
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
    setFont (gfx::getFont (gfx::FontStyle::PanelText).withHeight (height));
}

BrvDiagramBuilder::BrvDiagramBuilder (BrvState s) : state (std::move (s))
{
    buildStringModeComps();
    buildSpots();

    chordNameEditor.setFontHeight (40.0f);
    chordNameEditor.onTextChange = [this]
    {
        auto f = fingering();
        f.setChordName (chordNameEditor.getText());
        write (f);
    };
    addAndMakeVisible (chordNameEditor);

    bassNoteEditor.setJustification (juce::Justification::centredRight);
    bassNoteEditor.onTextChange = [this]
    {
        auto f = fingering();
        if (auto bass = f.getBassNote())
        {
            bass->text = bassNoteEditor.getText();
            f.setBassNote (*bass);
            write (f);
        }
    };
    addChildComponent (bassNoteEditor);

    syncFromState();
    state.getTree().addListener (this);
}

BrvDiagramBuilder::~BrvDiagramBuilder()
{
    state.getTree().removeListener (this);
}

int BrvDiagramBuilder::calcWidth() const
{
    return rightMargin + (int) ((float) leftMargin + (float) (numStrings - 1) * stringSpacing);
}

int BrvDiagramBuilder::calcHeight() const
{
    return bottomMargin + (int) ((float) numFrets * fretSpacing + (float) topMargin);
}

float BrvDiagramBuilder::columnX (int stringNumber) const
{
    return (float) BrvFingering::stringNumberToIndex (stringNumber) * stringSpacing + (float) leftMargin;
}

void BrvDiagramBuilder::buildStringModeComps()
{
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
        mark->setBounds ((int) (columnX (n) - 12.0f), (int) (stringSpacing * -0.5f + (float) (topMargin - 12)), markSize, markSize);
        addAndMakeVisible (*mark);
        marks.push_back (std::move (mark));
    }
}

void BrvDiagramBuilder::buildSpots()
{
    spots.clear();
    for (int n = 1; n <= numStrings; ++n)
        for (int fret = 1; fret <= numFrets; ++fret)
        {
            auto spot = std::make_unique<BrvSpotWidget>();
            spot->setStringNumber (n);
            spot->setFretNumber (fret);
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
            spot->setBounds ((int) (columnX (n) - (float) half), (int) (fretSpacing * (float) fret + (float) (topMargin - half)), spotSize, spotSize);
            addAndMakeVisible (*spot);
            spots.push_back (std::move (spot));
        }
}

BrvSpotWidget* BrvDiagramBuilder::getSpot (int stringNumber, int fretNumber) const
{
    if (stringNumber < 1 || stringNumber > numStrings || fretNumber < 1 || fretNumber > numFrets)
        return nullptr;
    return spots[(size_t) ((stringNumber - 1) * numFrets + fretNumber - 1)].get();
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
    for (int n = 1; n <= numStrings; ++n)
        marks[(size_t) (n - 1)]->setStringMode (f.getStringMode (n));
    for (int n = 1; n <= numStrings; ++n)
        for (int fret = 1; fret <= numFrets; ++fret)
        {
            auto* spot = getSpot (n, fret);
            const auto* s = f.findSpot (n, fret);
            if (s != nullptr)
                spot->setFingerNumber (s->fingerNumber);
            spot->setHasSpot (s != nullptr);
        }

    chordNameEditor.setText (f.getChordName(), false);
    if (const auto bass = f.getBassNote())
    {
        bassNoteEditor.setText (bass->text, false);
        bassNoteEditor.setBounds (leftMargin - 55, (int) ((float) topMargin + (float) bass->fretNumber * fretSpacing - 25.0f), 40, 40);
        bassNoteEditor.setVisible (true);
    }
    else
    {
        bassNoteEditor.setVisible (false);
    }
    repaint();
}

void BrvDiagramBuilder::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::fingering)
        syncFromState();
}

void BrvDiagramBuilder::resized()
{
    const float w = (float) getWidth() - 40.0f;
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
    const float gridWidth = (float) (numStrings - 1) * stringSpacing;
    const juce::Colour grey (0xff666666);

    g.setColour (grey);
    for (int i = 0; i < numStrings; ++i)
        g.fillRect ((float) i * stringSpacing + (float) leftMargin - stringLineThickness * 0.5f, (float) topMargin,
                    stringLineThickness, (float) numFrets * fretSpacing);

    const float nutThickness = fretLineThickness + 6.0f;
    g.fillRect ((float) leftMargin - 5.0f, (float) topMargin - nutThickness * 0.5f - 3.0f, gridWidth + 10.0f, nutThickness);

    g.setColour (juce::Colours::black);
    for (int fret = 1; fret <= numFrets; ++fret)
    {
        const float t = fretLineThickness + (highlightedFrets.contains (fret) ? 2.0f : 0.0f);
        g.fillRect ((float) leftMargin, (float) fret * fretSpacing + (float) topMargin - t * 0.5f, gridWidth, t);
    }
}

void BrvDiagramBuilder::mouseDown (const juce::MouseEvent& e)
{
    if (! chordNameEditor.getBounds().contains (e.getPosition()))
        chordNameEditor.giveAwayKeyboardFocus();
}
} // namespace brv
