/*
 * Edits one node in place: the text field writes the node's value while it is typed, without an
 * undo manager, and the two-button switch writes its type. The field takes whole numbers from 0 to
 * max or, on the fine scale, semitones from -2 to 2 that are converted to the stored pitch bend
 * value. Once a one-shot timer has run out, a global mouse listener watches for clicks outside the
 * panel: the press runs onPreSubmit and the release runs onSubmit.
 */
#include "tools/oxt/automation/NodePanel.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PitchBendMapping.h"
#include "ui/gfx/Conversions.h"
#include "ui/gfx/FontStyle.h"

namespace oxt
{
SwitchButton::SwitchButton (const juce::String& text, int t) : label (text), type (t) {}

void SwitchButton::mouseDown (const juce::MouseEvent&)
{
    if (onClick)
        onClick();
}

void SwitchButton::paint (juce::Graphics& g)
{
    const auto bounds = getLocalBounds().toFloat();
    g.setColour (juce::Colour (isDimmed() ? 0xff575756 : 0xff999999));
    g.fillRoundedRectangle (bounds, 3.0f);
    g.setColour (juce::Colour (0xff111111));
    g.drawRoundedRectangle (bounds, 3.0f, 1.0f);
    g.setColour (juce::Colours::white);
    gfx::setFont (g, gfx::FontStyle::Body);
    // The label sits in the bottom 20 px, or in the whole button if that is lower. In a 30 px
    // button it fills y 10 to 30.
    const auto textHeight = std::min (20.0f, bounds.getHeight());
    g.drawText (label, bounds.withTop (bounds.getBottom() - textHeight), juce::Justification::centred, false);
}

SwitchNodeType::SwitchNodeType()
{
    ramp.onClick = [this] { setVal (Node::Ramp); };
    jump.onClick = [this] { setVal (Node::Jump); };
    addAndMakeVisible (ramp);
    addAndMakeVisible (jump);
}

void SwitchNodeType::setVal (Node::Type type)
{
    value = type;
    if (type == Node::Ramp || type == Node::Jump)
    {
        ramp.setDimmed (type != Node::Ramp);
        jump.setDimmed (type != Node::Jump);
    }
    // Reports even when the type is unchanged, so loadInitialState also passes through here and
    // writes the node's own type back to it.
    if (onValueChanged)
        onValueChanged (type);
    repaint();
    ramp.repaint();
    jump.repaint();
}

void SwitchNodeType::resized()
{
    // The right half takes the spare pixel of an odd width: 85 px split into 42 and 43.
    const auto half = getWidth() / 2;
    ramp.setBounds (0, 0, half, getHeight());
    jump.setBounds (half, 0, getWidth() - half, getHeight());
}

namespace au::nodePanel
{
    namespace
    {
        // Text that may still grow into a number, such as "-" or "1." on the way to "1.5". The
        // node keeps its last value until the text can be read.
        bool stillTypingSemitones (const juce::String& text)
        {
            return text.isEmpty() || text == "+" || text == "-" || text.endsWithChar ('.');
        }

        float semitonesOf (const juce::String& text) { return juce::jlimit (-2.0f, 2.0f, gfx::stringToDouble (text)); }
    } // namespace

    NodePanel::NodePanel (Node nodeToEdit, int maximum, bool fine) : node (std::move (nodeToEdit)), max (maximum), fineScale (fine)
    {
        // resized reads fineScale, which the initialiser list has already set by now.
        setSize (panelWidth, panelHeight);
        addAndMakeVisible (editor);
        addAndMakeVisible (typeSwitch);

        if (fineScale)
            editor.configureSemitoneMode (-2.0f, 2.0f, 0.01f, [] (float s)
                                          { return midi::formatPitchBendTagLabel (midi::semitonesToPitchBendNpVal (juce::jlimit (-2.0f, 2.0f, s)), true); });
        else
            editor.configureIntegerMode (0, max);

        editor.onTextChange = [this] { onTxtValueTextChange(); };
        editor.onReturnKey = [this]
        {
            // The text is tidied before onSubmit runs, and nothing here touches the panel after
            // that callback.
            reformatText();
            if (onSubmit)
                onSubmit();
        };
        editor.onFocusLost = [this] { reformatText(); };
        // Escape has nothing to undo: every keystroke already reached the tree.
        editor.onEscapeKey = [] {};
        typeSwitch.onValueChanged = [this] (Node::Type type) { node.setType (type); };

        loadInitialState();
        setWantsKeyboardFocus (true);

        // The press that opened the panel must not count as a click outside it.
        timeOut.onTick = [this]
        {
            timeOut.stopTimer();
            juce::Desktop::getInstance().addGlobalMouseListener (this);
            watching = true;
        };
        timeOut.startTimer (500);
    }

    NodePanel::~NodePanel()
    {
        // The timer goes first: a panel closed within its first 500 ms must not be registered by a
        // late tick. Removing a listener that was never added does nothing.
        timeOut.stopTimer();
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
    }

    // Takes the same steps as the destructor, which may repeat them without effect.
    void NodePanel::stopWatching()
    {
        timeOut.stopTimer();
        juce::Desktop::getInstance().removeGlobalMouseListener (this);
        watching = false;
    }

    void NodePanel::loadInitialState()
    {
        const auto value = node.getValueTree().hasProperty (ids::val) ? node.getVal() : 0;
        // Set without a notification, so opening the panel does not write the value back to the
        // node. A node with no value property shows as 0.
        editor.setText (fineScale ? midi::formatPitchBendTagLabel (value, true) : juce::String (value), false);
        // The first key typed then replaces the whole value.
        editor.selectAll();
        typeSwitch.setVal (node.getType());
    }

    int NodePanel::getTxtValue() const
    {
        if (fineScale)
            return midi::semitonesToPitchBendNpVal (semitonesOf (editor.getText()));
        // With max 127, a text of "200" counts as 127.
        return juce::jlimit (0, max, gfx::stringToInt (editor.getText()));
    }

    void NodePanel::reformatText()
    {
        // Whole numbers need no such pass, because onTxtValueTextChange clamps them during typing.
        // The silent setText leaves the node alone.
        if (fineScale)
            editor.setText (midi::formatPitchBendTagLabel (getTxtValue(), true), false);
    }

    void NodePanel::onTxtValueTextChange()
    {
        const auto text = editor.getText();
        if (fineScale)
        {
            if (! stillTypingSemitones (text))
                node.getValueTree().setProperty (ids::val, midi::semitonesToPitchBendNpVal (semitonesOf (text)), nullptr);
            return;
        }
        // An emptied field leaves the node at its last value, so the user can clear the text and
        // type a new number.
        if (text.isEmpty())
            return;
        const auto value = juce::jlimit (0, max, gfx::stringToInt (text));
        // Shows the clamped number; the notification it sends finds the same
        // text and changes nothing more.
        if (text != juce::String (value))
            editor.setText (juce::String (value), true);
        node.getValueTree().setProperty (ids::val, value, nullptr);
    }

    bool NodePanel::isInsidePanel (const juce::MouseEvent& e) const
    {
        // Compared in screen coordinates because a global listener's events are relative to
        // whichever component was hit.
        return getScreenBounds().contains (e.getScreenPosition());
    }

    void NodePanel::mouseDown (const juce::MouseEvent& e)
    {
        if (! watching || isInsidePanel (e))
            return;
        // Settles a half-typed semitone text before onPreSubmit runs.
        reformatText();
        if (onPreSubmit)
            onPreSubmit();
    }

    void NodePanel::mouseUp (const juce::MouseEvent& e)
    {
        // A stopWatching call between press and release clears the flag, and onSubmit is then not
        // run for that click.
        if (! watching || isInsidePanel (e))
            return;
        if (onSubmit)
            onSubmit();
    }

    void NodePanel::paint (juce::Graphics& g)
    {
        const auto bounds = getLocalBounds().toFloat();
        g.setColour (juce::Colour (0xff666666));
        g.fillRoundedRectangle (bounds, 2.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (bounds, 2.0f, 1.0f);
        g.setColour (juce::Colours::white);
        gfx::setFont (g, gfx::FontStyle::Caption);
        g.drawText ("Edit node", juce::Rectangle<float> (4.0f, 4.0f, std::max (0.0f, bounds.getWidth() - 8.0f), 20.0f), juce::Justification::centredLeft, true);
    }

    void NodePanel::resized()
    {
        // The fine scale gets a wider field, for a sign and decimals. The field ends at y 55 and
        // the switch starts at 65, ending 5 px short of the panel's right and bottom edges.
        editor.setBounds (10, 30, fineScale ? 48 : 30, 25);
        typeSwitch.setBounds (10, 65, 85, 30);
    }
} // namespace au::nodePanel
} // namespace oxt
