// Omvelle's open of a file that is not a PDF it can read whole: a FIFO named
// like one, a file past the limit; refused at once, with the reason.

#include "tests/support/TestSupport.h"
#include "tests/tools/omv/ui/SessionSupport.h"
#include "tools/omv/rounding/Ids.h"
#include "tools/omv/ui/MainView.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

// The open read the whole file on the job thread with no bound and no check
// of what it was: a FIFO held the job thread, and every later open behind
// it; a link to /dev/zero grew without end.
TEST (OmvOpenFiles, WhatIsNoRegularFileWithinTheLimitIsRefusedWithTheReason)
{
    qvtest::TempFolder temp;
    juce::ValueTree tree { omv::ids::OMV_STATE };
    omv::MainView view { omv::State (tree), qvtest::omvSession() };
    view.setSize (1200, 800);

    const auto fifo = temp / "score.pdf";
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    const auto zero = temp / "zero.pdf";
    ASSERT_TRUE (juce::File ("/dev/zero").createSymbolicLink (zero, true));
    const auto big = temp / "big.pdf";
    ASSERT_TRUE (big.create());
    ASSERT_EQ (::truncate (big.getFullPathName().toRawUTF8(), (off_t) omv::pipeline::Pipeline::maxPdfFileBytes.value + 1), 0); // sparse

    const std::pair<juce::File, juce::String> cases[] = {
        { fifo, "Could not read score.pdf: not a regular file." },
        { zero, "Could not read zero.pdf: not a regular file." },
        { big, "Could not read big.pdf: larger than 268435456 bytes (limit maxPdfFileBytes)." },
    };
    for (const auto& [file, error] : cases)
    {
        view.openFile (file.getFullPathName(), std::nullopt);
        ASSERT_TRUE (qvtest::runUntil ([&] { return view.getSettings().getError().isNotEmpty(); }, 10000)) << file.getFileName();
        EXPECT_EQ (view.getSettings().getError(), error);
        EXPECT_EQ (view.getSourceDocument(), nullptr);
        view.getSettings().setError ({});
    }
}
