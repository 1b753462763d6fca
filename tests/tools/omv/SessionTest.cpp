#include "tools/omv/pipeline/Session.h"

#include "tests/support/TestSupport.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>

using omv::pipeline::Pipeline;
using omv::pipeline::Session;

namespace
{
juce::File fixture (const char* name) { return juce::File (QV_OMV_FIXTURES).getChildFile (name); }

/** What the session hands back, held until the test runs it, in the order
    the test chooses. The job thread adds to it. */
class HeldCalls
{
public:
    Session::Post post()
    {
        return [this] (std::function<void()> call)
        {
            const std::scoped_lock hold (lock);
            calls.push_back (std::move (call));
        };
    }

    size_t size()
    {
        const std::scoped_lock hold (lock);
        return calls.size();
    }

    std::deque<std::function<void()>> takeAll()
    {
        const std::scoped_lock hold (lock);
        return std::exchange (calls, {});
    }

    /** Runs every call held, in order; answers how many ran. */
    int run()
    {
        auto taken = takeAll();
        for (auto& call : taken)
            call();
        return (int) taken.size();
    }

private:
    std::mutex lock;
    std::deque<std::function<void()>> calls;
};

/** What reached the listener, in order. */
struct Heard : Session::Listener
{
    juce::StringArray events;
    std::optional<lang::Outcome<Session::Opened>> loaded;
    std::optional<Session::Rounded> rounded;
    std::optional<lang::Outcome<juce::String>> written;

    void fileOpening (const lang::Outcome<juce::String>& checked) override { events.add (checked.ok() ? "opening" : "refused: " + checked.errorText()); }
    void fileLoaded (const lang::Outcome<Session::Opened>& opened) override
    {
        events.add (opened.ok() ? "loaded " + opened->file.getFileName() : "not loaded");
        loaded = opened;
    }
    void roundingProgress (int, int) override {}
    void roundingDone (const Session::Rounded& r) override
    {
        events.add (r.kind == Session::JobKind::Export ? "exported" : "previewed");
        rounded = r;
    }
    void fileWritten (const lang::Outcome<juce::String>& w) override
    {
        events.add ("written");
        written = w;
    }

    void clear()
    {
        events.clear();
        loaded.reset();
        rounded.reset();
        written.reset();
    }
};

omv::rounding::RoundOptions withLineRadius (double pt)
{
    omv::rounding::RoundOptions options;
    options.lineRadiusPt = pt;
    return options;
}

struct SessionFixture : ::testing::Test
{
    qvtest::TempFolder temp;
    HeldCalls held;
    Heard heard;
    std::unique_ptr<Session> session = std::make_unique<Session> (held.post());

    SessionFixture() { session->setListener (&heard); }

    /** Runs what comes back until the test holds. */
    bool deliverUntil (const std::function<bool()>& test)
    {
        return qvtest::runUntil ([&] {
            held.run();
            return test();
        });
    }

    void openAndDeliver (const juce::File& file)
    {
        session->open (file, std::nullopt);
        ASSERT_TRUE (deliverUntil ([&] { return heard.loaded.has_value(); }));
        ASSERT_TRUE (heard.loaded->ok()) << heard.loaded->errorText();
        heard.clear();
    }

    std::string roundedDirectly (const omv::rounding::RoundOptions& options, int page)
    {
        const auto rounded = Pipeline::round (*session->current()->document, options, page, nullptr, nullptr);
        return rounded.ok() ? rounded->pdf : std::string();
    }
};
} // namespace

// Two opens: whichever order their outcomes come back in, only the later
// one's document is shown and kept.
TEST_F (SessionFixture, ALaterOpenSupersedesAnEarlierOneWhateverOrderTheyArriveIn)
{
    for (const bool reversed : { false, true })
    {
        SCOPED_TRACE (reversed ? "later first" : "in order");
        heard.clear();
        session->open (fixture ("reel.pdf"), std::nullopt);
        session->open (fixture ("waltz.pdf"), std::nullopt);
        ASSERT_TRUE (qvtest::runUntil ([&] { return held.size() == 2; }));
        auto calls = held.takeAll();
        if (reversed)
            std::reverse (calls.begin(), calls.end());
        for (auto& call : calls)
            call();
        EXPECT_EQ (heard.events, juce::StringArray ({ "opening", "opening", "loaded waltz.pdf" }));
        ASSERT_TRUE (session->current().has_value());
        EXPECT_EQ (session->current()->file, fixture ("waltz.pdf"));
    }
}

// A preview's result that comes back after a newer preview was asked for
// shows nothing; the newer one shows what its own options round.
TEST_F (SessionFixture, APreviewResultArrivingAfterANewerRequestIsDropped)
{
    openAndDeliver (fixture ("waltz.pdf"));
    session->preview (withLineRadius (0.3), 0);
    int callsOfOnePreview = 0;
    ASSERT_TRUE (qvtest::runUntil ([&] {
        callsOfOnePreview += held.run();
        return heard.rounded.has_value();
    }));
    heard.clear();

    session->preview (withLineRadius (0.3), 0);
    // Every call of that job is held now, its result among them.
    ASSERT_TRUE (qvtest::runUntil ([&] { return (int) held.size() == callsOfOnePreview; }));
    const int g = session->getGeneration();
    session->settingsChanged();
    session->preview (withLineRadius (1.5), 0);
    EXPECT_EQ (session->getGeneration(), g + 1);
    ASSERT_TRUE (deliverUntil ([&] { return heard.rounded.has_value(); }));
    held.run();
    EXPECT_EQ (heard.events, juce::StringArray ("previewed"));
    ASSERT_TRUE (heard.rounded->pdf.ok()) << heard.rounded->pdf.errorText();
    EXPECT_TRUE (*heard.rounded->pdf.get() == roundedDirectly (withLineRadius (1.5), 0));
    EXPECT_EQ (session->getRoundedBytes(), heard.rounded->pdf.get());
}

// The export's cache: an export with nothing changed since the last full
// rounding writes at once, with no job; a setting changed between exports
// or during one leaves no cache, and one changed during an export still
// lets that export write what it rounded, with the preview due after.
TEST_F (SessionFixture, AnExportIsCachedOnlyWhileNoSettingHasChanged)
{
    openAndDeliver (fixture ("waltz.pdf"));
    const auto options = withLineRadius (0.8);
    const auto expected = roundedDirectly (options, -1);
    const auto readBack = [] (const juce::File& f) {
        juce::MemoryBlock data;
        f.loadFileAsData (data);
        return std::string (static_cast<const char*> (data.getData()), data.getSize());
    };

    const auto first = temp / "first.pdf";
    session->exportTo (first, options);
    EXPECT_TRUE (session->isExporting());
    ASSERT_TRUE (deliverUntil ([&] { return heard.rounded.has_value(); }));
    EXPECT_EQ (heard.events, juce::StringArray ("exported"));
    EXPECT_EQ (heard.rounded->kind, Session::JobKind::Export);
    ASSERT_TRUE (heard.rounded->written.has_value());
    EXPECT_TRUE (heard.rounded->written->ok()) << heard.rounded->written->errorText();
    EXPECT_FALSE (heard.rounded->previewDue);
    EXPECT_FALSE (session->isExporting());
    EXPECT_TRUE (session->isExportCacheValid());
    EXPECT_TRUE (readBack (first) == expected);

    heard.clear();
    const int g = session->getGeneration();
    const auto again = temp / "again.pdf";
    session->exportTo (again, withLineRadius (2.0)); // the cache answers for the settings it was rounded with
    EXPECT_EQ (heard.events, juce::StringArray ("written"));
    EXPECT_FALSE (session->isExporting());
    EXPECT_EQ (session->getGeneration(), g);
    EXPECT_TRUE (readBack (again) == expected);

    session->settingsChanged();
    EXPECT_FALSE (session->isExportCacheValid());
    heard.clear();
    const auto during = temp / "during.pdf";
    session->exportTo (during, options);
    ASSERT_TRUE (session->isExporting());
    session->settingsChanged();
    ASSERT_TRUE (deliverUntil ([&] { return heard.rounded.has_value(); }));
    EXPECT_TRUE (heard.rounded->previewDue);
    EXPECT_TRUE (readBack (during) == expected);
    EXPECT_FALSE (session->isExportCacheValid());
    session->exportTo (temp / "third.pdf", options);
    EXPECT_TRUE (session->isExporting());
}

// A PDF refused by the reader: the failure keeps the place of the fault,
// its text reads as it always has, and the earlier document stays. A file
// that is no PDF by name is refused at once.
TEST_F (SessionFixture, ARefusedFileKeepsItsPlaceAndTheEarlierDocument)
{
    openAndDeliver (fixture ("waltz.pdf"));
    omvtest::TestPdf noPages;
    noPages.object (1, "<</Type /Catalog /Pages 2 0 R>>").object (2, "<</Type /Pages /Kids [] /Count 0>>");
    noPages.finish();
    const auto empty = temp / "empty.pdf";
    ASSERT_TRUE (empty.replaceWithData (noPages.bytes.data(), noPages.bytes.size()));

    session->open (empty, std::nullopt);
    ASSERT_TRUE (deliverUntil ([&] { return heard.loaded.has_value(); }));
    ASSERT_FALSE (heard.loaded->ok());
    const auto& diagnostics = heard.loaded->getDiagnostics();
    ASSERT_EQ (diagnostics.size(), 1u);
    EXPECT_EQ (diagnostics[0].offset, (juce::int64) noPages.offsets.at (2));
    EXPECT_EQ (diagnostics[0].object, "object 2 0");
    EXPECT_EQ (heard.loaded->errorText(),
               "Could not open empty.pdf: byte " + juce::String ((int) noPages.offsets.at (2)) + ": object 2 0: No pages found in this PDF.");
    EXPECT_EQ (session->current()->file, fixture ("waltz.pdf"));

    heard.clear();
    session->open (temp / "notes.txt", std::nullopt);
    EXPECT_EQ (heard.events, juce::StringArray ("refused: Please choose a PDF file."));
}

// A session that goes while its export runs: nothing reaches the listener
// afterwards, nothing is written, and the job lets go of the document once
// it has ended.
TEST_F (SessionFixture, ASessionDestroyedDuringAnExportEndsItsJobAndHandsNothingBack)
{
    openAndDeliver (fixture ("bench-score.pdf"));
    std::weak_ptr<const omv::pdf::PdfDocument> document = session->current()->document;
    const auto target = temp / "never.pdf";
    session->exportTo (target, {});
    ASSERT_TRUE (qvtest::runUntil ([&] { return held.size() > 0; })); // under way

    const auto letGoBefore = platform::BackgroundJobs::leftRunning();
    session.reset();
    EXPECT_EQ (platform::BackgroundJobs::leftRunning(), letGoBefore); // stopped at its next page and waited for
    held.run();
    EXPECT_TRUE (heard.events.isEmpty()) << heard.events.joinIntoString (", ");
    EXPECT_TRUE (qvtest::runUntil ([&] {
        held.run();
        return document.expired();
    }));
    EXPECT_TRUE (heard.events.isEmpty());
    EXPECT_FALSE (target.exists());
}

// Work abandoned once its outcome is already on its way, as when the window
// closes just as an export ends: the outcome is dropped and no file is
// written; the document stays and takes new work.
TEST_F (SessionFixture, AbandonedWorkWritesNothingEvenWithItsOutcomePosted)
{
    openAndDeliver (fixture ("waltz.pdf"));
    session->exportTo (temp / "counted.pdf", {});
    int callsOfOneExport = 0;
    ASSERT_TRUE (qvtest::runUntil ([&] {
        callsOfOneExport += held.run();
        return heard.rounded.has_value();
    }));
    session->settingsChanged();
    heard.clear();

    const auto target = temp / "never.pdf";
    session->exportTo (target, {});
    ASSERT_TRUE (qvtest::runUntil ([&] { return (int) held.size() == callsOfOneExport; })); // the job has ended
    session->abandonWork();
    EXPECT_FALSE (session->isExporting());
    held.run();
    EXPECT_TRUE (heard.events.isEmpty()) << heard.events.joinIntoString (", ");
    EXPECT_FALSE (target.exists());

    session->preview ({}, 0);
    EXPECT_TRUE (deliverUntil ([&] { return heard.rounded.has_value(); }));
}

// A read that throws past the reader (memory exhausted, say) was swallowed
// by the session's pool: no answer came, and the window showed the file as
// opening for good. It now answers as a failed open that says why; the
// earlier document stays and the next open is read on the same thread.
TEST_F (SessionFixture, AReadThatThrowsAnswersWithWhyAndTheNextOpenStillReads)
{
    struct Case
    {
        const char* what;
        std::function<void()> fail;
        juce::String shown;
    };
    const Case cases[] = {
        { "out of memory", [] { throw std::bad_alloc(); }, "Could not open waltz.pdf: ran out of memory." },
        { "a std::exception", [] { throw std::runtime_error ("the disk went away"); }, "Could not open waltz.pdf: the disk went away." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto failing = std::make_shared<std::atomic<bool>> (false);
        session = std::make_unique<Session> (held.post(), [failing, fail = c.fail] (const juce::File& file)
                                             {
                                                 if (failing->exchange (false))
                                                     fail();
                                                 return Pipeline::open (file); });
        session->setListener (&heard);
        openAndDeliver (fixture ("reel.pdf"));

        *failing = true;
        session->open (fixture ("waltz.pdf"), std::nullopt);
        ASSERT_TRUE (deliverUntil ([&] { return heard.loaded.has_value(); }));
        ASSERT_FALSE (heard.loaded->ok());
        EXPECT_EQ (heard.loaded->errorText(), c.shown);
        EXPECT_EQ (session->current()->file, fixture ("reel.pdf"));

        heard.clear();
        openAndDeliver (fixture ("waltz.pdf"));
        EXPECT_EQ (session->current()->file, fixture ("waltz.pdf"));
    }
}

// With no folder kept and no document, the start folder is the user's
// documents as the platform's places name them (user-dirs.dirs first, then
// the home's "Documents"); a Places without roots knows no folder to offer.
TEST (SessionPlaces, TheStartFolderFallsBackOnTheUsersDocuments)
{
    qvtest::TempFolder temp;
    const auto home = temp.get().getChildFile ("home");
    const auto config = home.getChildFile (".config");
    ASSERT_TRUE (config.createDirectory());
    const auto post = [] (std::function<void()>) {};

    const Session plain (post, &Pipeline::open, platform::Places ({ home, config, home.getChildFile (".local/share"), {} }));
    EXPECT_EQ (plain.startFolder ({}), home.getChildFile ("Documents").getFullPathName());
    EXPECT_EQ (plain.startFolder ("relative/folder"), home.getChildFile ("Documents").getFullPathName());

    ASSERT_TRUE (config.getChildFile ("user-dirs.dirs").replaceWithText ("XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n"));
    const Session named (post, &Pipeline::open, platform::Places ({ home, config, home.getChildFile (".local/share"), {} }));
    EXPECT_EQ (named.startFolder ({}), home.getChildFile ("Papers").getFullPathName());
    EXPECT_EQ (named.startFolder (temp.get().getFullPathName()), temp.get().getFullPathName()) << "a kept folder that is there comes first";

    const Session rootless (post);
    EXPECT_EQ (rootless.startFolder ({}), juce::String());
}
