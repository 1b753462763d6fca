/*
 * Runs PDF work on a background job and brings the answers back as callbacks. The public calls put
 * a load or a render into the shared worker under its lock, then start one job, which picks its
 * own work from whatever is waiting instead of being bound to the request that started it. Picked
 * work goes through a small cache of open documents and pages, where the least recently used entry
 * makes room for a new one. What comes out is a closure holding the result, run later as the job's
 * answer; an empty closure means there is nothing to tell.
 */
#include "tools/omv/ui/PdfiumRenderer.h"

#include <mutex>

namespace omv
{
struct PdfiumRenderer::Worker
{
    struct PendingLoad
    {
        Bytes pdf;
        LoadCallback onLoaded;
    };

    struct PendingRender
    {
        RenderRequest request;
        RenderCallback onRendered;
    };

    /** What one job took, so that a failure answers the caller it was for. */
    struct Taken
    {
        std::optional<PendingLoad> load;
        std::optional<PendingRender> render;
    };

    struct CachedDoc
    {
        // Held for as long as the document is open: its address is the cache key, and the backend
        // may go on reading from the bytes.
        Bytes pdf;
        PageBackend::Document document = nullptr;
        // Least recently used first, so the front is the page to close next.
        std::vector<std::pair<int, PageBackend::Page>> pages;
        std::uint64_t lastUse = 0;

        PageBackend::Page getPage (PageBackend& backend, int index);
    };

    explicit Worker (std::unique_ptr<PageBackend> b) : backend (std::move (b)) {}

    // The cache holds raw backend handles, so they are closed here, while the backend member still
    // exists.
    ~Worker()
    {
        for (auto& doc : documents)
            closeDocument (*doc);
    }

    /** Takes the next waiting load, else the next pane's render, and
        serves it: the answer to post, or none. Job thread. */
    std::function<void()> serve (Taken& taken)
    {
        // Done on the first job and not in the constructor, so that this backend call is made on
        // the job thread too.
        if (! std::exchange (initialised, true))
            backend->initialise();
        {
            // Held just while picking. The slow work below runs unlocked, so the message thread
            // can queue more while a page is drawn.
            const std::lock_guard sl (lock);
            if (! pendingLoads.empty())
            {
                taken.load = std::move (pendingLoads.front());
                pendingLoads.erase (pendingLoads.begin());
            }
            else
            {
                for (int i = 0; i < 2; ++i)
                {
                    // Starts with the slot after the one served last, so two busy panes take
                    // turns. With nextRenderSlot at 1 and only slot 0 waiting, i = 0 finds slot 1
                    // empty and i = 1 gives (1 + 1) % 2 = 0.
                    const int slot = (nextRenderSlot + i) % 2;
                    if (pendingRenders[(size_t) slot].has_value())
                    {
                        taken.render = std::move (pendingRenders[(size_t) slot]);
                        // A moved-from optional still has a value; without the reset the slot
                        // would look occupied and be served again with an emptied request.
                        pendingRenders[(size_t) slot].reset();
                        nextRenderSlot = (slot + 1) % 2;
                        break;
                    }
                }
            }
        }
        if (taken.load)
            return processLoad (*taken.load);
        if (taken.render)
            return processRender (*taken.render);
        return {};
    }

    /** The cached document of those bytes, opened now when it is not yet,
        or why it cannot be opened. Job thread. */
    lang::Outcome<CachedDoc*> getDocument (const Bytes& pdf);
    std::function<void()> processLoad (const PendingLoad& load);
    std::function<void()> processRender (const PendingRender& render);
    void closeDocument (CachedDoc& doc);

    std::unique_ptr<PageBackend> backend;
    std::mutex lock; // guards what waits, which the message thread adds to
    std::vector<PendingLoad> pendingLoads;
    std::array<std::optional<PendingRender>, 2> pendingRenders;
    int nextRenderSlot = 0;
    // The job thread's alone.
    bool initialised = false;
    std::vector<std::unique_ptr<CachedDoc>> documents;
    std::uint64_t useClock = 0;
};

PdfiumRenderer::PdfiumRenderer (std::unique_ptr<PageBackend> b) : worker (std::make_shared<Worker> (std::move (b))) {}

// The page under way is waited for, never cut off inside the backend; what
// waits is dropped with the worker, which closes its documents.
PdfiumRenderer::~PdfiumRenderer()
{
    jobs.endAll();
}

void PdfiumRenderer::loadDocument (Bytes pdf, LoadCallback onLoaded)
{
    {
        const std::lock_guard sl (worker->lock);
        worker->pendingLoads.push_back ({ std::move (pdf), std::move (onLoaded) });
    }
    serveNext();
}

void PdfiumRenderer::render (int slot, const RenderRequest& request, RenderCallback onRendered)
{
    jassert (slot == 0 || slot == 1);
    {
        const std::lock_guard sl (worker->lock);
        // Assigning over a waiting render drops its request and callback, so that callback never
        // runs. The mask keeps the index inside the array in builds where the assertion is
        // compiled out.
        worker->pendingRenders[(size_t) (slot & 1)] = Worker::PendingRender { request, std::move (onRendered) };
    }
    serveNext();
}

void PdfiumRenderer::serveNext()
{
    // One job for each request: a render that replaced a waiting one finds
    // nothing left to serve.
    auto taken = std::make_shared<Worker::Taken>();
    // The job shares ownership of the worker, so its queues and cache outlive the job. It also
    // shares the record of what was taken, which the failure handler reads to find the caller
    // concerned.
    jobs.run ([w = worker, taken] (const std::stop_token&) { return w->serve (*taken); },
              [] (const std::function<void()>& answer)
              {
                  if (answer)
                      answer();
              },
              [this, taken] (const juce::String& why)
              {
                  if (taken->load && taken->load->onLoaded)
                      taken->load->onLoaded ({}, why);
                  else if (taken->render && onRenderFailed)
                      onRenderFailed (why);
              });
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
    return jobs.pending() == 0;
}

void PdfiumRenderer::Worker::closeDocument (CachedDoc& doc)
{
    // Pages were opened from the document, so they are closed before it.
    for (auto& [index, page] : doc.pages)
        backend->closePage (page);
    doc.pages.clear();
    backend->closeDocument (doc.document);
    doc.document = nullptr;
}

lang::Outcome<PdfiumRenderer::Worker::CachedDoc*> PdfiumRenderer::Worker::getDocument (const Bytes& pdf)
{
    using Opened = lang::Outcome<CachedDoc*>;
    if (pdf == nullptr)
        return Opened::failure (lang::Diagnostic::of ("no document"));
    // Documents match by the address of their bytes, not by content: equal bytes in two buffers
    // are opened twice. Because the entry keeps its buffer alive, the address cannot be reused by
    // other data while it is cached.
    for (auto& doc : documents)
        if (doc->pdf.get() == pdf.get())
        {
            doc->lastUse = ++useClock;
            return doc.get();
        }

    int code = 0;
    // Opened before anything is evicted, so a document that fails to open costs the cache nothing.
    // For a moment one more than maxDocuments can be open.
    auto handle = backend->loadDocument (*pdf, code);
    if (handle == nullptr)
        return Opened::failure (lang::Diagnostic::of (errorText (code)));
    if ((int) documents.size() >= maxDocuments)
    {
        // The clock rises with each use, so the smallest stamp is the least recently used. With A,
        // B and C stamped 1, 2 and 3, using A again makes it 4, and opening D then closes B.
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

// Returns the page from the cache or opens it, keeping the list in order of use. With pages 0, 1,
// 2, 3 cached, asking for 1 gives 0, 2, 3, 1; asking for 4 then closes 0 and leaves 2, 3, 1, 4.
// The cache owns the handle, so a caller must be done with it before a later call can evict it.
PageBackend::Page PdfiumRenderer::Worker::CachedDoc::getPage (PageBackend& b, int index)
{
    for (auto it = pages.begin(); it != pages.end(); ++it)
        if (it->first == index)
        {
            // Copied out first, since the erase invalidates the iterator.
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

std::function<void()> PdfiumRenderer::Worker::processLoad (const PendingLoad& load)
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
            // An unreadable page still gets an entry, of default size, so that positions in the
            // list stay equal to page indices.
            if (! backend->getPageSize (doc->document, i, size.width, size.height))
                size = {};
            sizes.push_back (size);
        }
        if (sizes.empty())
            error = "the PDF has no pages";
    }
    if (! load.onLoaded)
        return {};
    // The callback is copied and not moved, because the taken load must keep its own for the
    // failure handler. The lambda is mutable so that it can move the sizes out when it runs.
    return [cb = load.onLoaded, sizes = std::move (sizes), error]() mutable { cb (std::move (sizes), error); };
}

std::function<void()> PdfiumRenderer::Worker::processRender (const PendingRender& job)
{
    const auto& rq = job.request;
    // Checked before the document is opened or pixels are allocated. At the upper limit an image
    // takes 16384 x 16384 x 4 bytes, which is 1 GiB.
    if (rq.width < 1 || rq.width > maxBitmapSide || rq.height < 1 || rq.height > maxBitmapSide)
        return {};
    const auto opened = getDocument (rq.pdf);
    if (! opened.ok())
        return {};
    auto page = opened.get()->getPage (*backend, rq.pageIndex);
    if (page == nullptr)
        return {};

    // A software image is plain memory, which can be filled away from the message thread. It is
    // left uncleared because the loop below writes all its pixels.
    juce::Image image (juce::Image::ARGB, rq.width, rq.height, false, juce::SoftwareImageType());
    {
        juce::Image::BitmapData bitmap (image, juce::Image::BitmapData::writeOnly);
        // Opaque white first, so that whatever part the backend does not cover looks like paper.
        for (int row = 0; row < rq.height; ++row)
            std::fill_n (reinterpret_cast<juce::uint32*> (bitmap.getLinePointer (row)), rq.width, 0xFFFFFFFFu);
        if (! backend->renderPage (page, bitmap, rq.scale, rq.x, rq.y))
            return {};
    }
    if (! job.onRendered)
        return {};
    // The request travels back with the image, so the receiver can tell which document, page and
    // scale the picture shows.
    return [cb = job.onRendered, image, rq] { cb (image, rq); };
}
} // namespace omv
