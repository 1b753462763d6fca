/*
 * Turns an AudioWaveformBuffer into a compact little-endian file and back. Writing lays the whole
 * file out in memory, a header followed by the minima and maxima of each level, and hands it over
 * for one atomic replacement. Reading takes the whole file into memory, then walks the same fields
 * in the same order with a cursor. The two methods must change together: a field added to one
 * shifts everything the other finds after it.
 */
#include "tools/oxt/audio/PeaksIo.h"

#include "platform/SafeFiles.h"

#include <bit>
#include <cstring>

namespace oxt::sidecar
{
namespace
{
    constexpr char magic[4] = { 'S', 'C', 'P', 'K' };
    // Magic, version and channel count take 4 bytes each, sample rate, length, file size and
    // modification time 8 each, the level count 4: 12 + 32 + 4 = 48. Both the size counted in
    // write and the bounds check in read rest on it.
    constexpr size_t headerBytes = 48;

    /** Reads little-endian values from a block, refusing to pass its end. */
    struct Reader
    {
        const juce::MemoryBlock& data;
        size_t at = 0;

        // Capping at to the size keeps the unsigned subtraction from wrapping round to a huge
        // number. next() checks nothing itself, so its bytes must have been checked beforehand.
        bool has (size_t n) const { return n <= data.getSize() - juce::jmin (at, data.getSize()); }

        template <typename T>
        T next()
        {
            T value {};
            // Copied rather than cast, as fields may lie unaligned: the sample rate starts at byte
            // 12.
            std::memcpy (&value, static_cast<const char*> (data.getData()) + at, sizeof (T));
            at += sizeof (T);
            return juce::ByteOrder::swapIfBigEndian (value);
        }
    };

    template <typename T>
    void put (juce::MemoryOutputStream& out, T value)
    {
        value = juce::ByteOrder::swapIfBigEndian (value);
        out.write (&value, sizeof (T));
    }
} // namespace

lang::Outcome<bool> PeaksIo::write (const juce::File& file, const AudioWaveformBuffer& buffer)
{
    using Written = lang::Outcome<bool>;
    if (buffer.getLengthInSamples() <= 0 || buffer.getLevels().empty())
        return Written::failure ("no peaks to write");

    // A file its reader would refuse is not written: the peaks would only be
    // built again at every load. Counted before a byte is laid out.
    auto bytes = (juce::int64) headerBytes;
    // A level takes 8 bytes for its two integers and one byte for each minimum and maximum, so
    // 1000 peaks need 2008.
    for (const auto& level : buffer.getLevels())
        bytes += 8 + (juce::int64) (level.mins.size() + level.maxs.size());
    if (bytes > maxFileBytes.value)
        return Written::failure (file.getFileName() + " " + maxFileBytes.errorText ("would be " + juce::String (bytes) + " bytes, larger than " + juce::String (maxFileBytes.value) + " bytes"));

    juce::MemoryBlock block ((size_t) bytes);
    juce::MemoryOutputStream out (block, false);
    out.write (magic, sizeof (magic));
    put<juce::int32> (out, formatVersion);
    put<juce::int32> (out, buffer.getNumChannels());
    // The double travels as its exact bit pattern, which lets put swap its bytes like those of any
    // integer.
    put<juce::uint64> (out, std::bit_cast<juce::uint64> (buffer.getSampleRate()));
    put<juce::int64> (out, buffer.getLengthInSamples());
    put<juce::int64> (out, buffer.getStamp().fileSize);
    put<juce::int64> (out, buffer.getStamp().modifiedMillis);
    put<juce::int32> (out, static_cast<juce::int32> (buffer.getLevels().size()));

    for (const auto& level : buffer.getLevels())
    {
        put<juce::int32> (out, level.samplesPerPeak);
        put<juce::int32> (out, static_cast<juce::int32> (level.mins.size()));
        out.write (level.mins.data(), level.mins.size());
        out.write (level.maxs.data(), level.maxs.size());
    }

    out.flush();
    // The sidecar folder lies beside the user's score, where a link may
    // stand at a peaks file's name: it is replaced, never written through.
    return platform::files::replaceFileAtomically (file, block.getData(), out.getDataSize());
}

bool PeaksIo::read (const juce::File& file, AudioWaveformBuffer& buffer)
{
    const auto read = platform::files::readRegularFile (file, { maxFileBytes });
    if (! read.ok() || read->bytes.getSize() < 8)
        return false;
    const auto& data = read->bytes;

    Reader in { data };
    if (std::memcmp (data.getData(), magic, sizeof (magic)) != 0)
        return false;
    in.at = 4;
    // The size check above covered magic and version; this one covers the other 40 header bytes,
    // so the fields below are read without checks of their own.
    if (in.next<juce::int32>() != formatVersion || ! in.has (headerBytes - 8))
        return false;

    const auto channels = in.next<juce::int32>();
    const auto sampleRate = std::bit_cast<double> (in.next<juce::uint64>());
    const auto length = in.next<juce::int64>();
    MediaFileStamp stamp;
    stamp.fileSize = in.next<juce::int64>();
    stamp.modifiedMillis = in.next<juce::int64>();

    if (in.next<juce::int32>() != AudioWaveformBuffer::numLevels)
        return false;

    std::vector<AudioWaveformBuffer::Level> levels;
    for (int i = 0; i < AudioWaveformBuffer::numLevels; ++i)
    {
        if (! in.has (8))
            return false;

        AudioWaveformBuffer::Level level;
        level.samplesPerPeak = in.next<juce::int32>();
        const auto count = in.next<juce::int32>();
        // Minima and maxima take count bytes each. The cast comes before the doubling, so a large
        // count cannot overflow an int.
        if (count <= 0 || ! in.has (2 * (size_t) count))
            return false;

        const auto* bytes = static_cast<const juce::int8*> (data.getData()) + in.at;
        level.mins.assign (bytes, bytes + count);
        level.maxs.assign (bytes + count, bytes + 2 * (size_t) count);
        in.at += 2 * (size_t) count;
        levels.push_back (std::move (level));
    }

    // The caller's buffer is first touched here, once every level has been parsed, so the earlier
    // exits leave it alone.
    return buffer.set (std::move (levels), length, channels, sampleRate, stamp);
}
} // namespace oxt::sidecar
