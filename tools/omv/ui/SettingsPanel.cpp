/*
 * Edits the rounding settings held in a shared value tree and lays out the panel that shows them.
 * A table of bindings ties each slider to its property: moving a slider writes the tree, and the
 * tree's listener refreshes the controls silently, so the two do not chase each other. Layout is
 * one routine run in two modes, first to measure the height that the wrapped texts need and then
 * to place things. Headings and error text are not components, so layout records them as blocks
 * for paint to draw.
 */
#include "tools/omv/ui/SettingsPanel.h"

#include "tools/omv/rounding/Ids.h"
#include "tools/omv/ui/Theme.h"
#include "ui/gfx/FontStyle.h"

namespace omv
{
// Goes through an attributed string because drawText sets a single line, while descriptions and
// file names may need several.
void drawWrapped (juce::Graphics& g, const juce::String& text, const juce::Font& font, juce::Colour colour, juce::Rectangle<int> area,
                  juce::Justification justification)
{
    juce::AttributedString s;
    s.setWordWrap (juce::AttributedString::byWord);
    s.setJustification (justification);
    s.append (text, font, colour);
    s.draw (g, area.toFloat());
}

SliderRow::SliderRow (const juce::String& l, double minimum, double maximum, double step, const juce::String& d, const juce::String& u,
                      int decs)
    : label (l), description (d), unit (u), decimals (decs)
{
    slider.setRange (minimum, maximum, step);
    slider.setWantsKeyboardFocus (false);
    addAndMakeVisible (slider);
}

juce::String SliderRow::getValueText() const
{
    const double v = slider.getValue();
    // Whole numbers are rounded explicitly; otherwise the text has a fixed number of decimals. So
    // 0.3 with two decimals and " pt" reads "0.30 pt", and 45 with none and " %" reads "45 %".
    return (decimals == 0 ? juce::String (juce::roundToInt (v)) : juce::String (v, decimals)) + unit;
}

void SliderRow::resized()
{
    // The row is stacked at fixed heights: label and value in 0 to 20, the slider in 20 to 42, the
    // description from 42 down. Paint and the panel's layout count on the same numbers.
    slider.setBounds (0, 20, getWidth(), 22);
}

void SliderRow::paint (juce::Graphics& g)
{
    // Disabled rows are dimmed by hand, as the texts are painted here and not by child components.
    const float a = isEnabled() ? 1.0f : 0.45f;
    const juce::Rectangle<int> strip (0, 0, getWidth(), std::min (getHeight(), 20));
    g.setFont (theme::uiFont (14));
    g.setColour (theme::kText.withMultipliedAlpha (a));
    g.drawText (label, strip, juce::Justification::centredLeft, true);
    g.setColour (theme::kText.darker (0.18f).withMultipliedAlpha (a));
    g.drawText (getValueText(), strip, juce::Justification::centredRight, true);
    drawWrapped (g, description, theme::uiFont (12.5f), theme::kMuted.withMultipliedAlpha (a),
                 { 0, 42, getWidth(), std::max (0, getHeight() - 42) });
}

DropZone::DropZone()
{
    chooseButton.text = "Choose PDF...";
    chooseButton.setComponentID ("btnChoose_");
    chooseButton.backgroundColour = theme::kGadget;
    chooseButton.textColour = theme::kText;
    chooseButton.setWantsKeyboardFocus (false);
    addAndMakeVisible (chooseButton);
}

void DropZone::resized()
{
    chooseButton.setBounds (60, 50, 130, 30);
}

void DropZone::paint (juce::Graphics& g)
{
    // Moved by half a pixel and made one smaller, so that the one pixel outline is centred on
    // pixels and stays sharp and inside the bounds.
    auto r = getLocalBounds().toFloat().translated (0.5f, 0.5f);
    r.setSize (std::max (0.0f, r.getWidth() - 1.0f), std::max (0.0f, r.getHeight() - 1.0f));
    g.setColour (theme::kSurface);
    g.fillRoundedRectangle (r, 6.0f);
    juce::Path outline;
    outline.addRoundedRectangle (r, 6.0f);
    juce::Path dashed;
    const float dashes[] = { 4.0f, 3.0f };
    // Four pixels on, three off. The result is already the outline of the dashes, so it is filled
    // and not stroked.
    juce::PathStrokeType (1.0f).createDashedStroke (dashed, outline, dashes, 2);
    g.setColour (highlighted ? theme::kAccent : theme::kBorder);
    g.fillPath (dashed);
    g.setFont (theme::uiFont (14));
    g.setColour (highlighted ? theme::kText : theme::kMuted);
    g.drawText ("Drop a PDF here, or", juce::Rectangle<int> (0, 12, getWidth(), std::min (20, std::max (0, getHeight() - 12))),
                juce::Justification::centred, true);
    // The name starts at 84, just below the button, which ends at 50 + 30 = 80. The sizes are held
    // at zero or above for a zone that has not been laid out yet.
    if (fileName.isNotEmpty())
        drawWrapped (g, fileName, theme::uiFont (14), theme::kText,
                     { 12, 84, std::max (0, getWidth() - 24), std::max (getHeight(), 84) - 84 }, juce::Justification::centredTop);
}

SettingsPanel::SettingsPanel (State s)
    : lineCorners ("Corner radius", 0, 1.5, 0.05, "Staff lines, ledger lines, slurs, ties and other lines", " pt", 2),
      barlineJoins ("", 0, 1.5, 0.05, "Curved fillet where barlines meet", " pt", 2),
      bulgeWidth ("Bulge width", 0, 100, 1, "", " %", 0),
      bulgeLength ("Bulge length", 0.5, 5, 0.1, "", " x width", 1),
      bulgeShape ("Bulge shape", 0, 1, 0.05, "", "", 2),
      bulgeRandomness ("Bulge randomness", 0, 100, 1, "", " %", 0),
      beamCorners ("Corner radius", 0, 2, 0.05, "Beams and bracket pieces", " pt", 2),
      innerCorners ("Inner Corners", 0, 1.5, 0.05, "Curved fillet where stems meet beams", " pt", 2),
      rehearsalMarks ("Rehearsal marks", 0, 2, 0.05, "Boxed rehearsal marks", " pt", 2),
      state (s.getTree())
{
    // The number is what the slider shows when the tree lacks the property. It is for display
    // alone: refreshing does not write it into the tree.
    bindings = { { &lineCorners, ids::lineRadiusPt, 0.3 },   { &barlineJoins, ids::barlineInkPt, 0.3 },
                 { &bulgeWidth, ids::lineBulgePct, 0 },      { &bulgeLength, ids::lineBulgeLength, 2 },
                 { &bulgeShape, ids::lineBulgeShape, 0.3 },  { &bulgeRandomness, ids::bulgeRandomPct, 0 },
                 { &beamCorners, ids::fillRadiusPt, 0.4 },   { &innerCorners, ids::inkFillPt, 0.3 },
                 { &rehearsalMarks, ids::otherRadiusPt, 0.4 } };
    const std::pair<SliderRow*, juce::Colour> colours[] = {
        { &lineCorners, theme::kSliderLines },      { &barlineJoins, theme::kSliderBarline }, { &bulgeWidth, theme::kSliderBulge },
        { &bulgeLength, theme::kSliderBulge },      { &bulgeShape, theme::kSliderBulge },     { &bulgeRandomness, theme::kSliderBulge },
        { &beamCorners, theme::kSliderBeams },      { &innerCorners, theme::kSliderBeams },   { &rehearsalMarks, theme::kSliderOther },
    };
    for (auto& [row, colour] : colours)
        row->slider.setPressedColour (colour);

    setWantsKeyboardFocus (false);
    addAndMakeVisible (dropZone);
    for (auto& b : bindings)
        addAndMakeVisible (b.row);
    addAndMakeVisible (smoothStemToggle);
    // These two are added hidden and take no room until setHostScoreVisible shows them.
    addChildComponent (loadCurrentScoreButton);
    addChildComponent (scoreAndPartsToggle);

    loadCurrentScoreButton.text = "Load current score";
    loadCurrentScoreButton.setComponentID ("btnLoadCurrentScore_");
    loadCurrentScoreButton.backgroundColour = theme::kGadget;
    loadCurrentScoreButton.textColour = theme::kText;
    for (juce::Component* c : std::initializer_list<juce::Component*> { &loadCurrentScoreButton, &scoreAndPartsToggle, &smoothStemToggle })
        c->setWantsKeyboardFocus (false);

    // The handler is looked up at the click, so the owner can set it after construction or leave
    // it empty.
    dropZone.chooseButton.onClick = [this] {
        if (onChooseFile)
            onChooseFile();
    };
    loadCurrentScoreButton.onClick = [this] {
        if (onLoadHostScore)
            onLoadHostScore();
    };
    for (auto& b : bindings)
    {
        // Row and property are copied for the lambda, which outlives the loop variable.
        auto* row = b.row;
        const auto property = b.property;
        row->slider.onValueChange = [this, row, property] {
            // The write calls this panel's own tree listener at once, which refreshes the controls
            // without notification; with notification the slider would call back into this
            // handler. The null means that the change is not recorded for undo.
            state.setProperty (property, row->slider.getValue(), nullptr);
            row->repaint();
            if (row == &bulgeWidth)
                updateBulgeEnablement();
            // Each change of the randomness also draws a new seed from 0 to 99999, stored along
            // with it.
            if (row == &bulgeRandomness)
                state.setProperty (ids::bulgeSeed, juce::Random::getSystemRandom().nextInt (100000), nullptr);
        };
    }
    smoothStemToggle.onClick = [this] { state.setProperty (ids::smoothStemOnHead, smoothStemToggle.getToggleState(), nullptr); };
    scoreAndPartsToggle.onClick = [this] { state.setProperty (ids::scoreAndParts, scoreAndPartsToggle.getToggleState(), nullptr); };

    // The panel offers no control for these two: a window always rounds by radius.
    state.setProperty (ids::roundStrokes, false, nullptr);
    // Both writes come before the listener is added, so they do not call back into a panel still
    // being built; the refresh that follows picks up their values.
    state.setProperty (ids::specifyCornerRadius, true, nullptr);
    refreshFromState();
    state.addListener (this);
}

SettingsPanel::~SettingsPanel()
{
    // The tree's data is shared and can outlive the panel, so it must not keep a pointer to it.
    state.removeListener (this);
}

void SettingsPanel::refreshFromState()
{
    // Sent silently so that showing a value never writes it back. A stored value outside the
    // slider's range is shown at the nearest end while the tree keeps the original.
    for (auto& b : bindings)
        b.row->slider.setValue ((double) state.getProperty (b.property, b.whenAbsent), juce::dontSendNotification);
    smoothStemToggle.setToggleState ((bool) state.getProperty (ids::smoothStemOnHead, false), juce::dontSendNotification);
    scoreAndPartsToggle.setToggleState ((bool) state.getProperty (ids::scoreAndParts, false), juce::dontSendNotification);
    lineCorners.setEnabled ((bool) state.getProperty (ids::specifyCornerRadius, true));
    updateBulgeEnablement();
    for (auto& b : bindings)
        b.row->repaint();
}

void SettingsPanel::updateBulgeEnablement()
{
    // Length, shape and randomness mean nothing without a width, so an absent or zero width greys
    // them out. Their values stay in the tree and return when the width rises again.
    const bool on = state.hasProperty (ids::lineBulgePct) && (double) state.getProperty (ids::lineBulgePct) > 0.0;
    for (auto* row : { &bulgeLength, &bulgeShape, &bulgeRandomness })
    {
        row->setEnabled (on);
        row->repaint();
    }
}

void SettingsPanel::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // A listener also hears changes in child trees; those are ignored here.
    if (tree != state)
        return;
    // One rounding property refreshes all the controls, because some also decide whether others
    // are enabled.
    if (State::isRoundingSetting (property))
        refreshFromState();
    else if (property == ids::scoreAndParts)
        scoreAndPartsToggle.setToggleState ((bool) state.getProperty (ids::scoreAndParts, false), juce::dontSendNotification);
}

void SettingsPanel::setFileName (const juce::String& text)
{
    dropZone.fileName = text;
    dropZone.repaint();
    // A long name wraps over several lines and makes the drop zone, and so the panel, taller.
    relayout();
}

void SettingsPanel::setError (const juce::String& text)
{
    if (text == error)
        return;
    error = text;
    relayout();
}

void SettingsPanel::setDropHighlight (bool shouldHighlight)
{
    if (dropZone.highlighted == shouldHighlight)
        return;
    dropZone.highlighted = shouldHighlight;
    dropZone.repaint();
}

void SettingsPanel::setHostScoreVisible (bool shouldShow)
{
    if (hostScoreVisible == shouldShow)
        return;
    hostScoreVisible = shouldShow;
    loadCurrentScoreButton.setVisible (shouldShow);
    scoreAndPartsToggle.setVisible (shouldShow);
    relayout();
}

void SettingsPanel::setLoadHostScoreEnabled (bool shouldEnable)
{
    loadCurrentScoreButton.active = shouldEnable;
    loadCurrentScoreButton.repaint();
}

void SettingsPanel::setWidthAndLayout (int width)
{
    // The width has to be set first, because it decides how texts wrap and therefore the height
    // that relayout then measures. The height is kept at 1 or more for a panel that has none yet.
    if (width != getWidth())
        setSize (width, std::max (1, getHeight()));
    relayout();
}

void SettingsPanel::relayout()
{
    const int h = layout (false);
    // Setting an unchanged size would not call resized, so the children are placed directly. With
    // a new height, setSize leads to resized, which does the placing.
    if (h == getHeight())
        layout (true);
    else
        setSize (getWidth(), h);
}

void SettingsPanel::resized()
{
    layout (true);
}

// Returns the height needed and, when apply is set, also moves the children and rebuilds the text
// blocks. Both modes must advance y alike, or the measured height would not fit what is placed.
int SettingsPanel::layout (bool apply)
{
    // Leaves a margin of 16 on both sides: a panel 300 wide has 268 for its content.
    const int W = getWidth() - 32;
    int y = 16;
    if (apply)
        textBlocks.clear();

    const auto heading = [&] (const juce::String& title) {
        const int hh = std::max (18, (int) std::ceil (gfx::getFont (gfx::FontStyle::PanelText).getHeight()));
        if (apply)
            textBlocks.push_back ({ title.toUpperCase(), { 16, y, W, hh }, true, theme::kMuted });
        y += hh + 6;
    };
    // The gap counts from the top of the 44 pixel slider part, so it contains it: 44 puts the next
    // item directly below, 50 leaves 6 pixels free and 62 leaves 18. Any description height comes
    // on top.
    const auto row = [&] (SliderRow& r, int gap) {
        const int dh = r.description.isEmpty() ? 0 : theme::textHeight (r.description, theme::uiFont (12.5f), W);
        if (apply)
            r.setBounds (16, y, W, dh + 44);
        y += dh + gap;
        return dh;
    };
    const auto toggle = [&] (juce::ToggleButton& t, int after) {
        const int th = theme::LookAndFeel::toggleHeight (t.getButtonText(), W);
        if (apply)
            t.setBounds (16, y, W, th);
        y += th + after;
    };

    heading ("Score");
    if (hostScoreVisible)
    {
        if (apply)
            loadCurrentScoreButton.setBounds (16, y, W, 30);
        y += 38;
        toggle (scoreAndPartsToggle, 12);
    }
    // Without a name the zone ends 8 below its button. With one, 96 is the 84 above the name plus
    // 12 below it, and the text is measured 24 narrower to match the 12 pixel insets with which
    // the zone paints it.
    const int d = dropZone.fileName.isEmpty() ? 88 : theme::textHeight (dropZone.fileName, theme::uiFont (14), W - 24) + 96;
    if (apply)
        dropZone.setBounds (16, y, W, d);
    y += d;
    if (error.isNotEmpty())
    {
        y += 6;
        // Must be measured in the font that paint uses for red blocks, or the text could be cut
        // off.
        const int e = theme::textHeight (error, theme::uiFont (14), W);
        if (apply)
            textBlocks.push_back ({ error, { 16, y, W, e }, false, theme::kRed });
        y += e;
    }
    y += 18;

    heading ("Lines");
    row (lineCorners, 50);
    toggle (smoothStemToggle, 18);
    heading ("Beams");
    row (beamCorners, 50);
    row (innerCorners, 62);
    heading ("Other objects");
    row (rehearsalMarks, 62);
    heading ("Barline joins");
    row (barlineJoins, 62);
    heading ("Line bulges (thicken endings)");
    row (bulgeWidth, 44);
    row (bulgeLength, 44);
    row (bulgeShape, 44);
    // The last row's advance is not used. The height is worked out from its top instead: its
    // description, the 44 of the slider part and a bottom margin of 16, together the 60 below.
    const int lastY = y;
    const int dh = row (bulgeRandomness, 0);
    return lastY + dh + 60;
}

void SettingsPanel::paint (juce::Graphics& g)
{
    g.fillAll (theme::kBackground);
    // Draws the blocks from the last applied layout, so a changed text appears here after a
    // relayout.
    for (const auto& block : textBlocks)
    {
        // Headings are one line, shortened if too wide. Other blocks wrap, and their colour also
        // picks the font: red gets size 14, as measured in layout, anything else 12.5.
        if (block.heading)
        {
            g.setColour (block.colour);
            g.setFont (gfx::getFont (gfx::FontStyle::PanelText));
            g.drawText (block.text, block.bounds, juce::Justification::centredLeft, true);
        }
        else
            drawWrapped (g, block.text, block.colour == theme::kRed ? theme::uiFont (14) : theme::uiFont (12.5f), block.colour, block.bounds);
    }
}
} // namespace omv
