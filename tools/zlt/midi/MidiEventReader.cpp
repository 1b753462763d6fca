#include "tools/zlt/midi/MidiEventReader.h"

#include <algorithm>

namespace zlt
{
namespace
{
    using Byte = std::uint8_t;

    // JUCE's reader reads no further than this into a file; the bytes past it
    // do not exist for it, so not for this reader either.
    constexpr size_t maxBytesRead = 200 * 1024 * 1024;

    constexpr std::uint32_t chunkId (const char (&id)[5])
    {
        return (std::uint32_t (Byte (id[0])) << 24) | (std::uint32_t (Byte (id[1])) << 16) | (std::uint32_t (Byte (id[2])) << 8) | Byte (id[3]);
    }

    /** Big-endian fields from the front of what is left of the file. */
    struct Cursor
    {
        const Byte* data = nullptr;
        size_t remaining = 0;

        bool read32 (std::uint32_t& value)
        {
            if (remaining < 4)
                return false;
            value = (std::uint32_t (data[0]) << 24) | (std::uint32_t (data[1]) << 16) | (std::uint32_t (data[2]) << 8) | data[3];
            data += 4;
            remaining -= 4;
            return true;
        }

        bool read16 (std::uint16_t& value)
        {
            if (remaining < 2)
                return false;
            value = static_cast<std::uint16_t> ((data[0] << 8) | data[1]);
            data += 2;
            remaining -= 2;
            return true;
        }
    };

    // varlen := { byte with top bit } byte without top bit, four bytes at
    // most (so at most 0x0fffffff). None (bytesUsed 0, value 0) when the
    // bytes run out first or a fourth byte still has its top bit set.
    struct VarLength
    {
        int value = 0;
        int bytesUsed = 0;
    };

    VarLength readVarLength (const Byte* data, int available)
    {
        std::uint32_t value = 0;
        const auto limit = std::min (available, 4);

        for (int used = 0; used < limit; ++used)
        {
            value = (value << 7) + (data[used] & 0x7fu);

            if ((data[used] & 0x80) == 0)
                return { static_cast<int> (value), used + 1 };
        }

        return {};
    }

    // Bytes of a channel or system message, status byte included, by its
    // status byte (0x80 to 0xff; sysex and meta events are measured apart).
    int shortMessageLength (Byte status)
    {
        static constexpr Byte lengths[] = {
            3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // 8n note-off
            3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // 9n note-on
            3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // An aftertouch
            3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // Bn controller
            2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // Cn program
            2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, // Dn pressure
            3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3, // En pitch bend
            1, 2, 3, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1  // Fn system
        };
        return lengths[status & 0x7f];
    }

    // How the events of one moment are ordered: note-offs (a note-on of
    // velocity 0 among them) before note-ons, the rest where they stand.
    enum class Kind : Byte
    {
        other,
        noteOff,
        noteOn,
        timeSignature // an other for the order
    };

    struct Event
    {
        double time = 0.0;
        Byte status = 0;
        Byte data1 = 0;
        Byte data2 = 0;
        Kind kind = Kind::other;
    };

    Kind kindOf (Byte status, Byte data2)
    {
        const auto type = status & 0xf0;

        if (type == 0x80 || (type == 0x90 && data2 == 0))
            return Kind::noteOff;

        return type == 0x90 ? Kind::noteOn : Kind::other;
    }

    // JUCE sorts each track so that at one moment note-offs come before
    // note-ons, with std::stable_sort over pointers and this comparison. It
    // puts nothing else in order (a controller between them stays a barrier
    // of sorts), so the outcome is that algorithm's own: where the order
    // matters, the same sort of the same sequence gives it again.
    bool sortsBefore (const Event* a, const Event* b)
    {
        if (a->time < b->time)
            return true;
        if (b->time < a->time)
            return false;

        return a->kind == Kind::noteOff && b->kind == Kind::noteOn;
    }

    void takeEvent (const Event& event, MidiTrackEvents& track, std::vector<MidiTimeSignature>* meters)
    {
        if (event.kind == Kind::timeSignature)
        {
            if (meters != nullptr)
                meters->push_back ({ event.time, event.data1, event.data2 });
            return;
        }

        if (event.kind != Kind::other && event.data1 < 128)
            track.notes.push_back ({ event.time, static_cast<Byte> (event.status & 0x0f), event.data1, event.data2, event.kind == Kind::noteOn });
    }

    /** Reads one MTrk chunk's events: a delta time, then a message, until the
        chunk ends or an event cannot be read (the events before it are
        kept). Each event goes to sink, which returns false to stop. Time
        signatures are told apart when wanted. */
    template <typename Sink>
    void readEvents (const Byte* data, int size, bool wantMeters, Sink&& sink)
    {
        double time = 0.0;
        Byte runningStatus = 0;

        while (size > 0)
        {
            const auto delay = readVarLength (data, size);

            if (delay.bytesUsed == 0)
                break;

            data += delay.bytesUsed;
            size -= delay.bytesUsed;
            time += delay.value;

            if (size <= 0)
                break;

            // The message: its status byte, or the running status when a
            // data byte stands first; src and available cover what follows
            // the status byte.
            Event event;
            event.time = time;
            auto status = data[0];
            const Byte* src = data + 1;
            auto available = size - 1;
            auto used = 0;

            if (status < 0x80)
            {
                if (runningStatus == 0)
                    break;

                status = runningStatus;
                src = data;
                available = size;
                used = -1;
            }

            event.status = status;

            if (status == 0xf0)
            {
                // Sysex: its length bytes (up to the first byte below 0x80),
                // then data up to and with an F7, or up to any other status
                // byte, which starts the next event. The length itself is
                // not trusted.
                auto* d = src;
                const auto* end = src + available;
                auto haveLength = false;

                while (d < end)
                {
                    if (*d >= 0x80)
                    {
                        if (*d == 0xf7)
                        {
                            ++d;
                            break;
                        }

                        if (haveLength)
                            break;
                    }
                    else
                    {
                        haveLength = true;
                    }

                    ++d;
                }

                used = static_cast<int> (d - data);
            }
            else if (status == 0xff)
            {
                // Meta: type, varlen length, data; cut short at the end of
                // the chunk.
                const auto length = readVarLength (src + 1, available - 1);
                const auto messageSize = std::min (available + 1, length.bytesUsed + 2 + length.value);
                used = messageSize;

                if (wantMeters && messageSize >= 2 && src[0] == 0x58)
                {
                    const auto inMessage = readVarLength (src + 1, messageSize - 2);
                    const auto dataBytes = std::max (0, std::min (messageSize - 2 - inMessage.bytesUsed, inMessage.value));

                    if (dataBytes >= 2)
                    {
                        event.kind = Kind::timeSignature;
                        event.data1 = src[1 + inMessage.bytesUsed];
                        event.data2 = src[2 + inMessage.bytesUsed];
                    }
                }
            }
            else
            {
                // A message cut short at the end of the chunk reads as
                // zeros.
                const auto length = shortMessageLength (status);
                event.data1 = length > 1 && available > 0 ? src[0] : 0;
                event.data2 = length > 2 && available > 1 ? src[1] : 0;
                event.kind = kindOf (status, event.data2);
                used += std::min (length, available + 1);
            }

            if (used <= 0)
                break;

            size -= used;
            data += used;

            if ((status & 0xf0) != 0xf0)
                runningStatus = status;

            if (! sink (event))
                return;
        }
    }

    /** Reads one track's note events (and its meters when given) in the
        order JUCE's reader leaves them. */
    void readTrack (const Byte* data, int size, std::vector<Event>& events, MidiTrackEvents& track, std::vector<MidiTimeSignature>* meters)
    {
        // As the file has them, while no note-off follows a note-on of the
        // same moment: the only order that JUCE's sort changes.
        const auto metersBefore = meters != nullptr ? meters->size() : 0;
        auto count = 0;

        // A note takes three bytes at least (a delay and two data bytes under
        // running status): room for every note of a track of notes, up to a
        // bound, so that a chunk of other bytes claims no more.
        constexpr int maxNotesReserved = 1 << 15;
        track.notes.reserve (static_cast<size_t> (std::min (size / 3 + 1, maxNotesReserved)));
        auto needsSort = false;
        double momentTime = -1.0;
        auto momentHasNoteOn = false;

        readEvents (data, size, meters != nullptr, [&] (const Event& event)
        {
            if (event.time != momentTime)
            {
                momentTime = event.time;
                momentHasNoteOn = false;
            }

            if (event.kind == Kind::noteOn)
                momentHasNoteOn = true;
            else if (event.kind == Kind::noteOff && momentHasNoteOn)
            {
                needsSort = true;
                return false;
            }

            ++count;
            takeEvent (event, track, meters);
            return true;
        });

        if (! needsSort)
        {
            track.numEvents = count;
            track.endTime = count > 0 ? momentTime : 0.0;
            return;
        }

        // Else all the events again, in the order of the same sort.
        track.notes.clear();
        if (meters != nullptr)
            meters->resize (metersBefore);

        events.clear();
        readEvents (data, size, meters != nullptr, [&events] (const Event& event)
        {
            events.push_back (event);
            return true;
        });

        track.numEvents = static_cast<int> (events.size());
        track.endTime = events.back().time;

        std::vector<const Event*> order;
        order.reserve (events.size());

        for (const auto& event : events)
            order.push_back (&event);

        std::stable_sort (order.begin(), order.end(), sortsBefore);

        for (const auto* event : order)
            takeEvent (*event, track, meters);
    }
} // namespace

bool readMidiFileEvents (const void* data, size_t size, MidiFileEvents& events)
{
    events.tracks.clear();
    events.firstTrackMeters.clear();

    Cursor in { static_cast<const Byte*> (data), std::min (size, maxBytesRead) };

    if (in.remaining == 0)
        return false;

    // header := "MThd" length:32 type:16 tracks:16 division:16, or the same
    // after "RIFF" within the next eight words. The header's length is only
    // checked against the file: the first chunk follows its three fields.
    std::uint32_t id = 0;

    if (! in.read32 (id))
        return false;

    if (id != chunkId ("MThd"))
    {
        auto found = false;

        if (id == chunkId ("RIFF"))
        {
            for (int i = 0; i < 8 && ! found; ++i)
            {
                if (! in.read32 (id))
                    return false;

                found = id == chunkId ("MThd");
            }
        }

        if (! found)
            return false;
    }

    std::uint32_t headerLength = 0;
    std::uint16_t fileType = 0, numTracks = 0, timeFormat = 0;

    if (! in.read32 (headerLength) || headerLength > in.remaining)
        return false;

    if (! in.read16 (fileType) || fileType > 2)
        return false;

    if (! in.read16 (numTracks) || (fileType == 0 && numTracks != 1))
        return false;

    if (! in.read16 (timeFormat))
        return false;

    events.fileType = fileType;
    events.timeFormat = static_cast<std::int16_t> (timeFormat);

    // chunk := id:32 length:32 bytes. The header counts the MTrk chunks: a
    // chunk of any other kind is skipped and not counted, as the format asks
    // of readers, and whatever follows the last track is not read. A file
    // that ends at a chunk's end before the count gives the tracks it holds
    // (JUCE counted every chunk, so it read such files too).
    std::vector<Event> scratch;

    while (events.tracks.size() < numTracks && in.remaining > 0)
    {
        std::uint32_t length = 0;

        if (! in.read32 (id) || ! in.read32 (length) || in.remaining < length)
            return false;

        if (id == chunkId ("MTrk"))
        {
            auto& track = events.tracks.emplace_back();
            readTrack (in.data, static_cast<int> (length), scratch, track, events.tracks.size() == 1 ? &events.firstTrackMeters : nullptr);
        }

        in.data += length;
        in.remaining -= length;
    }

    return true;
}
} // namespace zlt
