#pragma once

// A bass player's reading of Tembrel's line: meters counted as a player
// counts them, the kinds of chord the host names, chord symbols put on a
// bass staff of the stand-in's score, and what reads wrong in the line the
// tool writes there, judged from the meters and the chords' tones alone.

#include "tests/hosts/manuscript/FakeMusic.h"
#include "tests/hosts/manuscript/FakeScore.h"
#include "tests/hosts/musicxml/RealScores.h"
#include "tests/tools/tb/TbPluginCycle.h"

#include <gtest/gtest.h>
#include <random>

namespace tbtest
{
constexpr int lowest = 28, highest = 55; // E1 to G3
constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 };

inline int classOf (int pitch) { return ((pitch % 12) + 12) % 12; }

/** A time signature as a bass player counts it: a dotted beat of three
    parts in 3/8, 6/8, 9/8, 12/8 and the like, a quarter in every other
    meter; a bar holds whole beats only: 5/8 two quarters and an eighth,
    7/8 three and an eighth, the eighth over being no beat and left empty. */
struct Meter
{
    int numerator, denominator;

    int length() const { return numerator * 1024 / denominator; }
    int beat() const { return denominator >= 8 && numerator % 3 == 0 ? 3 * 1024 / denominator : 256; }
    /** In a bar of that length (a pickup is shorter): one beat at least. */
    int beats (int barLength) const { return std::max (barLength / beat(), 1); }
    int beats() const { return beats (length()); }
    bool isBeat (int position, int barLength) const { return position >= 0 && position % beat() == 0 && position / beat() < beats (barLength); }
    /** The first beat, and the third of a bar of four. */
    bool strong (int position) const { return position == 0 || (beats() == 4 && position == 2 * beat()); }
    juce::String text() const { return juce::String (numerator) + "/" + juce::String (denominator); }
};

inline const std::vector<Meter>& everyMeter()
{
    static const std::vector<Meter> meters { { 2, 4 }, { 3, 4 }, { 4, 4 }, { 5, 4 }, { 7, 4 }, { 6, 4 }, { 2, 2 }, { 3, 2 }, { 3, 8 }, { 5, 8 }, { 6, 8 }, { 7, 8 }, { 9, 8 }, { 12, 8 }, { 6, 16 }, { 12, 16 } };
    return meters;
}

/** A kind of chord as the host names it: its tones above the root in
    close position, its tensions an octave and more above, and its suffixes. */
struct Kind
{
    const char* shown;
    std::vector<int> tones;
    juce::StringArray suffixes;
};

inline const std::vector<Kind>& everyKind()
{
    static const std::vector<Kind> kinds {
        { "", { 0, 4, 7 }, {} },
        { "m", { 0, 3, 7 }, { "m" } },
        { "+", { 0, 4, 8 }, { "aug" } },
        { "dim", { 0, 3, 6 }, { "dim" } },
        { "5", { 0, 7 }, { "5" } },
        { "7", { 0, 4, 7, 10 }, { "7" } },
        { "maj7", { 0, 4, 7, 11 }, { "maj7" } },
        { "m7", { 0, 3, 7, 10 }, { "m", "7" } },
        { "dim7", { 0, 3, 6, 9 }, { "dim7" } },
        { "m7b5", { 0, 3, 6, 10 }, { "halfdim" } },
        { "m(maj7)", { 0, 3, 7, 11 }, { "m", "maj7" } },
        { "+7", { 0, 4, 8, 10 }, { "aug", "7" } },
        { "6", { 0, 4, 7, 9 }, { "6" } },
        { "m6", { 0, 3, 7, 9 }, { "m", "6" } },
        { "sus2", { 0, 2, 7 }, { "sus2" } },
        { "sus4", { 0, 5, 7 }, { "sus4" } },
        { "7sus4", { 0, 5, 7, 10 }, { "sus4", "7" } },
        { "add9", { 0, 4, 7, 14 }, { "add9" } },
        { "6/9", { 0, 4, 7, 9, 14 }, { "6/9" } },
        { "9", { 0, 4, 7, 10, 14 }, { "9" } },
        { "maj9", { 0, 4, 7, 11, 14 }, { "maj9" } },
        { "m9", { 0, 3, 7, 10, 14 }, { "m", "9" } },
        { "7b9", { 0, 4, 7, 10, 13 }, { "7", "b9" } },
        { "7#9", { 0, 4, 7, 10, 15 }, { "7", "#9" } },
        { "11", { 0, 4, 7, 10, 14, 17 }, { "11" } },
        { "m11", { 0, 3, 7, 10, 14, 17 }, { "m", "11" } },
        { "7#11", { 0, 4, 7, 10, 18 }, { "7", "#11" } },
        { "13", { 0, 4, 7, 10, 14, 17, 21 }, { "13" } },
        { "maj13", { 0, 4, 7, 11, 14, 17, 21 }, { "maj13" } },
        { "m13", { 0, 3, 7, 10, 14, 17, 21 }, { "m", "13" } },
        { "7b13", { 0, 4, 7, 10, 20 }, { "7", "b13" } },
        // The plug-in lists the altered dominant's pitches itself.
        { "7alt", { 0, 4, 8, 10, 13, 18 }, { "7", "alt" } },
    };
    return kinds;
}

/** A chord symbol on a beat: a root (letter and accidental), a kind and a
    bass of its own, or N.C. */
struct Symbol
{
    int bar, position;
    bool noChord = false;
    int letter = 0, alter = 0;
    const Kind* kind = nullptr;
    int bassLetter = -1, bassAlter = 0; // -1: the root

    int root() const { return 48 + naturals[letter] + alter; }
    int bass() const { return bassLetter < 0 ? root() : 48 + naturals[bassLetter] + bassAlter; }
    juce::String name() const
    {
        if (noChord)
            return "N.C.";
        auto pitch = [] (int l, int a)
        { return juce::String::charToString ("CDEFGAB"[l]) + (a < 0 ? "b" : a > 0 ? "#"
                                                                                  : ""); };
        return pitch (letter, alter) + kind->shown + (bassLetter < 0 ? juce::String() : "/" + pitch (bassLetter, bassAlter));
    }
    /** The pitch classes it sounds: its tones, or its own only (no tension). */
    bool holds (int pitch, bool ownOnly) const
    {
        if (classOf (pitch) == classOf (bass()))
            return true;
        return std::any_of (kind->tones.begin(), kind->tones.end(), [&] (int t)
                            { return (! ownOnly || t < 12) && classOf (root() + t) == classOf (pitch); });
    }
};

inline void putSymbol (manuscript::FakeBar& bar, const Symbol& s)
{
    auto& frame = bar.addGuitarFrame (s.position);
    frame.name = s.name();
    if (s.noChord)
    {
        // As the host gives N.C.: no root, no bass, no pitches.
        frame.chromaticRoot = frame.diatonicRoot = frame.chromaticBass = frame.diatonicBass = -1;
        frame.suffixes = { "nc" };
        return;
    }
    frame.chromaticRoot = s.root();
    frame.diatonicRoot = 28 + s.letter;
    frame.chromaticBass = s.bass();
    frame.diatonicBass = 28 + (s.bassLetter < 0 ? s.letter : s.bassLetter);
    frame.closePitches.clear();
    for (const auto t : s.kind->tones)
        frame.closePitches.push_back (s.root() + t);
    frame.suffixes = s.kind->suffixes;
    if (s.bassLetter >= 0)
        frame.suffixes.add ("/");
}

enum class Draw
{
    closest,
    fifth,
    octave
};

/** The tool and its plug-in in the stand-in, on a score whose last staff is
    the bass staff the line is written into. */
struct Walk : PluginCycle
{
    std::shared_ptr<manuscript::FakeScore> score;
    manuscript::FakeStaff* bass = nullptr;

    /** A score of these meters, one a bar, with a bass staff. */
    void open (const std::vector<Meter>& meters)
    {
        score = std::make_shared<manuscript::FakeScore>();
        std::vector<int> lengths;
        for (const auto& m : meters)
            lengths.push_back (m.length());
        score->setBarLengths (lengths);
        for (size_t i = 0; i < meters.size(); ++i)
            if (i == 0 || meters[i].text() != meters[i - 1].text())
                score->setTimeSignature ((int) i + 1, meters[i].numerator, meters[i].denominator);
        bass = &score->addStaff();
        bass->initialClefStyleId = "clef.bass";
    }

    /** The real score with a bass staff of its own below it. */
    void open (const juce::String& realScore)
    {
        score = musicxml::RealScores::open (realScore);
        bass = &score->addStaff();
        bass->initialClefStyleId = "clef.bass";
    }

    void run (Draw draw)
    {
        session.setScore (score);
        score->selection->selectPassage (1, (int) bass->bars.size(), bass->staffNum, bass->staffNum);
        auto tree = tool.getState().getTree();
        tree.setProperty ("jumpToClosestWeight", draw == Draw::closest ? 1.0f : 0.0f, nullptr);
        tree.setProperty ("jumpToFifthWeight", draw == Draw::fifth ? 1.0f : 0.0f, nullptr);
        tree.setProperty ("jumpToOctaveWeight", draw == Draw::octave ? 1.0f : 0.0f, nullptr);
        sender.clear();
        PluginCycle::run();
    }

    Meter meterOf (int bar) const
    {
        const auto [n, d] = score->timeSignatureAt (bar);
        return { n, d };
    }

    /** What a bass player reads wrong in the line over these chord symbols,
        each on a beat, in passage order: a note off its bar's beats or not
        a beat long, outside E1 to G3, sounding in N.C., no tone of its
        chord, a tension on a strong beat, a leap past an octave from the
        note before it, a chord without its bass on its beat, and a beat of
        a chord's span left empty (the last chord's excepted: it sounds on
        its beat alone). */
    juce::StringArray faults (const std::vector<Symbol>& symbols) const
    {
        juce::StringArray wrong;
        struct Heard
        {
            int bar, position, end, pitch;
            const Symbol* chord;
        };
        std::vector<Heard> line;
        juce::int64 barStart = 0;
        std::vector<juce::int64> starts;
        for (const auto& bar : bass->bars)
        {
            starts.push_back (barStart);
            const auto meter = meterOf (bar->number);
            for (const auto& n : bar->notes)
            {
                const auto at = "bar " + juce::String (bar->number) + " (" + meter.text() + ") at " + juce::String (n->position) + " "
                                + manuscript::noteName (n->pitch, n->diatonicPitch);
                if (! meter.isBeat (n->position, bar->length) || n->duration != std::min (meter.beat(), bar->length - n->position))
                    wrong.add (at + " lasting " + juce::String (n->duration) + " is off the beats of " + meter.text());
                if (n->pitch < lowest || n->pitch > highest)
                    wrong.add (at + " lies outside the bass's range");
                const Symbol* inForce = nullptr;
                for (const auto& s : symbols)
                    if (s.bar < bar->number || (s.bar == bar->number && s.position <= n->position))
                        inForce = &s;
                if (inForce == nullptr)
                    wrong.add (at + " sounds before the first chord");
                else if (inForce->noChord)
                    wrong.add (at + " sounds in N.C.");
                else if (! inForce->holds (n->pitch, false))
                    wrong.add (at + " is no tone of " + inForce->name());
                else if (meter.strong (n->position) && ! inForce->holds (n->pitch, true))
                    wrong.add (at + " puts a tension of " + inForce->name() + " on a strong beat");
                line.push_back ({ bar->number, n->position, (int) (barStart + n->position + n->duration), n->pitch, inForce });
            }
            barStart += bar->length;
        }
        for (size_t i = 1; i < line.size(); ++i)
            if (line[i - 1].end == starts[(size_t) line[i].bar - 1] + line[i].position && std::abs (line[i].pitch - line[i - 1].pitch) > 12)
                wrong.add ("bar " + juce::String (line[i].bar) + " at " + juce::String (line[i].position) + ": a leap of "
                           + juce::String (std::abs (line[i].pitch - line[i - 1].pitch)) + " semitones");

        for (size_t k = 0; k < symbols.size(); ++k)
        {
            const auto& s = symbols[k];
            if (s.noChord)
                continue;
            auto heard = [&] (int bar, int position)
            { return std::find_if (line.begin(), line.end(), [&] (const Heard& h)
                                   { return h.bar == bar && h.position == position; }); };
            const auto onBeat = heard (s.bar, s.position);
            if (onBeat == line.end() || classOf (onBeat->pitch) != classOf (s.bass()))
                wrong.add (s.name() + " in bar " + juce::String (s.bar) + " has not its bass on its beat");
            if (k + 1 == symbols.size())
                continue;
            // Every beat up to the next chord symbol holds a note.
            const auto& next = symbols[k + 1];
            for (int bar = s.bar; bar <= next.bar && bar <= (int) bass->bars.size(); ++bar)
            {
                const auto meter = meterOf (bar);
                for (int b = 0; b < meter.beats (bass->bars[(size_t) bar - 1]->length); ++b)
                {
                    const int position = b * meter.beat();
                    if ((bar == s.bar && position < s.position) || (bar == next.bar && position >= next.position))
                        continue;
                    if (heard (bar, position) == line.end())
                        wrong.add (s.name() + ": bar " + juce::String (bar) + " beat " + juce::String (b + 1) + " is empty");
                }
            }
        }
        return wrong;
    }
};

/** Chord symbols for bars of these meters, from the seed: a chord a bar,
    sometimes a second one on the middle beat, a bar of no chord of its own
    (the chord before goes on), N.C., a bass of its own; then a last bar. */
inline std::vector<Symbol> progression (const std::vector<Meter>& meters, unsigned seed)
{
    std::mt19937 random (seed);
    const auto& kinds = everyKind();
    std::vector<Symbol> symbols;
    auto chord = [&] (int bar, int position)
    {
        Symbol s { bar, position };
        s.letter = (int) (random() % 7);
        s.alter = (int) (random() % 3) - 1;
        s.kind = &kinds[random() % kinds.size()];
        if (random() % 8 == 0)
        {
            s.bassLetter = (s.letter + 2 + 2 * (int) (random() % 2)) % 7; // over its third or fifth's letter
            s.bassAlter = (int) (random() % 3) - 1;
        }
        return s;
    };
    for (int bar = 1; bar < (int) meters.size(); ++bar)
    {
        const auto roll = random() % 10;
        if (roll == 0 && bar > 1)
            continue;
        if (roll == 1)
            symbols.push_back ({ bar, 0, true });
        else
            symbols.push_back (chord (bar, 0));
        const auto& meter = meters[(size_t) bar - 1];
        if (meter.beats() >= 2 && random() % 3 == 0)
        {
            symbols.push_back (random() % 4 == 0 ? Symbol { bar, meter.beats() / 2 * meter.beat(), true } : chord (bar, meter.beats() / 2 * meter.beat()));
        }
    }
    symbols.push_back (chord ((int) meters.size(), 0));
    return symbols;
}

inline Symbol chordOn (int bar, int position, const char* root, const char* shown)
{
    Symbol s { bar, position };
    s.letter = juce::String ("CDEFGAB").indexOfChar (root[0]);
    s.alter = root[1] == 'b' ? -1 : root[1] == '#' ? 1
                                                   : 0;
    for (const auto& k : everyKind())
        if (juce::String (k.shown) == shown)
            s.kind = &k;
    return s;
}
} // namespace tbtest
