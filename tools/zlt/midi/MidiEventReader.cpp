#include "tools/zlt/midi/MidiEventReader.h"

#include "lang/Limit.h"

#include <algorithm>
#include <memory>

namespace zlt
{
namespace
{
    using Byte = std::uint8_t;

    // JUCE's reader reads no further than this into a file; the bytes past it
    // do not exist for it, so not for this reader either.
    constexpr lang::Limit<size_t> maxBytesRead { "maxMidiBytesRead", 200 * 1024 * 1024 };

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

    constexpr int channels = 16;
    constexpr int keysPerChannel = 128;
    constexpr int slots = channels * keysPerChannel; // channel × 128 + key

    /** Pairs the note events of one track into notes as they are read. The
        note-ons of a moment wait for its end, so that every note-off of the
        moment comes first; only the first note-on of a key in a moment can
        end a note that sounds longer than nothing, and only the last one
        still sounds after it, so one waiting place a key is enough. */
    class Pairing
    {
    public:
        Pairing (size_t maxNotes, size_t& kept) : notesAllowed (maxNotes), notesKept (kept) {}

        /** A track ends with nothing sounding or waiting, so the next starts clean. */
        void startTrack (std::vector<MidiNote>& trackNotes)
        {
            out = &trackNotes;
            moment = 0.0;
        }

        /** False once more notes were kept than allowed. */
        bool noteOff (double time, int slot)
        {
            reachMoment (time);
            return end (slot, time);
        }

        bool noteOn (double time, int slot, Byte velocity)
        {
            reachMoment (time);
            if (waiting[slot] == 0)
                waitingSlots.push_back (static_cast<std::uint16_t> (slot));
            waiting[slot] = velocity;
            return ! full();
        }

        /** Ends what still sounds at the track's last event, in slot order. */
        bool finishTrack (double endTime)
        {
            startWaitingNotes();
            for (int slot = 0; numSounding > 0 && slot < slots; ++slot)
                if (! end (slot, endTime))
                    return false;
            return ! full();
        }

    private:
        struct Sounding
        {
            double start = 0.0;
            Byte velocity = 0; // 0: silent
        };

        bool full() const { return notesKept > notesAllowed; }

        void reachMoment (double time)
        {
            if (time != moment)
            {
                startWaitingNotes();
                moment = time;
            }
        }

        void startWaitingNotes()
        {
            for (const auto slot : waitingSlots)
            {
                end (slot, moment);
                sounding[slot] = { moment, waiting[slot] };
                waiting[slot] = 0;
                ++numSounding;
            }
            waitingSlots.clear();
        }

        bool end (int slot, double time)
        {
            auto& note = sounding[slot];
            if (note.velocity == 0)
                return ! full();
            if (time > note.start)
            {
                out->push_back ({ note.start, time, static_cast<Byte> (slot / keysPerChannel), static_cast<Byte> (slot % keysPerChannel), note.velocity });
                ++notesKept;
            }
            note.velocity = 0;
            --numSounding;
            return ! full();
        }

        size_t notesAllowed;
        size_t& notesKept;
        std::vector<MidiNote>* out = nullptr;
        double moment = 0.0;
        int numSounding = 0;
        Sounding sounding[slots] {};
        Byte waiting[slots] {};                   // the velocity of a key's note-on waiting for its moment's end; 0 none
        std::vector<std::uint16_t> waitingSlots; // in the order the keys' first note-ons came
    };

    /** What one message holds for the track: the bytes it takes from its
        status byte's place on (a running status's message starts one byte
        earlier, so `used` starts at -1 for it), its two data bytes, and
        whether it is a time signature. None taken when its length cannot
        be read. */
    struct Message
    {
        int used = 0;
        Byte data1 = 0, data2 = 0;
        bool isTimeSignature = false;
    };

    // src and available cover what follows the status byte; size is what
    // is left of the chunk from the status byte's place.
    Message readMessage (Byte status, const Byte* src, int available, int used, int size, bool wantMeters)
    {
        Message m;
        m.used = used;
        if (status == 0xf0 || status == 0xf7)
        {
            // packet := (F0 | F7) length:varlen bytes, by its length
            // whether or not an F7 ends it: an F0 packet may leave the
            // rest of its message to F7 packets after it, and an F7
            // packet carries any bytes. Cut short at the end of the chunk;
            // a length that cannot be read ends the track.
            const auto length = readVarLength (src, available);

            if (length.bytesUsed == 0)
                return {};

            m.used = static_cast<int> (std::min<std::int64_t> (size, std::int64_t { 1 } + length.bytesUsed + length.value));
        }
        else if (status == 0xff)
        {
            // Meta: type, varlen length, data; cut short at the end of
            // the chunk.
            const auto length = readVarLength (src + 1, available - 1);
            const auto messageSize = std::min (available + 1, length.bytesUsed + 2 + length.value);
            m.used = messageSize;

            if (wantMeters && messageSize >= 2 && src[0] == 0x58)
            {
                const auto inMessage = readVarLength (src + 1, messageSize - 2);
                const auto dataBytes = std::max (0, std::min (messageSize - 2 - inMessage.bytesUsed, inMessage.value));

                if (dataBytes >= 2)
                {
                    m.isTimeSignature = true;
                    m.data1 = src[1 + inMessage.bytesUsed];
                    m.data2 = src[2 + inMessage.bytesUsed];
                }
            }
        }
        else
        {
            // A message cut short at the end of the chunk reads as
            // zeros.
            const auto length = shortMessageLength (status);
            m.data1 = length > 1 && available > 0 ? src[0] : 0;
            m.data2 = length > 2 && available > 1 ? src[1] : 0;
            m.used += std::min (length, available + 1);
        }
        return m;
    }

    /** Reads one MTrk chunk's events, a delta time then a message, until the
        chunk ends or an event cannot be read (the events before it are
        kept), pairing its notes and taking its time signatures when wanted.
        False once the pairing holds more notes than allowed. */
    bool readTrack (const Byte* data, int size, Pairing& pairing, std::vector<MidiNote>& notes, std::vector<MidiTimeSignature>* meters)
    {
        double time = 0.0;
        double lastEventTime = 0.0;
        Byte runningStatus = 0;
        pairing.startTrack (notes);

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

            const auto message = readMessage (status, src, available, used, size, meters != nullptr);
            used = message.used;
            const auto data1 = message.data1, data2 = message.data2;

            if (used <= 0)
                break;

            size -= used;
            data += used;
            lastEventTime = time;

            if ((status & 0xf0) != 0xf0)
                runningStatus = status;

            if (message.isTimeSignature)
                meters->push_back ({ time, data1, data2 });

            const auto type = status & 0xf0;

            if ((type == 0x80 || type == 0x90) && data1 < keysPerChannel)
            {
                const auto slot = (status & 0x0f) * keysPerChannel + data1;
                const auto kept = type == 0x90 && data2 != 0 ? pairing.noteOn (time, slot, std::min (data2, Byte { 127 }))
                                                             : pairing.noteOff (time, slot);
                if (! kept)
                    return false;
            }
        }

        return pairing.finishTrack (lastEventTime);
    }

    // Moves past "MThd", found at the start or after "RIFF" within the next
    // eight words; false when it is not there.
    bool findHeader (Cursor& in)
    {
        std::uint32_t id = 0;
        if (! in.read32 (id))
            return false;
        if (id == chunkId ("MThd"))
            return true;
        if (id != chunkId ("RIFF"))
            return false;
        for (int i = 0; i < 8; ++i)
        {
            if (! in.read32 (id))
                return false;
            if (id == chunkId ("MThd"))
                return true;
        }
        return false;
    }

    // The header's fields after "MThd", leaving the cursor at the first
    // chunk: after the header's length, or after its three fields when it
    // claims fewer bytes than they take. False for a header that cannot be.
    bool readHeaderFields (Cursor& in, MidiFileNotes& notes, std::uint16_t& numTracks)
    {
        std::uint32_t headerLength = 0;
        std::uint16_t fileType = 0, timeFormat = 0;

        if (! in.read32 (headerLength) || headerLength > in.remaining)
            return false;

        if (! in.read16 (fileType) || fileType > 2)
            return false;

        if (! in.read16 (numTracks) || ! in.read16 (timeFormat))
            return false;

        if (headerLength > 6)
        {
            in.data += headerLength - 6;
            in.remaining -= headerLength - 6;
        }

        notes.fileType = fileType;
        notes.timeFormat = static_cast<std::int16_t> (timeFormat);
        return true;
    }
} // namespace

MidiReadStatus readMidiFileNotes (const void* data, size_t size, size_t maxNotes, MidiFileNotes& notes)
{
    notes.tracks.clear();
    notes.firstTrackMeters.clear();

    Cursor in { static_cast<const Byte*> (data), std::min (size, maxBytesRead.value) };

    if (in.remaining == 0)
        return MidiReadStatus::unreadable;

    // header := "MThd" length:32 type:16 tracks:16 division:16 [more], or
    // the same after "RIFF" within the next eight words.
    std::uint16_t numTracks = 0;
    if (! findHeader (in) || ! readHeaderFields (in, notes, numTracks))
        return MidiReadStatus::unreadable;

    // chunk := id:32 length:32 bytes. The header counts the MTrk chunks: a
    // chunk of any other kind is skipped and not counted, as the format asks
    // of readers, and whatever follows the last track is not read. A file
    // that ends at a chunk's end before the count gives the tracks it holds.
    // A type 0 file holds one track, but one that counts more is read as
    // other readers read it, every track.
    size_t notesKept = 0;
    auto pairing = std::make_unique<Pairing> (maxNotes, notesKept);

    while (notes.tracks.size() < numTracks && in.remaining > 0)
    {
        std::uint32_t id = 0, length = 0;

        if (! in.read32 (id) || ! in.read32 (length) || in.remaining < length)
            return MidiReadStatus::unreadable;

        if (id == chunkId ("MTrk"))
        {
            auto& track = notes.tracks.emplace_back();
            if (! readTrack (in.data, static_cast<int> (length), *pairing, track, notes.tracks.size() == 1 ? &notes.firstTrackMeters : nullptr))
                return MidiReadStatus::tooManyNotes;
        }

        in.data += length;
        in.remaining -= length;
    }

    return MidiReadStatus::ok;
}
} // namespace zlt
