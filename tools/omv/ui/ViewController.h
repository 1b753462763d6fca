#pragma once

#include "lang/Limit.h"
#include "tools/omv/raster/PageBackend.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <vector>

namespace omv
{
/** The view both preview panes share: pages, current page, zoom, pan and
    the compare flag. Zoom is logical pixels per point; pan is the page point
    at a pane's top-left corner. */
class ViewController
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;
        virtual void viewChanged() = 0;
    };

    /** 96 pixels per inch. */
    static constexpr double zoom100 = 4.0 / 3.0;
    static constexpr double minZoom = 0.25;
    static constexpr lang::Limit<double> maxZoom { "maxZoom", 32.0 };

    void addListener (Listener* l) { listeners.add (l); }
    void removeListener (Listener* l) { listeners.remove (l); }

    void setPages (std::vector<PageSize> newPages);
    void setViewportSize (double width, double height);
    void setComparing (bool shouldCompare);
    /** Keeps the page point under `anchor` (pane pixels; default the
        viewport centre) in place. */
    void setZoom (double newZoom, std::optional<juce::Point<double>> anchor = std::nullopt);
    void panBy (double dx, double dy);
    void goToPage (int index);

    std::optional<PageSize> getPageSize() const;
    juce::String getPageLabel() const;
    juce::String getZoomLabel() const;

    static int zoomToSlider (double z);
    static double sliderToZoom (double v);

    const std::vector<PageSize>& getPages() const { return pages; }
    double getZoom() const { return zoom; }
    juce::Point<double> getPan() const { return pan; }
    int getPageIndex() const { return pageIndex; }
    bool isComparing() const { return comparing; }

private:
    void notify() { listeners.call ([] (Listener& l) { l.viewChanged(); }); }

    juce::ListenerList<Listener> listeners;
    std::vector<PageSize> pages;
    double zoom = 1.0;
    juce::Point<double> pan;
    int pageIndex = 0;
    double viewportWidth = 0.0;
    double viewportHeight = 0.0;
    bool comparing = false;
};
} // namespace omv
