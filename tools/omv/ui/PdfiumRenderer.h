#pragma once

#include "engine/lang/Outcome.h"
#include "tools/omv/ui/PageBackend.h"

#include <juce_events/juce_events.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace omv
{
/** The one place that draws PDF pages: a worker thread that makes every
    backend call, serves queued loads before renders, keeps one waiting
    render per pane and caches the last documents and pages it opened.
    Results come back on the message thread; the clients decide whether
    they are still wanted. */
class PdfiumRenderer : private juce::Thread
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

    static constexpr int maxDocuments = 3;
    static constexpr int maxPagesPerDocument = 4;
    static constexpr int maxBitmapSide = 16384;

    explicit PdfiumRenderer (std::unique_ptr<PageBackend> backend = makePopplerBackend());
    ~PdfiumRenderer() override;

    void loadDocument (Bytes pdf, LoadCallback onLoaded);

    /** Slot 0 is the left pane's, 1 the right pane's; a request still
        waiting in the slot is dropped. */
    void render (int slot, const RenderRequest& request, RenderCallback onRendered);

    /** The user's text for a backend's load error code. */
    static juce::String errorText (int code);

    /** Whether nothing waits and nothing is under way: every result so far
        has been posted to the message thread. Any thread. */
    bool isIdle() const;

private:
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

    struct CachedDoc
    {
        Bytes pdf;
        PageBackend::Document document = nullptr;
        std::vector<std::pair<int, PageBackend::Page>> pages;
        std::uint64_t lastUse = 0;

        PageBackend::Page getPage (PageBackend& backend, int index);
    };

    void run() override;
    /** The cached document of those bytes, opened now when it is not yet,
        or why it cannot be opened. Worker thread. */
    lang::Outcome<CachedDoc*> getDocument (const Bytes& pdf);
    void processLoad (PendingLoad load);
    void processRender (PendingRender render);
    void closeDocument (CachedDoc& doc);

    std::unique_ptr<PageBackend> backend;
    juce::CriticalSection lock;
    std::vector<PendingLoad> pendingLoads;
    std::array<std::optional<PendingRender>, 2> pendingRenders;
    bool working = false; // a load or render taken and not yet answered
    int nextRenderSlot = 0;
    std::vector<std::unique_ptr<CachedDoc>> documents;
    std::uint64_t useClock = 0;
};
} // namespace omv
