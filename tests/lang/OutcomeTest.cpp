/*
 * Checks what a caller can read from an Outcome: a value, the diagnostics beside it and, where the
 * type has one, the kind of failure, also after a failure is handed on under another value type.
 */
#include "lang/Outcome.h"

#include <gtest/gtest.h>

namespace
{
TEST (Outcome, HoldsAValueOrTheDiagnosticsThatSayWhyNot)
{
    const lang::Outcome<int> read = 7;
    EXPECT_TRUE (read.ok());
    EXPECT_EQ (read.get(), 7);
    EXPECT_TRUE (read.getDiagnostics().empty());
    EXPECT_TRUE (read.errorText().isEmpty());

    lang::Diagnostic tooLarge { "AppState.xml", 0, 0, "more than 16 bytes (limit maxStateFileBytes)" };
    // A failure can hold several diagnostics; errorText puts each on a line of its own, in the
    // order given.
    const auto failed = lang::Outcome<int>::failure ({ tooLarge, lang::Diagnostic::of ("second") });
    EXPECT_FALSE (failed.ok());
    ASSERT_EQ (failed.getDiagnostics().size(), 2u);
    EXPECT_EQ (failed.errorText(), "AppState.xml: more than 16 bytes (limit maxStateFileBytes)\nsecond");
    EXPECT_EQ (failed.failedAs<juce::String>().errorText(), failed.errorText());

    // A lenient reader's value comes with what it passed over.
    const lang::Outcome<int> partly { 3, { { "damaged.mid", 0, 0, "Could not read MIDI file." } } };
    // A value with diagnostics is still a success, so ok() decides and not whether errorText is
    // empty.
    EXPECT_TRUE (partly.ok());
    EXPECT_EQ (partly.errorText(), "damaged.mid: Could not read MIDI file.");
}

TEST (Outcome, AKindedFailureSaysWhichItWasAndKeepsItAcrossValueTypes)
{
    enum class Why
    {
        missing,
        tooBig
    };
    using Read = lang::Outcome<int, Why>;

    const Read read = 7;
    EXPECT_TRUE (read.ok());
    // A success has no kind, so a caller must know that the read failed before it branches on one.
    EXPECT_FALSE (read.kind().has_value());

    const auto refused = Read::failure (Why::tooBig, { "big.bin", 0, 0, "larger than 16 bytes (limit maxStateFileBytes)" });
    EXPECT_FALSE (refused.ok());
    EXPECT_EQ (refused.kind(), Why::tooBig);
    EXPECT_EQ (refused.errorText(), "big.bin: larger than 16 bytes (limit maxStateFileBytes)");
    EXPECT_EQ (Read::failure (Why::missing, "no such file").kind(), Why::missing);

    // Handed on, the kind goes with the words; to an Outcome without kinds, the words alone.
    const auto asText = refused.failedAs<juce::String>();
    EXPECT_EQ (asText.kind(), Why::tooBig);
    EXPECT_EQ (asText.errorText(), refused.errorText());
    // NoKind has to be named here, as failedAs with the value type alone keeps Why.
    const auto plain = refused.failedAs<juce::String, lang::NoKind>();
    EXPECT_FALSE (plain.ok());
    EXPECT_EQ (plain.errorText(), refused.errorText());
}
} // namespace
