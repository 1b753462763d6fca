#include "tools/omv/ui/PdfiumRenderer.h"

namespace omv
{
PdfiumRenderer::PdfiumRenderer (std::unique_ptr<PageBackend> b) : juce::Thread ("Omvelle PDFium"), backend (std::move (b))
{
    startThread();
}

PdfiumRenderer::~PdfiumRenderer()
{
    signalThreadShouldExit();
    notify();
    // Past the limit JUCE kills the worker; its caches are then left open
    // rather than closed under a thread that may still use them.
    stopThread (10000);
    const juce::ScopedLock sl (lock);
    pendingLoads.clear();
    for (auto& slot : pendingRenders)
        slot.reset();
}

void PdfiumRenderer::loadDocument (Bytes pdf, LoadCallback onLoaded)
{
    {
        const juce::ScopedLock sl (lock);
        pendingLoads.push_back ({ std::move (pdf), std::move (onLoaded) });
    }
    notify();
}

void PdfiumRenderer::render (int slot, const RenderRequest& request, RenderCallback onRendered)
{
    jassert (slot == 0 || slot == 1);
    {
        const juce::ScopedLock sl (lock);
        pendingRenders[(size_t) (slot & 1)] = PendingRender { request, std::move (onRendered) };
    }
    notify();
}

juce::String PdfiumRenderer::errorText (int code)
{
    switch (code)
    {
        case PageBackend::errFile: return "file not found or could not be opened";
        case PageBackend::errFormat: return "not a PDF or corrupted";
        case PageBackend::errPassword: return "password protected";
        case PageBackend::errSecurity: return "unsupported security scheme";
        case PageBackend::errPage: return "page not found or content error";
        default: return "unknown error";
    }
}

bool PdfiumRenderer::isIdle() const
{
    const juce::ScopedLock sl (lock);
    return ! working && pendingLoads.empty() && ! pendingRenders[0].has_value() && ! pendingRenders[1].has_value();
}

void PdfiumRenderer::run()
{
    backend->initialise();
    while (! threadShouldExit())
    {
        std::optional<PendingLoad> load;
        std::optional<PendingRender> job;
        {
            const juce::ScopedLock sl (lock);
            if (! pendingLoads.empty())
            {
                load = std::move (pendingLoads.front());
                pendingLoads.erase (pendingLoads.begin());
            }
            else
            {
                for (int i = 0; i < 2; ++i)
                {
                    const int slot = (nextRenderSlot + i) % 2;
                    if (pendingRenders[(size_t) slot].has_value())
                    {
                        job = std::move (pendingRenders[(size_t) slot]);
                        pendingRenders[(size_t) slot].reset();
                        nextRenderSlot = (slot + 1) % 2;
                        break;
                    }
                }
            }
            working = load.has_value() || job.has_value();
        }
        if (load)
            processLoad (std::move (*load));
        else if (job)
            processRender (std::move (*job));
        else
            wait (-1);
        const juce::ScopedLock sl (lock);
        working = false;
    }
    for (auto& doc : documents)
        closeDocument (*doc);
    documents.clear();
}

void PdfiumRenderer::closeDocument (CachedDoc& doc)
{
    for (auto& [index, page] : doc.pages)
        backend->closePage (page);
    doc.pages.clear();
    backend->closeDocument (doc.document);
    doc.document = nullptr;
}

lang::Outcome<PdfiumRenderer::CachedDoc*> PdfiumRenderer::getDocument (const Bytes& pdf)
{
    using Opened = lang::Outcome<CachedDoc*>;
    if (pdf == nullptr)
        return Opened::failure (lang::Diagnostic::of ("no document"));
    for (auto& doc : documents)
        if (doc->pdf.get() == pdf.get())
        {
            doc->lastUse = ++useClock;
            return doc.get();
        }

    int code = 0;
    auto handle = backend->loadDocument (*pdf, code);
    if (handle == nullptr)
        return Opened::failure (lang::Diagnostic::of (errorText (code)));
    if ((int) documents.size() >= maxDocuments)
    {
        auto oldest = std::min_element (documents.begin(), documents.end(),
                                        [] (const auto& a, const auto& b) { return a->lastUse < b->lastUse; });
        closeDocument (**oldest);
        documents.erase (oldest);
    }
    auto doc = std::make_unique<CachedDoc>();
    doc->pdf = pdf;
    doc->document = handle;
    doc->lastUse = ++useClock;
    documents.push_back (std::move (doc));
    return documents.back().get();
}

PageBackend::Page PdfiumRenderer::CachedDoc::getPage (PageBackend& b, int index)
{
    for (auto it = pages.begin(); it != pages.end(); ++it)
        if (it->first == index)
        {
            auto entry = *it;
            pages.erase (it);
            pages.push_back (entry);
            return entry.second;
        }
    auto page = b.loadPage (document, index);
    if (page == nullptr)
        return nullptr;
    if ((int) pages.size() >= maxPagesPerDocument)
    {
        b.closePage (pages.front().second);
        pages.erase (pages.begin());
    }
    pages.emplace_back (index, page);
    return page;
}

void PdfiumRenderer::processLoad (PendingLoad load)
{
    std::vector<PageSize> sizes;
    const auto opened = getDocument (load.pdf);
    auto error = opened.errorText();
    if (opened.ok())
    {
        auto* doc = opened.get();
        const int n = backend->getPageCount (doc->document);
        for (int i = 0; i < n; ++i)
        {
            PageSize size;
            if (! backend->getPageSize (doc->document, i, size.width, size.height))
                size = {};
            sizes.push_back (size);
        }
        if (sizes.empty())
            error = "the PDF has no pages";
    }
    if (load.onLoaded)
        juce::MessageManager::callAsync ([cb = std::move (load.onLoaded), sizes = std::move (sizes), error]() mutable {
            cb (std::move (sizes), error);
        });
}

void PdfiumRenderer::processRender (PendingRender job)
{
    const auto& rq = job.request;
    if (rq.width < 1 || rq.width > maxBitmapSide || rq.height < 1 || rq.height > maxBitmapSide)
        return;
    const auto opened = getDocument (rq.pdf);
    if (! opened.ok())
        return;
    auto page = opened.get()->getPage (*backend, rq.pageIndex);
    if (page == nullptr)
        return;

    juce::Image image (juce::Image::ARGB, rq.width, rq.height, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        for (int row = 0; row < rq.height; ++row)
            std::fill_n (reinterpret_cast<juce::uint32*> (bitmap.getLinePointer (row)), rq.width, 0xFFFFFFFFu);
        if (! backend->renderPage (page, bitmap, rq.scale, rq.x, rq.y))
            return;
    }
    if (job.onRendered)
        juce::MessageManager::callAsync ([cb = std::move (job.onRendered), image, rq] { cb (image, rq); });
}
} // namespace omv
