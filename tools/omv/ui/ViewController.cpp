/*
 * Holds the page, zoom and pan that the panes share and tells the listeners when they change. Pane
 * and page are related by pixel = (point - pan) * zoom, which zooming, panning and page changes
 * keep to. The slider conversions map zoom logarithmically.
 */
#include "tools/omv/ui/ViewController.h"

namespace omv
{
void ViewController::setPages (std::vector<PageSize> newPages)
{
    pages = std::move (newPages);
    pageIndex = 0;
    notify();
}

void ViewController::setViewportSize (double width, double height)
{
    if (width == viewportWidth && height == viewportHeight)
        return;
    viewportWidth = width;
    viewportHeight = height;
    notify();
}

void ViewController::setComparing (bool shouldCompare)
{
    if (comparing == shouldCompare)
        return;
    comparing = shouldCompare;
    notify();
}

void ViewController::setZoom (double newZoom, std::optional<juce::Point<double>> anchor)
{
    const auto a = anchor.value_or (juce::Point<double> (viewportWidth / 2.0, viewportHeight / 2.0));
    const double z = juce::jlimit (minZoom, maxZoom.value, newZoom);
    // The point under the anchor is a / zoom + pan, and the new pan puts it back there: anchor
    // 100, pan 0 and zoom 1 to 2 give pan 50. The old zoom must still be set here.
    pan = a / zoom + pan - a / z;
    zoom = z;
    notify();
}

void ViewController::panBy (double dx, double dy)
{
    pan -= juce::Point<double> (dx, dy) / zoom;
    notify();
}

void ViewController::goToPage (int index)
{
    if (pages.empty())
        return;
    index = juce::jlimit (0, (int) pages.size() - 1, index);
    if (index == pageIndex)
        return;
    pageIndex = index;
    // Leaves 16 pixels above the page whatever the zoom; the horizontal pan stays.
    pan.y = -16.0 / zoom;
    notify();
}

std::optional<PageSize> ViewController::getPageSize() const
{
    if (pageIndex < 0 || pageIndex >= (int) pages.size())
        return std::nullopt;
    return pages[(size_t) pageIndex];
}

juce::String ViewController::getPageLabel() const
{
    if (pages.empty())
        return "- / -";
    return juce::String (pageIndex + 1) + " / " + juce::String ((int) pages.size());
}

juce::String ViewController::getZoomLabel() const
{
    return juce::String (juce::roundToInt (zoom / zoom100 * 100.0)) + "%";
}

int ViewController::zoomToSlider (double z)
{
    // Zoom 0.25 gives 0 and 32 gives 1000, seven doublings apart; sliderToZoom is the inverse.
    return juce::roundToInt (std::log (4.0 * z) / std::log (128.0) * 1000.0);
}

double ViewController::sliderToZoom (double v)
{
    return std::pow (2.0, v / 1000.0 * 7.0) * 0.25;
}
} // namespace omv
