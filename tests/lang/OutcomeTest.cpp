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
    const auto failed = lang::Outcome<int>::failure ({ tooLarge, lang::Diagnostic::of ("second") });
    EXPECT_FALSE (failed.ok());
    ASSERT_EQ (failed.getDiagnostics().size(), 2u);
    EXPECT_EQ (failed.errorText(), "AppState.xml: more than 16 bytes (limit maxStateFileBytes)\nsecond");
    EXPECT_EQ (failed.failedAs<juce::String>().errorText(), failed.errorText());

    // A lenient reader's value comes with what it passed over.
    const lang::Outcome<int> partly { 3, { { "damaged.mid", 0, 0, "Could not read MIDI file." } } };
    EXPECT_TRUE (partly.ok());
    EXPECT_EQ (partly.errorText(), "damaged.mid: Could not read MIDI file.");
}
} // namespace
