#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/payload/PayloadConversions.h"
#include "tools/zlt/payload/ScorePayload.h"

#include <cstdlib>

namespace qvfuzz
{
// The clip is one reply frame.
const size_t zeltranConversionsMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

void zeltranConversions (const std::uint8_t* data, size_t size)
{
    // The bytes as the host's answer to a fetch, kept as the clip: dragged
    // out as a MIDI file, then pasted back into Sibelius and into MuseScore.
    auto clip = hostReplyOf (data, size);
    if (clip.getDynamicObject() == nullptr)
        return;
    // Written or refused with its reason; never thrown.
    const auto midi = zlt::writeMidiDataFromScoreData (clip);
    if (! midi.ok() && midi.errorText().isEmpty())
        std::abort();

    if (zlt::isExportScorePayload (clip))
    {
        clip = zlt::exportPayloadToImportPayload (clip);
        if (clip.getDynamicObject() == nullptr)
            return;
    }
    const auto content = zlt::buildPasteMidiContent (clip);
    if (! content.isVoid() && ! content.isArray() && ! content.isObject())
        std::abort();
    for (const int division : { 0, 7, 480 })
    {
        const auto paste = zlt::importPayloadToMuseScorePaste (clip, division);
        if (paste.isObject() && (int) paste["division"] <= 0)
            std::abort();
    }
}
} // namespace qvfuzz
