#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>
#include <string>

namespace omv
{
/** One page's size in PDF points. */
struct PageSize
{
    double width = 612.0;
    double height = 792.0;

    bool operator== (const PageSize&) const = default;
};

/** The narrow set of calls the page renderer makes into a PDF rasteriser.
    Only the renderer's worker thread calls it. Handles are opaque; a null
    handle is a failure. */
class PageBackend
{
public:
    using Document = void*;
    using Page = void*;

    /** Error codes of a failed load, as the renderer's table knows them. */
    enum Error : int
    {
        errFile = 2,
        errFormat = 3,
        errPassword = 4,
        errSecurity = 5,
        errPage = 6
    };

    virtual ~PageBackend() = default;

    /** Called once by the worker before anything else. */
    virtual void initialise() = 0;

    /** Opens the document over the bytes, which outlive it; on failure
        null, with the reason in `error`. */
    virtual Document loadDocument (const std::string& bytes, int& error) = 0;
    virtual void closeDocument (Document document) = 0;
    virtual int getPageCount (Document document) = 0;
    virtual bool getPageSize (Document document, int index, double& width, double& height) = 0;
    virtual Page loadPage (Document document, int index) = 0;
    virtual void closePage (Page page) = 0;

    /** Draws the page onto the white bitmap so that page point (x, y), top-left
        origin with y down, lands on pixel (0, 0) at `scale` pixels per point. */
    virtual bool renderPage (Page page, juce::Image::BitmapData& bitmap, double scale, double x, double y) = 0;
};

/** The backend on poppler; its own diagnostics are silenced. */
std::unique_ptr<PageBackend> makePopplerBackend();
} // namespace omv
