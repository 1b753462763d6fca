// makePopplerBackend: a backend that loads the poppler module (built from
// PopplerBackend.cpp) on the renderer's worker thread when the renderer
// first starts, and passes every call on to the backend the module makes.
// Launching the kit then loads none of poppler's libraries.

#include "tools/omv/raster/PageBackend.h"
#include "tools/omv/raster/PopplerModuleApi.h"

namespace omv
{
namespace
{
using poppler_module::MakeBackend;

// Looked for beside the program first (a kit moved with its module), then
// where the build put it. Loaded once and never unloaded: backends made by
// it live in its code.
MakeBackend loadModule()
{
    static const MakeBackend make = []() -> MakeBackend
    {
        static juce::DynamicLibrary module;
        const juce::File built (QV_OMV_POPPLER_MODULE);
        for (const auto& file : { juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (built.getFileName()), built })
            if (file.existsAsFile() && module.open (file.getFullPathName()))
                if (auto* entry = module.getFunction (poppler_module::makeBackendSymbol))
                    return reinterpret_cast<MakeBackend> (entry);
        return nullptr;
    }();
    return make;
}

class ModuleBackend final : public PageBackend
{
public:
    void initialise() override
    {
        if (const auto make = loadModule())
            backend.reset (make());
        if (backend != nullptr)
            backend->initialise();
    }

    // Without the module every document fails to load, as a file that
    // cannot be read does.
    Document loadDocument (const std::string& bytes, int& error) override
    {
        if (backend == nullptr)
        {
            error = errFile;
            return nullptr;
        }
        return backend->loadDocument (bytes, error);
    }

    void closeDocument (Document document) override { backend->closeDocument (document); }
    int getPageCount (Document document) override { return backend->getPageCount (document); }
    bool getPageSize (Document document, int index, double& width, double& height) override { return backend->getPageSize (document, index, width, height); }
    Page loadPage (Document document, int index) override { return backend->loadPage (document, index); }
    void closePage (Page page) override { backend->closePage (page); }
    bool renderPage (Page page, juce::Image::BitmapData& bitmap, double scale, double x, double y) override
    {
        return backend->renderPage (page, { bitmap.data, bitmap.width, bitmap.height, bitmap.lineStride }, scale, x, y);
    }

private:
    std::unique_ptr<poppler_module::Backend> backend;
};
} // namespace

std::unique_ptr<PageBackend> makePopplerBackend()
{
    return std::make_unique<ModuleBackend>();
}
} // namespace omv
