#include "tools/zlt/midi/MidiFileWriter.h"

#include "platform/SafeFiles.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <algorithm>
#include <vector>

namespace zlt
{
namespace
{
    constexpr double microsecondsPerQuarter = 500000.0; // 120 quarter notes a minute

    // The first name that is not blank: the full name, the short name, then
    // "Track " and the staff's number among the staff objects.
    juce::String trackNameOf (const juce::DynamicObject& staff, int staffNumber)
    {
        if (const auto* header = staff.getProperty (keys::header).getDynamicObject())
        {
            for (const auto* key : { &keys::fullInstrumentName, &keys::shortInstrumentName })
            {
                const auto name = header->getProperty (*key).toString().trim();

                if (name.isNotEmpty())
                    return name;
            }
        }

        return "Track " + juce::String (staffNumber);
    }

    // The time signature meta event with the file format's standard clocks:
    // 24 MIDI clocks to a metronome click and 8 thirty-second notes to a
    // quarter. JUCE's own event writes 1 and 96 there. The denominator is
    // written as the power of two at or above it, as JUCE does.
    juce::MidiMessage timeSignatureEvent (int numerator, int denominator)
    {
        int power = 0;
        for (int n = 1; n < denominator && power < 30; n <<= 1)
            ++power;
        const juce::uint8 bytes[] = { 0xff, 0x58, 0x04, static_cast<juce::uint8> (numerator), static_cast<juce::uint8> (power), 24, 8 };
        return juce::MidiMessage (bytes, static_cast<int> (sizeof (bytes)), 0.0);
    }

    void appendBigEndian (std::vector<juce::uint8>& out, juce::uint32 value, int bytes)
    {
        while (--bytes >= 0)
            out.push_back (static_cast<juce::uint8> (value >> (8 * bytes)));
    }

    /** One track's chunk, its events written as juce::MidiFile::writeTo
        writes a track's: each time rounded to a tick (juce::roundToInt)
        and written as the delta from the one before (never below 0), a
        channel event's status left out when it repeats the one before (a
        running status), and the end-of-track event after the last. Made
        straight into the file's bytes, with no event object per event. */
    class TrackChunk
    {
    public:
        explicit TrackChunk (std::vector<juce::uint8>& fileBytes) : out (fileBytes)
        {
            appendBigEndian (out, static_cast<juce::uint32> (juce::ByteOrder::bigEndianInt ("MTrk")), 4);
            sizeAt = out.size();
            appendBigEndian (out, 0, 4);
        }

        void add (double time, const juce::uint8* data, size_t size)
        {
            const auto tick = juce::roundToInt (time);
            appendVariableLength (static_cast<juce::uint32> (juce::jmax (0, tick - lastTick)));
            lastTick = tick;

            const auto status = data[0];
            if (status == lastStatus && (status & 0xf0) != 0xf0 && size > 1 && ! first)
            {
                ++data;
                --size;
            }
            out.insert (out.end(), data, data + size);
            lastStatus = status;
            first = false;
        }

        void add (const juce::MidiMessage& m) { add (m.getTimeStamp(), m.getRawData(), static_cast<size_t> (m.getRawDataSize())); }

        void add (const StaffEvent& e) { add (e.time, e.bytes.data(), e.bytes.size()); }

        /** Ends the track and writes its length into its header. */
        void end()
        {
            const juce::uint8 endOfTrack[] = { 0x00, 0xff, 0x2f, 0x00 };
            out.insert (out.end(), std::begin (endOfTrack), std::end (endOfTrack));
            const auto size = static_cast<juce::uint32> (out.size() - sizeAt - 4);
            for (int b = 0; b < 4; ++b)
                out[sizeAt + static_cast<size_t> (b)] = static_cast<juce::uint8> (size >> (8 * (3 - b)));
        }

    private:
        void appendVariableLength (juce::uint32 v)
        {
            auto buffer = v & 0x7f;
            while ((v >>= 7) != 0)
            {
                buffer <<= 8;
                buffer |= ((v & 0x7f) | 0x80);
            }
            for (;;)
            {
                out.push_back (static_cast<juce::uint8> (buffer));
                if ((buffer & 0x80) == 0)
                    break;
                buffer >>= 8;
            }
        }

        std::vector<juce::uint8>& out;
        size_t sizeAt = 0;
        int lastTick = 0;
        juce::uint8 lastStatus = 0;
        bool first = true;
    };

    constexpr auto byTime = [] (const StaffEvent& a, const StaffEvent& b) { return a.time < b.time; };

    /** Calls fn (event) for each of a staff's events in time order, those of
        equal times in the order given (as std::stable_sort orders them).
        staffEventsOf gives each note's note-on and note-off in turn, then
        the commands: three runs, each in time order as a score gives its
        notes and commands, which are merged in one pass. Events whose runs
        are not in time order are sorted. */
    template <typename Fn>
    void forEachInTimeOrder (std::vector<StaffEvent>& events, size_t numNotes, Fn&& fn)
    {
        struct Run
        {
            size_t at, step, end;
        };
        const auto noteEvents = 2 * numNotes;
        Run runs[] = { { 0, 2, noteEvents }, { 1, 2, noteEvents }, { noteEvents, 1, events.size() } };

        bool inOrder = std::is_sorted (events.begin() + static_cast<std::ptrdiff_t> (noteEvents), events.end(), byTime);
        for (size_t i = 2; i < noteEvents && inOrder; ++i)
            inOrder = events[i - 2].time <= events[i].time;

        if (! inOrder)
        {
            std::stable_sort (events.begin(), events.end(), byTime);
            std::for_each (events.begin(), events.end(), fn);
            return;
        }

        // The earliest of the runs' next events; of equal times, the one given first.
        for (;;)
        {
            Run* next = nullptr;
            for (auto& run : runs)
                if (run.at < run.end && (next == nullptr || events[run.at].time < events[next->at].time
                                         || (events[run.at].time == events[next->at].time && run.at < next->at)))
                    next = &run;
            if (next == nullptr)
                return;
            fn (events[next->at]);
            next->at += next->step;
        }
    }
} // namespace

lang::Outcome<juce::MemoryBlock> writeMidiDataFromScoreData (const juce::var& payload)
{
    using Encoded = lang::Outcome<juce::MemoryBlock>;
    const auto* object = payload.getDynamicObject();

    if (object == nullptr)
        return Encoded::failure ("Score payload is not a JSON object.");

    const auto bars = buildScorePayloadBarTable (object->getProperty (keys::barList));

    if (! bars.ok())
        return bars.failedAs<juce::MemoryBlock>();

    const auto& table = bars->table;
    const auto& index = bars->index;

    const auto* staves = object->getProperty (keys::staffList).getArray();

    if (staves == nullptr || staves->isEmpty())
        return Encoded::failure ("Score payload contains no staves to export.");

    // The file is held to its reader's bounds (MidiReadLimits): one the tool
    // would refuse to read back is refused by name, before it is written.
    // Its notes are counted before anything is made of them: a payload
    // whose note lists hold no more entries than the bound holds no more
    // notes; one whose lists hold more has its notes counted one by one,
    // ties merged, as its tracks would hold them, up to one past the bound,
    // and nothing kept.
    const auto& maxNotes = MidiReadLimits::maxNotes;

    if (holdsMoreNotesThan (payload, maxNotes.value))
    {
        juce::int64 notes = 0;

        for (const auto& staffValue : *staves)
        {
            if (const auto* staff = staffValue.getDynamicObject())
                notes += countStaffNotes (staff->getProperty (keys::staffBarList), table, index, maxNotes.value - notes);

            if (notes > maxNotes.value)
                return Encoded::failure (maxNotes.errorText ("MIDI file would hold more than " + juce::String (maxNotes.value) + " notes") + ".");
        }
    }

    std::vector<std::pair<const juce::DynamicObject*, StaffBarsRead>> staffReads;

    for (const auto& staffValue : *staves)
        if (const auto* staff = staffValue.getDynamicObject())
            staffReads.emplace_back (staff, readStaffBars (staff->getProperty (keys::staffBarList), table, index));

    std::vector<juce::uint8> out;
    appendBigEndian (out, static_cast<juce::uint32> (juce::ByteOrder::bigEndianInt ("MThd")), 4);
    appendBigEndian (out, 6, 4);
    appendBigEndian (out, 1, 2); // type 1: tracks played together
    appendBigEndian (out, 0, 2); // the tracks' count, known at the end
    appendBigEndian (out, midiTicksPerQuarter, 2);
    juce::uint32 numTracks = 0;

    // The conductor: the tempo, then each change of meter, in time order.
    {
        std::vector<juce::MidiMessage> conductor;
        conductor.push_back (juce::MidiMessage::tempoMetaEvent (static_cast<int> (microsecondsPerQuarter)));

        int lastNumerator = 0;
        int lastDenominator = 0;

        for (const auto& row : table)
        {
            if (row.numerator <= 0 || row.denominator <= 0)
                continue;

            if (row.numerator == lastNumerator && row.denominator == lastDenominator)
                continue;

            conductor.push_back (timeSignatureEvent (row.numerator, row.denominator).withTimeStamp (row.startMidiTicks));
            lastNumerator = row.numerator;
            lastDenominator = row.denominator;
        }

        std::stable_sort (conductor.begin(), conductor.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b) {
            return a.getTimeStamp() < b.getTimeStamp();
        });

        TrackChunk track (out);
        for (const auto& event : conductor)
            track.add (event);
        track.end();
        ++numTracks;
    }

    int staffNumber = 0;

    for (auto& [staff, read] : staffReads)
    {
        // The name at time 0, and the staff's events in time order around
        // it: those before 0 ahead of it, the rest after it, as a track that
        // holds the name first takes events added in time order.
        auto events = staffEventsOf (read);
        const auto numNotes = read.notes.size();
        read = {}; // its notes are in the events now

        TrackChunk track (out);
        const auto name = juce::MidiMessage::textMetaEvent (3, trackNameOf (*staff, ++staffNumber));
        bool named = false;
        forEachInTimeOrder (events, numNotes, [&] (const StaffEvent& e) {
            if (! named && e.time >= 0.0)
            {
                track.add (name);
                named = true;
            }
            track.add (e);
        });
        if (! named)
            track.add (name);
        track.end();
        ++numTracks;
    }

    out[10] = static_cast<juce::uint8> (numTracks >> 8);
    out[11] = static_cast<juce::uint8> (numTracks);

    if (const auto& maxBytes = MidiReadLimits::maxFileBytes; (juce::int64) out.size() > maxBytes.value)
        return Encoded::failure (maxBytes.errorText ("MIDI file would be " + juce::String ((juce::int64) out.size()) + " bytes, larger than "
                                                     + juce::String (maxBytes.value) + " bytes")
                                 + ".");
    return juce::MemoryBlock (out.data(), out.size());
}

lang::Outcome<juce::File> writeMidiFileFromScoreData (const juce::File& target, const juce::var& payload)
{
    const auto encoded = writeMidiDataFromScoreData (payload);

    if (! encoded.ok())
        return encoded.failedAs<juce::File>();

    // Through the kit's one safe writer: a link at the path is replaced, not
    // followed, and a file replaced keeps its owner and mode. The folder is
    // the user's choice: one that has gone is not made again. A failure says
    // why in the system's words (a full disk, a folder the user may not
    // write).
    if (const auto why = platform::files::notUtf8Reason (target.getFullPathName()); why.isNotEmpty())
        return lang::Outcome<juce::File>::failure ("Could not write MIDI file to disk: " + why);
    const auto failed = [&target] (const juce::String& why)
    { return lang::Outcome<juce::File>::failure ("Could not write MIDI file to disk: " + target.getFullPathName() + ": " + why); };
    if (! target.getParentDirectory().isDirectory())
        return failed ("its folder has gone");
    if (const auto written = platform::files::replaceFileAtomically (target, encoded->getData(), encoded->getSize()); ! written.ok())
        return failed (platform::files::systemWordsOf (written.errorText()));

    return target;
}
} // namespace zlt
