/*
 * Turns a drag around a circle into a choice of key or interval, and draws that choice. mouseDrag
 * writes the option to the state; the tree listener then copies mode, key type and index into the
 * knob and turns the needle, so a change made elsewhere takes the same path. The plate lies over
 * the whole knob, asks it for the labels it paints and hands its mouse events back to it. The
 * plate's paint and optionAngle both put option 0 at the top and count clockwise, and must agree.
 */
#include "tools/mvel/window/MvKnob.h"

#include "ui/gfx/FontStyle.h"

namespace mvel
{
namespace
{
    // The knob's needle: black, pointed at the top, with a round base and a
    // white slot whose left half is grey.
    const char* const handleSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 22.7 99.1" width="22.7" height="99.1">
<path d="M11.35 0 L19 76 A11.3 11.3 0 1 1 3.7 76 Z" fill="#000000"/>
<rect x="9.85" y="30.2" width="3" height="52.9" fill="#FFFFFF"/>
<rect x="9.85" y="30.2" width="1.5" height="52.9" fill="#B3B3B3"/>
</svg>)";

    // Clockwise from straight up, in radians. With fifteen options a step is 24 degrees, so option
    // 5 gives 120; the remainder wraps option 15 back to 0.
    float optionAngle (int index)
    {
        return (float) (index % MvKnobOptions::numOptions) * juce::MathConstants<float>::twoPi / (float) MvKnobOptions::numOptions;
    }
} // namespace

MvKnobPlate::MvKnobPlate (IMvKnob& k, MvState s) : knob (k), state (s), tree (s.getTree())
{
    tree.addListener (this);
}

MvKnobPlate::~MvKnobPlate()
{
    tree.removeListener (this);
}

void MvKnobPlate::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed != tree)
        return;
    if (property == mv::IDs::selectedKey || property == mv::IDs::sourceKey || property == mv::IDs::knobKeyType)
        repaint();
}

void MvKnobPlate::paint (juce::Graphics& g)
{
    g.setColour (juce::Colours::black);
    const int count = knob.getNumOptions();
    if (count == 0)
        return;
    const float r = ((float) getWidth() - 25.0f) / 2.0f;
    const auto c = getLocalBounds().toFloat().getCentre();
    g.setFont (gfx::getFont (gfx::FontStyle::Caption));
    for (int i = 0; i < count; ++i)
    {
        // Angle 0 points right and y grows downwards, so taking off 90 puts option 0 at the top
        // and runs clockwise: option 5 of 15 lies at 120 - 90 = 30 degrees, right of and below the
        // centre, where the needle points too.
        const float angle = juce::degreesToRadians ((float) i * 360.0f / (float) count - 90.0f);
        const auto p = c + juce::Point<float> (r * std::cos (angle), r * std::sin (angle));
        if (knob.optionIsSourceKey (i))
        {
            g.setColour (juce::Colour (mv::kByKeyColour));
            g.fillEllipse (p.x - 10.0f, p.y - 10.0f, 20.0f, 20.0f);
        }
        g.setColour (juce::Colours::black);
        g.drawText (knob.getOptionLabel (i), juce::Rectangle<int> ((int) (p.x - 20.0f), (int) (p.y - 10.0f), 40, 20), juce::Justification::centred, false);
    }
}

MvKnob::MvKnob (IMorvel& t, MvState s) : tool (t), state (s), tree (s.getTree()), plate (*this, s)
{
    handle = juce::Drawable::createFromSVG (*juce::parseXML (handleSvg));
    if (handle != nullptr)
        addAndMakeVisible (*handle);
    addAndMakeVisible (plate);
    // The plate covers the knob and takes the mouse, so its drags have to be passed on to
    // mouseDrag.
    plate.addMouseListener (this, false);
    setSelectedOptionLocally();
    repaint();
    tree.addListener (this);
}

MvKnob::~MvKnob()
{
    tree.removeListener (this);
}

juce::String MvKnob::getOptionLabel (int index) const
{
    return MvKnobOptions::labelOf (index, mode, keyType);
}

bool MvKnob::optionIsSourceKey (int index) const
{
    return MvKnobOptions::isSourceKey (state, index);
}

void MvKnob::setSelectedOptionLocally()
{
    mode = state.getTransposingMode();
    keyType = state.getKnobKeyType();
    // When the state yields no option, the index stays as it was and the needle keeps its place.
    if (const auto index = MvKnobOptions::selectedIn (state))
        selectedIndex = *index;
    placeHandle();
}

void MvKnob::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    if (changed != tree)
        return;
    if (property == mv::IDs::selectedKey || property == mv::IDs::selectedInterval || property == mv::IDs::knobKeyType
        || property == mv::IDs::transposingMode)
    {
        setSelectedOptionLocally();
        repaint();
        // The labels depend on the mode, which the plate does not listen for itself.
        plate.repaint();
    }
}

void MvKnob::paint (juce::Graphics& g)
{
    const auto c = getLocalBounds().toFloat().getCentre();
    g.setColour (mode == MvState::TransposingMode::Interval ? juce::Colour (mv::kIntervalBtnColor) : juce::Colour (0xff666666));
    g.drawEllipse (juce::Rectangle<float> (46.0f, 46.0f).withCentre (c), 4.0f);
    g.setColour (juce::Colours::black);
    g.drawEllipse (juce::Rectangle<float> (50.0f, 50.0f).withCentre (c), 2.0f);
}

void MvKnob::resized()
{
    plate.setBounds (getLocalBounds());
    placeHandle();
}

void MvKnob::placeHandle()
{
    if (handle == nullptr)
        return;
    const auto size = handle->getDrawableBounds();
    const auto c = getLocalBounds().toFloat().getCentre();
    // Moved to the centre first, then turned about that same point; the other order would swing
    // the needle off the middle.
    handle->setTransform (juce::AffineTransform::translation (c.x - size.getWidth() / 2.0f, c.y - size.getHeight() / 2.0f)
                              .rotated (optionAngle (selectedIndex), c.x, c.y));
}

void MvKnob::mouseDrag (const juce::MouseEvent& event)
{
    const auto at = event.getEventRelativeTo (this).getPosition();
    const auto bounds = getLocalBounds();
    const auto option = MvKnobOptions::optionForOffset (at.x - (bounds.getX() + bounds.getWidth() / 2),
                                                        at.y - (bounds.getY() + bounds.getHeight() / 2));
    if (! option)
        return;
    // The state is written at each drag event that finds an option; onDrag then decides whether
    // this one also leads to autoPlay's apply.
    MvKnobOptions::select (state, *option);
    if (drags.onDrag (*option))
    {
        repaint();
        if (state.getFlag (mv::IDs::autoPlay))
            tool.apply (true);
    }
}
} // namespace mvel
