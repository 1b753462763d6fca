#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/model/Ids.h"
#include "tools/vd/io/AudioConversion.h"

#include <cstdlib>

namespace qvfuzz
{
// The tools stream audio in blocks and take files of up to 16 GiB, which a
// fuzzer cannot try. What a file costs grows with its length alone, and
// what a header claims is held to what the bytes hold at any length, so
// inputs of up to 64 MiB (six minutes of CD audio) reach every reader's
// path; the seed grown to this size is a long WAV file.
const size_t audioFilesMaxBytes = (size_t (64) << 20) + 1;

void audioFiles (const std::uint8_t* data, size_t size)
{
    // The bytes under each name a format reads: Oxtera's media item probed
    // and its peaks built, then Vardex's stem turned into the other
    // container, each reading the file as the tool does.
    for (const auto* name : { "clip.wav", "clip.aiff", "clip.flac", "clip.ogg" })
    {
        const auto file = scratchFileWith (name, data, size);
        if (file == juce::File())
            return;

        oxt::MediaRegistry registry { juce::ValueTree (oxt::ids::MEDIA_REGISTRY) };
        oxt::audio::registerFile (registry, file);
        if (const auto peaks = oxt::PeakBuilder::build (file, {}); peaks != nullptr && peaks->getLevels().empty())
            std::abort();

        const auto folder = file.getParentDirectory();
        const auto format = file.hasFileExtension (".wav") ? "Aiff" : "Wav";
        if (vd::io::convertToFileFormat (file, format, folder) == vd::io::ConversionOutcome::converted && file.exists())
            std::abort(); // a conversion replaces its source
        file.withFileExtension (vd::io::targetExtensionFor (format)).deleteFile();
    }
}
} // namespace qvfuzz
