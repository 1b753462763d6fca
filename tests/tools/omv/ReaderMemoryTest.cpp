// What a loaded document holds follows what is used, not the whole file:
// objects that nothing asks for (a long score's link annotations) cost their
// place in the file, not their value, at load and through a rounding run.
// Counted by this program's own allocator, so each figure is the heap the
// reader and the run hold, not a timing.

#include "tools/omv/pdf/PdfDocument.h"
#include "tools/omv/pdf/PdfIncrementalWriter.h"
#include "tools/omv/pdf/PdfParser.h"
#include "tools/omv/rounding/PageDriver.h"

#include "tests/tools/omv/CountingAllocator.h"
#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
using omvtest::heap::liveBytes;
using omvtest::heap::peakBytes;
using omv::pdf::PdfDocument;
using omv::pdf::PdfValue;

// The score fixture with `count` link annotations added as an update, each
// an object of its own as an engraver writes them.
std::string withAnnotations (int count)
{
    const auto doc = PdfDocument::load (omvtest::fixtureBytes (QV_OMV_FIXTURES, "bench-score.pdf")).get();
    omv::pdf::PdfIncrementalWriter writer (*doc);
    const std::string text = "<</Type /Annot /Rect [416.333 762.031 422.829 767.461] /Border [0 0 0] "
                             "/A <</S /URI /URI (textedit:///home/engraver/scores/bench-score.ly:8:2:3)>> /Subtype /Link>>";
    const auto annotation = omv::pdf::PdfParser { text.data(), text.size(), 0 }.readValue();
    for (int i = 0; i < count; ++i)
        writer.setObject (writer.allocate().get(), annotation);
    return writer.write();
}

struct Held
{
    long long afterLoad = 0; // heap held by the loaded document, past its bytes
    long long roundPeak = 0; // the highest heap of a rounding run, past the loaded document
};

Held heldFor (int annotations)
{
    auto bytes = withAnnotations (annotations);
    Held held;
    const auto before = liveBytes.load();
    const auto doc = PdfDocument::load (std::move (bytes)).get(); // the bytes move in, not copied
    const auto loaded = liveBytes.load();
    held.afterLoad = loaded - before;

    peakBytes = loaded;
    omv::rounding::RoundOptions everything;
    everything.roundStrokes = true;
    everything.smoothStemOnHead = true;
    // Compressed on the calling thread: with threads of its own, the peak
    // also holds however many streams are waiting for them at that moment,
    // which the scheduler decides, not the annotations.
    const auto result = omv::rounding::roundPdf (*doc, everything, -1, nullptr, nullptr, [] (std::string_view) {}, 0);
    EXPECT_TRUE (result.ok()) << result.errorText();
    EXPECT_GT (result.ok() ? result->stats[omv::rounding::RoundStats::pagesRewritten] : 0, 0);
    held.roundPeak = peakBytes.load() - loaded;
    return held;
}
} // namespace

TEST (OmvReaderMemory, ObjectsNothingAsksForCostTheirPlaceNotTheirValue)
{
    heldFor (0); // the reader's reusable lists are made once, before counting
    const int few = 200, many = 4200;
    const auto small = heldFor (few);
    const auto large = heldFor (many);
    SCOPED_TRACE ("held after load " + std::to_string (small.afterLoad) + " and " + std::to_string (large.afterLoad) + " bytes, round peaks "
                  + std::to_string (small.roundPeak) + " and " + std::to_string (large.roundPeak));

    // Held as its value, each annotation would cost well over a kilobyte
    // (a dictionary of five entries, two arrays, a nested dictionary and
    // its text); held as its place, about a hundred bytes.
    const auto perAnnotation = [&] (long long smallFigure, long long largeFigure) { return (largeFigure - smallFigure) / (many - few); };
    EXPECT_LT (perAnnotation (small.afterLoad, large.afterLoad), 256);
    // The run reads pages, their resources and their content, never the
    // annotations: what it holds does not grow with them.
    EXPECT_LT (perAnnotation (small.roundPeak, large.roundPeak), 64);
}

TEST (OmvReaderMemory, AValueAskedForOnSeveralThreadsAtOnceIsOneValue)
{
    const auto doc = PdfDocument::load (withAnnotations (50)).get();
    std::vector<const PdfValue*> seen[4];
    std::vector<std::thread> threads;
    for (auto& list : seen)
        threads.emplace_back ([&doc, &list]
        {
            for (const auto& object : doc->getObjects())
                list.push_back (&object.value());
        });
    for (auto& thread : threads)
        thread.join();

    size_t i = 0;
    for (const auto& object : doc->getObjects())
    {
        for (const auto& list : seen)
            ASSERT_EQ (list[i], &object.value()) << "object " << object.ref.num;
        ++i;
    }
    // A value read again is the value the load read: the same text as the
    // object's bytes give when read on their own.
    const auto* last = doc->getObject (doc->getObjectCount() - 1);
    ASSERT_NE (last, nullptr);
    EXPECT_TRUE (last->value().get ("Subtype")->isName ("Link"));
    EXPECT_EQ (last->value().get ("Rect")->items.size(), 4u);
}
