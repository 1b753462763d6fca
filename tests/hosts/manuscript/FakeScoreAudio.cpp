#include "tests/hosts/manuscript/FakeScore.h"

#include "tests/hosts/manuscript/Host.h"
#include "tests/hosts/manuscript/Operators.h"

#include <cmath>

namespace manuscript
{
namespace
{
    // A tenth of a second of a quiet 440 Hz tone, as real audio that audio
    // readers and sox accept: AIFF for a ".aiff" or ".aif" file, WAV
    // otherwise. Stereo, at the bit depth and rate asked ("Default" is 16
    // bits at 44.1 kHz).
    juce::MemoryBlock makeTone (bool aiff, int bits, int rate)
    {
        const int channels = 2;
        const int frames = rate / 10;
        const int bytesPerSample = bits / 8;
        // Samples are built first because the headers below need their byte count. At 16 bits and
        // 44100 Hz that is 4410 frames of 4 bytes, or 17640.
        juce::MemoryOutputStream data;
        for (int f = 0; f < frames; ++f)
        {
            const double value = 0.25 * std::sin (2.0 * juce::MathConstants<double>::pi * 440.0 * f / rate);
            // Scales to the largest positive sample, 32767 at 16 bits, so the peak is about 8192.
            // The shift is done in 64 bits because 1 << 31 would not fit an int at 32 bits.
            const auto sample = (int64_t) std::llround (value * (double) ((int64_t (1) << (bits - 1)) - 1));
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < bytesPerSample; ++b)
                {
                    // AIFF stores the high byte first and WAV the low byte first: at 24 bits the
                    // shifts run 16, 8, 0 or 0, 8, 16.
                    const int shift = aiff ? 8 * (bytesPerSample - 1 - b) : 8 * b;
                    data.writeByte ((char) ((sample >> shift) & 0xff));
                }
        }

        juce::MemoryOutputStream out;
        const auto size = (int) data.getDataSize();
        if (aiff)
        {
            out.write ("FORM", 4);
            // Counts what follows this field: 4 for the form type, 26 for COMM with its 8-byte
            // header, 16 for the SSND header, offset and block size, then the samples.
            out.writeIntBigEndian (4 + 26 + 16 + size);
            out.write ("AIFF", 4);
            out.write ("COMM", 4);
            out.writeIntBigEndian (18);
            out.writeShortBigEndian ((short) channels);
            out.writeIntBigEndian (frames);
            out.writeShortBigEndian ((short) bits);
            // The rate as an 80-bit extended float: exponent, then the
            // mantissa with its leading one at the top.
            int exponent = 0;
            // Finds the highest set bit. For 44100 it is 15, so the exponent field is 16398 and
            // the mantissa is shifted left by 48.
            while ((rate >> (exponent + 1)) != 0)
                ++exponent;
            out.writeShortBigEndian ((short) (16383 + exponent));
            out.writeInt64BigEndian ((juce::int64) ((uint64_t) rate << (63 - exponent)));
            out.write ("SSND", 4);
            out.writeIntBigEndian (8 + size);
            out.writeIntBigEndian (0);
            out.writeIntBigEndian (0);
        }
        else
        {
            out.write ("RIFF", 4);
            out.writeInt (36 + size);
            out.write ("WAVEfmt ", 8);
            out.writeInt (16);
            out.writeShort (1);
            out.writeShort ((short) channels);
            out.writeInt (rate);
            out.writeInt (rate * channels * bytesPerSample);
            out.writeShort ((short) (channels * bytesPerSample));
            out.writeShort ((short) bits);
            out.write ("data", 4);
            out.writeInt (size);
        }
        out << data.getMemoryBlock();
        return out.getMemoryBlock();
    }

    std::vector<int> selectedStaves (const FakeSelection& s)
    {
        std::vector<int> staves;
        if (s.isPassage)
            for (int n = s.topStaff; n <= s.bottomStaff; ++n)
                staves.push_back (n);
        // Adds single staves not already listed, so passage 2 to 4 with included staves 4 and 1
        // gives 1, 2, 3, 4. With no passage and no included staves the list is empty.
        for (int n : s.includedStaves)
            if (std::find (staves.begin(), staves.end(), n) == staves.end())
                staves.push_back (n);
        std::sort (staves.begin(), staves.end());
        return staves;
    }

    Value saveAsAudio (FakeScore& score, std::vector<Value>& args, bool compressed, const char* where)
    {
        FakeScore::AudioExport record;
        record.file = ops::toText (args[0], where);
        record.compressed = compressed;
        // (file [, all staves [, from the start [, depth or rate [, sample rate]]]]):
        // what is left out is the host's default, 16 bits (128 kbps) at 44.1 kHz.
        record.quality = args.size() > 3 ? ops::toText (args[3], where) : juce::String (compressed ? "128kbps" : "16bit");
        record.sampleRate = args.size() > 4 ? ops::toText (args[4], where) : juce::String ("44.1khz");
        record.staves = selectedStaves (*score.selection);
        // Recorded before the path check, so a test can still inspect an export that returns
        // false.
        score.audioExports.push_back (record);

        const juce::File file (record.file);
        if (! juce::File::isAbsolutePath (record.file) || ! file.getParentDirectory().isDirectory())
            return Value::boolean (false);
        if (compressed)
            return Value::boolean (file.replaceWithText ("MP3 stand-in: no encoder here\n"));
        // Exact matches only: other text, "Default" included, falls back to 16 bits or 44100,
        // while the record keeps the text as given.
        const int bits = record.quality == "24bit" ? 24 : record.quality == "32bit" ? 32 : 16;
        const int rate = record.sampleRate == "48khz" ? 48000 : 44100;
        const auto bytes = makeTone (file.hasFileExtension ("aiff;aif"), bits, rate);
        return Value::boolean (file.replaceWithData (bytes.getData(), bytes.getSize()));
    }
} // namespace

void registerAudioExportTypes (TypeRegistry& types)
{
    using Args = std::vector<Value>;
    // saveAsAudio reads the first argument without checking the count, so at least one must be
    // required here.
    types.add ("Score")
        .method<FakeScore> ("SaveAsAudio", 1, 5, [] (Host&, FakeScore& s, Args& args)
                            { return saveAsAudio (s, args, false, "Score.SaveAsAudio"); })
        .method<FakeScore> ("SaveAsCompressedAudio", 1, 5, [] (Host&, FakeScore& s, Args& args)
                            { return saveAsAudio (s, args, true, "Score.SaveAsCompressedAudio"); });
}
} // namespace manuscript
