#pragma once

#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "platform/BackgroundJobs.h"
#include "tools/omv/raster/PageBackend.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace omv
{
/** The one place that draws PDF pages: one job thread that makes every
    backend call, serves queued loads before renders, keeps one waiting
    render per pane and caches the last documents and pages it opened.
    Results come back on the message thread while the renderer lives; the
    clients decide whether they are still wanted. A load that fails (out of
    memory, say) answers with why; a render that fails says why through
    onRenderFailed. The renderer's end waits for the page under way. */
class PdfiumRenderer
{
public:
    using Bytes = std::shared_ptr<const std::string>;

    struct RenderRequest
    {
        Bytes pdf;
        int pageIndex = 0;
        double scale = 1.0;
        double x = 0.0;
        double y = 0.0;
        int width = 0;
        int height = 0;
    };

    using LoadCallback = std::function<void (std::vector<PageSize>, juce::String)>;
    using RenderCallback = std::function<void (juce::Image, RenderRequest)>;

    static constexpr lang::Limit<int> maxDocuments { "maxDocuments", 3 };
    static constexpr lang::Limit<int> maxPagesPerDocument { "maxPagesPerDocument", 4 };
    static constexpr lang::Limit<int> maxBitmapSide { "maxBitmapSide", 16384 };

    explicit PdfiumRenderer (std::unique_ptr<PageBackend> backend = makePopplerBackend());
    ~PdfiumRenderer();

    void loadDocument (Bytes pdf, LoadCallback onLoaded);

    /** Slot 0 is the left pane's, 1 the right pane's; a request still
        waiting in the slot is dropped. */
    void render (int slot, const RenderRequest& request, RenderCallback onRendered);

    /** Called on the message thread with why a render failed. */
    std::function<void (const juce::String& why)> onRenderFailed;

    /** The user's text for a backend's load error code. */
    static juce::String errorText (int code);

    /** Whether nothing waits and nothing is under way: every result so far
        has been posted to the message thread. Any thread. */
    bool isIdle() const;

private:
    struct Worker;

    /** Serves the next waiting load or render on the job thread. */
    void serveNext();

    // What the job thread works on; a job let go past the end's wait keeps
    // it, and it closes its documents when the last of them lets it go.
    std::shared_ptr<Worker> worker;
    platform::BackgroundJobs jobs { "Omvelle PDFium" };
};
} // namespace omv
