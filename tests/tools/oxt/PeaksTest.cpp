/*
 * Checks waveform peaks from samples to pixels. PeakBuilder reduces an audio file to one minimum
 * and maximum per 256 frames, AudioWaveformBuffer derives two coarser levels by factors of eight
 * and paints from them, PeaksIo stores the levels in a file, and MediaPeakCache builds them in the
 * background and keeps them by id. The cache tests rely on the message loop: a finished build
 * reaches the cache as a posted message, so they wait with runUntil before they look. A Python
 * script recomputes the peaks of a WAV made by sox as an outside check.
 */
#include "tests/support/RunProgram.h"
#include "tests/support/TestSupport.h"
#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/io/SidecarPaths.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <juce_audio_formats/juce_audio_formats.h>

using namespace oxt;
using oxt::sidecar::PeaksIo;

namespace
{
/** A WAV of the given frames, each channel's samples from the function. */
void writeWav (const juce::File& file, int channels, int frames, const std::function<float (int channel, int frame)>& sample, double rate = 48000)
{
    juce::WavAudioFormat wav;
    // A stream opened on an existing file would append to it, so the old file goes first; a cache
    // test rewrites its source this way.
    file.deleteFile();
    // The writer takes over the released stream. It is destroyed at the end of this function,
    // which completes the WAV header, so callers can read the file straight away. JUCE stores 32
    // bits as floats, so values such as 0.25 come back exactly.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (file.createOutputStream().release(), rate, (unsigned) channels, 32, {}, 0));
    ASSERT_NE (writer, nullptr);
    juce::AudioBuffer<float> buffer (channels, frames);
    for (int ch = 0; ch < channels; ++ch)
        for (int i = 0; i < frames; ++i)
            buffer.setSample (ch, i, sample (ch, i));
    writer->writeFromAudioSampleBuffer (buffer, 0, frames);
}

std::vector<juce::int8> bytes (std::initializer_list<int> values)
{
    std::vector<juce::int8> out;
    for (auto v : values)
        out.push_back ((juce::int8) v);
    return out;
}

/** A valid buffer over `length` frames with every peak at the given range. */
AudioWaveformBuffer flatBuffer (juce::int64 length, int lo, int hi)
{
    // Rounds up to whole groups of 256 frames: 300 frames need 2 peaks, 70000 need 274. set()
    // refuses a count that does not match the length.
    const auto n = (size_t) ((length + 255) / 256);
    AudioWaveformBuffer buffer;
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a function
    // that returns one.
    EXPECT_TRUE (buffer.set (AudioWaveformBuffer::buildLevels (std::vector<juce::int8> (n, (juce::int8) lo), std::vector<juce::int8> (n, (juce::int8) hi)), length, 2, 48000, { 1234, 5678 }));
    return buffer;
}

/** A reader that claims what the test likes and reads silence. */
struct ClaimingReader : juce::AudioFormatReader
{
    ClaimingReader (juce::int64 length, int channels)
        : juce::AudioFormatReader (nullptr, "claiming")
    {
        lengthInSamples = length;
        numChannels = (unsigned) channels;
        sampleRate = 48000;
        usesFloatingPointData = true;
    }

    bool readSamples (int* const* dest, int numDest, int startOffset, juce::int64, int numSamples) override
    {
        // A null entry in dest is a channel the caller does not want. Clearing by sizeof (int)
        // also serves floats, which have the same size and read as 0 when their bits are zero.
        for (int ch = 0; ch < numDest; ++ch)
            if (dest[ch] != nullptr)
                juce::zeromem (dest[ch] + startOffset, sizeof (int) * (size_t) numSamples);
        return true;
    }
};

/** Ink rows per column of an image painted on transparent black. */
std::vector<std::pair<int, int>> inkRows (const juce::Image& image)
{
    std::vector<std::pair<int, int>> columns;
    for (int x = 0; x < image.getWidth(); ++x)
    {
        // -1 stays in both places for a column without ink, and the tests use it to tell an empty
        // column from one inked at row 0.
        int top = -1, bottom = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                if (top < 0)
                    top = y;
                bottom = y;
            }
        columns.emplace_back (top, bottom);
    }
    return columns;
}

// The image starts out transparent, so a pixel with alpha comes from drawWaveform. A start and
// count of 0 paint the whole buffer, which the silent case below relies on.
juce::Image paint (const AudioWaveformBuffer& buffer, int width, int height, juce::int64 start, juce::int64 count)
{
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    buffer.drawWaveform (g, { 0, 0, width, height }, juce::Colours::white, start, count);
    return image;
}

bool runTool (const juce::StringArray& args, juce::String& output)
{
    const auto result = qvtest::runProgram (args, 30000);
    output = result.all();
    return result.succeeded();
}
} // namespace

TEST (Peaks, LevelsQuantisationAndTheSetRule)
{
    // 17 finest peaks give 3 and 1 coarser ones; each takes the extremes of
    // the eight it covers, the last group shorter.
    std::vector<juce::int8> mins (17, 0), maxs (17, 0);
    // Peaks 3 and 7 fall into the first group of eight, 9 into the second, and 16 is alone in the
    // third. The extremes of a group may come from different peaks, as -50 and 90 do here.
    mins[3] = -50;
    maxs[7] = 90;
    mins[16] = -127;
    maxs[9] = 12;
    const auto levels = AudioWaveformBuffer::buildLevels (mins, maxs);
    ASSERT_EQ (levels.size(), 3u);
    EXPECT_EQ (levels[1].samplesPerPeak, 2048);
    EXPECT_EQ (levels[1].mins, bytes ({ -50, 0, -127 }));
    EXPECT_EQ (levels[1].maxs, bytes ({ 90, 12, 0 }));
    EXPECT_EQ (levels[2].samplesPerPeak, 16384);
    EXPECT_EQ (levels[2].mins, bytes ({ -127 }));
    EXPECT_EQ (levels[2].maxs, bytes ({ 90 }));
    // No peaks still give a level at index 2, only an empty one.
    EXPECT_TRUE (AudioWaveformBuffer::buildLevels ({}, {})[2].mins.empty());

    struct Q
    {
        float value;
        int expected;
    };
    // Values are scaled by 127, rounded and clamped: 0.02 gives 2.54 and so 3, 0.5 gives 63.5 and
    // so 64, and halves go away from zero on the negative side too, to -64. -1.5 stops at -127,
    // not at -128.
    for (const auto& q : std::vector<Q> { { 0.0f, 0 }, { 1.0f, 127 }, { -1.0f, -127 }, { 2.0f, 127 }, { -1.5f, -127 }, { 0.02f, 3 }, { -0.02f, -3 }, { 0.5f, 64 }, { -0.5f, -64 }, { 0.25f, 32 } })
        EXPECT_EQ (PeakBuilder::quantise (q.value), q.expected) << q.value;

    // 17 peaks hold 4097 .. 4352 frames; anything else is refused unchanged.
    AudioWaveformBuffer buffer;
    EXPECT_TRUE (buffer.set (levels, 4097, 1, 44100, {}));
    EXPECT_TRUE (buffer.set (levels, 4352, 1, 44100, {}));
    // 16 peaks end at frame 4096 and 17 at 4352, so 4096 and 4353 miss by one on either side. The
    // refused calls pass 3 channels, so the 1 read back at the end shows that they changed
    // nothing.
    for (const auto& [length, rate] : std::vector<std::pair<juce::int64, double>> { { 4353, 44100 }, { 4096, 44100 }, { 4200, 0 }, { 0, 44100 } })
        EXPECT_FALSE (buffer.set (levels, length, 3, rate, {})) << length << " at " << rate;
    auto wrongOrder = levels;
    std::swap (wrongOrder[1].samplesPerPeak, wrongOrder[2].samplesPerPeak);
    EXPECT_FALSE (buffer.set (wrongOrder, 4352, 1, 44100, {}));
    EXPECT_EQ (buffer.getLengthInSamples(), 4352);
    EXPECT_EQ (buffer.getNumChannels(), 1);
}

TEST (Peaks, BuilderTakesTheRangeOfAllChannelsPerGroup)
{
    qvtest::TempFolder folder;
    const auto file = folder / "two.wav";
    // 600 frames: groups 0..255, 256..511, 512..599. The left channel rises
    // in the second group, the right falls in the third.
    writeWav (file, 2, 600, [] (int ch, int i) {
        if (ch == 0 && i == 300)
            return 0.5f;
        if (ch == 1 && i == 550)
            return -1.0f;
        if (i < 256)
            return 0.25f;
        return 0.0f;
    });

    const auto buffer = PeakBuilder::build (file, {});
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (buffer->getLengthInSamples(), 600);
    EXPECT_EQ (buffer->getNumChannels(), 2);
    EXPECT_EQ (buffer->getStamp(), MediaFileStamp::of (file));
    // The range of a group includes zero: the first one holds nothing but 0.25, yet its minimum is
    // 0, while its maximum is 0.25 * 127 = 31.75, rounded to 32. Both channels share one range, so
    // the right channel's -1 gives the -127 of the third group.
    EXPECT_EQ (buffer->getLevels()[0].mins, bytes ({ 0, 0, -127 }));
    EXPECT_EQ (buffer->getLevels()[0].maxs, bytes ({ 32, 64, 0 }));

    // Cancelled, unreadable, empty or impossibly long: null, never a crash.
    EXPECT_EQ (PeakBuilder::build (file, [] { return true; }), nullptr);
    const auto text = folder / "text.wav";
    text.replaceWithText ("not audio");
    EXPECT_EQ (PeakBuilder::build (text, {}), nullptr);
    EXPECT_EQ (PeakBuilder::build (folder / "missing.wav", {}), nullptr);
    ClaimingReader empty (0, 2), noChannels (1000, 0), huge (std::numeric_limits<juce::int64>::max() / 2, 2);
    EXPECT_EQ (PeakBuilder::build (empty, {}, {}), nullptr);
    EXPECT_EQ (PeakBuilder::build (noChannels, {}, {}), nullptr);
    EXPECT_EQ (PeakBuilder::build (huge, {}, {}), nullptr);
    ClaimingReader fine (1000, 2);
    EXPECT_NE (PeakBuilder::build (fine, {}, {}), nullptr);
}

TEST (Peaks, FileRoundTripAndValidation)
{
    qvtest::TempFolder folder;
    const auto file = folder / "m.peaks";
    const auto buffer = flatBuffer (70000, -3, 9);
    ASSERT_TRUE (PeaksIo::write (file, buffer));
    // A header of 48 bytes, then for each level 8 bytes and a minimum and a maximum byte per peak.
    // 70000 frames give 274 peaks, then 35, then 5, so 48 + 556 + 78 + 18 = 700 bytes.
    EXPECT_EQ (file.getSize(), 48 + (8 + 2 * 274) + (8 + 2 * 35) + (8 + 2 * 5));

    AudioWaveformBuffer read;
    ASSERT_TRUE (PeaksIo::read (file, read));
    EXPECT_EQ (read.getLevels(), buffer.getLevels());
    EXPECT_EQ (read.getStamp(), (MediaFileStamp { 1234, 5678 }));
    EXPECT_DOUBLE_EQ (read.getSampleRate(), 48000);
    EXPECT_FALSE (PeaksIo::write (folder / "none.peaks", AudioWaveformBuffer()));

    juce::MemoryBlock good;
    file.loadFileAsData (good);
    const auto patched = [&] (size_t offset, std::initializer_list<juce::uint8> values, size_t truncateTo = 0) {
        juce::MemoryBlock copy (good);
        size_t i = offset;
        for (auto v : values)
            copy[i++] = (char) v;
        if (truncateTo > 0)
            copy.setSize (truncateTo);
        const auto f = folder / "bad.peaks";
        f.replaceWithData (copy.getData(), copy.getSize());
        return f;
    };

    struct Case
    {
        const char* name;
        juce::File file;
    };
    const std::vector<Case> bad {
        { "magic", patched (0, { 'S', 'C', 'P', 'X' }) },
        { "version", patched (4, { 3 }) },
        { "level count", patched (44, { 2 }) },
        { "zero peaks", patched (52, { 0, 0, 0, 0 }) },
        { "count past the end", patched (52, { 0xff, 0xff, 0, 0 }) },
        { "negative count", patched (52, { 0xff, 0xff, 0xff, 0xff }) },
        { "too short", patched (0, {}, 7) },
        { "header cut", patched (0, {}, 40) },
        { "last level cut", patched (0, {}, good.getSize() - 1) },
        { "length disagrees", patched (20, { 0x71 }) },
        { "rate zero", patched (12, { 0, 0, 0, 0, 0, 0, 0, 0 }) },
        { "missing", folder / "nothing.peaks" },
    };
    for (const auto& c : bad)
    {
        AudioWaveformBuffer untouched = flatBuffer (300, 0, 1);
        EXPECT_FALSE (PeaksIo::read (c.file, untouched)) << c.name;
        EXPECT_EQ (untouched.getLengthInSamples(), 300) << c.name;
    }

    // Trailing bytes are ignored.
    const auto longer = patched (0, {});
    longer.appendData ("xyz", 3);
    EXPECT_TRUE (PeaksIo::read (longer, read));
}

TEST (Peaks, PaintedFromEachLevel)
{
    // 40000 frames of a range that differs per level only through the
    // extremes: a spike at frame 1000 shows in every level's columns.
    std::vector<juce::int8> mins (157, -20), maxs (157, 20);
    // 40000 / 256 = 156.25, hence 157 peaks. Peak 3 covers frames 3 * 256 = 768 to 1023.
    maxs[3] = 127;
    AudioWaveformBuffer buffer;
    ASSERT_TRUE (buffer.set (AudioWaveformBuffer::buildLevels (mins, maxs), 40000, 1, 48000, {}));

    struct Case
    {
        const char* name;
        int width;
        juce::int64 start, count;
        std::vector<int> spiked; // the columns whose peaks include frames 768..1023
    };
    // 100 px tall: centre 50, scale 0.45 * 100 / 127; 127 reaches y = 5, 20 y = 42.9.
    for (const auto& c : std::vector<Case> {
             { "finest (100 frames a pixel)", 100, 0, 10000, { 7, 8, 9, 10 } },
             { "middle (2500 frames a pixel)", 16, 0, 40000, { 0 } },
             { "coarsest (20000 frames a pixel)", 2, 0, 40000, { 0 } },
             { "finest from an offset", 50, 900, 5000, { 0, 1 } },
         })
    {
        // At 100 frames a pixel, column 7 covers frames 700 to 799 and column 10 covers 1000 to
        // 1099, so both touch the peak that ends at 1023. At 2500 frames a pixel, column 1 starts
        // at frame 2500, past the middle level's first peak, which ends at 2047, and so stays free
        // of the spike.
        const auto columns = inkRows (paint (buffer, c.width, 100, c.start, c.count));
        ASSERT_EQ ((int) columns.size(), c.width);
        for (int x = 0; x < c.width; ++x)
        {
            const auto spike = std::find (c.spiked.begin(), c.spiked.end(), x) != c.spiked.end();
            // Row 42 is covered only in part, since 20 reaches y = 42.9, but its alpha is above 0
            // and so it counts as ink. Below the centre, -20 reaches 57.1, which gives row 57.
            EXPECT_EQ (columns[(size_t) x].first, spike ? 5 : 42) << c.name << " column " << x;
            EXPECT_EQ (columns[(size_t) x].second, 57) << c.name << " column " << x;
        }
    }

    // A silent stretch still shows a one-pixel line at the centre.
    AudioWaveformBuffer silent = flatBuffer (2560, 0, 0);
    const auto line = inkRows (paint (silent, 10, 40, 0, 0));
    for (const auto& [top, bottom] : line)
    {
        EXPECT_EQ (top, 20);
        EXPECT_EQ (bottom, 20);
    }

    // Past the end, in a sliver of an area, or without peaks: nothing.
    for (const auto& image : { paint (buffer, 50, 50, 40000, 100), paint (buffer, 1, 50, 0, 0), paint (buffer, 50, 1, 0, 0), paint (AudioWaveformBuffer(), 50, 50, 0, 0) })
        for (const auto& [top, bottom] : inkRows (image))
            EXPECT_EQ (top, -1);

    // A count past the end is cut at the end: the last columns stay inked.
    const auto cut = inkRows (paint (buffer, 10, 100, 39000, 100000));
    // The 1000 frames left are spread over all 10 columns, 100 each. Spread over the 100000 asked
    // for, a column would take 10000 frames and only the first would have ink.
    EXPECT_NE (cut.back().first, -1);
}

TEST (Peaks, PythonReadsThePeaksOfASoxWav)
{
    qvtest::TempFolder folder;
    const auto wav = folder / "sox.wav";
    juce::String output;
    ASSERT_TRUE (runTool ({ "sox", "-n", "-r", "44100", "-c", "2", "-b", "16", wav.getFullPathName(), "synth", "1.3", "sine", "440", "sine", "660", "vol", "0.8" }, output)) << output;
    ASSERT_TRUE (runTool ({ "soxi", "-s", wav.getFullPathName() }, output));
    const auto soxFrames = output.trim().getLargeIntValue();

    const auto buffer = PeakBuilder::build (wav, {});
    ASSERT_NE (buffer, nullptr);
    EXPECT_EQ (buffer->getLengthInSamples(), soxFrames);
    const auto peaks = folder / "sox.peaks";
    ASSERT_TRUE (PeaksIo::write (peaks, *buffer));

    const auto script = folder / "check.py";
    // The script shares no code with the builder. It unpacks the 48-byte header (4 + 4 + 4 + 8 +
    // 24 + 4) without padding and walks the levels to the exact end of the file. The finest level
    // may differ by 1, since Python rounds halves to even; the coarser ones are recomputed from
    // the stored peaks and must match exactly.
    script.replaceWithText (R"PY(
import struct, sys, wave
peaks, wav = open(sys.argv[1], 'rb').read(), wave.open(sys.argv[2], 'rb')
magic, version, channels, rate, length, size, mtime, count = struct.unpack_from('<4siid3qi', peaks, 0)
assert magic == b'SCPK' and version == 2 and count == 3, (magic, version, count)
assert channels == wav.getnchannels() and rate == wav.getframerate() and length == wav.getnframes()
frames = wav.readframes(length)
values = struct.unpack('<%dh' % (length * channels), frames)
at, levels = 48, []
for _ in range(3):
    spp, n = struct.unpack_from('<ii', peaks, at)
    mins = struct.unpack_from('<%db' % n, peaks, at + 8)
    maxs = struct.unpack_from('<%db' % n, peaks, at + 8 + n)
    levels.append((spp, mins, maxs))
    at += 8 + 2 * n
assert at == len(peaks), (at, len(peaks))
def q(v):
    return max(-127, min(127, round(v * 127)))
spp, mins, maxs = levels[0]
assert spp == 256 and len(mins) == (length + 255) // 256
for i in range(len(mins)):
    group = values[i * 256 * channels:(i + 1) * 256 * channels]
    lo, hi = min(0, min(group) / 32768.0), max(0, max(group) / 32768.0)
    assert abs(mins[i] - q(lo)) <= 1 and abs(maxs[i] - q(hi)) <= 1, (i, mins[i], q(lo), maxs[i], q(hi))
for k in (1, 2):
    spp, mins, maxs = levels[k]
    fmins, fmaxs = levels[k - 1][1], levels[k - 1][2]
    assert spp == 256 * 8 ** k and len(mins) == (len(fmins) + 7) // 8
    for j in range(len(mins)):
        assert mins[j] == min(fmins[8 * j:8 * j + 8]) and maxs[j] == max(fmaxs[8 * j:8 * j + 8])
print('peaks', len(levels[0][1]))
)PY", false, false, "\n");
    EXPECT_TRUE (runTool ({ "python3", script.getFullPathName(), peaks.getFullPathName(), wav.getFullPathName() }, output)) << output;
}

namespace
{
/** A cache on a peaks folder of its own, and a source WAV. */
struct Cache : ::testing::Test
{
    // Declared first because the paths below are made from it; being destroyed last, it outlives
    // the cache.
    qvtest::TempFolder folder;
    juce::File peaksDir = folder / "peaks";
    juce::File source = folder / "src.wav";
    std::unique_ptr<MediaPeakCache> cache = std::make_unique<MediaPeakCache>();
    int changes = 0;

    struct Counter : juce::ChangeListener
    {
        int& count;
        explicit Counter (int& c) : count (c) {}
        void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    } counter { changes };

    Cache()
    {
        peaksDir.createDirectory();
        writeWav (source, 1, 5000, [] (int, int i) { return i == 10 ? 0.5f : 0.0f; });
        cache->addChangeListener (&counter);
    }

    ~Cache() override
    {
        // The counter is a later member than the cache and is destroyed before it, so it has to be
        // taken off the cache here. The pointer is null in the test that destroys the cache
        // itself.
        if (cache != nullptr)
            cache->removeChangeListener (&counter);
    }

    // Waits for the outcome and not for success: a failed build stops being pending too, so
    // callers check find() afterwards.
    bool settled (const juce::String& id) { return qvtest::runUntil ([&] { return ! cache->isPending (id); }, 10000); }
};
} // namespace

TEST_F (Cache, BuildsOnceWritesThePeaksFileAndReadsItNextTime)
{
    cache->setPeaksDir (peaksDir);
    cache->acquire ("", source);
    EXPECT_EQ (cache->getEntry (""), nullptr);

    cache->acquire ("m1", source);
    EXPECT_TRUE (cache->isPending ("m1"));
    EXPECT_EQ (cache->getEntry ("m1")->buildTicket, 1u);
    cache->acquire ("m1", source); // same stamp outstanding: no second build
    EXPECT_EQ (cache->getEntry ("m1")->buildTicket, 1u);
    ASSERT_TRUE (settled ("m1"));
    ASSERT_NE (cache->find ("m1"), nullptr);
    EXPECT_EQ (changes, 1);
    EXPECT_TRUE (cache->getEntry ("m1")->savedToPeaksDir);
    const auto peaksFile = peaksDir.getChildFile ("m1.peaks");
    EXPECT_TRUE (peaksFile.existsAsFile());

    // A fresh cache reads the file at once, without a build or a message.
    MediaPeakCache other;
    other.setPeaksDir (peaksDir);
    other.acquire ("m1", source);
    EXPECT_FALSE (other.isPending ("m1"));
    ASSERT_NE (other.find ("m1"), nullptr);
    EXPECT_EQ (other.find ("m1")->getLevels(), cache->find ("m1")->getLevels());

    // A changed source makes the file stale: the next request builds again.
    writeWav (source, 1, 6000, [] (int, int) { return 0.0f; });
    // Moves the file's time two seconds ahead, so it differs from the stored stamp even where file
    // times are coarse and the rewrite falls within the same second.
    source.setLastModificationTime (juce::Time::getCurrentTime() + juce::RelativeTime::seconds (2));
    other.ensureLoaded ("m1", source);
    EXPECT_TRUE (other.isPending ("m1"));
    EXPECT_EQ (other.find ("m1"), nullptr);
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! other.isPending ("m1"); }, 10000));
    EXPECT_EQ (other.find ("m1")->getLengthInSamples(), 6000);

    // ensureLoaded on an unknown id, and a missing source, change nothing.
    other.ensureLoaded ("nobody", source);
    EXPECT_EQ (other.getEntry ("nobody"), nullptr);
    // A source that has gone is no reason to drop peaks: the ones already loaded stay.
    other.ensureLoaded ("m1", folder / "gone.wav");
    EXPECT_NE (other.find ("m1"), nullptr);
}

TEST_F (Cache, InvalidationDropsTheResultOfTheOldTicket)
{
    cache->acquire ("m", source);
    const auto first = cache->getEntry ("m")->buildTicket;
    // Invalidating ends the pending state at once, though the job may still be running. Its result
    // comes in later with a ticket that is no longer current and is dropped, which is why both the
    // job and the posted messages are waited for before looking.
    cache->invalidate ("m");
    EXPECT_FALSE (cache->isPending ("m"));
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! cache->isBuilding(); }));
    ASSERT_TRUE (qvtest::runPostedMessages());
    EXPECT_EQ (cache->find ("m"), nullptr) << "the superseded result is dropped";
    EXPECT_EQ (changes, 0);

    cache->acquire ("m", source);
    // Ticket numbers go on rising after an invalidation, so a late result cannot match a newer
    // request.
    EXPECT_GT (cache->getEntry ("m")->buildTicket, first);
    ASSERT_TRUE (settled ("m"));
    EXPECT_NE (cache->find ("m"), nullptr);
    EXPECT_FALSE (cache->getEntry ("m")->savedToPeaksDir) << "no peaks folder, nothing written";

    // The next flush writes it once the folder is set; a new folder marks it unsaved.
    cache->flushToPeaksDir();
    EXPECT_FALSE (cache->getEntry ("m")->savedToPeaksDir);
    cache->setPeaksDir (peaksDir);
    cache->flushToPeaksDir();
    EXPECT_TRUE (cache->getEntry ("m")->savedToPeaksDir);
    EXPECT_TRUE (peaksDir.getChildFile ("m.peaks").existsAsFile());
    // Setting the same folder again keeps the saved mark; another folder clears it, since the
    // peaks are not stored there yet.
    cache->setPeaksDir (peaksDir);
    EXPECT_TRUE (cache->getEntry ("m")->savedToPeaksDir);
    cache->setPeaksDir (folder / "elsewhere");
    EXPECT_FALSE (cache->getEntry ("m")->savedToPeaksDir);
    cache->flushToPeaksDir(); // the folder does not exist
    EXPECT_FALSE (cache->getEntry ("m")->savedToPeaksDir);

    // A failed build ends empty and not pending.
    const auto text = folder / "text.wav";
    text.replaceWithText ("no audio");
    cache->acquire ("t", text);
    ASSERT_TRUE (settled ("t"));
    EXPECT_EQ (cache->find ("t"), nullptr);
    EXPECT_NE (cache->getEntry ("t"), nullptr);
}

TEST_F (Cache, IdsThatAreNoFileNamesGetNoPeaksFile)
{
    cache->setPeaksDir (peaksDir);
    for (const char* id : { "../escape", "a/b", "..\\c" })
    {
        EXPECT_EQ (cache->peaksFileFor (id), juce::File()) << id;
        cache->acquire (id, source);
        ASSERT_TRUE (settled (id));
        EXPECT_NE (cache->find (id), nullptr) << "built all the same";
    }
    // The search starts a level above the peaks folder: "../escape" would have ended up there as
    // escape.peaks, outside the peaks folder.
    cache->flushToPeaksDir();
    EXPECT_EQ (folder.get().findChildFiles (juce::File::findFiles, true, "*.peaks").size(), 0);
}

TEST_F (Cache, DestructionStopsARunningBuild)
{
    // Ten minutes of mono at 48 kHz take long enough to be caught running.
    const auto longFile = folder / "long.wav";
    {
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (longFile.createOutputStream().release(), 48000, 1, 16, {}, 0));
        ASSERT_NE (writer, nullptr);
        // One minute of silence, 2880000 frames, is written ten times. The writer's scope ends
        // before acquire, so the file is complete when the build opens it.
        juce::AudioBuffer<float> block (1, 48000 * 60);
        block.clear();
        for (int minute = 0; minute < 10; ++minute)
            writer->writeFromAudioSampleBuffer (block, 0, block.getNumSamples());
    }

    cache->setPeaksDir (peaksDir);
    cache->acquire ("long", longFile);
    ASSERT_TRUE (cache->isBuilding());
    // Stopped, not finished: a finished build would have written its file.
    cache->removeChangeListener (&counter);
    cache.reset();
    ASSERT_TRUE (qvtest::runPostedMessages()); // a result still queued finds the cache gone
    EXPECT_FALSE (peaksDir.getChildFile ("long.peaks").existsAsFile());
    EXPECT_EQ (changes, 0);
}

// A build that threw inside the pool was swallowed by it: the clip said
// "Building peaks..." for good, and nothing said why.
TEST_F (Cache, ABuildThatFailsSaysWhyAndIsNoLongerPending)
{
    // The builder can be passed in, which lets the test throw where the real one would read the
    // file. The return type is spelled out because a body that only throws would be deduced as
    // void.
    MediaPeakCache failing ([] (const juce::File&, const std::function<bool()>&) -> std::shared_ptr<const AudioWaveformBuffer>
                            { throw std::bad_alloc(); });
    int failures = 0;
    Counter count { failures };
    failing.addChangeListener (&count);
    failing.acquire ("m", source);
    ASSERT_TRUE (qvtest::runUntil ([&] { return ! failing.isPending ("m"); }));
    EXPECT_EQ (failing.buildFailure ("m"), "ran out of memory");
    EXPECT_EQ (failing.find ("m"), nullptr);
    EXPECT_EQ (failures, 1);
    failing.removeChangeListener (&count);

    // A later request of the same source builds again, and forgets why.
    cache->acquire ("m", source);
    ASSERT_TRUE (settled ("m"));
    EXPECT_EQ (cache->buildFailure ("m"), "");
}
