/*
 * Implements the page backend on top of poppler's C++ interface. Documents and pages leave as raw
 * handles that the caller owns and gives back through the close calls, pages before their
 * document. Coordinates come in as page points and are turned into pixels here, and the finished
 * picture is copied into the caller's bitmap.
 */
#include "tools/omv/ui/PageBackend.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <cmath>
#include <cstring>

namespace omv
{
namespace
{
void quiet (const std::string&, void*) {}

class PopplerBackend final : public PageBackend
{
public:
    void initialise() override
    {
        // The rasteriser writes its complaints about damaged files to stderr;
        // the renderer reports failures through its own texts instead.
        static const bool silenced = [] {
            // The error function is global to poppler, so a function-local static sets it once per
            // process, however many backends are initialised.
            poppler::set_debug_error_function (quiet, nullptr);
            return true;
        }();
        juce::ignoreUnused (silenced);
    }

    Document loadDocument (const std::string& bytes, int& error) override
    {
        // Poppler reads from this buffer without copying it, so the bytes must outlive the
        // returned document.
        std::unique_ptr<poppler::document> doc (poppler::document::load_from_raw_data (bytes.data(), (int) bytes.size()));
        if (doc == nullptr)
        {
            // Poppler returns null without a reason, so all such failures are reported as a bad
            // format.
            error = errFormat;
            return nullptr;
        }
        // A document that needs a password does load, but stays locked; the unique_ptr frees it on
        // the way out.
        if (doc->is_locked())
        {
            error = errPassword;
            return nullptr;
        }
        return doc.release();
    }

    void closeDocument (Document document) override { delete static_cast<poppler::document*> (document); }

    int getPageCount (Document document) override { return static_cast<poppler::document*> (document)->pages(); }

    bool getPageSize (Document document, int index, double& width, double& height) override
    {
        std::unique_ptr<poppler::page> page (static_cast<poppler::document*> (document)->create_page (index));
        if (page == nullptr)
            return false;
        // The crop box is given unrotated, so a page turned by a quarter has its sides swapped
        // below: 595 x 842 in landscape becomes 842 x 595, the shape in which it is drawn.
        const auto r = page->page_rect (poppler::crop_box);
        width = r.width();
        height = r.height();
        const auto o = page->orientation();
        if (o == poppler::page::landscape || o == poppler::page::seascape)
            std::swap (width, height);
        return width > 0 && height > 0;
    }

    Page loadPage (Document document, int index) override
    {
        return static_cast<poppler::document*> (document)->create_page (index);
    }

    void closePage (Page page) override { delete static_cast<poppler::page*> (page); }

    bool renderPage (Page page, juce::Image::BitmapData& bitmap, double scale, double x, double y) override
    {
        poppler::page_renderer renderer;
        renderer.set_render_hints (poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
        renderer.set_image_format (poppler::image::format_argb32);
        // A point is 1/72 inch, so scale 1 draws one pixel per point and scale 2 means 144 dpi.
        // The offset is scaled likewise and rounded to whole pixels: x = 10.3 at scale 2 is 20.6,
        // so 21.
        const double dpi = 72.0 * scale;
        const auto image = renderer.render_page (static_cast<poppler::page*> (page), dpi, dpi, (int) std::lround (x * scale),
                                                 (int) std::lround (y * scale), bitmap.width, bitmap.height);
        // The copy below assumes four bytes per pixel, so no other format may pass.
        if (! image.is_valid() || image.format() != poppler::image::format_argb32)
            return false;

        // poppler draws into its own buffer; both sides hold premultiplied
        // 32-bit native-endian ARGB, so rows copy as they are.
        const int rows = std::min (bitmap.height, image.height());
        const size_t rowBytes = (size_t) std::min (bitmap.width, image.width()) * 4;
        for (int row = 0; row < rows; ++row)
            std::memcpy (bitmap.getLinePointer (row), image.const_data() + (size_t) row * (size_t) image.bytes_per_row(), rowBytes);
        return true;
    }
};
} // namespace

std::unique_ptr<PageBackend> makePopplerBackend()
{
    return std::make_unique<PopplerBackend>();
}
} // namespace omv
