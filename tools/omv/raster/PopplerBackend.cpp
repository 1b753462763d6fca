#include "tools/omv/raster/PopplerModuleApi.h"

#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-image.h>
#include <poppler-page-renderer.h>
#include <poppler-page.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace omv
{
namespace
{
void quiet (const std::string&, void*) {}

class PopplerBackend final : public poppler_module::Backend
{
public:
    void initialise() override
    {
        // The rasteriser writes its complaints about damaged files to stderr;
        // the renderer reports failures through its own texts instead.
        static const bool silenced = [] {
            poppler::set_debug_error_function (quiet, nullptr);
            return true;
        }();
        (void) silenced;
    }

    void* loadDocument (const std::string& bytes, int& error) override
    {
        std::unique_ptr<poppler::document> doc (poppler::document::load_from_raw_data (bytes.data(), (int) bytes.size()));
        if (doc == nullptr)
        {
            error = poppler_module::errFormat;
            return nullptr;
        }
        if (doc->is_locked())
        {
            error = poppler_module::errPassword;
            return nullptr;
        }
        return doc.release();
    }

    void closeDocument (void* document) override { delete static_cast<poppler::document*> (document); }

    int getPageCount (void* document) override { return static_cast<poppler::document*> (document)->pages(); }

    bool getPageSize (void* document, int index, double& width, double& height) override
    {
        std::unique_ptr<poppler::page> page (static_cast<poppler::document*> (document)->create_page (index));
        if (page == nullptr)
            return false;
        const auto r = page->page_rect (poppler::crop_box);
        width = r.width();
        height = r.height();
        const auto o = page->orientation();
        if (o == poppler::page::landscape || o == poppler::page::seascape)
            std::swap (width, height);
        return width > 0 && height > 0;
    }

    void* loadPage (void* document, int index) override
    {
        return static_cast<poppler::document*> (document)->create_page (index);
    }

    void closePage (void* page) override { delete static_cast<poppler::page*> (page); }

    bool renderPage (void* page, const poppler_module::Raster& bitmap, double scale, double x, double y) override
    {
        poppler::page_renderer renderer;
        renderer.set_render_hints (poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
        renderer.set_image_format (poppler::image::format_argb32);
        const double dpi = 72.0 * scale;
        const auto image = renderer.render_page (static_cast<poppler::page*> (page), dpi, dpi, (int) std::lround (x * scale),
                                                 (int) std::lround (y * scale), bitmap.width, bitmap.height);
        if (! image.is_valid() || image.format() != poppler::image::format_argb32)
            return false;

        // poppler draws into its own buffer; both sides hold premultiplied
        // 32-bit native-endian ARGB, so rows copy as they are.
        const int rows = std::min (bitmap.height, image.height());
        const size_t rowBytes = (size_t) std::min (bitmap.width, image.width()) * 4;
        for (int row = 0; row < rows; ++row)
            std::memcpy (bitmap.data + (size_t) row * (size_t) bitmap.lineStride, image.const_data() + (size_t) row * (size_t) image.bytes_per_row(), rowBytes);
        return true;
    }
};
} // namespace

} // namespace omv

// The module's one entry: the kit loads this file when a renderer first
// needs poppler (PopplerModule.cpp), so that poppler and the libraries it
// pulls in load with it rather than at every launch of the kit.
extern "C" __attribute__ ((visibility ("default"))) omv::poppler_module::Backend* qv_omv_make_poppler_backend()
{
    return new omv::PopplerBackend();
}
