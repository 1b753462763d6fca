#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

#include "tools/brv/analysis/BrvChordTones.h"

#include "music/Pitch.h"
#include "music/Utils.h"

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
    // A string without a mark sounds as an open one does: only an x silences it.
    const auto f = fingering();
    if (f.getStringMode (stringNumber) == BrvFingering::StringMode::Muted)
        return std::nullopt;
    int fret = 0;
    for (const auto& spot : f.getSpots())
        if (spot.stringNumber == stringNumber)
            fret = juce::jmax (fret, spot.fretNumber);
    return fret;
}

std::optional<juce::String> BrvFretboardAnalyzer::slashBassOf (const juce::String& chordName)
{
    const auto slash = chordName.lastIndexOfChar ('/');
    if (slash < 0)
        return std::nullopt;
    const auto bass = chordName.substring (slash + 1);
    if (bass.isEmpty() || bass[0] < 'A' || bass[0] > 'G')
        return std::nullopt;
    // One kind of sign, as a note is spelled: "Bbb", "F##".
    const auto signs = bass.substring (1);
    if (! (signs.containsOnly ("#") || signs.containsOnly ("b")) || signs.length() > 2)
        return std::nullopt;
    return bass;
}

std::optional<std::pair<int, int>> BrvFretboardAnalyzer::lowestSounding() const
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
    return lowest;
}

BrvFingering::BassNote BrvFretboardAnalyzer::deduceBassNote() const
{
    const auto lowest = lowestSounding();
    if (! lowest)
        return { "C", 4 };
    // The chord name spells its own bass: B°7/Ab has Ab under it, not G#.
    if (const auto slash = slashBassOf (fingering().getChordName()); slash && BrvChordTones::pitchClassOf (*slash) == lowest->first % 12)
        return { *slash, lowest->second };
    return { correctEnharmonic (music::Pitch::fromMidiNumber (lowest->first).toStringNoOctave()), lowest->second };
}

BrvFretboardAnalyzer::BassProposal BrvFretboardAnalyzer::proposeBassNote() const
{
    // No chord has no bass to add, whatever the diagram sounds.
    if (const auto name = fingering().getChordName(); music::Utils::isNoChordName (name))
        return { std::nullopt, name + " names no chord: no bass note is added." };
    const auto bass = deduceBassNote();
    const auto slash = slashBassOf (fingering().getChordName());
    if (! slash)
        return { bass, {} };
    const auto asked = "The chord name asks for " + *slash + " in the bass, but ";
    if (! lowestSounding())
        return { std::nullopt, asked + "every string of the diagram is muted: no bass note is added." };
    if (bass.text != *slash)
        return { std::nullopt, asked + "the lowest note the diagram sounds is " + bass.text + ": no bass note is added." };
    return { bass, {} };
}

juce::String BrvFretboardAnalyzer::correctEnharmonic (const juce::String& noteName) const
{
    // Places on the circle of fifths, F at -1, C at 0, G at 1, and so on:
    // Fb is -8, B# 12.
    static const juce::String letters ("FCGDAEB");
    const auto placeOf = [] (const juce::String& name) -> std::optional<int>
    {
        if (name.isEmpty() || ! letters.containsChar (name[0]))
            return std::nullopt;
        const int natural = letters.indexOfChar (name[0]) - 1;
        const auto accidental = name.substring (1, 2);
        return natural + (accidental == "#" ? 7 : accidental == "b" ? -7 : 0);
    };
    const auto nameOf = [] (int place)
    {
        const int shifted = place + 1;
        const int letter = ((shifted % 7) + 7) % 7;
        const int accidentals = (shifted - letter) / 7;
        return juce::String::charToString (letters[letter]) + (accidentals > 0 ? "#" : accidentals < 0 ? "b" : "");
    };

    // A chord tone is spelled as the chord spells it: the Ab of B°7, the G#
    // of C+, though the keys of B and C spell those pitches G# and Ab.
    const auto chord = fingering().getChordName();
    if (const auto tone = BrvChordTones::toneOfPitchClass (chord, BrvChordTones::pitchClassOf (noteName)); tone && noteName.isNotEmpty() && letters.containsChar (noteName[0]))
        return *tone;
    const auto root = placeOf (chord);
    const auto note = placeOf (noteName);
    if (! root || ! note)
        return noteName;
    const auto afterRoot = chord.substring (chord[1] == '#' || chord[1] == 'b' ? 2 : 1);
    const bool minor = (afterRoot.startsWith ("m") && ! afterRoot.startsWith ("maj")) || afterRoot.startsWith ("-");
    const int signature = *root - (minor ? 3 : 0);

    // The chromatic notes of a key sit around the step above its tonic: in
    // C, C# Eb F# Ab Bb; in A minor, G# and D#.
    const int centre = *root + 1;
    const int pitchClass = ((*note * 7) % 12 + 12) % 12;
    std::optional<int> best;
    for (int place = -8; place <= 12; ++place)
    {
        if (((place * 7) % 12 + 12) % 12 != pitchClass)
            continue;
        const int distance = std::abs (place - centre);
        if (! best)
            best = place;
        else if (const int bestDistance = std::abs (*best - centre); distance < bestDistance)
            best = place;
        else if (distance == bestDistance)
        {
            // Two spellings as far from the key: a natural first (E, not Fb,
            // under Eb minor), else the side of the key's signature.
            const bool natural = place >= -1 && place <= 5;
            const bool bestNatural = *best >= -1 && *best <= 5;
            if (natural || (! bestNatural && signature >= 0))
                best = place;
        }
    }
    return nameOf (*best);
}
} // namespace brv
