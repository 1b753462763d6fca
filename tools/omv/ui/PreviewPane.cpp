/*
 * Turns the shared view state into render requests and paints what comes back. Changes to the
 * document, view or size trigger an async update, which merges a burst of them into one request
 * made from the latest state. A finished picture is kept together with its request, and painting
 * compares that request with the present view to place the picture, so panning and zooming look
 * right before the new render arrives.
 */
#include "tools/omv/ui/PreviewPane.h"

#include "tools/omv/ui/Theme.h"
#include "ui/gfx/FontStyle.h"

namespace omv
{
PreviewPane::PreviewPane (ViewController& c, PdfiumRenderer& r, int s) : controller (c), renderer (r), slot (s)
{
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    setOpaque (true);
    controller.addListener (this);
}

PreviewPane::~PreviewPane()
{
    controller.removeListener (this);
}

void PreviewPane::setDocument (PdfiumRenderer::Bytes pdf, bool keepPicture)
{
    // Compares the shared pointer, not the bytes: the same buffer again changes nothing, whatever
    // keepPicture says.
    if (pdf == source)
        return;
    source = std::move (pdf);
    if (! keepPicture || source == nullptr)
        rendered = {};
    // The request is made later from the message loop, so a view change that follows directly is
    // covered by the same one.
    triggerAsyncUpdate();
    repaint();
}

void PreviewPane::setLabel (const juce::String& text, bool highlighted)
{
    label = text;
    labelHighlighted = highlighted;
    repaint();
}

void PreviewPane::setEmptyText (const juce::String& text)
{
    emptyText = text;
    repaint();
}

void PreviewPane::setMirrorSource (PreviewPane* other)
{
    // Not owned: the other pane must stay alive until this is set to something else. On leaving
    // the mirror the pane needs a picture of its own again, hence the update.
    mirror = other;
    if (mirror == nullptr)
        triggerAsyncUpdate();
    repaint();
}

void PreviewPane::viewChanged()
{
    triggerAsyncUpdate();
    repaint();
}

void PreviewPane::resized()
{
    triggerAsyncUpdate();
}

void PreviewPane::handleAsyncUpdate()
{
    const auto size = controller.getPageSize();
    if (mirror != nullptr || source == nullptr || ! size || getWidth() <= 0 || getHeight() <= 0)
        return;
    const double z = controller.getZoom();
    const auto pan = controller.getPan();
    // The page's top left corner in pane coordinates; pan is in page points. With zoom 2 and pan.x
    // = -50, ox is 100. A page 600 points wide in a pane 800 wide then starts at left = 100 and
    // shows min (800, 1300) - 100 = 700.
    const double ox = -pan.x * z, oy = -pan.y * z;
    const double w = size->width * z, h = size->height * z;
    const double left = std::max (0.0, ox), top = std::max (0.0, oy);
    const double visibleWidth = std::min ((double) getWidth(), ox + w) - left;
    const double visibleHeight = std::min ((double) getHeight(), oy + h) - top;
    if (visibleWidth <= 0 || visibleHeight <= 0)
        return;
    // Pictures are made in physical pixels. In that example a display factor of 2 gives scale 4
    // and width 1400, and rq.x = -50 + 100 / 2 = 0, the page's left edge. Rounding the size up
    // keeps a fractional last row or column covered.
    const double s = juce::Component::getApproximateScaleFactorForComponent (this);

    PdfiumRenderer::RenderRequest rq;
    rq.pdf = source;
    rq.pageIndex = controller.getPageIndex();
    rq.scale = z * s;
    rq.x = pan.x + left / z;
    rq.y = pan.y + top / z;
    rq.width = (int) std::ceil (visibleWidth * s);
    rq.height = (int) std::ceil (visibleHeight * s);
    // The pane may be deleted while the render is under way; the safe pointer is then null and the
    // picture is dropped.
    renderer.render (slot, rq, [safe = juce::Component::SafePointer<PreviewPane> (this)] (juce::Image image, PdfiumRenderer::RenderRequest request) {
        if (auto* pane = safe.getComponent())
            pane->renderDone (image, request);
    });
}

void PreviewPane::renderDone (const juce::Image& image, const PdfiumRenderer::RenderRequest& request)
{
    // Just the document is compared here. A picture at an older zoom or pan is still accepted, as
    // paint can stretch it into place, and paint checks the page index itself.
    if (request.pdf != source)
        return;
    rendered = { image, request };
    repaint();
    // Runs after the picture is stored, so a handler can read it through getRendered.
    if (onRendered)
        onRendered();
}

void PreviewPane::paint (juce::Graphics& g)
{
    // The pane is declared opaque, so it must cover its whole area itself.
    g.fillAll (theme::kPane);
    const auto size = controller.getPageSize();
    const bool drawsPage = size && (source != nullptr || (mirror != nullptr && mirror->source != nullptr));
    if (drawsPage)
    {
        const double z = controller.getZoom();
        const auto pan = controller.getPan();
        const juce::Rectangle<float> page ((float) (-pan.x * z), (float) (-pan.y * z), (float) (size->width * z), (float) (size->height * z));
        g.setColour (juce::Colours::white);
        g.fillRect (page);

        const auto& shown = mirror != nullptr ? mirror->rendered : rendered;
        if (shown.image.isValid() && shown.request.pageIndex == controller.getPageIndex() && shown.request.scale > 0)
        {
            const auto& rq = shown.request;
            // Maps the picture's pixels to the present view. Drawn at scale 4 and shown at zoom 2
            // it shrinks by 0.5; after zooming to 3 it is stretched with 0.75 until the sharper
            // one arrives. The translation moves its corner by the difference between its origin
            // and the present pan.
            const auto transform = juce::AffineTransform::scale ((float) (z / rq.scale))
                                       .translated ((float) ((rq.x - pan.x) * z), (float) ((rq.y - pan.y) * z));
            // The clip trims what reaches past the page through rounding; restoring the state
            // afterwards keeps it from cutting the label.
            juce::Graphics::ScopedSaveState save (g);
            g.reduceClipRegion (page.toNearestInt());
            g.drawImageTransformed (shown.image, transform, false);
        }
    }
    else if (emptyText.isNotEmpty())
    {
        g.setColour (theme::kMuted);
        g.setFont (theme::uiFont (15));
        g.drawText (emptyText, getLocalBounds(), juce::Justification::centred, true);
    }

    if (label.isNotEmpty())
    {
        const auto font = gfx::getFont (gfx::FontStyle::PanelText);
        const juce::Rectangle<float> chip (8.0f, 8.0f, (float) (juce::roundToInt (font.getStringWidthFloat (label)) + 16), 22.0f);
        g.setColour (theme::kBackground.withAlpha (0.8f));
        g.fillRoundedRectangle (chip, 4.0f);
        g.setColour (labelHighlighted ? theme::kAmber : theme::kBorder);
        g.drawRoundedRectangle (chip, 4.0f, 1.0f);
        g.setColour (labelHighlighted ? theme::kAmber : theme::kText);
        g.setFont (font);
        g.drawText (label, chip, juce::Justification::centred, false);
    }
}

void PreviewPane::mouseDown (const juce::MouseEvent& e)
{
    lastMouse = e.position;
    // The pane leaves keyboard focus to its parent, so that keys go on working there after a
    // click.
    if (auto* parent = getParentComponent())
        if (parent->getWantsKeyboardFocus())
            parent->grabKeyboardFocus();
}

void PreviewPane::mouseDrag (const juce::MouseEvent& e)
{
    // The distance since the last event, not since the press, because panBy adds to the present
    // pan.
    const auto d = e.position - lastMouse;
    controller.panBy (d.x, d.y);
    lastMouse = e.position;
}

void PreviewPane::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    float d = wheel.deltaY;
    if (d == 0.0f)
        return;
    if (wheel.isReversed)
        d = -d;
    // The exponential makes opposite wheel steps cancel out: 0.5 multiplies the zoom by about 1.38
    // and -0.5 by about 0.73, whose product is 1. The mouse position is passed as the zoom's
    // anchor.
    controller.setZoom (controller.getZoom() * std::exp (0.64 * d), e.position.toDouble());
}

void PreviewPane::mouseMagnify (const juce::MouseEvent& e, float scaleFactor)
{
    controller.setZoom (controller.getZoom() * scaleFactor, e.position.toDouble());
}
} // namespace omv
