#include "engine/text/OutsideText.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/io/MediaPoolIo.h"
#include "tools/oxt/io/TrackIo.h"
#include "tools/oxt/model/Ids.h"

#include <cstdlib>

namespace qvfuzz
{
const size_t oxteraPeaksMaxBytes = (size_t) oxt::sidecar::PeaksIo::maxFileBytes.value + 1;
const size_t oxteraSidecarsMaxBytes = (size_t) text::maxSidecarFileBytes.value + 1;

void oxteraPeaks (const std::uint8_t* data, size_t size)
{
    using oxt::sidecar::PeaksIo;
    const auto file = scratchFileWith ("media.peaks", data, size);
    oxt::AudioWaveformBuffer read;
    if (file == juce::File() || ! PeaksIo::read (file, read))
        return;
    // A peaks file read whole writes back as one that reads the same.
    const auto again = file.getSiblingFile ("again.peaks");
    oxt::AudioWaveformBuffer reread;
    if (! PeaksIo::write (again, read) || ! PeaksIo::read (again, reread) || reread.getLevels() != read.getLevels())
        std::abort();
}

void oxteraSidecars (const std::uint8_t* data, size_t size)
{
    using namespace oxt;
    const auto file = scratchFileWith ("sidecar.json", data, size);
    if (file == juce::File())
        return;

    // The bytes as the media pool: what loads writes back as what loads
    // again, written the same. Compared as written: JUCE writes a number of
    // a million or more with 15 digits, so a sample rate of 2e17 with more
    // of them reads back rounded, as it is written the first time.
    MediaRegistry registry { juce::ValueTree (ids::MEDIA_REGISTRY) };
    if (sidecar::MediaPoolIo::load (file, registry))
    {
        const auto again = file.getSiblingFile ("pool-again.json");
        MediaRegistry reread { juce::ValueTree (ids::MEDIA_REGISTRY) };
        if (! sidecar::MediaPoolIo::write (again, registry) || ! sidecar::MediaPoolIo::load (again, reread)
            || sidecar::MediaPoolIo::encode (reread) != sidecar::MediaPoolIo::encode (registry))
            std::abort();
    }

    // And as an audio track's file.
    auto track = Track::makeAudioTrack ("A");
    if (sidecar::TrackIo::load (file, track))
    {
        const auto again = file.getSiblingFile ("track-again.json");
        auto reread = Track::makeAudioTrack ("B");
        if (! sidecar::TrackIo::write (again, track) || ! sidecar::TrackIo::load (again, reread)
            || reread.getValueTree().getNumChildren() != track.getValueTree().getNumChildren())
            std::abort();
    }
}
} // namespace qvfuzz
