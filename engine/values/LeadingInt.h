#pragma once

#include <juce_core/juce_core.h>

#include <optional>

// The integer at the start of a text, the one grammar the kit's readers
// share:
//
//     int := blanks [sign] digits {any character}
//
// blanks are white space (spaces, tabs, line breaks); digits are read up to
// the first other character. Readers differ only in the signs they take and
// in what a value beyond the range gives; each form below names its choice.
// No digits (a sign that is not taken included) read as 0.
namespace values
{
/** The signs a leading integer may carry. */
enum class LeadingSign
{
    plusOrMinus,
    minusOnly,
    none
};

/** The sign and digits at the start of a text. */
struct LeadingDigits
{
    bool negative = false;

    /** The digits' value, held at the largest 64-bit unsigned value once
        beyond it. */
    juce::uint64 magnitude = 0;

    /** The digits' value modulo 2^64. */
    juce::uint64 wrapped = 0;
};

/** Scans blanks, the sign (as allowed) and the digits. */
LeadingDigits scanLeadingDigits (juce::StringRef text, LeadingSign signs);

/** A value beyond the 32-bit range saturates. */
int readLeadingInt (juce::StringRef text, LeadingSign signs);

/** Nothing for a value beyond the 32-bit range, for readers that must
    refuse such a value rather than saturate it. */
std::optional<int> readLeadingIntInRange (juce::StringRef text, LeadingSign signs);

/** A "-" alone, in 64 bits; a value beyond the range wraps (modulo 2^64),
    as the plug-in caches' own reader does. */
juce::int64 readWrappingInt64 (juce::StringRef text);

/** No sign (a "-" reads as 0), held at the limit (0 or more). */
int readLeadingCount (juce::StringRef text, int limit);
} // namespace values
