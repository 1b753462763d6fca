#include "tools/zlt/midi/MidiFileReader.h"

#include "tools/zlt/midi/MidiEventReader.h"

#include "lang/Limit.h"
#include "music/Ticks.h"
#include "platform/SafeFiles.h"
#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace zlt
{
namespace
{
    constexpr int channels = 16;

    // A time-signature denominator is 2 to the power of its second byte; past
    // this power it is no number the grid can use.
    constexpr lang::Limit<int> maxDenominatorPower { "maxDenominatorPower", 30 };

    struct BarInfo
    {
        int barNumber = 0;
        double startTime = 0.0;                // file ticks
        std::optional<juce::int64> startTicks; // payload ticks, none beyond their range
    };

    struct ReadNote
    {
        int relativeTicks = 0;
        int pitch = 0;
        int duration = 0;
        int velocity = 0;
        int relativeBarIndex = 0;
        int positionInBar = 0;
        int voice = 1;
        int channel = 0;
    };

    using NoteList = std::vector<ReadNote>;

    struct Grid
    {
        std::vector<BarInfo> bars;
        double ticksPerQuarter = midiTicksPerQuarter;
        juce::int64 snapStep = 0;   // SnapSettings::step()
        mutable size_t barHint = 0; // where barOf last found a note's bar
    };

    bool fitsInt (juce::int64 value)
    {
        return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    }

    // file ticks × 256 / ticks per quarter, halves away from zero. Doubles
    // hold file ticks exactly as far as any note that fits a payload reaches;
    // beyond the 64-bit range there is no value.
    std::optional<juce::int64> toPayloadTicks (double fileTicks, double ticksPerQuarter)
    {
        const auto scaled = std::round (fileTicks * music::ticksPerQuarter / ticksPerQuarter);
        constexpr lang::Limit<double> limit { "maxPayloadTicks", 4.0e18 };

        if (! std::isfinite (scaled) || scaled < -limit || scaled > limit)
            return std::nullopt;

        return static_cast<juce::int64> (scaled);
    }

    /** Bars from the start up to the one that holds the time `lastStart`
        (the grid's last bar holds whatever lies beyond it), in 4/4 until the
        first usable time signature of the list. */
    std::vector<BarInfo> buildBarGrid (const std::vector<MidiTimeSignature>& signatures, double ticksPerQuarter, double lastStart)
    {
        std::vector<BarInfo> bars;
        size_t nextSignature = 0;
        int numerator = 4, denominator = 4;
        double start = 0.0;

        for (int number = 1; number <= MidiReadLimits::maxBars; ++number)
        {
            // A time signature in the middle of a bar takes effect at the
            // next. One of no beats, or whose denominator is past this power
            // of two, is no meter the grid can use.
            for (; nextSignature < signatures.size() && signatures[nextSignature].time <= start; ++nextSignature)
            {
                const auto& signature = signatures[nextSignature];
                if (signature.numerator >= 1 && signature.denominatorPower <= maxDenominatorPower)
                {
                    numerator = signature.numerator;
                    denominator = 1 << signature.denominatorPower;
                }
            }

            bars.push_back ({ number, start, toPayloadTicks (start, ticksPerQuarter) });
            start += numerator * ticksPerQuarter * 4.0 / denominator;

            if (start > lastStart)
                break;
        }

        return bars;
    }

    // The first bar with start ≤ time < end, else the last bar when the time
    // is at or after its start. The bars lie end to end, so the last bar
    // starting at or before the time is the one.
    const BarInfo* barOf (const std::vector<BarInfo>& bars, double time, size_t& hint)
    {
        // Notes come mostly in time order: the bar of the last one, or the
        // next, is most often the one.
        for (auto i = hint; i < bars.size() && i < hint + 2; ++i)
            if (bars[i].startTime <= time && (i + 1 == bars.size() || time < bars[i + 1].startTime))
                return &bars[hint = i];

        const auto after = std::upper_bound (bars.begin(), bars.end(), time, [] (double t, const BarInfo& bar) { return t < bar.startTime; });

        if (after == bars.begin())
            return nullptr;

        hint = static_cast<size_t> (std::prev (after) - bars.begin());
        return &bars[hint];
    }

    void appendNote (const MidiNote& note, const Grid& grid, NoteList& notes)
    {
        const auto* bar = barOf (grid.bars, note.start, grid.barHint);

        if (bar == nullptr)
            return;

        const auto start = toPayloadTicks (note.start, grid.ticksPerQuarter);
        const auto end = toPayloadTicks (note.end, grid.ticksPerQuarter);

        if (! start || ! end || ! bar->startTicks)
            return;

        const auto snappedStart = SnapSettings::snapToStep (*start, grid.snapStep);
        const auto snappedEnd = SnapSettings::snapToStep (*end, grid.snapStep);

        // A note that snapping shrinks to nothing is lost, and so is one that
        // lies beyond what a payload's 32-bit ticks can hold.
        if (snappedEnd <= snappedStart || ! fitsInt (snappedStart) || ! fitsInt (snappedEnd) || ! fitsInt (snappedEnd - snappedStart))
            return;

        const auto position = juce::jlimit<juce::int64> (std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), snappedStart - *bar->startTicks);

        notes.push_back ({ static_cast<int> (snappedStart),
                           note.key,
                           static_cast<int> (snappedEnd - snappedStart),
                           note.velocity,
                           bar->barNumber - 1,
                           static_cast<int> (position),
                           1,
                           note.channel });
    }

    /** A track's notes in payload ticks, in the order they ended; the
        track's own list is let go once they are made. */
    NoteList takeNotes (std::vector<MidiNote>& track, const Grid& grid)
    {
        NoteList notes;
        notes.reserve (track.size());

        for (const auto& note : track)
            appendNote (note, grid, notes);

        std::vector<MidiNote>().swap (track);
        return notes;
    }

    /** Sorts by start, notes that start together in the order of `before`. */
    template <typename Before>
    void sortByStart (NoteList& notes, Before before)
    {
        const auto byStart = [before] (const ReadNote& a, const ReadNote& b)
        { return a.relativeTicks < b.relativeTicks || (a.relativeTicks == b.relativeTicks && before (a, b)); };

        // A staff of one channel mostly completes its notes in order already.
        if (std::is_sorted (notes.begin(), notes.end(), byStart))
            return;

        std::stable_sort (notes.begin(), notes.end(), byStart);
    }

    void sortByStart (NoteList& notes)
    {
        sortByStart (notes, [] (const ReadNote&, const ReadNote&) { return false; });
    }

    constexpr size_t smallChord = 16;

    // Chords from the top down take the first free voice; when all four
    // still sound, the one that ends first (the lower voice on a tie).
    void spreadVoices (NoteList& notes)
    {
        std::array<juce::int64, MidiReadLimits::maxVoices> voiceEnds {};
        std::vector<size_t> group;

        for (size_t first = 0; first < notes.size();)
        {
            auto last = first;

            while (last < notes.size() && notes[last].relativeTicks == notes[first].relativeTicks)
                ++last;

            group.clear();

            for (auto i = first; i < last; ++i)
                group.push_back (i);

            // From the highest pitch down, equal pitches in their order. A
            // chord is a few notes: inserted in turn, but sorted when a file
            // stacks many at one moment.
            if (group.size() <= smallChord)
            {
                for (size_t i = 1; i < group.size(); ++i)
                {
                    const auto index = group[i];
                    auto j = i;

                    for (; j > 0 && notes[group[j - 1]].pitch < notes[index].pitch; --j)
                        group[j] = group[j - 1];

                    group[j] = index;
                }
            }
            else
            {
                std::stable_sort (group.begin(), group.end(), [&notes] (size_t a, size_t b) { return notes[a].pitch > notes[b].pitch; });
            }

            for (const auto i : group)
            {
                auto& note = notes[i];
                size_t chosen = 0;
                bool found = false;

                for (size_t v = 0; v < voiceEnds.size() && ! found; ++v)
                    if (voiceEnds[v] <= note.relativeTicks)
                        chosen = v, found = true;

                if (! found)
                    chosen = static_cast<size_t> (std::min_element (voiceEnds.begin(), voiceEnds.end()) - voiceEnds.begin());

                voiceEnds[chosen] = juce::int64 { note.relativeTicks } + juce::jmax (1, note.duration);
                note.voice = static_cast<int> (chosen) + 1;
            }

            first = last;
        }
    }

    juce::var toJson (const std::vector<NoteList>& staves)
    {
        juce::Array<juce::var> staffList;
        juce::int64 totalTicks = 1;

        for (size_t s = 0; s < staves.size(); ++s)
        {
            juce::Array<juce::var> noteList;
            noteList.ensureStorageAllocated (static_cast<int> (staves[s].size()));

            for (const auto& note : staves[s])
            {
                // Set straight into an empty object: its first member takes
                // a block that holds all seven.
                auto* object = new juce::DynamicObject();
                auto& properties = object->getProperties();
                properties.set (keys::relativeTicks, note.relativeTicks);
                properties.set (keys::pitch, note.pitch);
                properties.set (keys::duration, note.duration);
                properties.set (keys::velocity, note.velocity);
                properties.set (keys::relativeBarIndex, note.relativeBarIndex);
                properties.set (keys::positionInBar, note.positionInBar);
                properties.set (keys::voice, note.voice);
                noteList.add (juce::var (object));

                totalTicks = juce::jmax (totalTicks, juce::int64 { note.relativeTicks } + juce::jmax (1, note.duration));
            }

            auto* staff = new juce::DynamicObject();
            staff->setProperty (keys::relativeStaffIndex, static_cast<int> (s));
            staff->setProperty (keys::noteList, std::move (noteList));
            staffList.add (juce::var (staff));
        }

        auto* payload = new juce::DynamicObject();
        payload->setProperty (keys::staffList, std::move (staffList));
        payload->setProperty (keys::totalTicks, static_cast<int> (juce::jmin<juce::int64> (totalTicks, std::numeric_limits<int>::max())));
        return juce::var (payload);
    }

    juce::var copyOf (juce::DynamicObject& object)
    {
        auto* copy = new juce::DynamicObject();

        for (const auto& property : object.getProperties())
            copy->setProperty (property.name, property.value);

        return juce::var (copy);
    }
} // namespace

namespace
{
    /** The notes an import may still take: the whole of maxNotes for one
        file, what the files before it left for one of several read
        together. */
    struct NoteBudget
    {
        lang::Limit<int> limit = MidiReadLimits::maxNotes;
        size_t left = static_cast<size_t> (MidiReadLimits::maxNotes.value);

        juce::String refusal() const
        {
            const auto past = "more than " + juce::String (limit.value) + " notes";
            if (left < static_cast<size_t> (limit.value))
                return "MIDI files read together " + limit.errorText ("hold " + past) + ".";
            return "MIDI file " + limit.errorText ("holds " + past) + ".";
        }
    };

    /** The bars and the snap the file's notes are laid in. */
    Grid gridOf (const MidiFileNotes& file, const SnapSettings& snap)
    {
        const auto division = file.timeFormat;

        Grid grid;
        // Frame-based files count time in frames, not quarters; they are
        // read as if a quarter held as many ticks as a file the tool writes.
        grid.ticksPerQuarter = division > 0 ? division : midiTicksPerQuarter;
        grid.snapStep = snap.step();

        // Notes are laid in bars by their start only: the grid needs to reach
        // no further than the last start.
        double lastNoteStart = 0.0;

        for (const auto& track : file.tracks)
            for (const auto& note : track)
                lastNoteStart = juce::jmax (lastNoteStart, note.start);

        grid.bars = buildBarGrid (file.firstTrackMeters, grid.ticksPerQuarter, lastNoteStart + 0.001);
        return grid;
    }

    /** A track's notes as staves: one for each channel that has notes when
        `byChannel`, else one of them all. */
    void addStaves (NoteList&& all, bool byChannel, std::vector<NoteList>& staves)
    {
        if (byChannel)
        {
            std::array<NoteList, channels> lists;

            for (const auto& note : all)
                lists[static_cast<size_t> (note.channel)].push_back (note);

            NoteList().swap (all);

            for (auto& list : lists)
            {
                if (list.empty())
                    continue;

                sortByStart (list);
                staves.push_back (std::move (list));
            }
        }
        else if (! all.empty())
        {
            // Notes that start together go channel by channel, each
            // channel's in the order they end.
            sortByStart (all, [] (const ReadNote& a, const ReadNote& b) { return a.channel < b.channel; });
            staves.push_back (std::move (all));
        }
    }

    /** The file's notes, staff by staff, in order and spread over voices;
        the notes it holds are taken from the budget. */
    lang::Outcome<std::vector<NoteList>> readStaves (const void* data, size_t size, const SnapSettings& snap, NoteBudget& budget)
    {
        const auto fail = [] (const juce::String& why) { return lang::Outcome<std::vector<NoteList>>::failure (why); };
        std::vector<NoteList> staves;

        // The reader pairs each track's notes in one pass, where JUCE's
        // matching inserted a note-off before every repeated note-on, each
        // insert moving the rest of the track: quadratic in a track of
        // repeated notes. It keeps notes only, within their bound, so a file
        // of many events costs no more than the notes it holds.
        MidiFileNotes file;

        switch (readMidiFileNotes (data, size, budget.left, file))
        {
            case MidiReadStatus::ok:
                break;
            case MidiReadStatus::unreadable:
                return fail ("Could not read MIDI file.");
            case MidiReadStatus::tooManyNotes:
                return fail (budget.refusal());
        }

        for (const auto& track : file.tracks)
            budget.left -= track.size();

        if (file.tracks.empty())
            return fail ("MIDI file contains no tracks.");

        const auto grid = gridOf (file, snap);

        // A file of one track, or of type 0 (one track of many channels,
        // whatever number its header counts), gives a staff for each channel
        // of each track, channel by channel; else each track is one staff of
        // all its channels.
        const auto byChannel = file.tracks.size() == 1 || file.fileType == 0;

        for (auto& track : file.tracks)
            if (! track.empty())
                addStaves (takeNotes (track, grid), byChannel, staves);

        for (auto& staff : staves)
            spreadVoices (staff);

        if (staves.empty())
            return fail ("MIDI file contains no note data.");

        return staves;
    }
} // namespace

namespace
{
    lang::Outcome<juce::var> parseWithin (const void* data, size_t size, const SnapSettings& snap, NoteBudget& budget)
    {
        // The file's notes are let go before the payload is built, so that its
        // objects take the memory they leave.
        const auto staves = readStaves (data, size, snap, budget);
        if (! staves.ok())
            return staves.failedAs<juce::var>();

        return toJson (staves.get());
    }

    lang::Outcome<juce::var> parseFileWithin (const juce::File& file, const SnapSettings& snap, NoteBudget& budget)
    {
        // A regular file within the bound only: a FIFO dropped on the tool or
        // left at the watched path would otherwise hold the window for good.
        const auto read = platform::files::readRegularFile (file, { MidiReadLimits::maxFileBytes });
        const auto fail = [] (const juce::String& message) { return lang::Outcome<juce::var>::failure (message); };

        using platform::files::ReadStatus;
        if (read.ok())
            return parseWithin (read->bytes.getData(), read->bytes.getSize(), snap, budget);
        if (read.kind() == ReadStatus::missing)
            return fail ("MIDI file does not exist.");
        if (read.kind() == ReadStatus::tooBig)
            return fail ("MIDI file is " + platform::files::reasonOf (read) + ".");
        if (read.kind() == ReadStatus::failed) // the system's reason, or a name the kit cannot carry
            return fail ("Could not open MIDI file: " + platform::files::reasonOf (read) + ".");
        return fail ("Could not open MIDI file.");
    }
} // namespace

lang::Outcome<juce::var> parseMidiDataToScorePayload (const void* data, size_t size, const SnapSettings& snap)
{
    NoteBudget budget;
    return parseWithin (data, size, snap, budget);
}

lang::Outcome<juce::var> parseMidiFileToScorePayload (const juce::File& file, const SnapSettings& snap)
{
    NoteBudget budget;
    return parseFileWithin (file, snap, budget);
}

lang::Outcome<juce::var> parseMidiFilesToScorePayload (const juce::Array<juce::File>& files, const SnapSettings& snap, lang::Limit<int> maxNotes, const std::stop_token& stop)
{
    using Read = lang::Outcome<juce::var>;
    if (files.isEmpty())
        return Read::failure ("No MIDI files to import.");

    // One budget for the whole import: the files dropped together become one
    // payload, so sixteen files of the most notes one may hold took sixteen
    // times the memory one may take, and aborted.
    NoteBudget budget { maxNotes, static_cast<size_t> (juce::jmax (0, maxNotes.value)) };
    juce::var payload;
    std::vector<lang::Diagnostic> passedOver;

    for (const auto& file : files)
    {
        if (stop.stop_requested())
            break;
        const auto one = parseFileWithin (file, snap, budget);

        if (! one.ok())
        {
            for (auto diagnostic : one.getDiagnostics())
            {
                diagnostic.file = platform::files::shownNameOf (file);
                passedOver.push_back (std::move (diagnostic));
            }
            continue;
        }

        if (payload.getDynamicObject() != nullptr)
            appendImportPayloadStaffList (payload, one.get());
        else
            payload = one.get();
    }

    if (const auto* object = payload.getDynamicObject())
        if (const auto* staves = object->getProperty (keys::staffList).getArray(); staves != nullptr && ! staves->isEmpty())
            return Read (payload, std::move (passedOver));

    if (! passedOver.empty())
        return Read::failure (std::move (passedOver));

    return Read::failure (payload.getDynamicObject() != nullptr ? "MIDI files contain no note data." : "No MIDI files to import.");
}

void appendImportPayloadStaffList (juce::var& target, const juce::var& addition)
{
    const auto* added = addition.getDynamicObject();

    if (added == nullptr)
        return;

    const auto* addedStaves = added->getProperty (keys::staffList).getArray();

    if (addedStaves == nullptr || addedStaves->isEmpty())
        return;

    auto* object = target.getDynamicObject();

    if (object == nullptr)
    {
        target = addition;
        return;
    }

    auto* staves = object->getProperty (keys::staffList).getArray();

    if (staves == nullptr || staves->isEmpty())
    {
        object->setProperty (keys::staffList, added->getProperty (keys::staffList));
        object->setProperty (keys::totalTicks, added->getProperty (keys::totalTicks));
        return;
    }

    const auto before = staves->size();
    object->setProperty (keys::totalTicks, juce::jmax (varToInt (object->getProperty (keys::totalTicks)), varToInt (added->getProperty (keys::totalTicks))));

    // A copy of the list, so a payload stacked onto itself stays finite.
    const auto additions = *addedStaves;

    for (const auto& staffValue : additions)
    {
        auto* staff = staffValue.getDynamicObject();

        if (staff == nullptr)
            continue;

        auto copy = copyOf (*staff);
        copy.getDynamicObject()->setProperty (keys::relativeStaffIndex, varToInt (staff->getProperty (keys::relativeStaffIndex)) + before);
        staves->add (copy);
    }
}
} // namespace zlt
