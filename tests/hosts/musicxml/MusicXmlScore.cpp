/*
 * Turns a partwise MusicXML document, plain or packed in an .mxl archive, into a juce::var tree
 * describing a score: bar lengths, staves, note-rests, tuplets, markings and a system staff.
 * Loading gives an XML tree; a Converter walks it part by part and measure by measure into
 * StaffOut and SystemOut records, with times in ticks. Tuplets are settled at each measure's end,
 * since their nesting shows only once their members are known. The tree is written after the last
 * part, because a bar is as long as the longest music in any part and a key change is the score's
 * only where the staves share it. Refusals are thrown as std::runtime_error.
 */
#include "tests/hosts/musicxml/MusicXmlScore.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <stdexcept>
#include <tuple>

namespace musicxml
{
namespace
{
    // Being noreturn, it may end a function that returns a value, as convert does. The type
    // matters too: convert catches std::runtime_error to put the file's name before the message.
    [[noreturn]] void fail (const juce::String& what) { throw std::runtime_error (what.toStdString()); }

    // A power of two keeps plain values whole down to the 256th at 4 ticks. Tuplets and odd
    // divisions still give fractions, so times stay double until they are written.
    constexpr double ticksPerQuarter = 256.0;
    // Semitones above C for C D E F G A B, indexed by what letterOf returns: the two must keep the
    // same order.
    constexpr int naturals[] = { 0, 2, 4, 5, 7, 9, 11 };

    // Gives 0 for C to 6 for B, the index used for naturals, pitchName and the diatonic numbers.
    int letterOf (const juce::String& step)
    {
        const auto index = juce::String ("CDEFGAB").indexOf (step.trim());
        // indexOf looks for a substring, so "DE" would be found at 1; the length test turns such
        // steps away.
        if (index < 0 || step.trim().length() != 1)
            fail ("'" + step + "' is no note letter");
        return index;
    }

    // A null element counts as one without the child, so an optional element can be passed on
    // unchecked. A missing child and an empty one both give an empty string, and callers cannot
    // tell them apart.
    juce::String textOf (const juce::XmlElement* e, const char* child)
    {
        const auto* c = e != nullptr ? e->getChildByName (child) : nullptr;
        return c != nullptr ? c->getAllSubText().trim() : juce::String();
    }

    // The fallback stands in for a missing or empty child only; text that is there is taken as
    // getDoubleValue reads it.
    double numberOf (const juce::XmlElement* e, const char* child, double fallback)
    {
        const auto text = textOf (e, child);
        return text.isEmpty() ? fallback : text.getDoubleValue();
    }

    // A notated value by its <type>, with its dots: a quarter is 256 ticks.
    std::optional<double> notatedTicks (const juce::XmlElement& note)
    {
        static const std::map<juce::String, double> types {
            { "maxima", 8192 },
            { "long", 4096 },
            { "breve", 2048 },
            { "whole", 1024 },
            { "half", 512 },
            { "quarter", 256 },
            { "eighth", 128 },
            { "16th", 64 },
            { "32nd", 32 },
            { "64th", 16 },
            { "128th", 8 },
            { "256th", 4 },
        };
        // A missing <type>, or one not in the table, gives no value; callers then work from the
        // duration or take an eighth.
        const auto found = types.find (textOf (&note, "type"));
        if (found == types.end())
            return std::nullopt;
        // Each dot adds half of what the one before it added: a dotted quarter is 256 + 128 = 384,
        // a double-dotted one 384 + 64 = 448.
        double value = found->second, dot = found->second;
        for (auto* d = note.getChildByName ("dot"); d != nullptr; d = d->getNextElementWithTagName ("dot"))
            value += (dot /= 2);
        return value;
    }

    // For the values tuplets are counted in. An empty or unlisted name, "128th" for one, gives the
    // caller's fallback and is no error.
    double unitTicks (const juce::String& type, double fallback)
    {
        static const std::map<juce::String, double> types {
            { "breve", 2048 },
            { "whole", 1024 },
            { "half", 512 },
            { "quarter", 256 },
            { "eighth", 128 },
            { "16th", 64 },
            { "32nd", 32 },
            { "64th", 16 },
        };
        const auto found = types.find (type);
        return found != types.end() ? found->second : fallback;
    }

    // The var shares ownership of the new DynamicObject, so copying the var copies a reference: a
    // property set through one copy shows in the others.
    juce::var object (std::initializer_list<std::pair<const char*, juce::var>> fields)
    {
        auto* o = new juce::DynamicObject();
        for (const auto& [name, value] : fields)
            o->setProperty (name, value);
        return juce::var (o);
    }

    // The target must already hold a DynamicObject, as what object() returns does; on another var
    // getDynamicObject gives null.
    void set (juce::var& target, const char* key, const juce::var& value) { target.getDynamicObject()->setProperty (key, value); }

    // The sign of the alteration picks the character and its size how many: letter 6 with -1 is
    // "Bb", letter 3 with 2 is "F##", and 0 repeats nothing. The letter must lie in 0 to 6.
    juce::String pitchName (int letter, int alter)
    {
        return juce::String::charToString ("CDEFGAB"[letter]) + juce::String::repeatedString (alter > 0 ? "#" : "b", std::abs (alter));
    }

    // Sibelius's clef styles by MusicXML's sign, line and octave change.
    juce::String clefStyle (const juce::XmlElement& clef)
    {
        const auto sign = textOf (&clef, "sign");
        const auto line = textOf (&clef, "line").getIntValue();
        const auto octave = textOf (&clef, "clef-octave-change").getIntValue();
        if (sign == "G")
            return line == 1 ? "clef.violin.french" : octave == -1 ? "clef.treble.down.8"
                                                  : octave == 1    ? "clef.treble.up.8"
                                                                   : "clef.treble";
        if (sign == "F")
            return line == 3 ? "clef.baritone.f" : line == 5  ? "clef.sub-bass.f"
                                               : octave == -1 ? "clef.bass.down.8"
                                               : octave == 1  ? "clef.bass.up.8"
                                                              : "clef.bass";
        if (sign == "C")
            return line == 1 ? "clef.soprano" : line == 2 ? "clef.soprano.mezzo"
                                            : line == 4   ? (octave == -1 ? "clef.tenor.down.8" : "clef.tenor")
                                            : line == 5   ? "clef.baritone.c"
                                                          : "clef.alto";
        if (sign == "percussion")
            return "clef.percussion";
        if (sign == "TAB")
            return "clef.tab";
        // A sign not handled above still needs a style, so the clef is written as treble.
        return "clef.treble";
    }

    // A chord kind: its tones above the root in semitones and the suffixes
    // Sibelius gives a chord symbol of that kind.
    struct ChordKind
    {
        // Counted on past the octave for the extensions: a ninth is 14, which is 12 + 2, so it
        // sounds above the seventh.
        std::vector<int> tones;
        juce::StringArray suffixes;
        const char* shown; // the suffix as a chord symbol shows it, where the file gives none
    };

    const ChordKind& chordKind (const juce::String& kind)
    {
        // Built on the first call and kept, which lets the function hand out references that stay
        // valid afterwards.
        static const std::map<juce::String, ChordKind> kinds {
            { "major", { { 0, 4, 7 }, {}, "" } },
            { "minor", { { 0, 3, 7 }, { "m" }, "m" } },
            { "augmented", { { 0, 4, 8 }, { "aug" }, "+" } },
            { "diminished", { { 0, 3, 6 }, { "dim" }, "dim" } },
            { "dominant", { { 0, 4, 7, 10 }, { "7" }, "7" } },
            { "major-seventh", { { 0, 4, 7, 11 }, { "maj7" }, "maj7" } },
            { "minor-seventh", { { 0, 3, 7, 10 }, { "m", "7" }, "m7" } },
            { "diminished-seventh", { { 0, 3, 6, 9 }, { "dim7" }, "dim7" } },
            { "augmented-seventh", { { 0, 4, 8, 10 }, { "aug", "7" }, "+7" } },
            { "half-diminished", { { 0, 3, 6, 10 }, { "halfdim" }, "m7b5" } },
            { "major-minor", { { 0, 3, 7, 11 }, { "m", "maj7" }, "m(maj7)" } },
            { "major-sixth", { { 0, 4, 7, 9 }, { "6" }, "6" } },
            { "minor-sixth", { { 0, 3, 7, 9 }, { "m", "6" }, "m6" } },
            { "dominant-ninth", { { 0, 4, 7, 10, 14 }, { "9" }, "9" } },
            { "major-ninth", { { 0, 4, 7, 11, 14 }, { "maj9" }, "maj9" } },
            { "minor-ninth", { { 0, 3, 7, 10, 14 }, { "m", "9" }, "m9" } },
            { "dominant-11th", { { 0, 4, 7, 10, 14, 17 }, { "11" }, "11" } },
            { "major-11th", { { 0, 4, 7, 11, 14, 17 }, { "maj11" }, "maj11" } },
            { "minor-11th", { { 0, 3, 7, 10, 14, 17 }, { "m", "11" }, "m11" } },
            { "dominant-13th", { { 0, 4, 7, 10, 14, 17, 21 }, { "13" }, "13" } },
            { "major-13th", { { 0, 4, 7, 11, 14, 17, 21 }, { "maj13" }, "maj13" } },
            { "minor-13th", { { 0, 3, 7, 10, 14, 17, 21 }, { "m", "13" }, "m13" } },
            { "suspended-second", { { 0, 2, 7 }, { "sus2" }, "sus2" } },
            { "suspended-fourth", { { 0, 5, 7 }, { "sus4" }, "sus4" } },
            { "power", { { 0, 7 }, { "5" }, "5" } },
            // Kinds Sibelius recognises no suffix for: their tones only.
            { "Neapolitan", { { 0, 4, 7 }, {}, "N6" } },
            { "Italian", { { 0, 4, 10 }, {}, "It+6" } },
            { "French", { { 0, 4, 6, 10 }, {}, "Fr+6" } },
            { "German", { { 0, 4, 7, 10 }, {}, "Ger+6" } },
            { "Tristan", { { 0, 6, 10, 15 }, {}, "Tristan" } },
            { "pedal", { { 0 }, {}, "ped" } },
            { "other", { { 0, 4, 7 }, {}, "" } },
        };
        const auto found = kinds.find (kind);
        // A kind not in the table is treated as "other": a major triad with no suffix. The at()
        // call relies on that entry being there.
        return found != kinds.end() ? found->second : kinds.at ("other");
    }

    // The semitones of a chord degree above the root (7 is the minor
    // seventh, as a chord symbol's degree counts it).
    int degreeSemitones (int degree)
    {
        // Compound degrees keep their octave, so 9 gives 14 and not 2. A degree not listed gives
        // 0, the root.
        static const std::map<int, int> tones { { 1, 0 }, { 2, 2 }, { 3, 4 }, { 4, 5 }, { 5, 7 }, { 6, 9 }, { 7, 10 }, { 9, 14 }, { 11, 17 }, { 13, 21 } };
        const auto found = tones.find (degree);
        return found != tones.end() ? found->second : 0;
    }

    // It puts left notes in the time of right, counted in values of unit ticks: 3, 2 and 128 make
    // an eighth triplet, written as 384 ticks and lasting 256. It lives in its staff's map for the
    // measure, and the lists of open tuplets point at it there.
    struct Tuplet
    {
        // Drawn from one counter for the whole score that starts at 1, which leaves 0 free to mean
        // "none" in parent and copiedFrom.
        int id = 0;
        int number = 1; // as its <tuplet> elements name it
        int left = 0, right = 0; // 0 until known: a <tuplet> may leave its numbers to the time modification
        double unit = 128;
        int parent = 0; // 0: none
        // A tuplet the file does not open with a <tuplet> element: it holds
        // time-modified notes until their notated values fill it.
        bool implicit = false;
        // The written value still to come before an implicit tuplet is full. It starts at left
        // times unit, and each note that is not a grace note takes its own value off.
        double notatedLeft = 0;
        // The note-rests it holds: indices into its staff's notes of the
        // measure, in order. Which tuplet lies in which follows from them:
        // one stopping first lies in one that started with it.
        std::vector<size_t> members;
        // For a tuplet carried to another staff with a chord's note there.
        int copiedFrom = 0;
    };

    // One <note> element, with its place and pitch worked out. Its index in its staff's notes of
    // the measure is its identity: head, firstIndex and Tuplet::members all hold such indices, so
    // those vectors must not be reordered or thinned once filled.
    struct NoteEvent
    {
        int measure = 0;
        int staff = 0; // within the part, from 0
        juce::String voiceId;
        int voice = 1; // the staff's voices from 1 in the order they appear
        double start = 0; // ticks from the measure's start, real time
        double realDuration = 0;
        // The value as written, before any tuplet shortens it: a triplet eighth has 128 here and
        // about 85.33 in realDuration.
        double notated = 0;
        bool rest = false;
        bool measureRest = false; // a rest of the whole measure: the host's bar rest
        bool grace = false, acciaccatura = false;
        bool chordFollower = false;
        // A chord's note: the index among its staff's notes of the measure
        // of the chord's first note on the same staff (a note of a chord
        // that begins on another staff starts a note-rest of its own
        // staff), and of the chord's first note of all, with its staff.
        size_t head = 0;
        // The staff is counted over the whole score here, unlike the staff field above, because
        // finishTuplets uses it directly as an index into staves.
        size_t firstStaff = 0, firstIndex = 0;
        bool crossStaff = false; // a chord's first note on its staff, the chord begun on another
        std::optional<double> typeTicks; // its <type> and dots
        int actualNotes = 1, normalNotes = 1; // its <time-modification>
        int pitch = 60, diatonic = 35;
        // False for an unpitched note whose MIDI number comes from its instrument: its place on
        // the staff says nothing of that pitch, so no diatonic number is written.
        bool hasDiatonic = true;
        bool tied = false;
        std::vector<int> tuplets; // outermost first, ids into the staff's tuplets of the measure
        // An eighth in a 5:4 tuplet inside a 3:2 one has 1.5 * 1.25 = 1.875. Any value but 1 makes
        // writeNoteRests write the notated value instead of the real one.
        double ratio = 1.0; // notated over real: the product of left / right
        std::vector<std::pair<int, juce::String>> lyrics; // verse, syllable
    };

    // Anything placed in a bar other than a note-rest. It is built with braces in the order kind,
    // measure, staff, position, style, text, so moving or inserting a field among these changes
    // what those lines fill.
    struct Marking
    {
        enum class Kind
        {
            text,
            line,
            chord,
            clef,
            key
        } kind = Kind::text;
        int measure = 0, staff = 0;
        double position = 0;
        juce::String style, text;
        // lines: where they end
        int endMeasure = -1;
        // Both ends are kept as measure and position, because a line's length in ticks depends on
        // bar lengths that are known only once all parts are read.
        double endPosition = 0;
        juce::var chord;
        int fifths = 0;
        bool major = true;
    };

    // What <part-list> says of a part, looked up by id when the part itself is read.
    struct PartInfo
    {
        juce::String id, name, shortName;
        std::map<juce::String, int> unpitchedMidi; // score-instrument id to MIDI note
    };

    // One staff's music as gathered during reading. The maps go by measure from 0, while the bars
    // written out count from 1.
    struct StaffOut
    {
        juce::String name, shortName, clef = "clef.treble";
        int instrumentStaves = 0; // on the first staff of a part of several
        int category = 0;
        // Added to written pitches to get sounding ones, in semitones and in staff steps; octave
        // changes are already included.
        int chromatic = 0, diatonic = 0;
        std::optional<std::pair<int, bool>> firstKey; // fifths, major
        std::vector<Marking> keyChanges;
        std::map<int, std::vector<NoteEvent>> notesByMeasure;
        std::map<int, std::vector<Marking>> markings;
        std::map<int, std::map<int, Tuplet>> tuplets; // measure to id to tuplet
    };

    // Tempos, rehearsal marks and barlines come from the first part only, so a mark repeated in
    // other parts is not written again.
    struct SystemOut
    {
        std::map<int, std::pair<int, int>> timeSignatures; // measure to meter, where it changes
        std::vector<std::pair<int, std::pair<double, double>>> tempos; // measure, (position, bpm)
        std::map<int, std::vector<std::pair<double, juce::String>>> rehearsalMarks;
        std::map<int, juce::StringArray> barlines;
    };

    // A line that opens on one note or direction and closes on another.
    struct OpenLine
    {
        // The staff counts within the part; closeSpan adds the part's first staff to find the
        // StaffOut it belongs to.
        int measure = 0, staff = 0;
        double position = 0;
        juce::String style;
    };

    // Serves one conversion. Its members are filled as parts are read and are not cleared, so a
    // second run on the same object would add to the first one's staves. It keeps a reference to
    // the XML root, which must outlive it.
    class Converter
    {
    public:
        Converter (const juce::XmlElement& root, const juce::String& file) : score (root), fileName (file) {}

        juce::var run()
        {
            // A timewise score nests its parts inside measures, so the walk below would find no
            // <part> under the root.
            if (! score.hasTagName ("score-partwise"))
                fail (fileName + ": not a partwise MusicXML score (<" + score.getTagName() + ">)");
            readPartList();
            int measures = -1;
            for (auto* part = score.getChildByName ("part"); part != nullptr; part = part->getNextElementWithTagName ("part"))
            {
                const auto count = part->getNumChildElements();
                // Counted before the part is read, so an oversized one is turned away before its
                // notes fill memory. Every child counts, not only measures.
                if (count > MusicXmlScore::maxMeasures)
                    fail (fileName + ": a part of more than maxMeasures (" + juce::String (MusicXmlScore::maxMeasures) + ") measures");
                readPart (*part, partIndex++);
                // -1 means no part has been read yet. All parts must agree because one list of bar
                // lengths and one of bar starts serve every staff.
                if (measures >= 0 && measureCount != measures)
                    fail (fileName + ": parts of " + juce::String (measures) + " and " + juce::String (measureCount) + " measures");
                measures = measureCount;
            }
            if (staves.empty() || measures <= 0)
                fail (fileName + ": no part with a measure");
            return write (measures);
        }

    private:
        const juce::XmlElement& score;
        juce::String fileName;
        std::map<juce::String, PartInfo> parts;
        std::vector<StaffOut> staves;
        SystemOut system;
        // Only ever raised, part after part; a measure stays at 0 when no part puts music in it,
        // and its bar then takes the meter's length.
        std::map<int, double> contentLength; // measure to the longest music in it
        // Holds an entry only where the first part states a meter; write carries the last one
        // forward over the measures between.
        std::map<int, std::pair<int, int>> meterAt; // measure to the meter in force (first part)
        int partIndex = 0;
        int measureCount = 0;
        // Not reset between measures or parts, so an id names one tuplet in the whole score.
        int nextTupletId = 1;
        bool unpitchedNotes = false; // the part being read holds a note of no pitch

        void readPartList()
        {
            const auto* list = score.getChildByName ("part-list");
            if (list == nullptr)
                fail (fileName + ": no <part-list>");
            for (auto* sp = list->getChildByName ("score-part"); sp != nullptr; sp = sp->getNextElementWithTagName ("score-part"))
            {
                PartInfo info;
                info.id = sp->getStringAttribute ("id");
                info.name = textOf (sp, "part-name");
                info.shortName = textOf (sp, "part-abbreviation");
                // <midi-unpitched> counts from 1 and MIDI notes from 0, so a 39 in the file is
                // kept as 38. Instruments without one are left out, and their notes take the pitch
                // of their place on the staff.
                for (auto* mi = sp->getChildByName ("midi-instrument"); mi != nullptr; mi = mi->getNextElementWithTagName ("midi-instrument"))
                    if (const auto unpitched = textOf (mi, "midi-unpitched"); unpitched.isNotEmpty())
                        info.unpitchedMidi[mi->getStringAttribute ("id")] = unpitched.getIntValue() - 1;
                parts[info.id] = info;
            }
        }

        // Looks through all measures for the largest <staves>, since a part may name it late or
        // raise it, and the staves must exist before the first note is read. A part that names
        // none has one.
        static int staffCountOf (const juce::XmlElement& part)
        {
            int count = 1;
            for (auto* m = part.getChildByName ("measure"); m != nullptr; m = m->getNextElementWithTagName ("measure"))
                for (auto* a = m->getChildByName ("attributes"); a != nullptr; a = a->getNextElementWithTagName ("attributes"))
                    if (const auto s = textOf (a, "staves"); s.isNotEmpty())
                        count = std::max (count, s.getIntValue());
            return count;
        }

        static int staffNumber (const juce::XmlElement& e, int staffCount)
        {
            const auto s = textOf (&e, "staff");
            // A missing <staff> means the first. Numbers are forced into 1 to staffCount before
            // the step to counting from 0, so the result can be used as an index unchecked.
            return std::clamp (s.isEmpty() ? 1 : s.getIntValue(), 1, staffCount) - 1;
        }

        // Walks a part's measures with a time cursor that notes and <forward> move on and <backup>
        // moves back. Clefs, keys and notes go to the staves of the part, marks of the whole score
        // to system.
        void readPart (const juce::XmlElement& part, int index)
        {
            const auto found = parts.find (part.getStringAttribute ("id"));
            // A part whose id the part list does not hold is still read, with empty names and no
            // percussion instruments.
            const auto info = found != parts.end() ? found->second : PartInfo();
            const int count = staffCountOf (part);
            const auto first = staves.size();
            if ((int) (first + (size_t) count) > MusicXmlScore::maxStaves)
                fail (fileName + ": more than maxStaves (" + juce::String (MusicXmlScore::maxStaves) + ") staves");
            for (int s = 0; s < count; ++s)
            {
                StaffOut staff;
                staff.name = info.name;
                staff.shortName = info.shortName;
                // Set on the first staff of a part of several, to say how many belong together; a
                // part of one staff keeps 0 and writes nothing.
                staff.instrumentStaves = s == 0 && count > 1 ? count : 0;
                // All staves of the part are added before its notes are read. readNote holds
                // references into this vector and openTuplets holds pointers into its maps, and
                // growing the vector later could leave both dangling.
                staves.push_back (staff);
            }
            auto staffAt = [&] (int s) -> StaffOut&
            { return staves[first + (size_t) s]; };

            // Holds from measure to measure until an <attributes> changes it.
            double divisions = 1;
            unpitchedNotes = false;
            std::vector<bool> clefGiven ((size_t) count, false);
            bool unpitched = false;
            bool transposed = false;
            // The pointers stay good while tuplets are added because a std::map does not move its
            // entries. Lists may still hold tuplets of an earlier measure; readTuplets drops those
            // before using them.
            std::map<std::pair<int, juce::String>, std::vector<Tuplet*>> openTuplets; // (staff, voice) to its tuplets, outermost first
            // Kept over the measures, so a line may end bars after it began. What is still open
            // when the part ends gets no line.
            std::map<juce::String, OpenLine> openSpans; // wedges, octave lines, pedals, slurs and glissandi by kind and number
            // Kept for the whole part, so that a voice has the same number in every measure.
            std::map<int, std::map<juce::String, int>> voices; // staff to voice id to 1..4
            ChordHeads chord;
            measureCount = 0;

            for (auto* m = part.getChildByName ("measure"); m != nullptr; m = m->getNextElementWithTagName ("measure"), ++measureCount)
            {
                const int measure = measureCount;
                // time is the cursor, reached the furthest point it has come to, and lastStart
                // where the last note outside a chord's followers began. reached is separate
                // because a <backup> before a second voice moves time back, which must not shorten
                // the measure.
                double time = 0, reached = 0, lastStart = 0;
                // Takes divisions by reference, so a change inside the measure counts from there
                // on. With 24 divisions to the quarter, a duration of 12 is 12 * 256 / 24 = 128
                // ticks.
                auto ticks = [&divisions] (double d)
                { return d * ticksPerQuarter / divisions; };

                for (auto* e = m->getFirstChildElement(); e != nullptr; e = e->getNextElement())
                {
                    const auto tag = e->getTagName();
                    if (tag == "attributes")
                    {
                        // A missing or zero count leaves the one in force, which also keeps ticks
                        // from dividing by zero.
                        if (const auto d = numberOf (e, "divisions", 0); d > 0)
                            divisions = d;
                        // The transposition first: the key it moves comes before it in the file.
                        if (const auto* t = e->getChildByName ("transpose"); t != nullptr && ! transposed)
                        {
                            // The first transposition found holds for the whole part and all its
                            // staves. For a tenor saxophone, -2 semitones, -1 step and one octave
                            // down become -14 and -8.
                            transposed = true;
                            const int octave = (int) numberOf (t, "octave-change", 0);
                            for (int s = 0; s < count; ++s)
                            {
                                staffAt (s).chromatic = (int) numberOf (t, "chromatic", 0) + 12 * octave;
                                staffAt (s).diatonic = (int) numberOf (t, "diatonic", 0) + 7 * octave;
                            }
                        }
                        for (auto* clef = e->getChildByName ("clef"); clef != nullptr; clef = clef->getNextElementWithTagName ("clef"))
                        {
                            const int s = std::clamp (clef->getIntAttribute ("number", 1), 1, count) - 1;
                            if (textOf (clef, "sign") == "percussion")
                                unpitched = true;
                            // A staff's first clef at the very start is its opening clef; a second
                            // one there, or one later on, is a change and is kept as a marking.
                            if (measure == 0 && time == 0 && ! clefGiven[(size_t) s])
                                staffAt (s).clef = clefStyle (*clef);
                            else
                                staffAt (s).markings[measure].push_back ({ Marking::Kind::clef, measure, s, time, clefStyle (*clef) });
                            clefGiven[(size_t) s] = true;
                        }
                        for (auto* key = e->getChildByName ("key"); key != nullptr; key = key->getNextElementWithTagName ("key"))
                        {
                            if (textOf (key, "fifths").isEmpty())
                                continue; // a key of other accidentals than the fifths' is not carried over
                            const int fifths = textOf (key, "fifths").getIntValue();
                            const bool major = textOf (key, "mode") != "minor";
                            // 0 stands for a missing number, which means the key holds for every
                            // staff of the part.
                            const int number = key->getIntAttribute ("number", 0);
                            for (int s = 0; s < count; ++s)
                                if (number == 0 || number - 1 == s)
                                    addKey (staffAt (s), measure, time, fifths, major);
                        }
                        if (index == 0)
                            if (const auto* t = e->getChildByName ("time"); t != nullptr && textOf (t, "beats").isNotEmpty())
                            {
                                // An additive meter such as 3+2 is summed to 5; without the split
                                // only its first group would be read.
                                int beats = 0;
                                for (const auto& group : juce::StringArray::fromTokens (textOf (t, "beats"), "+", ""))
                                    beats += group.getIntValue();
                                const int beatType = textOf (t, "beat-type").getIntValue();
                                // A meter with a zero on either side is passed over: write divides
                                // by the beat type.
                                if (beats > 0 && beatType > 0)
                                    meterAt[measure] = { beats, beatType };
                            }
                    }
                    else if (tag == "backup")
                        time = std::max (0.0, time - ticks (numberOf (e, "duration", 0)));
                    else if (tag == "forward")
                    {
                        // Skipped time counts as reached, so a measure ending in a <forward> keeps
                        // its full length.
                        time += ticks (numberOf (e, "duration", 0));
                        reached = std::max (reached, time);
                    }
                    else if (tag == "note")
                    {
                        // time and lastStart go by reference and come back moved past the note.
                        readNote (*e, measure, count, first, info, time, lastStart, divisions, openTuplets, openSpans, voices, chord);
                        reached = std::max (reached, time);
                    }
                    else if (tag == "direction")
                        readDirection (*e, measure, count, first, index, time + ticks (numberOf (e, "offset", 0)), openSpans);
                    else if (tag == "harmony")
                        readHarmony (*e, measure, staffAt (staffNumber (*e, count)), staffNumber (*e, count), time + ticks (numberOf (e, "offset", 0)));
                    else if (tag == "sound" && index == 0 && e->hasAttribute ("tempo"))
                        system.tempos.push_back ({ measure, { time, e->getDoubleAttribute ("tempo") } });
                    else if (tag == "barline" && index == 0)
                        readBarline (*e, measure);
                }
                // The larger of this part's music and that of the parts before it, so the bar has
                // room for the fullest.
                contentLength[measure] = std::max (contentLength[measure], reached);
                // Called once the last note of the measure is in: until then a tuplet's members,
                // and with them its nesting, are incomplete.
                finishTuplets (first, count, measure);
            }
            // Unpitched percussion: a part of a percussion clef or of notes of no pitch.
            if (unpitched || unpitchedNotes)
                for (int s = 0; s < count; ++s)
                    staffAt (s).category = 1;
        }

        // Keeps the first key at the start as the staff's own and later ones as changes, so that
        // staves of different transpositions can be compared in write.
        void addKey (StaffOut& staff, int measure, double position, int writtenFifths, bool major)
        {
            // Keys are held at concert pitch: the written key moved by the transposition.
            int fifths = writtenFifths + 7 * staff.chromatic - 12 * staff.diatonic;
            // The first step can leave the seven accidentals a signature has. For an alto
            // saxophone (-9 semitones, -5 steps) it adds -63 + 60 = -3, so seven written flats
            // give -10, which becomes 2 sharps. Octaves do not matter: 7 * 12 and 12 * 7 cancel.
            while (fifths > 7)
                fifths -= 12;
            while (fifths < -7)
                fifths += 12;
            if (! staff.firstKey.has_value() && measure == 0 && position == 0)
            {
                staff.firstKey = { fifths, major };
                return;
            }
            // The key in force is the last change, else the opening key, else C major for a staff
            // that began without one.
            const auto current = ! staff.keyChanges.empty() ? std::pair { staff.keyChanges.back().fifths, staff.keyChanges.back().major }
                                                            : staff.firstKey.value_or (std::pair { 0, true });
            // A key restated, as after a new <attributes>, is no change and must not be written as
            // one.
            if (current == std::pair { fifths, major })
                return;
            Marking change { Marking::Kind::key, measure, 0, position };
            change.fifths = fifths;
            change.major = major;
            staff.keyChanges.push_back (change);
        }

        // The notes of the chord being read: its first note on each staff,
        // as the staff and index among that staff's notes of the measure.
        struct ChordHeads
        {
            // From a staff's index in the whole score to the index of the chord's first note
            // there. A note found here is a follower; one on a staff not yet here starts a
            // note-rest.
            std::map<size_t, size_t> onStaff;
            size_t firstStaff = 0, firstIndex = 0;
        };

        // Fills one NoteEvent and appends it to its staff. Tuplets are only noted here; a note's
        // final tuplets and ratio come from finishTuplets.
        void readNote (const juce::XmlElement& e, int measure, int count, size_t first, const PartInfo& info, double& time, double& lastStart, double divisions, std::map<std::pair<int, juce::String>, std::vector<Tuplet*>>& openTuplets, std::map<juce::String, OpenLine>& openSpans, std::map<int, std::map<juce::String, int>>& voices, ChordHeads& chord)
        {
            NoteEvent n;
            n.measure = measure;
            n.staff = staffNumber (e, count);
            n.voiceId = textOf (&e, "voice");
            auto& staff = staves[first + (size_t) n.staff];
            const auto* grace = e.getChildByName ("grace");
            n.grace = grace != nullptr;
            n.acciaccatura = grace != nullptr && grace->getStringAttribute ("slash") == "yes";
            n.chordFollower = e.getChildByName ("chord") != nullptr;
            n.rest = e.getChildByName ("rest") != nullptr;
            n.measureRest = n.rest && e.getChildByName ("rest")->getStringAttribute ("measure") == "yes";
            for (auto* lyric = e.getChildByName ("lyric"); lyric != nullptr; lyric = lyric->getNextElementWithTagName ("lyric"))
                if (const auto text = textOf (lyric, "text"); text.isNotEmpty())
                    n.lyrics.push_back ({ lyric->getIntAttribute ("number", 1), text });
            // A chord's later notes start with its first, since time has already moved past that
            // one.
            n.start = n.chordFollower ? lastStart : time;
            // A grace note takes no time: it stands where the note it leads to will start.
            n.realDuration = n.grace ? 0.0 : numberOf (&e, "duration", 0) * ticksPerQuarter / divisions;
            if (! n.chordFollower)
                lastStart = n.start;
            // This must come before chordFollower is cleared for a cross-staff note below, or that
            // note would move the cursor a second time for the same chord.
            if (! n.chordFollower && ! n.grace)
                time += n.realDuration;

            // A chord that begins on one staff and has notes on another: each
            // staff's notes of it make a note-rest of that staff at the
            // chord's place (they were all put at the bar's start).
            const auto staffIndex = first + (size_t) n.staff;
            // The index this note will get when it is appended at the end of the function; nothing
            // may be added to the list before then.
            const auto index = staff.notesByMeasure[measure].size();
            // A note without <chord> starts a new chord and forgets the heads of the last one.
            if (! n.chordFollower)
                chord = { { { staffIndex, index } }, staffIndex, index };
            else if (const auto found = chord.onStaff.find (staffIndex); found != chord.onStaff.end())
                n.head = found->second;
            else
            {
                // From here on it counts as the first note of a note-rest on its own staff, and
                // further notes of the chord there find it as their head.
                n.chordFollower = false;
                n.crossStaff = true;
                chord.onStaff[staffIndex] = index;
            }
            n.firstStaff = chord.firstStaff;
            n.firstIndex = chord.firstIndex;
            n.typeTicks = notatedTicks (e);
            if (const auto* modification = e.getChildByName ("time-modification"))
            {
                // At least 1 on both sides, as both are divided by later on. Without a
                // modification they stay 1 and 1 and change nothing.
                n.actualNotes = std::max (1, (int) numberOf (modification, "actual-notes", 1));
                n.normalNotes = std::max (1, (int) numberOf (modification, "normal-notes", 1));
            }

            if (! n.rest)
            {
                if (const auto* p = e.getChildByName ("pitch"))
                {
                    const int letter = letterOf (textOf (p, "step"));
                    const int octave = textOf (p, "octave").getIntValue();
                    const int alter = juce::roundToInt (numberOf (p, "alter", 0));
                    // Double sharps and double flats are the most the converter carries; more is
                    // refused, not rounded down.
                    if (std::abs (alter) > 2)
                        fail (fileName + ": an alteration of " + juce::String (alter) + " semitones in measure " + juce::String (measure + 1));
                    // Octave 4 starts at MIDI 60: C4 gives (4 + 1) * 12 + 0 = 60 and, in steps, (4
                    // + 1) * 7 + 0 = 35. A written D4 on a B flat instrument becomes 62 - 2 = 60
                    // and 36 - 1 = 35.
                    n.pitch = (octave + 1) * 12 + naturals[letter] + alter + staff.chromatic;
                    n.diatonic = (octave + 1) * 7 + letter + staff.diatonic;
                }
                else if (const auto* u = e.getChildByName ("unpitched"))
                {
                    unpitchedNotes = true;
                    const auto* instrument = e.getChildByName ("instrument");
                    const auto midi = instrument != nullptr ? info.unpitchedMidi.find (instrument->getStringAttribute ("id")) : info.unpitchedMidi.end();
                    const int letter = letterOf (textOf (u, "display-step"));
                    const int octave = textOf (u, "display-octave").getIntValue();
                    // The instrument's own MIDI note comes first, and the place on the staff only
                    // where none is given. No transposition is added to either.
                    n.pitch = midi != info.unpitchedMidi.end() ? midi->second : (octave + 1) * 12 + naturals[letter];
                    n.hasDiatonic = midi == info.unpitchedMidi.end();
                    n.diatonic = (octave + 1) * 7 + letter;
                }
                else
                    n.rest = true;
                // Checked after transposition, for it is the sounding pitch that must fit MIDI's
                // range. A note with neither pitch nor place has become a rest and is let through.
                if (! n.rest && (n.pitch < 0 || n.pitch > 127))
                    fail (fileName + ": a note of MIDI pitch " + juce::String (n.pitch) + " in measure " + juce::String (measure + 1));
                // Only the note a tie leaves is marked; one that merely ends a tie is not.
                for (auto* tie = e.getChildByName ("tie"); tie != nullptr; tie = tie->getNextElementWithTagName ("tie"))
                    n.tied |= tie->getStringAttribute ("type") == "start";
            }

            // Voices of a staff from 1 in the order they appear (four at most).
            auto& staffVoices = voices[n.staff];
            // Many piano files number voices 1 and 2 on the upper staff and 5 and 6 on the lower;
            // both pairs become 1 and 2 here. A fifth voice of a staff and those after it share
            // voice 4.
            if (staffVoices.count (n.voiceId) == 0)
                staffVoices[n.voiceId] = std::min (4, (int) staffVoices.size() + 1);
            n.voice = staffVoices[n.voiceId];

            // A cross-staff note opens and closes nothing: its chord's first note has done so on
            // the other staff, and finishTuplets copies the tuplets over.
            if (! n.crossStaff)
                readTuplets (e, n, staff, openTuplets[{ n.staff, n.voiceId }], index);
            // Its notated value as the file writes it; where it writes none,
            // the real one scaled by its time modification.
            n.notated = n.grace ? n.typeTicks.value_or (128.0) : n.typeTicks.value_or (n.realDuration * n.actualNotes / n.normalNotes);

            if (const auto* notations = e.getChildByName ("notations"))
                for (auto* mark = notations->getFirstChildElement(); mark != nullptr; mark = mark->getNextElement())
                {
                    const auto tag = mark->getTagName();
                    if (tag != "slur" && tag != "glissando" && tag != "slide")
                        continue;
                    // The staff is part of the key, so two slurs numbered 1 can run on two staves
                    // at once. Glissandi and slides share the "gliss" keys.
                    const auto key = (tag == "slur" ? "slur" : "gliss") + juce::String (n.staff) + ":" + mark->getStringAttribute ("number", "1");
                    const auto type = mark->getStringAttribute ("type");
                    if (type == "start")
                    {
                        const auto style = tag == "slur" ? (mark->getStringAttribute ("placement") == "below" ? "line.staff.slur.down" : "line.staff.slur.up")
                                                         : (mark->getStringAttribute ("line-type") == "wavy" ? "line.staff.gliss.wavy" : "line.staff.gliss.straight");
                        // A second start under a key still open replaces the first, which then
                        // gets no line.
                        openSpans[key] = { measure, n.staff, n.start, style };
                    }
                    else if (type == "stop")
                        closeSpan (openSpans, key, measure, n.start, (int) first);
                }
            // The note goes in whole, and index now names it. Later changes must be made to this
            // copy, as finishTuplets does.
            staff.notesByMeasure[measure].push_back (n);
        }

        // The tuplets a note lies in: those open in its voice, with those its
        // <tuplet> elements open, else one its time modification opens;
        // each closed by the stop of its number, or by the notated values
        // filling it. Which lies in which, and the numbers a <tuplet> leaves
        // out, are settled once the measure is read (finishTuplets).
        void readTuplets (const juce::XmlElement& e, NoteEvent& n, StaffOut& staff, std::vector<Tuplet*>& open, size_t index)
        {
            const auto* modification = e.getChildByName ("time-modification");
            // Creates the measure's map where there is none. Ids are unique in the score, so
            // comparing addresses below tells this measure's tuplets from ones left open earlier.
            auto& held = staff.tuplets[n.measure];
            // A tuplet does not reach across a bar line: one left open ends there.
            open.erase (std::remove_if (open.begin(), open.end(), [&held] (Tuplet* t)
                                        { return held.count (t->id) == 0 || &held[t->id] != t; }),
                        open.end());
            // Followers take their first note's tuplets in finishTuplets. Counting them here would
            // fill an implicit tuplet too soon, a three-note chord taking off its value three
            // times.
            if (n.chordFollower)
                return;

            std::vector<const juce::XmlElement*> starts, stops;
            if (const auto* notations = e.getChildByName ("notations"))
                for (auto* t = notations->getChildByName ("tuplet"); t != nullptr; t = t->getNextElementWithTagName ("tuplet"))
                    (t->getStringAttribute ("type") == "start" ? starts : stops).push_back (t);

            // Stores the tuplet in the measure's map first and then points at the stored one; a
            // pointer to the local t would dangle.
            auto push = [&] (int number, int left, int right, double unit, bool implicit)
            {
                Tuplet t;
                t.id = nextTupletId++;
                t.number = number;
                t.left = left;
                t.right = right;
                t.unit = unit;
                t.implicit = implicit;
                t.notatedLeft = (double) left * unit;
                held[t.id] = t;
                open.push_back (&held[t.id]);
            };
            const auto own = n.typeTicks.value_or (128.0);
            // The value the modification counts in, or the note's own where it names none. A null
            // modification reads as empty text and takes the same way.
            const auto normalType = unitTicks (textOf (modification, "normal-type"), own);
            for (const auto* start : starts)
            {
                // "5 sixteenths in the time of 2 eighths" counts both sides in
                // sixteenths: 5:4.
                const auto* a = start->getChildByName ("tuplet-actual");
                const auto* b = start->getChildByName ("tuplet-normal");
                const int left = (int) numberOf (a, "tuplet-number", 0), right = (int) numberOf (b, "tuplet-number", 0);
                // A side without a type borrows the other side's, and only then the
                // modification's, so a <tuplet> that names one type counts both sides in it.
                auto actualUnit = valueOf (a, unitTicks (textOf (b, "tuplet-type"), normalType));
                auto normalUnit = valueOf (b, unitTicks (textOf (a, "tuplet-type"), normalType));
                // The largest value that divides both sides lets them be counted in one unit. Four
                // eighths in the time of one dotted quarter: gcd(128, 384) = 128, left 4 * 128 /
                // 128 = 4, right 1 * 384 / 128 = 3, so 4:3 in eighths.
                const auto unit = std::gcd (juce::roundToInt (actualUnit), juce::roundToInt (normalUnit));
                // Without both numbers the tuplet is opened as 0:0, which finishTuplets takes as
                // the sign to work them out.
                if (left > 0 && right > 0 && unit > 0)
                    push (start->getIntAttribute ("number", 1), left * juce::roundToInt (actualUnit) / unit, right * juce::roundToInt (normalUnit) / unit, unit, false);
                else
                    push (start->getIntAttribute ("number", 1), 0, 0, unit > 0 ? unit : normalType, false);
            }
            // Only when nothing is open, so notes inside a tuplet the file spells out do not start
            // another. A 1:1 modification needs none, and a grace note does not start one. Number
            // 0 marks it as having no name in the file.
            if (open.empty() && modification != nullptr && n.actualNotes != n.normalNotes && ! n.grace)
                push (0, n.actualNotes, n.normalNotes, normalType, true);

            // Added before the stops are handled, so the note that closes a tuplet still belongs
            // to it. Indices go in rising order, which holds in finishTuplets relies on.
            for (auto* t : open)
                t->members.push_back (index);
            if (! open.empty() && open.back()->implicit && ! n.grace)
            {
                auto* t = open.back();
                // For an eighth triplet 3 * 128 = 384 is taken down to 256, 128 and 0, and the
                // third note closes it; a quarter and an eighth fill it just as well. The half
                // tick allowed below covers fractions from notes valued by their duration.
                t->notatedLeft -= n.typeTicks.value_or (n.realDuration * n.actualNotes / n.normalNotes);
                if (t->notatedLeft <= 0.5)
                    open.pop_back();
            }
            for (const auto* stop : stops)
            {
                // The innermost open one of the number the stop names, else
                // the innermost of all.
                const auto number = stop->getIntAttribute ("number", 1);
                auto found = std::find_if (open.rbegin(), open.rend(), [number] (Tuplet* t) { return t->number == number; });
                if (found == open.rend())
                    found = open.rbegin();
                // A stop with nothing open is passed over. found runs backwards, and
                // next(found).base() is the forward iterator to the same element, which erase
                // needs.
                if (found != open.rend())
                    open.erase (std::next (found).base());
            }
        }

        // The value a <tuplet-actual> or <tuplet-normal> names by its
        // <tuplet-type> and <tuplet-dot>s; the fallback where it names none.
        static double valueOf (const juce::XmlElement* side, double fallback)
        {
            // side may be null when the <tuplet> lacks that element; textOf then gives empty text,
            // so the loop below meets a real element only.
            const auto type = textOf (side, "tuplet-type");
            if (type.isEmpty())
                return fallback;
            // The same halving for dots as for notes: a dotted eighth is 128 + 64 = 192.
            double value = unitTicks (type, fallback), dot = value;
            for (auto* d = side->getChildByName ("tuplet-dot"); d != nullptr; d = d->getNextElementWithTagName ("tuplet-dot"))
                value += (dot /= 2);
            return value;
        }

        // The measure's tuplets on each staff of the part: each lies in the
        // smallest other that holds all its note-rests (of two that hold the
        // same, the one opened first is the outer); numbers a <tuplet> left
        // out come from its first note's time modification over those of
        // the tuplets around it; then every note takes the tuplets it lies
        // in, outermost first, a chord's other notes those of its first.
        void finishTuplets (size_t first, int count, int measure)
        {
            for (int s = 0; s < count; ++s)
            {
                auto& staff = staves[first + (size_t) s];
                auto& held = staff.tuplets[measure];
                auto& notes = staff.notesByMeasure[measure];
                std::vector<Tuplet*> bySize;
                for (auto& [id, t] : held)
                    if (t.copiedFrom == 0)
                        bySize.push_back (&t);
                // Largest first, so a tuplet's holders stand before it. The map lists them by id,
                // which is the order they were opened in, and the stable sort keeps that for equal
                // sizes.
                std::stable_sort (bySize.begin(), bySize.end(), [] (Tuplet* a, Tuplet* b) { return a->members.size() > b->members.size(); });
                auto holds = [] (const Tuplet& outer, const Tuplet& inner)
                {
                    // std::includes needs both lists sorted, which they are, as members were added
                    // in reading order.
                    return std::includes (outer.members.begin(), outer.members.end(), inner.members.begin(), inner.members.end());
                };
                for (size_t i = 0; i < bySize.size(); ++i)
                {
                    auto& t = *bySize[i];
                    t.parent = 0;
                    // Runs from i - 1 down to 0, that is from the smallest candidate to the
                    // largest, so the first that holds t is its nearest parent. Testing before the
                    // decrement keeps the unsigned j from running below 0.
                    for (size_t j = i; j-- > 0;)
                        if (holds (*bySize[j], t))
                        {
                            t.parent = bySize[j]->id;
                            break;
                        }
                    if (t.left > 0 && t.right > 0)
                        continue;
                    int outerLeft = 1, outerRight = 1;
                    // Parents stand earlier in bySize, so their numbers are already settled when
                    // they are multiplied here.
                    for (auto parent = t.parent; parent != 0; parent = held[parent].parent)
                    {
                        outerLeft *= held[parent].left;
                        outerRight *= held[parent].right;
                    }
                    const auto& note = notes[t.members.empty() ? 0 : t.members.front()];
                    // The note's modification covers all levels at once. Inside a 3:2 tuplet a
                    // note marked 15:8 gives 15 / 3 = 5 and 8 / 2 = 4, a 5:4 tuplet. Where the
                    // outer product does not divide it evenly, the note's number is taken as it
                    // stands.
                    t.left = note.actualNotes % outerLeft == 0 ? note.actualNotes / outerLeft : note.actualNotes;
                    t.right = note.normalNotes % outerRight == 0 ? note.normalNotes / outerRight : note.normalNotes;
                }
                for (auto& [id, t] : held)
                {
                    // Both sides end at 1 or more, so the ratio below does not divide by zero.
                    t.left = std::max (1, t.left);
                    t.right = std::max (1, t.right);
                }
                // Each note's innermost tuplet is the smallest that holds it.
                for (auto* t : bySize)
                    for (const auto member : t->members)
                        notes[member].tuplets = { t->id };
                // So far each note has at most its innermost tuplet, the last one written to it.
                // Putting parents in at the front turns that into the whole chain, outermost
                // first.
                for (auto& n : notes)
                    if (! n.tuplets.empty())
                    {
                        for (auto parent = held[n.tuplets.front()].parent; parent != 0; parent = held[parent].parent)
                            n.tuplets.insert (n.tuplets.begin(), parent);
                        n.ratio = 1.0;
                        for (const auto id : n.tuplets)
                            n.ratio *= (double) held[id].left / held[id].right;
                    }
            }
            // A second pass, because a chord may begin on a staff with a higher number: every
            // staff's own tuplets must be settled before they are copied across.
            for (int s = 0; s < count; ++s)
            {
                auto& staff = staves[first + (size_t) s];
                for (auto& n : staff.notesByMeasure[measure])
                {
                    if (n.chordFollower)
                    {
                        // The first note comes earlier in the list, so its tuplets are final by
                        // now, even if it is itself a cross-staff note that has just been given
                        // its copies.
                        const auto& head = staff.notesByMeasure[measure][n.head];
                        n.tuplets = head.tuplets;
                        n.ratio = head.ratio;
                    }
                    else if (n.crossStaff)
                        carryTuplets (n, staves[n.firstStaff].notesByMeasure[measure][n.firstIndex], staves[n.firstStaff].tuplets[measure], staff.tuplets[measure]);
                }
            }
        }

        // A chord's note on another staff than its first lies in the same
        // tuplets: copies of them in its own staff, one for each tuplet
        // there, shared by every note carried so.
        void carryTuplets (NoteEvent& n, const NoteEvent& firstNote, std::map<int, Tuplet>& from, std::map<int, Tuplet>& to)
        {
            // Takes the chain outermost first, so each copy's parent is the copy made or found
            // just before it. The ids the note ends up with are those of its own staff's map.
            n.tuplets.clear();
            n.ratio = firstNote.ratio;
            int parent = 0;
            for (const auto id : firstNote.tuplets)
            {
                // A copy made for an earlier chord under the same tuplet is used again; otherwise
                // three chords of one triplet would make three tuplets on this staff.
                const auto copy = std::find_if (to.begin(), to.end(), [&] (const auto& entry) { return entry.second.copiedFrom == id; });
                if (copy != to.end())
                    parent = copy->first;
                else
                {
                    auto t = from[id];
                    t.id = nextTupletId++;
                    t.copiedFrom = id;
                    t.parent = parent;
                    // The members are indices into the other staff's notes and mean nothing here.
                    t.members.clear();
                    to[t.id] = t;
                    parent = t.id;
                }
                n.tuplets.push_back (parent);
            }
        }

        void closeSpan (std::map<juce::String, OpenLine>& open, const juce::String& key, int measure, double position, int firstStaff)
        {
            // A stop without a start is passed over.
            const auto found = open.find (key);
            if (found == open.end())
                return;
            Marking line { Marking::Kind::line, found->second.measure, found->second.staff, found->second.position, found->second.style };
            line.endMeasure = measure;
            line.endPosition = position;
            // The line is filed under the staff and measure where it began; its end goes along in
            // endMeasure and endPosition.
            staves[(size_t) firstStaff + (size_t) found->second.staff].markings[found->second.measure].push_back (line);
            open.erase (found);
        }

        void readDirection (const juce::XmlElement& e, int measure, int count, size_t first, int part, double position, std::map<juce::String, OpenLine>& openSpans)
        {
            // Tempo and rehearsal marks go to the system staff whatever staff is named here; the
            // rest goes to the staff itself.
            const int s = staffNumber (e, count);
            auto& staff = staves[first + (size_t) s];
            if (const auto* sound = e.getChildByName ("sound"); sound != nullptr && part == 0 && sound->hasAttribute ("tempo"))
                system.tempos.push_back ({ measure, { position, sound->getDoubleAttribute ("tempo") } });
            for (auto* type = e.getChildByName ("direction-type"); type != nullptr; type = type->getNextElementWithTagName ("direction-type"))
                for (auto* d = type->getFirstChildElement(); d != nullptr; d = d->getNextElement())
                {
                    const auto tag = d->getTagName();
                    if (tag == "dynamics" && d->getFirstChildElement() != nullptr)
                    {
                        // Marks of one <dynamics> run together into one text, so <s/> followed by
                        // <f/> gives "sf". Each mark is its own tag name, except other-dynamics,
                        // whose text is used.
                        juce::String text;
                        for (auto* mark = d->getFirstChildElement(); mark != nullptr; mark = mark->getNextElement())
                            text += mark->getTagName() == "other-dynamics" ? mark->getAllSubText().trim() : mark->getTagName();
                        staff.markings[measure].push_back ({ Marking::Kind::text, measure, s, position, "text.staff.expression", text });
                    }
                    else if (tag == "words" && d->getAllSubText().trim().isNotEmpty())
                        staff.markings[measure].push_back ({ Marking::Kind::text, measure, s, position, "text.staff.technique", d->getAllSubText().trim() });
                    else if (tag == "rehearsal" && part == 0)
                        system.rehearsalMarks[measure].push_back ({ position, d->getAllSubText().trim() });
                    else if (tag == "wedge" || tag == "octave-shift" || tag == "pedal")
                    {
                        const auto kind = d->getStringAttribute ("type");
                        const auto key = tag + juce::String (s) + ":" + d->getStringAttribute ("number", "1");
                        // A pedal change is both an end and a start: it closes the running line
                        // here and opens the next one further down, at the same position.
                        const bool stop = kind == "stop" || kind == "continue" || (tag == "pedal" && kind == "change");
                        if (stop)
                            closeSpan (openSpans, key, measure, position, (int) first);
                        if (kind == "stop" || kind == "continue")
                            continue;
                        juce::String style;
                        if (tag == "wedge")
                            style = kind == "crescendo" ? "line.staff.hairpin.crescendo" : "line.staff.hairpin.diminuendo";
                        else if (tag == "octave-shift")
                            style = juce::String ("line.staff.octava.") + (kind == "down" ? "plus" : "minus") + (d->getIntAttribute ("size", 8) == 15 ? "15" : "8");
                        else
                            style = "line.staff.pedal";
                        openSpans[key] = { measure, s, position, style };
                    }
                }
        }

        // Builds the chord symbol's whole object now, since it needs only this element; its
        // position is added in writeStaff, when the bar's length is known.
        void readHarmony (const juce::XmlElement& e, int measure, StaffOut& staff, int s, double position)
        {
            const auto kindText = textOf (&e, "kind");
            Marking mark { Marking::Kind::chord, measure, s, position };
            // No chord: -1 marks root and bass as absent, and there are no pitches.
            if (kindText == "none" || e.getChildByName ("root") == nullptr)
            {
                mark.chord = object ({ { "name", "N.C." }, { "root", -1 }, { "diatonicRoot", -1 }, { "bass", -1 }, { "diatonicBass", -1 }, { "suffixes", juce::Array<juce::var> { "nc" } }, { "pitches", juce::Array<juce::var>() } });
                staff.markings[measure].push_back (mark);
                return;
            }
            const auto* root = e.getChildByName ("root");
            const int letter = letterOf (textOf (root, "root-step"));
            const int alter = juce::roundToInt (numberOf (root, "root-alter", 0));
            // Roots are put in the octave from MIDI 48, whose C is diatonic number 28. For G7 the
            // root is 48 + 7 = 55, its diatonic number 28 + 4 = 32, and the pitches are 55, 59, 62
            // and 65.
            const int rootPitch = 48 + naturals[letter] + alter;
            const auto& kind = chordKind (kindText);
            // A set, so that a degree already in the chord is not doubled and the pitches come out
            // in rising order.
            std::set<int> tones (kind.tones.begin(), kind.tones.end());
            auto suffixes = kind.suffixes;
            for (auto* degree = e.getChildByName ("degree"); degree != nullptr; degree = degree->getNextElementWithTagName ("degree"))
            {
                const int value = (int) numberOf (degree, "degree-value", 0);
                const int change = juce::roundToInt (numberOf (degree, "degree-alter", 0));
                const auto type = textOf (degree, "degree-type");
                const int tone = degreeSemitones (value);
                const auto signed_ = juce::String (change < 0 ? "b" : change > 0 ? "#"
                                                                                 : "")
                                     + juce::String (value);
                if (type == "subtract")
                {
                    tones.erase (tone);
                    suffixes.add ("omit" + juce::String (value));
                }
                else if (type == "alter")
                {
                    // The plain tone gives way to the altered one: in a dominant chord a 5 altered
                    // by -1 takes out 7, puts in 6 and adds the suffix "b5".
                    tones.erase (tone);
                    tones.insert (tone + change);
                    suffixes.add (signed_);
                }
                else
                {
                    // An added degree leaves the others in place: a 9 altered by -1 adds 14 - 1 =
                    // 13 with the suffix "b9". An unaltered one is written "add9", save the 6,
                    // which is just "6".
                    tones.insert (tone + change);
                    suffixes.add (change == 0 && value != 6 ? "add" + juce::String (value) : signed_);
                }
            }
            // Without a <bass> the root is its own bass. A given bass is put in the same octave as
            // the root and is not added to the pitches.
            int bassPitch = rootPitch, bassLetter = letter, bassAlter = alter;
            if (const auto* bass = e.getChildByName ("bass"))
            {
                bassLetter = letterOf (textOf (bass, "bass-step"));
                bassAlter = juce::roundToInt (numberOf (bass, "bass-alter", 0));
                bassPitch = 48 + naturals[bassLetter] + bassAlter;
                suffixes.add ("/");
            }
            const auto* kindElement = e.getChildByName ("kind");
            // The file's own text wins even when it is empty; the table's suffix serves only where
            // the attribute is missing.
            const auto shown = kindElement != nullptr && kindElement->hasAttribute ("text") ? kindElement->getStringAttribute ("text") : juce::String (kind.shown);
            auto name = pitchName (letter, alter) + shown;
            if (e.getChildByName ("bass") != nullptr)
                name += "/" + pitchName (bassLetter, bassAlter);
            juce::Array<juce::var> pitches, suffixTexts;
            for (const auto tone : tones)
                pitches.add (rootPitch + tone);
            for (const auto& suffix : suffixes)
                suffixTexts.add (suffix);
            mark.chord = object ({ { "name", name }, { "root", rootPitch }, { "diatonicRoot", 28 + letter }, { "bass", bassPitch }, { "diatonicBass", 28 + bassLetter }, { "suffixes", suffixTexts }, { "pitches", pitches } });
            staff.markings[measure].push_back (mark);
        }

        void readBarline (const juce::XmlElement& e, int measure)
        {
            const auto style = textOf (&e, "bar-style");
            // A repeat decides the bar line alone, and the style that comes with it is not looked
            // at. Styles with no name below add nothing, leaving an ordinary bar line.
            const auto* repeat = e.getChildByName ("repeat");
            if (repeat != nullptr)
            {
                system.barlines[measure].add (repeat->getStringAttribute ("direction") == "forward" ? "StartRepeat" : "EndRepeat");
                return;
            }
            if (style == "light-heavy")
                system.barlines[measure].add ("Final");
            else if (style == "light-light")
                system.barlines[measure].add ("Double");
            else if (style == "dashed")
                system.barlines[measure].add ("Dashed");
            else if (style == "none")
                system.barlines[measure].add ("Invisible");
        }

        //======================================================================
        juce::var write (int measures)
        {
            // Bar lengths: the longest music of the measure, else its meter's.
            std::vector<int> lengths;
            std::pair<int, int> meter { 4, 4 };
            for (int m = 0; m < measures; ++m)
            {
                if (meterAt.count (m) != 0)
                    meter = meterAt[m];
                const auto content = juce::roundToInt (contentLength[m]);
                // 3/4 and 6/8 both give 768 ticks for an empty measure. A pickup with one quarter
                // is 256 long, whatever the meter says.
                lengths.push_back (content > 0 ? content : meter.first * 1024 / meter.second);
            }
            // One entry more than there are bars, the last being the end of the score; lines that
            // cross bars are measured with it.
            std::vector<int> barStarts { 0 };
            for (const auto l : lengths)
                barStarts.push_back (barStarts.back() + l);

            juce::Array<juce::var> bars, timeSignatures, staffList, systemBars, keyChanges;
            for (const auto l : lengths)
                bars.add (l);
            // 0/0 is no meter the reader stores, so the first one is always written; after that
            // only a different one is.
            std::pair<int, int> written { 0, 0 };
            for (const auto& [m, sig] : meterAt)
                if (sig != written)
                {
                    timeSignatures.add (object ({ { "bar", m + 1 }, { "numerator", sig.first }, { "denominator", sig.second } }));
                    written = sig;
                }

            // The first staff's opening key stands for the score; writeStaff gives a key of its
            // own to each staff that differs.
            const auto scoreKey = staves.front().firstKey.value_or (std::pair { 0, true });
            // Key changes where every staff changes to the same key are the
            // score's; the others are the staves' own.
            std::map<std::pair<int, int>, std::vector<std::pair<size_t, const Marking*>>> changesAt;
            // Rounding the position brings together changes whose times differ by a fraction of a
            // tick. The pointers hold because keyChanges is not touched after reading.
            for (size_t s = 0; s < staves.size(); ++s)
                for (const auto& k : staves[s].keyChanges)
                    changesAt[{ k.measure, juce::roundToInt (k.position) }].push_back ({ s, &k });
            // Holds the changes themselves by address, so writeStaff must see the same StaffOut
            // objects and not copies, or it would write these changes again.
            std::set<const Marking*> everyStaff;
            for (const auto& [place, changes] : changesAt)
                if (changes.size() == staves.size()
                    && std::all_of (changes.begin(), changes.end(), [&] (const auto& c)
                                    { return c.second->fifths == changes[0].second->fifths && c.second->major == changes[0].second->major; }))
                {
                    for (const auto& c : changes)
                        everyStaff.insert (c.second);
                    keyChanges.add (object ({ { "bar", place.first + 1 }, { "position", clampPosition (place.second, lengths[(size_t) place.first]) }, { "sharps", changes[0].second->fifths }, { "major", changes[0].second->major } }));
                }

            for (auto& staff : staves)
                staffList.add (writeStaff (staff, lengths, barStarts, scoreKey, everyStaff));

            // The system staff: tempo marks after the first, rehearsal marks, barlines.
            juce::var tempo = 120;
            std::map<int, juce::Array<juce::var>> tempoTexts;
            for (size_t i = 0; i < system.tempos.size(); ++i)
            {
                const auto& [m, at] = system.tempos[i];
                // The first tempo becomes the score's, at 1 or more. Later ones are compared as
                // rounded with the one before: 120, 120.3 and 96 give the score 120 and one text,
                // "q=96".
                if (i == 0)
                    tempo = std::max (1, juce::roundToInt (at.second));
                else if (juce::roundToInt (at.second) != juce::roundToInt (system.tempos[i - 1].second.second))
                    tempoTexts[m].add (object ({ { "position", clampPosition (juce::roundToInt (at.first), lengths[(size_t) m]) },
                                                 { "text", "q=" + juce::String (juce::roundToInt (at.second)) },
                                                 { "styleId", "text.system.tempo" } }));
            }
            // The measures that have something to write, each once and in order. Indexing the maps
            // below may add empty entries, which does no harm because this set is what is looped
            // over.
            std::set<int> systemMeasures;
            for (const auto& [m, texts] : tempoTexts)
                systemMeasures.insert (m);
            for (const auto& [m, marks] : system.rehearsalMarks)
                systemMeasures.insert (m);
            for (const auto& [m, barlines] : system.barlines)
                systemMeasures.insert (m);
            for (const auto m : systemMeasures)
            {
                auto bar = object ({ { "bar", m + 1 }, { "texts", tempoTexts[m] } });
                juce::Array<juce::var> marks, barlines;
                for (const auto& [position, text] : system.rehearsalMarks[m])
                    marks.add (object ({ { "position", clampPosition (juce::roundToInt (position), lengths[(size_t) m]) }, { "text", text } }));
                for (const auto& barline : system.barlines[m])
                    barlines.add (barline);
                set (bar, "rehearsalMarks", marks);
                set (bar, "specialBarlines", barlines);
                systemBars.add (bar);
            }

            auto out = object ({ { "fileName", fileName }, { "title", title() }, { "tempo", tempo }, { "bars", bars }, { "timeSignatures", timeSignatures }, { "key", object ({ { "sharps", scoreKey.first }, { "major", scoreKey.second } }) } });
            set (out, "keySignatures", keyChanges);
            set (out, "staves", staffList);
            set (out, "systemStaff", systemBars);
            return out;
        }

        // Keeps a mark inside its bar: in a bar of 1024 ticks the last position is 1023. An
        // <offset> can put a direction before the bar's start, which becomes 0.
        static int clampPosition (int position, int length) { return std::clamp (position, 0, std::max (0, length - 1)); }

        juce::String title() const
        {
            // The work's title comes first; the movement's serves where the work is missing or has
            // none.
            if (const auto* work = score.getChildByName ("work"); work != nullptr && textOf (work, "work-title").isNotEmpty())
                return textOf (work, "work-title");
            return textOf (&score, "movement-title");
        }

        // Optional properties are set only where they differ from the default, so a plain staff
        // has just its names, clef and bars.
        juce::var writeStaff (StaffOut& staff, const std::vector<int>& lengths, const std::vector<int>& barStarts, std::pair<int, bool> scoreKey, const std::set<const Marking*>& everyStaff)
        {
            auto out = object ({ { "name", staff.name }, { "shortName", staff.shortName }, { "clef", staff.clef } });
            if (staff.category != 0)
                set (out, "category", staff.category);
            if (staff.chromatic != 0 || staff.diatonic != 0)
                set (out, "transposition", object ({ { "chromatic", staff.chromatic }, { "diatonic", staff.diatonic } }));
            if (staff.instrumentStaves > 1)
                set (out, "instrumentStaves", staff.instrumentStaves);
            if (const auto own = staff.firstKey.value_or (std::pair { 0, true }); own != scoreKey)
                set (out, "key", object ({ { "sharps", own.first }, { "major", own.second } }));

            std::map<int, juce::var> barsOut;
            // Makes the bar's object on first use. References from it stay valid while other bars
            // are added, as a std::map does not move its entries.
            auto barOf = [&] (int m) -> juce::var&
            {
                auto& bar = barsOut[m];
                if (! bar.isObject())
                    bar = object ({ { "bar", m + 1 } });
                return bar;
            };
            auto add = [] (juce::var& bar, const char* list, const juce::var& item)
            {
                if (! bar[list].isArray())
                    set (bar, list, juce::Array<juce::var>());
                // getArray points at the array held inside the bar, so the item is added there and
                // not to a copy.
                bar[list].getArray()->add (item);
            };

            for (const auto& k : staff.keyChanges)
                if (everyStaff.count (&k) == 0)
                    add (barOf (k.measure), "keySignatures", object ({ { "position", clampPosition (juce::roundToInt (k.position), lengths[(size_t) k.measure]) }, { "sharps", k.fifths }, { "major", k.major } }));

            for (auto& [m, notes] : staff.notesByMeasure)
                writeNoteRests (barOf (m), notes, staff.tuplets[m], lengths[(size_t) m], add);

            for (const auto& [m, marks] : staff.markings)
                for (const auto& mark : marks)
                {
                    // Keyed by the bar the mark begins in; for a line this is its start, and the
                    // duration below counts from the clamped place.
                    const auto position = clampPosition (juce::roundToInt (mark.position), lengths[(size_t) m]);
                    if (mark.kind == Marking::Kind::text)
                        add (barOf (m), "texts", object ({ { "position", position }, { "text", mark.text }, { "styleId", mark.style } }));
                    else if (mark.kind == Marking::Kind::clef)
                        add (barOf (m), "clefs", object ({ { "position", position }, { "styleId", mark.style } }));
                    else if (mark.kind == Marking::Kind::chord)
                    {
                        // This copy shares its object with mark.chord, so the position is set on
                        // both. Each harmony made its own object, so no other symbol is touched.
                        auto chord = mark.chord;
                        set (chord, "position", position);
                        add (barOf (m), "chordSymbols", chord);
                    }
                    else if (mark.kind == Marking::Kind::line)
                    {
                        // Measured over the whole score. With bars of 1024, a slur from bar 1 at
                        // 512 to bar 2 at 256 lasts 1024 + 256 - 512 = 768 ticks. An end before
                        // the start gives 0.
                        const auto end = barStarts[(size_t) mark.endMeasure] + juce::roundToInt (mark.endPosition);
                        const auto duration = std::max (0, end - (barStarts[(size_t) m] + position));
                        add (barOf (m), "lines", object ({ { "styleId", mark.style }, { "position", position }, { "duration", duration } }));
                    }
                }

            juce::Array<juce::var> bars;
            for (const auto& [m, bar] : barsOut)
                bars.add (bar);
            set (out, "bars", bars);
            return out;
        }

        // A bar's note-rests: one per voice and position (a chord's notes
        // together), grace notes each their own before the note they lead
        // to; two of one voice at one place that do not make one chord go to
        // the next voice free there.
        template <typename Add>
        void writeNoteRests (juce::var& bar, std::vector<NoteEvent>& notes, std::map<int, Tuplet>& tuplets, int length, Add add)
        {
            // A note-rest in the making. Its notes point into the notes vector, which must not
            // change while groups are in use.
            struct Group
            {
                int voice = 1;
                int position = 0, duration = 0;
                bool grace = false, acciaccatura = false, rest = true;
                int order = 0;
                std::vector<int> tuplets;
                std::vector<const NoteEvent*> notes;
            };
            std::vector<Group> groups;
            // Grace notes are not entered, so several can stand at one position without being
            // taken for a chord or pushing the main note to another voice.
            std::map<std::tuple<int, int, bool>, size_t> normalAt; // (voice, position, grace) to its group
            size_t headIndex = 0;
            // max_size marks a note that has no group, such as a whole-measure rest. Groups are
            // remembered by index because the vector moves them as it grows.
            std::vector<size_t> groupOfNote (notes.size(), groups.max_size());
            for (size_t i = 0; i < notes.size(); ++i)
            {
                const auto& n = notes[i];
                const int position = std::min (juce::roundToInt (n.start), length - 1);
                for (const auto& [verse, text] : n.lyrics)
                    add (bar, "lyrics", object ({ { "position", position }, { "text", text }, { "styleId", "text.staff.lyrics.verse" + juce::String (std::clamp (verse, 1, 5)) }, { "voice", n.voice } }));
                // Leaves no group behind, and the host's bar rest needs neither position nor
                // length.
                if (n.measureRest)
                {
                    add (bar, "barRests", object ({ { "voice", n.voice } }));
                    continue;
                }
                const int end = juce::roundToInt (n.start + n.realDuration);
                // Outside tuplets both ends are rounded, not the length, so neighbours meet: notes
                // of 85.33 ticks come out as 85, 86 and 85, together 256. In tuplets and for grace
                // notes the written value counts, 128 for a triplet eighth. Nothing is shorter
                // than 1.
                const int duration = std::max (1, n.ratio != 1.0 || n.grace ? juce::roundToInt (n.notated) : end - juce::roundToInt (n.start));
                // Follows the head's group, wherever the voice search put it. If no group exists
                // yet, the note goes on below and starts one.
                if (n.chordFollower && ! groups.empty())
                {
                    // The chord's first note on this staff holds it.
                    auto& g = groups[n.head < i && groupOfNote[n.head] < groups.size() ? groupOfNote[n.head] : headIndex];
                    groupOfNote[i] = (size_t) (&g - groups.data());
                    if (! n.rest)
                    {
                        g.notes.push_back (&n);
                        g.rest = false;
                    }
                    continue;
                }
                int voice = n.voice;
                // Climbs until a voice is free at this position, or holds a note of the same value
                // to join. A quarter where voice 1 has a half, 256 against 512, moves to voice 2.
                // Voice 4 is the last, and the search stops there even if it is taken.
                if (! n.grace)
                    while (true)
                    {
                        const auto found = normalAt.find ({ voice, position, false });
                        if (found == normalAt.end())
                            break;
                        auto& g = groups[found->second];
                        if (g.duration == duration && ! n.rest && ! g.rest)
                            break; // the same chord, written as two notes
                        if (voice == 4)
                            break;
                        ++voice;
                    }
                const auto found = n.grace ? normalAt.end() : normalAt.find ({ voice, position, false });
                // Still found after the search: the note joins a chord of its value, or what
                // stands in voice 4, whose value then holds for it. A rest that lands here adds
                // nothing.
                if (found != normalAt.end())
                {
                    auto& g = groups[found->second];
                    headIndex = found->second;
                    groupOfNote[i] = headIndex;
                    if (! n.rest)
                    {
                        g.notes.push_back (&n);
                        g.rest = false;
                    }
                    continue;
                }
                Group g;
                g.voice = voice;
                g.position = position;
                g.duration = duration;
                g.grace = n.grace;
                g.acciaccatura = n.acciaccatura;
                g.rest = n.rest;
                g.order = (int) groups.size();
                // The group takes its first note's tuplets, and notes that join later do not
                // change them.
                g.tuplets = n.tuplets;
                if (! n.rest)
                    g.notes.push_back (&n);
                groups.push_back (g);
                headIndex = groups.size() - 1;
                groupOfNote[i] = headIndex;
                if (! n.grace)
                    normalAt[{ voice, position, false }] = headIndex;
            }
            // By position; at one position grace notes first, in the order written.
            std::vector<size_t> order (groups.size());
            for (size_t i = 0; i < order.size(); ++i)
                order[i] = i;
            // Sorts indices and leaves groups where they are, as groupOfNote and normalAt refer to
            // places in it. false sorts before true, so !grace puts grace notes ahead.
            std::stable_sort (order.begin(), order.end(), [&] (size_t a, size_t b)
                              {
                const auto& x = groups[a];
                const auto& y = groups[b];
                return std::tuple (x.position, ! x.grace) < std::tuple (y.position, ! y.grace); });

            // The bar's tuplets: those its note-rests lie in, parents first.
            std::map<int, int> idInBar;
            juce::Array<juce::var> tupletList;
            // A std::function, because the lambda calls itself for the parent. Listing the parent
            // first means its number is known when the child names it.
            std::function<void (int)> listTuplet = [&] (int id)
            {
                // Stops at tuplets already listed, so each is written once. The second test keeps
                // tuplets[id] from making an empty entry for an id that is not there.
                if (idInBar.count (id) != 0 || tuplets.count (id) == 0)
                    return;
                const auto& t = tuplets[id];
                if (t.parent != 0)
                    listTuplet (t.parent);
                // The right side is worked out before the new entry is made, so the first tuplet
                // gets 0 + 1 = 1.
                idInBar[id] = (int) idInBar.size() + 1;
                auto entry = object ({ { "id", idInBar[id] }, { "left", t.left }, { "right", t.right }, { "unit", juce::roundToInt (t.unit) } });
                if (t.parent != 0 && idInBar.count (t.parent) != 0)
                    set (entry, "parent", idInBar[t.parent]);
                tupletList.add (entry);
            };
            for (const auto i : order)
            {
                const auto& g = groups[i];
                auto nr = object ({ { "position", g.position }, { "duration", g.duration } });
                if (g.voice != 1)
                    set (nr, "voice", g.voice);
                if (g.grace)
                    set (nr, "grace", g.acciaccatura ? "acciaccatura" : "appoggiatura");
                if (! g.tuplets.empty())
                {
                    for (const auto id : g.tuplets)
                        listTuplet (id);
                    // Only the innermost is named; the outer ones follow from the parent numbers.
                    set (nr, "tuplet", idInBar[g.tuplets.back()]);
                }
                juce::Array<juce::var> written;
                std::set<int> pitches;
                auto sorted = g.notes;
                // From the lowest pitch up. The sort is stable, so of two equal pitches the one
                // written first is kept below, with its tie and diatonic number.
                std::stable_sort (sorted.begin(), sorted.end(), [] (auto* a, auto* b)
                                  { return a->pitch < b->pitch; });
                for (const auto* n : sorted)
                {
                    if (! pitches.insert (n->pitch).second)
                        continue; // a unison in one chord is one note of the host's
                    auto note = object ({ { "pitch", n->pitch } });
                    if (n->hasDiatonic)
                        set (note, "diatonic", n->diatonic);
                    if (n->tied)
                        set (note, "tied", true);
                    written.add (note);
                }
                // A rest is a note-rest with an empty list here.
                set (nr, "notes", written);
                add (bar, "noteRests", nr);
            }
            if (! tupletList.isEmpty())
                set (bar, "tuplets", tupletList);
        }
    };
} // namespace

// Gives the parsed root element or throws; it does not return null, so read can use the result at
// once. Its messages carry the full path, while convert's carry the file name it is given.
std::unique_ptr<juce::XmlElement> MusicXmlScore::load (const juce::File& file)
{
    if (! file.existsAsFile())
        fail (file.getFullPathName() + ": no such file");
    if (file.getSize() > maxFileBytes)
        fail (file.getFullPathName() + ": larger than maxFileBytes (" + juce::String (maxFileBytes) + ")");
    juce::String text;
    if (file.hasFileExtension ("mxl"))
    {
        juce::MemoryBlock bytes;
        if (! file.loadFileAsData (bytes))
            fail (file.getFullPathName() + ": cannot be read");
        // The stream reads the bytes in place, so bytes must outlive zip, as its earlier
        // declaration sees to. The second argument has the zip delete the stream.
        juce::ZipFile zip (new juce::MemoryInputStream (bytes, false), true);
        juce::String rootPath;
        // The container names the score's path inside the archive. When it is missing, unreadable
        // or without a root file, the path stays empty and the search below takes over.
        if (const auto* container = zip.getEntry ("META-INF/container.xml"))
        {
            std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*container));
            if (in != nullptr)
                if (auto xml = juce::parseXML (in->readEntireStreamAsString()))
                    if (auto* rootfiles = xml->getChildByName ("rootfiles"))
                        if (auto* rootfile = rootfiles->getChildByName ("rootfile"))
                            rootPath = rootfile->getStringAttribute ("full-path");
        }
        // Takes the first XML file outside META-INF, where the container and other descriptions
        // lie; the loop ends as soon as a path is set.
        for (int i = 0; i < zip.getNumEntries() && rootPath.isEmpty(); ++i)
            if (const auto name = zip.getEntry (i)->filename; ! name.startsWith ("META-INF") && (name.endsWith (".xml") || name.endsWith (".musicxml")))
                rootPath = name;
        const auto* entry = zip.getEntry (rootPath);
        if (entry == nullptr)
            fail (file.getFullPathName() + ": holds no MusicXML score");
        // The archive's own size has passed the limit already, but a small archive can unpack to a
        // much larger score, so the stated size is checked before unpacking.
        if (entry->uncompressedSize > maxFileBytes)
            fail (file.getFullPathName() + ": its score is larger than maxFileBytes (" + juce::String (maxFileBytes) + ")");
        std::unique_ptr<juce::InputStream> in (zip.createStreamForEntry (*entry));
        if (in == nullptr)
            fail (file.getFullPathName() + ": " + rootPath + " cannot be unpacked");
        text = in->readEntireStreamAsString();
    }
    else
        text = file.loadFileAsString();
    juce::XmlDocument document (text);
    // White space between tags would otherwise become children of its own and count against
    // maxMeasures in run.
    document.setEmptyTextElementsIgnored (true);
    auto xml = document.getDocumentElement();
    if (xml == nullptr)
        fail (file.getFullPathName() + ": not XML: " + document.getLastParseError());
    return xml;
}

// Usable without a file on disk: fileName serves for messages and for the score's fileName
// property.
juce::var MusicXmlScore::convert (const juce::XmlElement& score, const juce::String& fileName)
{
    try
    {
        return Converter (score, fileName).run();
    }
    catch (const std::runtime_error& e)
    {
        // Every refusal names the file it is about.
        if (juce::String (e.what()).startsWith (fileName + ":"))
            throw;
        // Messages from helpers such as letterOf do not know the file, so its name is put in
        // front; those that begin with it were passed on unchanged above.
        fail (fileName + ": " + e.what());
    }
}

juce::var MusicXmlScore::read (const juce::File& file)
{
    // xml must stay alive during the conversion, since the Converter only refers to it; the
    // returned tree does not depend on it.
    const auto xml = load (file);
    return convert (*xml, file.getFileName());
}
} // namespace musicxml
