// A slash chord's bass as the chord name spells it: over every chord kind
// the kit spells, every bass a slash names and every pitch the diagram's
// lowest note may take, the proposed bass note is the slash's own spelling
// when the diagram sounds that pitch, and is refused with why when it
// sounds another.

#include "tests/support/ScriptedPresenter.h"
#include "tests/tools/brv/BrvChordQualities.h"
#include "tools/brv/analysis/BrvFretboardAnalyzer.h"
#include "tools/brv/window/BrvGadget.h"

#include <gtest/gtest.h>

#include <tuple>

using namespace brv;

namespace
{
/** The pitch class of a spelled note ("Ab", "F##", "Cb"). */
int pitchClassOf (const juce::String& name)
{
    const int naturals[] = { 9, 11, 0, 2, 4, 5, 7 };
    int semitones = naturals[name[0] - 'A'];
    for (int i = 1; i < name.length(); ++i)
        semitones += name[i] == '#' ? 1 : -1;
    return ((semitones % 12) + 12) % 12;
}
} // namespace

// The bass was spelled by the key of the chord's root, not by the chord:
// B°7/Ab showed G#, Caug/G# Ab, A7b9/Bb A#, G°7/Db C#; and D/C over a D
// showed D with no word.
TEST (BrvSlashBass, TheSlashSpellsTheBassOrTheProposalIsRefused)
{
    struct Case
    {
        const char* chord;
        int fret;
        const char* bass; // "" for a refusal
    };
    const Case cases[] = {
        { "B\xc2\xb0" "7/Ab", 8, "Ab" }, { "Caug/G#", 8, "G#" }, { "A7b9/Bb", 10, "Bb" }, { "G\xc2\xb0" "7/Db", 1, "Db" }, { "D/C", 2, "" },
    };
    for (const auto& c : cases)
    {
        const auto chord = juce::String::fromUTF8 (c.chord);
        SCOPED_TRACE (chord);
        const auto proposal = BrvFretboardAnalyzer (brvtest::cStringAt (chord, c.fret)).proposeBassNote();
        EXPECT_EQ (proposal.bass ? proposal.bass->text : juce::String(), c.bass) << proposal.refusal;
    }

    const auto notes = brvtest::spelledNotes();
    int round = 0;
    for (const auto& quality : brvtest::qualities())
        for (const auto& bass : notes)
            for (int fret = 0; fret < 12; ++fret, ++round)
            {
                // Every root in turn over the table.
                const auto chord = notes[round % notes.size()] + quality + "/" + bass;
                SCOPED_TRACE (chord + " over C string fret " + juce::String (fret));
                const auto proposal = BrvFretboardAnalyzer (brvtest::cStringAt (chord, fret)).proposeBassNote();
                if (pitchClassOf (bass) == fret)
                {
                    ASSERT_TRUE (proposal.bass.has_value()) << proposal.refusal;
                    EXPECT_EQ (proposal.bass->text, bass);
                    EXPECT_EQ (proposal.bass->fretNumber, fret);
                    EXPECT_TRUE (proposal.refusal.isEmpty());
                    continue;
                }
                EXPECT_FALSE (proposal.bass.has_value());
                const auto lowest = BrvFretboardAnalyzer (brvtest::cStringAt (notes[round % notes.size()] + quality, fret)).deduceBassNote().text;
                ASSERT_EQ (proposal.refusal, "The chord name asks for " + bass + " in the bass, but the lowest note the diagram sounds is "
                                                 + lowest + ": no bass note is added.");
            }
}

// What follows the last slash is a bass only when it is a note; a name
// without one keeps the key's spelling, and a diagram that sounds nothing
// has no bass to match the slash.
TEST (BrvSlashBass, OnlyANoteAfterTheSlashNamesTheBass)
{
    struct Case
    {
        const char* chord;
        const char* slash; // "" for none
    };
    const Case cases[] = {
        { "C/E", "E" },        { "C6/9", "" },    { "C6/9/Bb", "Bb" }, { "Bb7/Abb", "Abb" }, { "D/F##", "F##" },
        { "D/F#b", "" },       { "D/f#", "" },    { "D/", "" },        { "D/H", "" },         { "D/Ebbb", "" },
        { "C", "" },           { "", "" },        { "Am/G ", "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (BrvFretboardAnalyzer::slashBassOf (c.chord).value_or (""), juce::String (c.slash)) << c.chord;

    // C6/9 over E: no slash bass, the key's spelling, no refusal.
    const auto sixNine = BrvFretboardAnalyzer (brvtest::cStringAt ("C6/9", 4)).proposeBassNote();
    ASSERT_TRUE (sixNine.bass.has_value());
    EXPECT_EQ (sixNine.bass->text, "E");

    BrvFingering silent;
    silent.setChordName ("C/E");
    for (int s = 1; s <= 4; ++s)
        silent.setStringMode (s, BrvFingering::StringMode::Muted);
    BrvState state;
    state.setFingeringText (silent.toString());
    const auto proposal = BrvFretboardAnalyzer (state).proposeBassNote();
    EXPECT_FALSE (proposal.bass.has_value());
    EXPECT_EQ (proposal.refusal, "The chord name asks for E in the bass, but every string of the diagram is muted: no bass note is added.");
}

// The window's "Add Bass Note" adds the slash's own spelling, and refuses a
// bass the diagram does not sound with the sentence, adding none.
TEST (BrvSlashBass, TheWindowAddsTheSlashsBassOrSaysWhyNot)
{
    for (const auto& [chord, fret, bass] : std::vector<std::tuple<juce::String, int, juce::String>> {
             { juce::String::fromUTF8 ("B\xc2\xb0" "7/Ab"), 8, "Ab" }, { "D/C", 2, "" } })
    {
        SCOPED_TRACE (chord);
        auto state = brvtest::cStringAt (chord, fret);
        qvtest::ScriptedPresenter presenter;
        BrvGadget gadget (state, BrvLibraryState());
        gadget.setPresenter (&presenter);
        gadget.getBassNoteButton().clicked();
        const auto added = BrvFingering::fromString (state.getFingeringText()).getBassNote();
        EXPECT_EQ (added ? added->text : juce::String(), bass);
        EXPECT_EQ (gadget.getBassNoteButton().isPressed(), bass.isNotEmpty());
        if (bass.isEmpty())
        {
            ASSERT_EQ (presenter.messages().size(), 1);
            EXPECT_EQ (presenter.messages()[0], "The chord name asks for C in the bass, but the lowest note the diagram sounds is D: no bass note is added.");
        }
        else
        {
            EXPECT_TRUE (presenter.messages().isEmpty());
        }
    }
}
