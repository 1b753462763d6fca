/*
 * Paints the play/stop button at the play-from mark and, when asked, an outline of where the mark
 * would go. Two properties bound to the transport's value tree refresh the cached playing flag and
 * mark position and repaint the ruler, so paint draws the button from cached values. The preview
 * is separate state, set from outside through showPreview and hidePreview.
 */
#include "tools/oxt/window/PlayFromBtnElem.h"

#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/Transport.h"
#include "tools/oxt/window/Ruler.h"
#include "ui/gfx/Shapes.h"

namespace oxt::ruler
{
namespace
{
    juce::Path playTriangle (float x)
    {
        juce::Path p;
        p.addTriangle (x + 6.0f, 26.0f, x + 14.0f, 30.0f, x + 6.0f, 34.0f);
        return p;
    }
} // namespace

PlayFromBtnElem::PlayFromBtnElem (Ruler& r, Transport& t)
    : LaneElem (r), ruler (r), transport (t),
      playStatus (t.getValueTree(), transportIds::playStatus, {}, [this] (const juce::var&) {
          playing = transport.isPlaying();
          ruler.repaint();
      }),
      playFromPoser (t.getValueTree(), ids::playFromPoser, {}, [this] (const juce::var&) {
          playFrom = transport.getPlayFromPoser();
          ruler.repaint();
      })
{
    // The callbacks serve later changes; the starting values are read here.
    playFrom = transport.getPlayFromPoser();
    playing = transport.isPlaying();
}

juce::Rectangle<float> PlayFromBtnElem::viewBounds() const
{
    return { lane.poserToViewX (playFrom), 21.0f, 18.0f, 18.0f };
}

void PlayFromBtnElem::paint (juce::Graphics& g)
{
    const auto b = viewBounds();
    const auto x = b.getX();
    g.setColour (juce::Colour (0x33000000));
    gfx::fillRoundedRect (g, { x + 2.0f, 23.0f, 18.0f, 18.0f }, 8.0f, false, true, false, true);
    g.setColour (juce::Colour (0xff006633));
    gfx::fillRoundedRect (g, b, 8.0f, false, true, false, true);
    g.setColour (juce::Colour (0xff333333));
    gfx::drawRoundedRect (g, b, 8.0f, 1.0f, false, true, false, true);
    g.setColour (juce::Colour (playing ? 0xffe30613 : 0xff95c11f));
    g.fillEllipse (x + 2.0f, 23.0f, 14.0f, 14.0f);
    g.setColour (juce::Colours::white);
    // The stop square is centred on the circle: both have their middle at (x + 9, 30).
    if (playing)
        g.fillRect (juce::Rectangle<float> (x + 6.0f, 27.0f, 6.0f, 6.0f));
    else
        g.fillPath (playTriangle (x));

    // No outline is drawn when the preview falls on the mark itself, where it would only cover the
    // button.
    if (previewShown && ! (preview == transport.getPlayFromPoser()))
    {
        const auto px = lane.poserToViewX (preview);
        const juce::Colour colour (0xff95c11f);
        g.setColour (colour);
        gfx::drawRoundedRect (g, { px, 21.0f, 18.0f, 18.0f }, 8.0f, 1.0f, false, true, false, true);
        g.strokePath (playTriangle (px), juce::PathStrokeType (1.0f));
    }
}

void PlayFromBtnElem::showPreview (const Poser& poser)
{
    preview = poser;
    previewShown = true;
    ruler.repaint();
}

void PlayFromBtnElem::hidePreview()
{
    // The ruler's tool calls this on many mouse moves, so the early return saves a repaint when
    // nothing is shown.
    if (! previewShown)
        return;
    previewShown = false;
    ruler.repaint();
}

} // namespace oxt::ruler
