/*
 * Reshapes score payloads held as juce::var. An export payload, with notes nested in bars, becomes
 * an import payload with one flat note list per staff; an import payload becomes either compact
 * note arrays for a MIDI paste or a paste body for MuseScore. The last two share
 * convertImportStaves and differ in the callbacks they give it. Each conversion builds a new
 * object, and returns void when its input is not an object.
 */
#include "tools/zlt/payload/PayloadConversions.h"

#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <cmath>
#include <limits>

namespace zlt
{
namespace
{
    int member (const juce::DynamicObject& object, const juce::Identifier& key)
    {
        return varToInt (object.getProperty (key));
    }

    // value × division / 256, halves away from zero; formed in 64 bits and
    // saturated, since both numbers come from outside.
    int scaleToDivision (int value, int division)
    {
        // The value becomes a double before the product, which could overflow an int. At a
        // division of 480, 128 gives 240 and 1 gives 1.875, rounded to 2. Clamping must precede
        // the cast, as an out-of-range cast is undefined.
        const auto scaled = std::round (static_cast<double> (value) * division / 256.0);
        return static_cast<int> (juce::jlimit<double> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), scaled));
    }

    juce::var newObject()
    {
        // The var holds the reference that keeps the object alive, so a raw pointer taken from it
        // is valid only while this var or a copy of it remains.
        return juce::var (new juce::DynamicObject());
    }

    // staff entry := { relativeStaffIndex, noteList }
    juce::var staffEntry (const juce::var& staffIndex, const juce::Array<juce::var>& notes)
    {
        auto entry = newObject();
        entry.getDynamicObject()->setProperty (keys::relativeStaffIndex, staffIndex);
        entry.getDynamicObject()->setProperty (keys::noteList, notes);
        return entry;
    }

    /** One staff entry for each staff object of an import payload: its index
        from staffIndexOf (staff), its notes those addNote (note, notes) adds
        for the objects of its note list. */
    template <typename StaffIndexFn, typename AddNoteFn>
    juce::Array<juce::var> convertImportStaves (const juce::DynamicObject& payload, StaffIndexFn&& staffIndexOf, AddNoteFn&& addNote)
    {
        juce::Array<juce::var> staves;

        if (const auto* staffList = payload.getProperty (keys::staffList).getArray())
        {
            for (const auto& staffValue : *staffList)
            {
                const auto* staff = staffValue.getDynamicObject();

                // A skipped value leaves no entry and staffIndexOf is not called for it.
                if (staff == nullptr)
                    continue;

                juce::Array<juce::var> notes;

                if (const auto* noteList = staff->getProperty (keys::noteList).getArray())
                    for (const auto& noteValue : *noteList)
                        if (const auto* note = noteValue.getDynamicObject())
                            addNote (*note, notes);

                // Added even when no note was accepted, so an empty staff keeps its place in the
                // result.
                staves.add (staffEntry (staffIndexOf (*staff), notes));
            }
        }

        return staves;
    }

    // The row holding a start: start ≤ t < end, the last row's end counting
    // as inside it.
    int rowHolding (const ScorePayloadBarTable& table, int start)
    {
        for (size_t i = 0; i < table.size(); ++i)
        {
            // Widened to 64 bits so that start plus length cannot overflow.
            const auto begin = juce::int64 { table[i].startTicks };
            const auto end = begin + table[i].length;
            const auto isLast = i + 1 == table.size();

            // With rows 0 to 1024 and 1024 to 2048, a start of 1024 belongs to the second row. A
            // start of 2048 does too, but only because that row is the last.
            if (begin <= start && (start < end || (isLast && start == end)))
                return static_cast<int> (i);
        }

        // Reached for a start before the first row, past the last row's end or in a gap between
        // rows.
        return -1;
    }
} // namespace

juce::var exportPayloadToImportPayload (const juce::var& exportPayload)
{
    const auto* payload = exportPayload.getDynamicObject();

    if (payload == nullptr)
        return {};

    const auto bars = buildScorePayloadBarTable (payload->getProperty (keys::barList));

    // Without a bar table no note can be given a start, so the whole conversion yields void.
    if (! bars.ok())
        return {};

    const auto& table = bars->table;
    const auto& index = bars->index;

    // Needs at least one row in a table that was built successfully. The total is the end of the
    // last bar, not of the last note: a last row at 1024 of length 1024 gives 2048.
    const auto& last = table.back();
    const auto totalTicks = static_cast<int> (juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(),
                                                                         juce::int64 { last.startTicks } + last.length));

    juce::Array<juce::var> staves;

    if (const auto* staffList = payload->getProperty (keys::staffList).getArray())
    {
        // Advances only for staff objects, so the indexes run on without gaps even when the list
        // holds other values.
        int staffIndex = 0;

        for (const auto& staffValue : *staffList)
        {
            const auto* staff = staffValue.getDynamicObject();

            if (staff == nullptr)
                continue;

            juce::Array<juce::var> notes;

            // Ties are resolved over the whole staff before any note is written, so the duration
            // stored below is the resolved one.
            for (const auto& note : resolveTies (parseStaffNotes (staff->getProperty (keys::staffBarList), table, index)))
            {
                const auto row = rowHolding (table, note.start);
                auto object = newObject();
                auto* o = object.getDynamicObject();
                o->setProperty (keys::relativeTicks, note.start);
                o->setProperty (keys::pitch, note.pitch);
                o->setProperty (keys::duration, note.duration);
                // A fixed value for each note; no velocity is taken from the export payload.
                o->setProperty (keys::velocity, 100);
                o->setProperty (keys::voice, note.voice);
                // A start that no row holds is filed under bar 0 with its full start as the
                // position. Otherwise a start of 1280 in a row beginning at 1024 gives position
                // 256.
                o->setProperty (keys::relativeBarIndex, row < 0 ? 0 : row);
                o->setProperty (keys::positionInBar, row < 0 ? note.start : note.start - table[static_cast<size_t> (row)].startTicks);
                notes.add (object);
            }

            staves.add (staffEntry (staffIndex++, notes));
        }
    }

    auto result = newObject();
    result.getDynamicObject()->setProperty (keys::totalTicks, totalTicks);
    result.getDynamicObject()->setProperty (keys::staffList, staves);
    return result;
}

juce::var buildPasteMidiContent (const juce::var& importPayload)
{
    const auto* payload = importPayload.getDynamicObject();

    if (payload == nullptr)
        return {};

    // The staff index is passed on as it stands, whereas the MuseScore conversion below reads it
    // as an integer.
    const auto staves = convertImportStaves (
        *payload,
        [] (const juce::DynamicObject& staff) { return staff.getProperty (keys::relativeStaffIndex); },
        [] (const juce::DynamicObject& note, juce::Array<juce::var>& notes) {
            const auto duration = member (note, keys::duration);
            const auto voice = member (note, keys::voice);

            // These arrays carry no keys, so the order is the format: start, pitch, duration,
            // velocity, voice. Duration and voice are raised to at least 1, so 0 or -5 becomes 1,
            // and neither has an upper bound here.
            notes.add (juce::Array<juce::var> { member (note, keys::relativeTicks),
                                                member (note, keys::pitch),
                                                duration < 2 ? 1 : duration,
                                                member (note, keys::velocity),
                                                voice < 2 ? 1 : voice });
        });

    auto result = newObject();
    result.getDynamicObject()->setProperty (keys::totalTicks, payload->getProperty (keys::totalTicks));
    result.getDynamicObject()->setProperty (keys::staffList, staves);
    return result;
}

juce::var importPayloadToMuseScorePaste (const juce::var& importPayload, int division)
{
    const auto* payload = importPayload.getDynamicObject();

    if (payload == nullptr)
        return {};

    // The same value scales the ticks and is written into the result, so the two agree even when
    // the default replaces a division of 0 or less.
    const auto ticksPerQuarter = division > 0 ? division : museScoreDivision;

    const auto staves = convertImportStaves (
        *payload,
        [] (const juce::DynamicObject& staff) { return juce::var (member (staff, keys::relativeStaffIndex)); },
        [ticksPerQuarter] (const juce::DynamicObject& note, juce::Array<juce::var>& notes) {
            const auto pitch = member (note, keys::pitch);

            if (pitch < 0 || pitch > 127)
                return;

            // The test below looks at the scaled value: at a division of 100, a duration of 1
            // gives 0.39, rounds to 0 and the note is dropped.
            const auto durationTicks = scaleToDivision (member (note, keys::duration), ticksPerQuarter);

            if (durationTicks <= 0)
                return;

            auto object = newObject();
            auto* o = object.getDynamicObject();
            // Start and duration are rounded separately, so their sum can differ from the rounded
            // end. At 480, a start and a duration of 3 give 6 each, 12 together, while the end at
            // 6 would give 11.
            o->setProperty (keys::tick, scaleToDivision (member (note, keys::relativeTicks), ticksPerQuarter));
            o->setProperty (keys::durationTicks, durationTicks);
            o->setProperty (keys::pitch, pitch);
            // Clamped first, then made zero-based: 1 to 4 become 0 to 3, 0 also gives 0 and 9
            // gives 3. This reverses the step the snapshot conversion applies to voices.
            o->setProperty (keys::voice, juce::jlimit (1, 4, member (note, keys::voice)) - 1);
            notes.add (object);
        });

    auto result = newObject();
    auto* o = result.getDynamicObject();
    o->setProperty (keys::division, ticksPerQuarter);
    o->setProperty (keys::totalTicks, scaleToDivision (member (*payload, keys::totalTicks), ticksPerQuarter));
    o->setProperty (keys::staffList, staves);
    return result;
}
} // namespace zlt
