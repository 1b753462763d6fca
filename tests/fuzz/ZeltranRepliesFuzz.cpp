#include "engine/text/OutsideText.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/zlt/Zeltran.h"
#include "tools/zlt/model/ClipText.h"
#include "tools/zlt/ui/ZltMidiClipPreviewRenderer.h"

#include <cstdlib>

namespace qvfuzz
{
// The answers come in reply frames; the lock is read within the bound of
// the small files the plug-ins leave.
const size_t zeltranRepliesMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;
const size_t zeltranPluginLocksMaxBytes = (size_t) text::maxRequestFileBytes.value + 1;

void zeltranReplies (const std::uint8_t* data, size_t size)
{
    // The answer to "fetchMidi": a sentence to say, or the clip.
    const auto reply = hostReplyOf (data, size);
    zlt::Zeltran::pastedOf (reply);
    const auto fetched = zlt::Zeltran::fetchedClipOf (reply, zlt::HostKind::Sibelius);
    if (fetched.ok() != zlt::Zeltran::fetchedClipOf (reply, zlt::HostKind::MuseScore).ok() || (fetched.ok() && reply.getDynamicObject() == nullptr))
        std::abort(); // whichever host answered, only an object is a clip
    if (! fetched.ok())
    {
        if (fetched.errorText().isEmpty())
            std::abort(); // a refusal says why
        return;
    }

    // The clip kept as the tool keeps it, as its text within the bound of
    // the file it is read back from, or refused by that bound's name; what
    // is kept reads back as the same text, and is drawn as the window
    // draws it.
    const auto stored = zlt::clipTextWithin (fetched.get());
    if (! stored.ok())
    {
        if (! stored.errorText().contains (zlt::maxClipFileBytes.name))
            std::abort();
        return;
    }
    zlt::State state;
    state.setChipContentText (stored.get());
    const auto kept = state.getChipContentVar();
    if (zlt::clipToText (kept) != stored.get())
        std::abort();
    juce::Image preview (juce::Image::ARGB, 96, 32, true, juce::SoftwareImageType());
    zlt::ZltMidiClipPreviewRenderer::renderToImage (kept, preview, juce::Colours::black);
}

void zeltranPluginLocks (const std::uint8_t* data, size_t size)
{
    // The MuseScore plug-in's lock, as the tool reads it while it waits for
    // an answer: a heartbeat only from a lock within its bound.
    const auto file = scratchFileWith ("plugin-lock.json", data, size);
    if (file == juce::File())
        return;
    if (zlt::Zeltran::pluginLockHeartbeat (file.getParentDirectory()) && size > (size_t) text::maxRequestFileBytes.value)
        std::abort();
}
} // namespace qvfuzz
