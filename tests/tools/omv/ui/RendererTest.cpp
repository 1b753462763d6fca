/*
 * Pins down how PdfiumRenderer orders, caches, refuses and reports work, with a backend that logs
 * its calls instead of drawing. The renderer calls the backend on its worker thread while the test
 * thread reads the log under a mutex and can hold a render with waitable events. Answers come back
 * through the message queue, so a test pumps messages until the expected one is in, or settles
 * when it expects none. Most orderings are checked by comparing the log with a list of exact
 * entries.
 */
#include "tests/support/TestSupport.h"
#include "tools/omv/ui/PdfiumRenderer.h"

#include <gtest/gtest.h>

#include <mutex>
#include <stdexcept>
#include <thread>

using omv::PageBackend;
using omv::PageSize;
using omv::PdfiumRenderer;

namespace
{
// A backend over fake documents whose bytes name them: "A", "B"... Every
// call is logged; a document named "locked" is refused, "empty" has no
// pages, and page 1 of any document has no readable size.
struct FakeBackend : PageBackend
{
    // Guards the log, which the worker writes while the test reads it.
    std::mutex m;
    std::vector<std::string> log;
    juce::WaitableEvent started { true };
    // These events are made with manual reset: once signalled, they let every later wait through
    // until someone resets them.
    juce::WaitableEvent gate { true };
    juce::WaitableEvent renderGate { true };
    std::atomic<bool> holdRenders { false };
    std::atomic<bool> inRender { false };
    std::atomic<bool> throwOnRender { false };
    // A plain function without a lock, so it has to be set before the render that should call it
    // is queued.
    std::function<void()> onRender; // called as each render begins
    int pageCount = 8;

    void note (const std::string& s)
    {
        const std::lock_guard l (m);
        log.push_back (s);
    }
    // Matches by prefix, so "close" returns "closePage" entries as well, and an empty prefix
    // returns the whole log.
    std::vector<std::string> entries (const std::string& prefix)
    {
        const std::lock_guard l (m);
        std::vector<std::string> out;
        for (auto& e : log)
            if (e.rfind (prefix, 0) == 0)
                out.push_back (e);
        return out;
    }

    void initialise() override { gate.wait(); }
    Document loadDocument (const std::string& bytes, int& error) override
    {
        // Refused before anything is noted, so a locked document leaves no "open" entry.
        if (bytes == "locked")
        {
            error = errPassword;
            return nullptr;
        }
        note ("open " + bytes);
        return new std::string (bytes);
    }
    void closeDocument (Document d) override
    {
        note ("close " + *static_cast<std::string*> (d));
        delete static_cast<std::string*> (d);
    }
    int getPageCount (Document d) override
    {
        // Throws after the document has been opened, as a backend would that runs out of memory
        // halfway through a load.
        if (*static_cast<std::string*> (d) == "huge")
            throw std::bad_alloc();
        note ("count " + *static_cast<std::string*> (d));
        return *static_cast<std::string*> (d) == "empty" ? 0 : pageCount;
    }
    bool getPageSize (Document, int index, double& w, double& h) override
    {
        // The width carries the page index: page 0 is 100 wide, page 3 is 103. The sizes are
        // filled in for page 1 too, but its false result says they must not be used.
        w = 100 + index;
        h = 200;
        return index != 1;
    }
    Page loadPage (Document d, int index) override
    {
        if (index >= pageCount)
            return nullptr;
        // A page handle is a string of its own that names document and page, such as "A0", so log
        // entries can be told apart. closePage frees it.
        return new std::string (*static_cast<std::string*> (d) + std::to_string (index));
    }
    void closePage (Page p) override
    {
        note ("closePage " + *static_cast<std::string*> (p));
        delete static_cast<std::string*> (p);
    }
    bool renderPage (Page p, juce::Image::BitmapData&, double, double x, double) override
    {
        // Comes before the log entry, so a render that throws leaves no trace in the log.
        if (throwOnRender)
            throw std::runtime_error ("the page's content is broken");
        if (onRender)
            onRender();
        if (holdRenders)
        {
            // Set before the wait, so a test that sees it true knows that the worker is held
            // inside this render.
            inRender = true;
            renderGate.wait();
            inRender = false;
        }
        note ("render " + *static_cast<std::string*> (p) + " x" + std::to_string ((int) x));
        return true;
    }
};

FakeBackend* makeFake()
{
    auto* fake = new FakeBackend();
    // Opened before a renderer gets the backend, so initialise() returns at once.
    fake->gate.signal();
    return fake;
}

struct RendererFixture : ::testing::Test
{
    // The renderer owns the backend and deletes it; this pointer only looks on and is valid no
    // longer than the renderer. It must be declared first, because the renderer's initialiser uses
    // it.
    FakeBackend* fake = makeFake();
    std::unique_ptr<PdfiumRenderer> renderer { new PdfiumRenderer (std::unique_ptr<PageBackend> (fake)) };
    std::map<std::string, PdfiumRenderer::Bytes> docs;
    int rendered = 0;

    PdfiumRenderer::Bytes doc (const std::string& name)
    {
        // One shared string per name, so repeated requests for "A" pass the same pointer and not
        // merely equal bytes.
        auto& d = docs[name];
        if (d == nullptr)
            d = std::make_shared<const std::string> (name);
        return d;
    }
    void render (int slot, const std::string& name, int page, int x, int w = 10, int h = 10)
    {
        // x ends up in the log, as in "render A0 x4", which tells apart requests for the same
        // page.
        PdfiumRenderer::RenderRequest rq { doc (name), page, 1.0, (double) x, 0.0, w, h };
        renderer->render (slot, rq, [this] (juce::Image, PdfiumRenderer::RenderRequest) { ++rendered; });
    }
    std::pair<std::vector<PageSize>, juce::String> load (const std::string& name)
    {
        std::optional<std::pair<std::vector<PageSize>, juce::String>> result;
        renderer->loadDocument (doc (name), [&] (std::vector<PageSize> p, juce::String e) { result.emplace (p, e); });
        EXPECT_TRUE (qvtest::runUntil ([&] { return result.has_value(); }));
        return result.value_or (std::pair<std::vector<PageSize>, juce::String> {});
    }
    // Until the worker has answered everything asked of it, and the answers are in.
    void settle()
    {
        // The order matters: an idle worker may have answers still in the message queue, and the
        // second step delivers them.
        EXPECT_TRUE (qvtest::runUntil ([this] { return renderer->isIdle(); }));
        EXPECT_TRUE (qvtest::runPostedMessages());
    }
};
} // namespace

TEST_F (RendererFixture, QueuedLoadsGoBeforeAWaitingRenderAndInOrder)
{
    fake->gate.reset();
    render (0, "A", 0, 1);
    int loaded = 0;
    std::vector<std::string> order;
    for (auto name : { "B", "C" })
        renderer->loadDocument (doc (name), [&, name] (std::vector<PageSize>, juce::String) { order.push_back (name), ++loaded; });
    fake->gate.signal();
    ASSERT_TRUE (qvtest::runUntil ([&] { return loaded == 2 && rendered == 1; }));
    const auto log = fake->entries ("");
    // Each load logs an "open" and a "count", so two loads fill the first four entries. Anything
    // from "A" among them would mean that the render had jumped the queue.
    const std::vector<std::string> firstThree (log.begin(), log.begin() + 4);
    EXPECT_EQ (firstThree, (std::vector<std::string> { "open B", "count B", "open C", "count C" }));
    EXPECT_EQ (order, (std::vector<std::string> { "B", "C" }));
    EXPECT_EQ (fake->entries ("render"), std::vector<std::string> { "render A0 x1" });
}

TEST_F (RendererFixture, SlotsAlternateAndANewerRequestReplacesTheWaitingOne)
{
    fake->holdRenders = true;
    render (0, "A", 0, 1);
    // The worker must be inside the first render before more is asked, or the next request could
    // replace x1 itself.
    ASSERT_TRUE (qvtest::runUntil ([&] { return fake->inRender.load(); }));
    render (0, "A", 0, 2);
    render (1, "B", 0, 3);
    // Takes the place of x2, which is still waiting in slot 0. Slot 0 has just been served, so x3
    // in slot 1 goes first and x4 after it.
    render (0, "A", 0, 4);
    fake->holdRenders = false;
    fake->renderGate.signal();
    ASSERT_TRUE (qvtest::runUntil ([&] { return rendered == 3; }));
    // Leaves time for a fourth render, so that x2 would be noticed if it had not been dropped.
    settle();
    EXPECT_EQ (rendered, 3);
    EXPECT_EQ (fake->entries ("render"), (std::vector<std::string> { "render A0 x1", "render B0 x3", "render A0 x4" }));
}

TEST_F (RendererFixture, LeastRecentlyUsedPagesAndDocumentsAreClosed)
{
    // A document keeps maxPagesPerDocument pages open: one past closes its oldest.
    const int pagesKept = PdfiumRenderer::maxPagesPerDocument;
    load ("A");
    // Runs one page past the limit. With a limit of 4, pages 0 to 3 close nothing and page 4
    // closes page 0; the check at the top of each turn still sees no closing.
    for (int page = 0; page <= pagesKept; ++page)
    {
        EXPECT_EQ (fake->entries ("close"), std::vector<std::string>()) << page;
        render (0, "A", page, 0);
        // Each render has to finish before the next is asked, or the newer request would replace
        // the waiting one in the slot.
        ASSERT_TRUE (qvtest::runUntil ([&] { return rendered == page + 1; }));
    }
    std::vector<std::string> closed { "closePage A0" };
    EXPECT_EQ (fake->entries ("close"), closed);

    // maxDocuments stay open: one past closes the least recently used. A
    // cache hit on "A" makes "B" the oldest of "A", "B", "C"...
    const int documentsKept = PdfiumRenderer::maxDocuments;
    const auto name = [] (int n) { return std::string (1, (char) ('A' + n)); };
    std::vector<std::string> opened { "open A" };
    for (int n = 1; n < documentsKept; ++n)
    {
        load (name (n));
        opened.push_back ("open " + name (n));
    }
    load ("A");
    // Still the same list: loading "A" again opened nothing, it only made "A" the most recently
    // used.
    EXPECT_EQ (fake->entries ("open"), opened);
    EXPECT_EQ (fake->entries ("close"), closed);
    for (int n = 1; n < documentsKept; ++n)
    {
        // With a limit of 3, "D" closes "B" and "E" closes "C". Neither had a page rendered, so no
        // "closePage" comes before their "close".
        load (name (documentsKept + n - 1));
        closed.push_back ("close " + name (n));
        EXPECT_EQ (fake->entries ("close"), closed) << name (documentsKept + n - 1);
    }
    // "B" again, which closes "A" with its pages.
    load ("B");
    // Page 0 went earlier, so pages 1 up to the limit are the open ones. They close oldest first,
    // and the document only after them.
    for (int page = 1; page <= pagesKept; ++page)
        closed.push_back ("closePage A" + std::to_string (page));
    closed.push_back ("close A");
    EXPECT_EQ (fake->entries ("close"), closed);
}

TEST_F (RendererFixture, SizesOutOfRangeAndMissingPagesGiveNoCallback)
{
    load ("A");
    const int side = PdfiumRenderer::maxBitmapSide;
    // Width, height, page and the callbacks expected. The largest side itself is allowed and one
    // more is not; page 8 is the first past the end of eight.
    const std::tuple<int, int, int, int> cases[] = { { 0, 10, 0, 0 },       { 10, 0, 0, 0 },   { side + 1, 1, 0, 0 },
                                                     { 1, side + 1, 0, 0 }, { side, 1, 0, 1 }, { 10, 10, 8, 0 } };
    for (const auto& [w, h, page, expected] : cases)
    {
        rendered = 0;
        render (0, "A", page, 0, w, h);
        // Five of the six cases give no callback to wait for, so the test waits for the renderer
        // to fall silent instead.
        settle();
        EXPECT_EQ (rendered, expected) << w << "x" << h << " page " << page;
    }
}

TEST_F (RendererFixture, LoadReportsSizesAndErrors)
{
    const auto [sizes, error] = load ("A");
    ASSERT_EQ (sizes.size(), 8u);
    EXPECT_EQ (error, "");
    EXPECT_EQ (sizes[0], (PageSize { 100, 200 }));
    // Page 1 has no readable size, and the load gives it 612 by 792 instead of failing.
    EXPECT_EQ (sizes[1], (PageSize { 612, 792 }));

    EXPECT_EQ (load ("locked").second, "password protected");
    EXPECT_EQ (load ("empty").second, "the PDF has no pages");
    EXPECT_TRUE (load ("empty").first.empty());

    std::optional<juce::String> nullError;
    // A null document is answered through the callback too, so a caller that waits for one is not
    // left hanging.
    renderer->loadDocument (nullptr, [&] (std::vector<PageSize>, juce::String e) { nullError = e; });
    ASSERT_TRUE (qvtest::runUntil ([&] { return nullError.has_value(); }));
    EXPECT_EQ (*nullError, "no document");

    const std::pair<int, const char*> table[] = { { 2, "file not found or could not be opened" },
                                                  { 3, "not a PDF or corrupted" },
                                                  { 4, "password protected" },
                                                  { 5, "unsupported security scheme" },
                                                  { 6, "page not found or content error" },
                                                  { 1, "unknown error" } };
    for (const auto& [code, text] : table)
        EXPECT_EQ (PdfiumRenderer::errorText (code), text);
}

// A backend call that threw ended the worker thread, and the kit with it:
// a load answers with why, a render says why, and the next one is served.
TEST_F (RendererFixture, ALoadOrARenderThatThrowsSaysWhyAndTheNextIsServed)
{
    // The exception reaches the caller as the text of an ordinary load error.
    EXPECT_EQ (load ("huge").second, "ran out of memory");
    load ("A");
    std::optional<juce::String> failure;
    // A failed render is reported here and not through the callback of render(), which is why the
    // count stays at 0 below.
    renderer->onRenderFailed = [&] (const juce::String& why) { failure = why; };
    fake->throwOnRender = true;
    render (0, "A", 0, 1);
    ASSERT_TRUE (qvtest::runUntil ([&] { return failure.has_value(); }));
    EXPECT_EQ (*failure, "the page's content is broken");
    EXPECT_EQ (rendered, 0);
    fake->throwOnRender = false;
    render (0, "A", 0, 2);
    EXPECT_TRUE (qvtest::runUntil ([&] { return rendered == 1; }));
}

// The end waited ten seconds for a page under way, then killed the thread
// inside the backend: it now waits for the page, and no answer comes after.
TEST_F (RendererFixture, TheEndWaitsForThePageUnderWayAndAnswersNoMore)
{
    load ("A");
    // The backend goes with the renderer: what the render waits on and what
    // the test reads are the test's own.
    struct Held
    {
        juce::WaitableEvent begun, gate;
        std::atomic<bool> inRender { false };
    };
    const auto held = std::make_shared<Held>();
    fake->onRender = [held]
    {
        held->inRender = true;
        held->begun.signal();
        held->gate.wait();
        held->inRender = false;
    };
    render (0, "A", 0, 1);
    // The render has to be under way before the renderer is destroyed, or there would be no page
    // to wait for.
    ASSERT_TRUE (held->begun.wait (qvtest::generousWaitMilliseconds));
    // Noted beforehand and compared afterwards, because only a change during this test matters,
    // not the number itself.
    const auto letGo = platform::BackgroundJobs::leftRunning();
    // Released while the end waits (20 ms into its 2 s), or on a busy
    // machine before it.
    std::thread release ([held]
                         {
        juce::Thread::sleep (20);
        held->gate.signal(); });
    // Blocks until the worker has left the page, then deletes the backend with the renderer, so
    // fake must not be used after this.
    renderer.reset();
    // The end waited for the page: no thread was let go, none is inside it.
    EXPECT_EQ (platform::BackgroundJobs::leftRunning(), letGo);
    EXPECT_FALSE (held->inRender.load());
    // Joined before the thread object goes out of scope, as destroying one that is still joinable
    // ends the program.
    release.join();
    // Delivers whatever is still queued, so an answer sent too late would raise the count.
    EXPECT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (rendered, 0);
}
