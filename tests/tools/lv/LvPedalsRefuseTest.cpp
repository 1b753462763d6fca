// What the pedals cannot do is refused with why: a key past seven sharps or
// flats sets no pedals, over every key name; a glissando whose end note the
// pedals cannot sound as written is not written, over every spelling of an
// end note and every position of its pedal, in the stand-in Sibelius with
// the shipped plug-in text.

#include "tests/engine/product/TestServices.h"
#include "tests/support/TestSupport.h"
#include "tests/tools/lv/HarpScoreFixture.h"
#include "tests/tools/support/RecordingActionSender.h"
#include "tools/lv/Lyrvane.h"

#include <random>

namespace
{
const juce::String fifths ("FCGDAEB");  // sharps in this order, flats the other way
const juce::String pedals ("DCBEFGA");  // the pedaling text's order
const juce::String scale ("CDEFGAB");   // diatonic letters from C
const int naturalSemitones[] = { 0, 2, 4, 5, 7, 9, 11 };

/** The signature of a key named by letter and accidental (-1, 0, 1): its
    place on the circle of fifths, minor keys three places flatter. */
int signatureOf (juce::juce_wchar letter, int accidental, bool minor) { return fifths.indexOfChar (letter) - 1 + 7 * accidental - (minor ? 3 : 0); }

/** The pedaling a signature of at most seven gives: each letter sharp or
    flat as the signature takes it, in pedal order. */
juce::String pedalingOf (int signature)
{
    juce::String text;
    for (const auto letter : pedals)
    {
        const auto at = fifths.indexOfChar (letter);
        text += signature > 0 && at < signature ? "#" : signature < 0 && 6 - at < -signature ? "b" : "-";
    }
    return text;
}

juce::String payloadOf (const juce::String& name, bool major)
{
    return "{\"name\": \"" + name + "\", \"isMajor\": " + (major ? "1" : "0") + "}";
}
} // namespace

// A key past seven sharps or flats (D# or G# major, Db minor) gave the pedals
// of C major, or kept the last ones, without a word.
TEST (LvKeyRefusal, EveryKeyNameSetsItsPedalsOrIsRefusedWithWhy)
{
    for (const auto letter : juce::String ("FCGDAEBcH"))
        for (const int accidental : { 0, 1, -1 })
            for (const bool major : { true, false })
            {
                const auto name = juce::String::charToString (letter) + (accidental > 0 ? "#" : accidental < 0 ? "b" : "");
                const auto typeName = major ? juce::String (" major") : juce::String (" minor");
                SCOPED_TRACE (name + typeName);
                LiveTool<lv::Lyrvane> tool;
                tool.getState().setPedaling (lv::LvPedaling::fromString ("#b-#b-#"));
                const auto set = tool.setPedalingFromPayload (payloadOf (name, major));
                const auto refusal = set.errorText();
                const auto pedaling = tool.getState().getPedaling().toString();

                if (! fifths.containsChar (letter))
                {
                    EXPECT_EQ (refusal, "\"" + name + "\" names no key, so the pedals stay as they were.");
                    EXPECT_EQ (pedaling, "#b-#b-#");
                    continue;
                }
                const auto signature = signatureOf (letter, accidental, ! major);
                if (std::abs (signature) <= 7)
                {
                    EXPECT_TRUE (set.ok() && set.get());
                    EXPECT_EQ (refusal, "");
                    EXPECT_EQ (pedaling, pedalingOf (signature));
                    continue;
                }
                const auto count = std::abs (signature);
                const auto sign = signature > 0 ? juce::String ("sharp") : juce::String ("flat");
                const auto doubled = count - 7;
                EXPECT_EQ (refusal, name + typeName + " needs " + juce::String (count) + " " + sign + "s: " + juce::String (doubled)
                                        + (doubled == 1 ? " of its notes is a double " + sign : " of its notes are double " + sign + "s")
                                        + ", which no harp pedal gives, so the pedals stay as they were.");
                EXPECT_EQ (pedaling, "#b-#b-#");
                EXPECT_EQ (lv::Lyrvane::pedalingOfKeyName (name, major ? music::Key::Major : music::Key::Minor).errorText(), refusal);
            }
}

// The refusal reaches the user over the window, which still opens; a key
// the pedals take, or a payload naming none, says nothing.
TEST (LvKeyRefusal, TheSummonsShowsTheRefusalOverTheWindow)
{
    qvtest::RecordingActionSender sender;
    qvtest::TempHome home;
    qvtest::TestServices services { home };
    LiveTool<lv::Lyrvane> tool;
    tool.adopt ({ .actionSender = &sender, .services = services.services() });
    for (const auto& [payload, alert] : std::vector<std::pair<juce::String, juce::String>> {
             { payloadOf ("G#", true), "G# major needs 8 sharps: 1 of its notes is a double sharp, which no harp pedal gives, so the pedals stay as they were." },
             { payloadOf ("G", true), "" },
             { "", "" },
             { "not json", "" } })
    {
        SCOPED_TRACE (payload);
        const auto before = services.presenter->shown.size();
        tool.openInterface (Summons::fromSibeliusPlugIn (payload));
        EXPECT_NE (tool.getGadget(), nullptr);
        ASSERT_EQ (services.presenter->shown.size(), before + (alert.isEmpty() ? 0 : 1));
        if (alert.isNotEmpty())
        {
            EXPECT_EQ (services.presenter->shown.back().message, alert);
        }
    }
    tool.closeGadget();
}

namespace
{
/** A spelled note: its letter (index into CDEFGAB), accidental and octave. */
struct Spelled
{
    int letter;
    int accidental;
    int octave;

    juce::String name() const
    {
        static const char* const texts[] = { "bb", "b", "", "#", "##" };
        return juce::String::charToString (scale[letter]) + texts[accidental + 2] + juce::String (octave);
    }
};

juce::String pedalWord (int accidental) { return accidental < 0 ? "flat" : accidental > 0 ? "sharp" : "natural"; }

int pedalOf (const juce::String& pedaling, int letter)
{
    const auto c = pedaling[pedals.indexOfChar (scale[letter])];
    return c == '#' ? 1 : c == 'b' ? -1 : 0;
}

/** The sentence that refuses an end note the pedals do not sound, or "". */
juce::String refusalFor (const Spelled& note, const juce::String& pedaling, const char* which)
{
    const auto pedal = pedalOf (pedaling, note.letter);
    if (pedal == note.accidental)
        return {};
    const auto start = juce::String ("The glissando is not written: its ") + which + " note, " + note.name() + ", ";
    const auto letter = juce::String::charToString (scale[note.letter]);
    if (std::abs (note.accidental) == 2)
        return start + "needs a double " + (note.accidental > 0 ? "sharp" : "flat") + " on the " + letter + " strings, which no harp pedal gives.";
    return start + "needs the " + letter + " pedal " + pedalWord (note.accidental) + ", and the pedaling sets it " + pedalWord (pedal) + ".";
}

/** Lyrvane's plug-in beside the engine's, loaded once; each glissando is
    written on a fresh score of one harp staff, two 4/4 bars, its ends in
    bar 2 at 0 and 768, the bar selected. */
struct Harp
{
    lvtest::HarpScore loaded;
    manuscript::Session& session = loaded.session;

    struct Outcome
    {
        juce::StringArray messages;
        int lines = 0;
        juce::String ends; // the end notes afterwards: pitch/diatonic of each
    };

    Outcome glissando (const Spelled& from, const Spelled& to, const juce::String& pedaling, bool writtenOut)
    {
        auto score = std::make_shared<manuscript::FakeScore>();
        session.setScore (score);
        score->setBarLengths ({ 1024, 1024 });
        auto& staff = score->addStaff();
        staff.bars[1]->addNoteRest (0, juce::StringArray { from.name() });
        staff.bars[1]->addNoteRest (768, juce::StringArray { to.name() });
        score->selection->selectPassage (2, 2, 1, 1);
        const auto before = session.getRecord().messageBoxes.size();
        const auto arg = juce::JSON::parse (R"({"pedaling": ")" + pedaling + R"(", "spell": ")" + (writtenOut ? "1" : "0")
                                            + R"(", "writeGlissWord": "0", "beams": "Beams4", "slur": "1", "lineType": "Gliss",
                                                 "writePlayback": "1", "noSpellKeepNoteHead": "0", "nonWrittenAddBeams": "1"})");
        const auto result = session.call ("QV_Lyrvane", "apply", { manuscript::JsonBridge::fromJson (session.getHost(), arg) });
        EXPECT_TRUE (result.returned()) << result.error.toString();
        Outcome outcome;
        const auto& boxes = session.getRecord().messageBoxes;
        for (auto i = before; i < boxes.size(); ++i)
            outcome.messages.add (boxes[i]);
        auto& bar = *staff.bars[1];
        outcome.lines = (int) bar.lines().size();
        juce::StringArray ends;
        for (const auto& nr : bar.noteRests)
            for (const auto& n : nr->notes)
                ends.add (juce::String (nr->position) + ":" + juce::String (n->pitch) + "/" + juce::String (n->diatonicPitch));
        outcome.ends = ends.joinIntoString (" ");
        return outcome;
    }
};

juce::String randomPedaling (std::mt19937& random)
{
    juce::String text;
    for (int i = 0; i < 7; ++i)
        text += juce::String::charToString (juce::String ("-#b")[(int) (random() % 3)]);
    return text;
}

/** The note of that letter and octave as the pedaling sounds it. */
Spelled asPedalled (int letter, int octave, const juce::String& pedaling) { return { letter, pedalOf (pedaling, letter), octave }; }

juce::String withPedal (juce::String pedaling, int letter, int accidental)
{
    const auto at = pedals.indexOfChar (scale[letter]);
    return pedaling.substring (0, at) + (accidental > 0 ? "#" : accidental < 0 ? "b" : "-") + pedaling.substring (at + 1);
}
} // namespace

// A pedaling that cannot sound the glissando's end notes (a C-flat pedal
// under a C natural) wrote the glissando anyway, without a word.
TEST (LvGlissandoEnds, AnEndNoteThePedalsCannotSoundRefusesTheGlissando)
{
    Harp harp;
    const auto seed = std::random_device {}();
    SCOPED_TRACE ("seed " + juce::String ((juce::int64) seed));
    std::mt19937 random (seed);
    for (const bool sourceEnd : { true, false })
        for (int letter = 0; letter < 7; ++letter)
            for (int accidental = -2; accidental <= 2; ++accidental)
                for (int pedal = -1; pedal <= 1; ++pedal)
                {
                    const auto pedaling = withPedal (randomPedaling (random), letter, pedal);
                    const Spelled tested { letter, accidental, sourceEnd ? 5 : 6 };
                    // The other end a fifth away, as the pedals sound it.
                    const auto other = asPedalled ((letter + 4) % 7, sourceEnd ? 6 : 5, pedaling);
                    const auto& from = sourceEnd ? tested : other;
                    const auto& to = sourceEnd ? other : tested;
                    const auto expected = refusalFor (tested, pedaling, sourceEnd ? "first" : "last");
                    SCOPED_TRACE (from.name() + " to " + to.name() + " on " + pedaling);

                    const auto outcome = harp.glissando (from, to, pedaling, random() % 2 == 0);
                    if (expected.isEmpty())
                    {
                        EXPECT_TRUE (outcome.messages.isEmpty()) << outcome.messages.joinIntoString ("|");
                        EXPECT_GT (outcome.lines, 0) << "the glissando's line";
                        continue;
                    }
                    ASSERT_EQ (outcome.messages.size(), 1);
                    EXPECT_EQ (outcome.messages[0], expected);
                    EXPECT_EQ (outcome.lines, 0);
                    // Nothing moved: the two ends as they were selected.
                    EXPECT_EQ (outcome.ends.upToFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf ("/", false, false),
                               "0:" + juce::String (12 * (from.octave + 1) + naturalSemitones[from.letter] + from.accidental));
                    EXPECT_EQ (juce::StringArray::fromTokens (outcome.ends, " ", "").size(), 2) << outcome.ends;
                    if (HasFailure())
                        return;
                }
}

// A chord names the note of it the pedals do not sound.
TEST (LvGlissandoEnds, AChordEndNamesItsNoteThePedalsDoNotSound)
{
    Harp harp;
    auto score = std::make_shared<manuscript::FakeScore>();
    harp.session.setScore (score);
    score->setBarLengths ({ 1024, 1024 });
    auto& staff = score->addStaff();
    staff.bars[1]->addNoteRest (0, { "C5", "E5" });
    staff.bars[1]->addNoteRest (768, { "G5", "B5" });
    score->selection->selectPassage (2, 2, 1, 1);
    const auto arg = juce::JSON::parse (R"({"pedaling": "-----#-", "spell": "1", "writeGlissWord": "0", "beams": "Beams4", "slur": "1",
        "lineType": "Gliss", "writePlayback": "1", "noSpellKeepNoteHead": "0", "nonWrittenAddBeams": "1"})");
    ASSERT_TRUE (harp.session.call ("QV_Lyrvane", "apply", { manuscript::JsonBridge::fromJson (harp.session.getHost(), arg) }).returned());
    ASSERT_EQ (harp.session.getRecord().messageBoxes.size(), 1u);
    EXPECT_EQ (harp.session.getRecord().messageBoxes[0],
               "The glissando is not written: a note of its last chord, G5, needs the G pedal natural, and the pedaling sets it sharp.");
    EXPECT_TRUE (staff.bars[1]->lines().empty());
}
