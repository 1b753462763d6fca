/*
 * Shows the transport's play state, position and time in the toolbar and sends play and stop
 * requests. The play button and the position and time displays each keep a copy of what they draw:
 * a change in the transport's tree refreshes the copy and asks for a repaint, and paint reads only
 * the copy. A press therefore changes nothing on screen by itself. The displays hold on to the
 * transport they are given, so it must outlive the bar.
 */
#include "tools/oxt/window/TransportBar.h"

#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/window/ToolbarPictures.h"
#include "ui/gfx/FontStyle.h"
#include "ui/gfx/Shapes.h"

namespace oxt
{
namespace
{
    const juce::Colour displayBackground { 0xff141f3d };
    const juce::Colour displayUpperHalf { 0xff1b304c };

    // Integer division gives an odd row to the lower half: at height 27 the upper half is 13
    // pixels and the lower 14.
    void fillDisplayBackground (juce::Graphics& g, juce::Component& display)
    {
        g.fillAll (displayBackground);
        g.setColour (displayUpperHalf);
        g.fillRect (0, 0, display.getWidth(), display.getHeight() / 2);
    }
} // namespace

PlayButton::PlayButton (Transport& t, IOxtTransport& to)
    : transport (t), tool (to), playStatus (t.getValueTree(), transportIds::playStatus, {}, [this] (const juce::var&) {
          state = transport.isPlaying() ? 1 : 0;
          repaint();
      })
{
    // Playback may already be running when the button is built, so the first look is read from the
    // transport directly.
    state = transport.isPlaying() ? 1 : 0;
}

void PlayButton::mouseDown (const juce::MouseEvent&)
{
    // The choice rests on the transport's status at the moment of the press. Until that status
    // changes, further presses send the same action again.
    tool.sendWsTransport (transport.isPlaying() ? actions::Transport::Stop : actions::Transport::Play);
}

void PlayButton::paint (juce::Graphics& g)
{
    const auto w = static_cast<float> (getWidth());
    const auto h = static_cast<float> (getHeight());
    g.setColour (juce::Colour (state == 1 ? 0xff009640 : 0xff7ec4e0));
    gfx::fillRoundedRect (g, getLocalBounds().toFloat(), 6.0f, true, false, true, false);
    g.setColour (juce::Colour (0x80ffffff));
    g.fillRect (juce::Rectangle<float> (6.0f, 2.0f, w - 8.0f, 1.0f));
    // The triangle is 13 by 15 pixels and keeps 10 pixels free on its right. At the preferred
    // width of 40 it spans x 17 to 30, and 18 to 31 while playing.
    auto x = w - 23.0f;
    auto y = (h - 15.0f) / 2.0f;
    if (state == 1)
    {
        x += 1.0f;
        y += 1.0f;
    }
    juce::Path triangle;
    triangle.addTriangle (x, y, x + 13.0f, y + 7.5f, x, y + 15.0f);
    g.setColour (juce::Colour (0xff000000));
    g.fillPath (triangle);
}

//==============================================================================
PoserDisplay::PoserDisplay (Transport& t)
    : transport (t), listened (t.getValueTree())
{
    // JUCE ties a listener to the ValueTree object it was added to, so the handle is a member; a
    // temporary would take the registration with it.
    listened.addListener (this);
    displayPoser = transport.getPlayLineDisplayPoser();
}

PoserDisplay::~PoserDisplay() { listened.removeListener (this); }

void PoserDisplay::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    // Changes in child nodes arrive here as well, hence the comparison with the listened tree
    // itself.
    if (tree != listened || (property != transportIds::playLinePoser && property != transportIds::playLineMeter))
        return;
    displayPoser = transport.getPlayLineDisplayPoser();
    repaint();
}

void PoserDisplay::paint (juce::Graphics& g)
{
    fillDisplayBackground (g, *this);
    const auto labelColour = juce::Colour (0xfff39200).withAlpha (0.7f);
    const juce::Colour digits (0xfff9b233);
    const juce::Rectangle<int> barBox (5, 0, 34, preferredHeight - 5);

    gfx::setFont (g, gfx::FontStyle::DisplayUnits);
    g.setColour (labelColour);
    g.drawText ("BEAT", juce::Rectangle<int> (44, 16, 26, 9), juce::Justification::centred, true);
    g.drawText ("TICKS", juce::Rectangle<int> (73, 16, 31, 9), juce::Justification::centred, true);

    // A faint 007 behind a bright 7: the display's unlit leading places.
    gfx::setFont (g, gfx::FontStyle::DisplayDigits);
    g.setColour (juce::Colour (0xff33607f).withAlpha (0.4f));
    // Both texts are right-aligned in the same box, so the bright digits land on the faint ones:
    // bar 12 is drawn as 012 with 12 on top. From bar 100 on there is no padding left to show.
    g.drawText (juce::String (displayPoser.barId).paddedLeft ('0', 3), barBox, juce::Justification::centredRight, true);
    g.setColour (digits);
    g.drawText (juce::String (displayPoser.barId), barBox, juce::Justification::centredRight, true);

    gfx::setFont (g, gfx::FontStyle::Body);
    g.drawText (juce::String (displayPoser.beat), juce::Rectangle<int> (44, 1, 26, 16), juce::Justification::centred, true);
    g.setColour (digits.withAlpha (0.6f));
    g.drawText (juce::String (displayPoser.tick), juce::Rectangle<int> (73, 1, 31, 16), juce::Justification::centred, true);
}

//==============================================================================
TimeDisplay::TimeDisplay (Transport& t)
    : timeMillis (t.getValueTree(), ids::timeMillis, -1, [this] (int ms) {
          // timeMillis is declared before text and so is constructed first, which lets the
          // initialiser of text below read the starting time. Swapping the two members would break
          // that.
          text = formatTime (ms);
          repaint();
      }),
      text (formatTime (timeMillis))
{
    clockIcon = toolbarPictures::loadDrawable ("time_display_clock.svg");
    // Without the picture the display still works; the text keeps its place and the icon's space
    // stays empty.
    if (clockIcon != nullptr)
    {
        addAndMakeVisible (*clockIcon);
        clockIcon->setBounds (11, 5, 8, 8);
    }
}

juce::String TimeDisplay::formatTime (int milliseconds)
{
    if (milliseconds < 0)
        return "-";
    // Parts are cut off, not rounded: 125439 ms gives 2 minutes, 125 % 60 = 5 seconds and 439 / 10
    // = 43 hundredths, so "02:05:43". Minutes do not roll over into hours; one hour reads
    // "60:00:00".
    const auto minutes = milliseconds / 60000;
    const auto seconds = (milliseconds / 1000) % 60;
    const auto hundredths = (milliseconds % 1000) / 10;
    const auto two = [] (int value)
    { return juce::String (value).paddedLeft ('0', 2); };
    return two (minutes) + ":" + two (seconds) + ":" + two (hundredths);
}

void TimeDisplay::paint (juce::Graphics& g)
{
    fillDisplayBackground (g, *this);
    gfx::setFont (g, gfx::FontStyle::Caption);
    g.setColour (juce::Colour (0xff63daea));
    // The text starts at x 20, just past the icon, which ends at 19. The lower limits of 0 keep
    // the rectangle valid while the display is still smaller than these margins.
    g.drawText (text, juce::Rectangle<int> (20, 0, juce::jmax (0, getWidth() - 20), juce::jmax (0, getHeight() - 2)), juce::Justification::centred, true);
}

//==============================================================================
TransportBar::TransportBar (Transport& transport, OxtRoles<IOxtScore, IOxtTransport> tool)
    : timeDisplay (transport),
      poserDisplay (transport),
      playButton (transport, tool.get<IOxtTransport>()),
      tempoDisplay (std::make_unique<TempoDisplay> (transport, tool.get<IOxtScore>().getScore()))
{
    addAndMakeVisible (poserDisplay);
    addAndMakeVisible (playButton);
    addAndMakeVisible (timeDisplay);
    addAndMakeVisible (*tempoDisplay);
}

void TransportBar::resized()
{
    // Two pixels stay free above and below, so a bar 32 high gives its children 28, the preferred
    // height of the position display.
    const auto h = getHeight() - 4;
    playButton.setBounds (0, 2, PlayButton::preferredWidth, h);
    // The x positions are the running sum of the preferred widths plus gaps of 2: 40 + 2 = 42, 42
    // + 110 + 2 = 154, 154 + 110 + 2 = 266. They are written out as numbers, so a changed width
    // needs the later positions changed too.
    poserDisplay.setBounds (42, 2, PoserDisplay::preferredWidth, h);
    timeDisplay.setBounds (154, 2, TimeDisplay::preferredWidth, h);
    tempoDisplay->setBounds (266, 2, TempoDisplay::preferredWidth, h);
}
} // namespace oxt
