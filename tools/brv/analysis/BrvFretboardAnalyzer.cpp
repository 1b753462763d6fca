#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

#include "music/Pitch.h"

namespace brv
{
BrvFretboardAnalyzer::BrvFretboardAnalyzer (BrvState s)
    : openStrings { music::Pitch ("C2").getMidiNumber(), music::Pitch ("G2").getMidiNumber(), music::Pitch ("D3").getMidiNumber(),
                    music::Pitch ("A3").getMidiNumber() },
      state (std::move (s))
{
}

std::optional<int> BrvFretboardAnalyzer::findSoundingFretNumberForString (int stringNumber) const
{
    const auto f = fingering();
    if (f.getStringMode (stringNumber) == BrvFingering::StringMode::Muted)
        return std::nullopt;
    int fret = 0;
    for (const auto& spot : f.getSpots())
        if (spot.stringNumber == stringNumber)
            fret = juce::jmax (fret, spot.fretNumber);
    return fret;
}

BrvFingering::BassNote BrvFretboardAnalyzer::deduceBassNote() const
{
    std::optional<std::pair<int, int>> lowest; // pitch, fret
    for (int n = 1; n <= 4; ++n)
    {
        const auto fret = findSoundingFretNumberForString (n);
        if (! fret)
            continue;
        // String 1 is the A string, the last of the open strings.
        const auto pitch = openStrings[(size_t) (4 - n)] + *fret;
        if (! lowest || pitch < lowest->first)
            lowest = std::make_pair (pitch, *fret);
    }
    if (! lowest)
        return { "C", 4 };
    return { correctEnharmonic (music::Pitch::fromMidiNumber (lowest->first).toStringNoOctave()), lowest->second };
}

juce::String BrvFretboardAnalyzer::correctEnharmonic (const juce::String& noteName) const
{
    const auto chord = fingering().getChordName();
    bool flats = chord.startsWith ("F") && ! chord.startsWith ("F#");
    for (const char* prefix : { "Bb", "Eb", "Ab", "Db", "Gb", "Cb" })
        flats = flats || chord.startsWith (prefix);

    static const std::pair<const char*, const char*> toFlats[] { { "A#", "Bb" }, { "D#", "Eb" }, { "G#", "Ab" },
                                                                 { "C#", "Db" }, { "F#", "Gb" }, { "B", "Cb" } };
    static const std::pair<const char*, const char*> toSharps[] { { "Bb", "A#" }, { "Eb", "D#" }, { "Ab", "G#" }, { "Db", "C#" },
                                                                  { "Gb", "F#" }, { "Cb", "B" },  { "Fb", "E" } };
    if (flats)
    {
        for (const auto& [from, to] : toFlats)
            if (noteName == from)
                return to;
    }
    else
    {
        for (const auto& [from, to] : toSharps)
            if (noteName == from)
                return to;
    }
    return noteName;
}
} // namespace brv
