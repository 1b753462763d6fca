#pragma once

#include <string>

// The calls between the renderer and the poppler module (PopplerBackend.cpp,
// loaded on first use by PopplerModule.cpp). Free of JUCE, so that the module
// links nothing of the kit: the renderer's own backend interface wraps it.
namespace omv::poppler_module
{
/** A bitmap of premultiplied 32-bit native-endian ARGB rows. */
struct Raster
{
    unsigned char* data = nullptr;
    int width = 0;
    int height = 0;
    int lineStride = 0;
};

/** What PageBackend asks of a rasteriser, with the same handles and error
    codes; only the renderer's worker thread calls it. */
class Backend
{
public:
    virtual ~Backend() = default;
    virtual void initialise() = 0;
    virtual void* loadDocument (const std::string& bytes, int& error) = 0;
    virtual void closeDocument (void* document) = 0;
    virtual int getPageCount (void* document) = 0;
    virtual bool getPageSize (void* document, int index, double& width, double& height) = 0;
    virtual void* loadPage (void* document, int index) = 0;
    virtual void closePage (void* page) = 0;
    virtual bool renderPage (void* page, const Raster& raster, double scale, double x, double y) = 0;
};

/** The module's one entry point, by this name. */
using MakeBackend = Backend* (*)();
inline constexpr const char* makeBackendSymbol = "qv_omv_make_poppler_backend";

/** Error codes, as PageBackend::Error has them. */
inline constexpr int errFormat = 3;
inline constexpr int errPassword = 4;
} // namespace omv::poppler_module
