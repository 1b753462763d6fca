#pragma once

#include "tools/brv/model/BrvDiagramGeometry.h"
#include "tools/brv/model/BrvFingering.h"
#include "tools/brv/model/BrvState.h"
#include "ui/gui/BoundProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace brv
{
/** One crossing of a string with a fret line: empty, a spot, or a spot
    with a finger number. Clicks only propose the next state; the editor
    writes it into the fingering, which draws it back. */
class BrvSpotWidget : public juce::Component
{
public:
    std::function<void (bool hasSpot, int stringNumber, int fretNumber, std::optional<int> fingerNumber)> onClick;

    void setHasSpot (bool b) { hasSpot = b; }
    void setStringNumber (int n) { stringNumber = n; }
    void setFretNumber (int n) { fretNumber = n; }
    void setFingerNumber (std::optional<int> n);

    bool getHasSpot() const { return hasSpot; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    bool hasSpot = false;
    int stringNumber = 0;
    int fretNumber = 0;
    std::optional<int> fingerNumber;
    bool hovered = false;
};

/** The open or muted mark above one string; a click proposes the next mode
    in the cycle none, Muted, Open. */
class BrvStringModeComp : public juce::Component
{
public:
    std::function<void (int stringNumber, BrvFingering::StringMode mode)> onClick;

    void setStringNumber (int n) { stringNumber = n; }
    void setStringMode (BrvFingering::StringMode m);
    BrvFingering::StringMode getStringMode() const { return mode; }

    void paint (juce::Graphics& g) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;

private:
    juce::Colour markColour { 0xff666666 };
    bool hovered = false;
    int stringNumber = 0;
    BrvFingering::StringMode mode = BrvFingering::StringMode::none;
};

/** A single-line, centred editor for a chord or bass-note name. */
class BrvChordNameEditor : public juce::TextEditor
{
public:
    BrvChordNameEditor();
    void setFontHeight (float height);
};

/** The white card on which the diagram is edited: four strings, ten frets,
    marks above the strings, the chord name above and the bass note beside
    the grid. The grid shows the stretch of the fingerboard, and its dots
    stand where the exported diagram shows them (BrvDiagramGeometry): a
    fingering that reaches past the tenth fret starts the grid at its lowest
    fret and names it. Every edit goes straight into the state's fingering
    text, and the card redraws itself from that text. Message thread. */
class BrvDiagramBuilder : public juce::Component
{
public:
    explicit BrvDiagramBuilder (BrvState state);

    int calcWidth() const;
    int calcHeight() const;

    void syncFromState();

    void paint (juce::Graphics& g) override;
    void resized() override;
    void mouseDown (const juce::MouseEvent& e) override;

    /** The widget of a string at a fret of the stretch shown, or null. */
    BrvSpotWidget* getSpot (int stringNumber, int fretNumber) const;
    /** The diagram as the card shows it now, in the card's pixels. */
    BrvDiagramGeometry getGeometry() const { return { frame(), firstFret }; }
    /** Where the first fret's number is drawn when the grid does not start at the nut. */
    juce::Rectangle<int> getFirstFretLabelBounds() const;
    BrvStringModeComp* getStringModeComp (int stringNumber) const;
    BrvChordNameEditor& getChordNameEditor() { return chordNameEditor; }
    BrvChordNameEditor& getBassNoteEditor() { return bassNoteEditor; }

private:
    void buildStringModeComps();
    void buildSpots();
    void paintGrid (juce::Graphics& g);
    BrvDiagramGeometry::Frame frame() const;
    BrvFingering fingering() const { return BrvFingering::fromString (state.getFingeringText()); }
    void write (const BrvFingering& f) { state.setFingeringText (f.toString()); }

    int topMargin = 80;
    int bottomMargin = 30;
    int leftMargin = 60;
    int rightMargin = 30;
    int numStrings = 4;
    int numFrets = 10;
    int markSize = 25;
    int spotSize = 30;
    float stringSpacing = 40.0f;
    float fretSpacing = 40.0f;
    float fretLineThickness = 2.0f;
    float stringLineThickness = 2.0f;
    int firstFret = 1;

    std::vector<std::unique_ptr<BrvSpotWidget>> spots;
    std::vector<std::unique_ptr<BrvStringModeComp>> marks;
    BrvChordNameEditor chordNameEditor;
    BrvChordNameEditor bassNoteEditor;
    BrvState state;
    gui::BoundProperty<juce::String> fingeringText; // the state's fingering, which the card draws
};
} // namespace brv
