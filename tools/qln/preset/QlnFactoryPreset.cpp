/*
 * Builds the factory preset as text in the format that QlnFingeringMapper parses, from one table
 * that gives each note its six-hole and five-hole pattern side by side. The version for a new user
 * file only puts a commented header before that text, so both load as the same fingerings.
 */
#include "tools/qln/preset/QlnFactoryPreset.h"

namespace qln
{
namespace
{
struct Entry
{
    const char* key;
    const char* sixHole;
    const char* fiveHole;
};

// The keys are spelled with sharps only; G4 is left out on purpose.
const Entry entries[] {
    { "F#4", "111 111", "11 111" }, { "G#4", "111 11H", "11 11H" }, { "A4", "111 110", "11 110" },  { "A#4", "111 101", "11 101" },
    { "B4", "111 100", "11 100" },  { "C5", "111 010", "11 010" },  { "C#5", "111 000", "11 000" }, { "D5", "110 100", "10 101" },
    { "D#5", "110 000", "10 100" }, { "E5", "101 000", "10 000" },  { "F5", "100 000", "00 100" },  { "F#5", "001 000", "00 000" },
    { "G5", "000 000", "01 111" },  { "G#5", "001 101", "01 101" }, { "A5", "001 1H0", "01 110" },  { "A#5", "001 100", "01 100" },
};

juce::String entryLine (const char* key, const char* pattern)
{
    // Padding to three characters lines up the equals signs: "A4" gives "A4  = 111 110". The
    // mapper trims the key and drops the spaces in the pattern.
    return juce::String (key).paddedRight (' ', 3) + " = " + pattern + "\n";
}
} // namespace

juce::String QlnFactoryPreset::get()
{
    static const juce::String text = [] {
        juce::String t ("\n[SixHole]\n");
        for (const auto& e : entries)
            t << entryLine (e.key, e.sixHole);
        t << "\n[FiveHole]\n";
        for (const auto& e : entries)
            t << entryLine (e.key, e.fiveHole);
        return t;
    }();
    return text;
}

juce::String QlnFactoryPreset::getWithInstructions()
{
    const juce::String slashes = juce::String::repeatedString ("/", 44);
    // Header lines must start with two slashes: the mapper skips such lines before it looks for
    // "=", so the legend's "1 = hole covered" is not stored as a fingering.
    const juce::StringArray header {
        slashes,
        "// Quellan Preset File",
        "//",
        "// Editing Instructions:",
        "// - Each section (e.g. [SixHole], [FiveHole]) defines fingerings for that flute type.",
        "//",
        "// Fingering Pattern Legend:",
        "//   1 = hole covered",
        "//   0 = hole open",
        "//   H = half-covered hole",
        "//",
        "// Spaces are just for readability; keep the number of symbols correct.",
        "// You can add or edit notes as needed, but keep them inside the correct [Section].",
        slashes,
    };
    return header.joinIntoString ("\n") + "\n\n" + get();
}
} // namespace qln
