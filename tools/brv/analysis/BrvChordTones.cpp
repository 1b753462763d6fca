/*
 * Turns a chord symbol into spelled note names. A root letter and its signs give a starting letter
 * and pitch. The text after them is scanned once, left to right, into a Quality, whose degrees
 * carry both a scale step and a size in semitones. The step picks the letter of each tone, and the
 * size picks its sharps or flats, so equal pitches can be spelled differently. Lookup by pitch
 * class builds this list and takes its first match, so the order of the degrees matters.
 */
#include "tools/brv/analysis/BrvChordTones.h"

#include "tools/brv/analysis/BrvFretboardAnalyzer.h"

#include <algorithm>
#include <map>
#include <vector>

namespace brv
{
namespace
{
    // Semitones above C, indexed like the letters below; the two must stay in the same order.
    constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 }; // C to B
    const juce::String letters ("CDEFGAB");

    struct Degree
    {
        int degree;    // 1 the root, 3 the third, 9 the ninth ...
        int semitones; // above the root
    };

    /** What a chord's quality and extensions make of it, in degrees above
        its root. */
    struct Quality
    {
        // Starts as a major triad, which the reader then changes; an empty value means the chord
        // lacks that degree.
        std::optional<int> third { 4 }, fifth { 7 }, seventh, sixth;
        std::vector<Degree> suspensions, tensions;
        bool majorSeventh = false, diminished = false;

        void addSeventh()
        {
            // A seventh already set stays, so the minor seventh that "ø" brings survives the 7 of
            // "ø7". Otherwise the flags decide, so they must be set before the number is read:
            // "maj9" gives 11, "dim7" gives 9.
            if (! seventh)
                seventh = majorSeventh ? 11 : diminished ? 9 : 10;
        }

        void addTension (int degree, int alteration)
        {
            // Plain sizes in semitones, the ninth and above counted past the octave. A degree not
            // listed, including the 0 of a missing number, adds nothing.
            static const std::map<int, int> sizes { { 2, 2 }, { 4, 5 }, { 6, 9 }, { 9, 14 }, { 11, 17 }, { 13, 21 } };
            const auto found = sizes.find (degree);
            if (found == sizes.end())
                return;
            // An altered tension takes the place of the plain one (13b9 has no D).
            if (alteration != 0)
                tensions.erase (std::remove_if (tensions.begin(), tensions.end(), [&] (const Degree& t)
                                                { return t.degree == degree && t.semitones == found->second; }),
                                tensions.end());
            // Only the plain size was erased, so b9 (13) and #9 (15) can stand together, as "alt"
            // needs.
            tensions.push_back ({ degree, found->second + alteration });
        }

        std::vector<Degree> degrees() const
        {
            // toneOfPitchClass returns the first match, so chord members come before tensions: in
            // Cm7#9 pitch class 3 is the third, Eb, and not the ninth, D#.
            std::vector<Degree> all { { 1, 0 } };
            if (third)
                all.push_back ({ 3, *third });
            all.insert (all.end(), suspensions.begin(), suspensions.end());
            if (fifth)
                all.push_back ({ 5, *fifth });
            if (seventh)
                all.push_back ({ 7, *seventh });
            if (sixth)
                all.push_back ({ 6, *sixth });
            all.insert (all.end(), tensions.begin(), tensions.end());
            return all;
        }
    };

    // quality := triad? (extension | alteration | "add" number | "sus" [24]
    //            | "omit" number | "no" number | "alt" | "maj" | separator)*
    Quality readQuality (const juce::String& text)
    {
        Quality q;
        int i = 0;
        const auto at = [&] (const char* word) { return text.substring (i).startsWith (juce::String::fromUTF8 (word)); };
        const auto take = [&] (const char* word)
        {
            // A failed match leaves i where it was, so the callers can try one word after another.
            if (! at (word))
                return false;
            // Counts characters, not UTF-8 bytes, because i indexes the text by character.
            i += juce::String::fromUTF8 (word).length();
            return true;
        };
        const auto number = [&]
        {
            // Stays 0 when no digit follows; the callers rely on that for a bare "sus".
            int n = 0;
            while (i < text.length() && juce::CharacterFunctions::isDigit (text[i]))
                n = n * 10 + (text[i++] - '0');
            return n;
        };

        // The triad.
        if (at ("maj") || at ("Maj") || at ("\xce\x94"))
            ; // a major seventh: read with the extensions
        else if (take ("min") || take ("mi") || take ("m") || take ("-"))
            q.third = 3;
        else if (take ("dim") || take ("\xc2\xb0"))
        {
            q.third = 3;
            q.fifth = 6;
            q.diminished = true;
        }
        else if (take ("\xc3\xb8"))
        {
            q.third = 3;
            q.fifth = 6;
            // Set here because "ø" alone already holds its seventh, while "dim" alone stays a
            // triad.
            q.seventh = 10;
        }
        else if (take ("aug") || take ("+"))
            q.fifth = 8;

        while (i < text.length())
        {
            // Kept to tell whether this pass read anything, and whether a 5 opens the quality.
            const auto start = i;
            if (take ("\xce\x94"))
            {
                q.majorSeventh = true;
                if (! juce::CharacterFunctions::isDigit (text[i]))
                    q.seventh = 11; // "CΔ" alone: the major seventh chord
            }
            else if (take ("maj") || take ("Maj") || take ("M"))
                q.majorSeventh = true; // of the seventh a number after it adds; "Cmaj" alone is the triad
            else if (take ("sus"))
            {
                q.third.reset();
                // With no number or a 4 the fourth replaces the third; "sus9" adds a ninth
                // instead.
                const auto n = number();
                if (n == 9)
                    q.addTension (9, 0);
                else
                    q.suspensions.push_back (n == 2 ? Degree { 2, 2 } : Degree { 4, 5 });
                if (n == 2 && take ("/4"))
                    q.suspensions.push_back ({ 4, 5 });
            }
            else if (take ("add"))
            {
                const auto alteration = take ("b") ? -1 : take ("#") ? 1 : 0;
                const auto n = number();
                if (n == 6 && alteration == 0)
                {
                    q.sixth = 9;
                    if (take ("/9"))
                        q.addTension (9, 0);
                }
                else
                    q.addTension (n, alteration);
            }
            else if (take ("omit") || take ("no"))
            {
                const auto n = number();
                if (n == 3)
                    q.third.reset();
                else if (n == 5)
                    q.fifth.reset();
            }
            else if (take ("alt"))
            {
                q.addSeventh();
                q.fifth.reset();
                static constexpr Degree altered[] { { 9, -1 }, { 9, 1 }, { 11, 1 }, { 13, -1 } }; // degree, alteration
                for (const auto& a : altered)
                    q.addTension (a.degree, a.semitones);
            }
            else if (at ("b") || at ("#"))
            {
                // An altered fifth or sixth replaces the plain one, so C7b5 has Gb and no G; other
                // degrees become tensions, with #4 filed as #11.
                const auto alteration = text[i++] == 'b' ? -1 : 1;
                const auto n = number();
                if (n == 5)
                    q.fifth = 7 + alteration;
                else if (n == 6)
                    q.sixth = 9 + alteration;
                else
                    q.addTension (n == 4 ? 11 : n, alteration);
            }
            else if (juce::CharacterFunctions::isDigit (text[i]))
            {
                const auto n = number();
                if (n == 5 && start == 0)
                    q.third.reset(); // "C5": its root and fifth alone
                else if (n == 6 || n == 69)
                {
                    q.sixth = 9;
                    if (n == 69 || take ("/9"))
                        q.addTension (9, 0);
                }
                else if (n == 7)
                    q.addSeventh();
                else if (n == 9 || n == 11 || n == 13)
                {
                    // Stacks the ninth under the higher numbers, but 13 leaves out the eleventh:
                    // C13 gives C, E, G, Bb, D, A.
                    q.addSeventh();
                    q.addTension (9, 0);
                    if (n == 11)
                        q.addTension (11, 0);
                    if (n == 13)
                        q.addTension (13, 0);
                }
                else if (n == 2 || n == 4)
                    q.addTension (n, 0);
            }
            // Without this step a character that no branch takes would keep the loop from ending.
            if (i == start)
                ++i; // a bracket, a comma, a blank, anything else read past
        }
        return q;
    }
} // namespace

juce::StringArray BrvChordTones::of (const juce::String& chordName)
{
    juce::StringArray tones;
    if (chordName.isEmpty() || ! letters.containsChar (chordName[0]))
        return tones;

    const int letter = letters.indexOfChar (chordName[0]);
    // May leave 0 to 11 (Cb gives -1); the accidental sum below wraps it.
    int rootLength = 1, rootClass = naturals[letter];
    for (; rootLength < chordName.length() && (chordName[rootLength] == '#' || chordName[rootLength] == 'b'); ++rootLength)
        rootClass += chordName[rootLength] == '#' ? 1 : -1;

    // The quality runs up to the slash that names a bass, when one does.
    auto quality = chordName.substring (rootLength);
    // Cuts only at a slash followed by a note, so "6/9" reaches readQuality whole.
    if (BrvFretboardAnalyzer::slashBassOf (chordName))
        quality = chordName.substring (rootLength, chordName.lastIndexOfChar ('/'));

    for (const auto& [degree, semitones] : readQuality (quality).degrees())
    {
        // Counts letters from the root, wrapping after B, so a ninth lands on the same letter as a
        // second.
        const int toneLetter = (letter + degree - 1) % 7;
        // Wraps the gap between the wanted pitch and the natural letter into -6 to 5. For the
        // seventh of B°7: 11 + 9 - 9 = 11 becomes -1, hence Ab.
        const int accidentals = ((rootClass + semitones - naturals[toneLetter]) % 12 + 12 + 6) % 12 - 6;
        if (std::abs (accidentals) > 2)
            continue;
        tones.addIfNotAlreadyThere (juce::String::charToString (letters[toneLetter]) + juce::String::repeatedString (accidentals > 0 ? "#" : "b", std::abs (accidentals)));
    }
    return tones;
}

std::optional<juce::String> BrvChordTones::toneOfPitchClass (const juce::String& chordName, int pitchClass)
{
    // Compares sound, not spelling, and wraps the argument, so -1 means B.
    for (const auto& tone : of (chordName))
        if (pitchClassOf (tone) == ((pitchClass % 12) + 12) % 12)
            return tone;
    return std::nullopt;
}

int BrvChordTones::pitchClassOf (const juce::String& noteName)
{
    // A first character that is no root letter counts as C.
    int semitones = naturals[juce::jmax (0, letters.indexOfChar (noteName[0]))];
    // Everything but "#" lowers the note, so an octave digit must not be passed in.
    for (int i = 1; i < noteName.length(); ++i)
        semitones += noteName[i] == '#' ? 1 : -1;
    return ((semitones % 12) + 12) % 12;
}
} // namespace brv
