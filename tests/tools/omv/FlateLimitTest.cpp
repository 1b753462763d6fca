// A stream that inflates past the reader's bound is refused by that bound's
// name: it was reported as "corrupt Flate data", as if damaged.

#include "tools/omv/pdf/PdfDocument.h"

#include "tests/tools/omv/TestPdf.h"

#include <gtest/gtest.h>

TEST (OmvFlateLimit, AStreamPastTheBoundIsRefusedByItsLimit)
{
    // One page whose content inflates to 260 MiB.
    const auto read = omv::pdf::PdfDocument::load (omvtest::fixtureBytes (QV_OMV_FIXTURES, "handmade-flate-bomb.pdf"));
    ASSERT_TRUE (read.ok()) << read.errorText().toStdString();
    const auto& doc = *read.get();
    const auto* stream = doc.resolveStream (*doc.getPages().front().dict->get ("Contents"));
    ASSERT_NE (stream, nullptr);
    const auto decoded = doc.decodeStream (*stream);
    ASSERT_FALSE (decoded.ok());
    EXPECT_EQ (decoded.getDiagnostics().front().message, "decoded data of more than 268435456 bytes (limit maxDecodedStreamBytes)");
    EXPECT_EQ (decoded.getDiagnostics().front().message, juce::String (omv::pdf::PdfDocument::decodedPastLimit()));

    // Below the reader's bound a caller's own bound is left for it to name.
    const auto bounded = doc.decodeStream (*stream, 1 << 20);
    ASSERT_FALSE (bounded.ok());
    EXPECT_EQ (bounded.getDiagnostics().front().message, omv::pdf::PdfDocument::decodedPastBound);
}
