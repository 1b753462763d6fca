/*
 * Keeps one entry per media id and fills it from a peaks file or a background build. acquire and
 * ensureLoaded both end in request, which compares the source's stamp with what is held or being
 * built and does nothing when they agree. Each build carries a ticket; its result comes back
 * through onBuildFinished or onBuildFailed and counts only while the entry still holds that
 * ticket. flushToPeaksDir later writes the buffers not marked as saved.
 */
#include "tools/oxt/audio/MediaPeakCache.h"

#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/io/SidecarPaths.h"

namespace oxt
{
MediaPeakCache::MediaPeakCache (Builder builder)
    : build (builder ? std::move (builder) : [] (const juce::File& source, const std::function<bool()>& shouldCancel) { return PeakBuilder::build (source, shouldCancel); })
{
}

MediaPeakCache::~MediaPeakCache()
{
    // Must happen while the members still exist: the result callbacks hold this and reach into
    // entries.
    builds.endAll();
}

bool MediaPeakCache::requestFrom (const MediaRegistry& registry, const juce::String& mediaId, bool known)
{
    const auto file = registry.resolveFile (mediaId);
    if (! file.existsAsFile())
        return false;
    // ensureLoaded leaves an unknown id alone, where acquire would create its entry.
    if (known)
        ensureLoaded (mediaId, file);
    else
        acquire (mediaId, file);
    return true;
}

void MediaPeakCache::acquire (const juce::String& mediaId, const juce::File& source)
{
    if (mediaId.isEmpty())
        return;

    request (entries[mediaId], mediaId, source);
}

void MediaPeakCache::release (const juce::String&) {}

void MediaPeakCache::ensureLoaded (const juce::String& mediaId, const juce::File& source)
{
    if (mediaId.isEmpty())
        return;

    if (const auto it = entries.find (mediaId); it != entries.end())
        request (it->second, mediaId, source);
}

// The peaks file is left in place, so the next request reads it back if its stamp still matches.
// Ticket 0 belongs to no build, since the counter's first ticket is 1, so a late result is
// dropped.
void MediaPeakCache::invalidate (const juce::String& mediaId)
{
    if (mediaId.isEmpty())
        return;

    if (const auto it = entries.find (mediaId); it != entries.end())
    {
        it->second.buffer.reset();
        it->second.savedToPeaksDir = false;
        it->second.buildTicket = 0;
    }
}

const MediaPeakCache::Entry* MediaPeakCache::getEntry (juce::StringRef mediaId) const
{
    if (mediaId.isEmpty())
        return nullptr;

    const auto it = entries.find (juce::String (mediaId));
    return it != entries.end() ? &it->second : nullptr;
}

juce::String MediaPeakCache::buildFailure (juce::StringRef mediaId) const
{
    const auto* entry = getEntry (mediaId);
    return entry != nullptr ? entry->buildFailure : juce::String();
}

// The pointer does not keep the buffer alive: invalidate, or a request that finds a changed
// source, may free it, so look it up again rather than store it.
const AudioWaveformBuffer* MediaPeakCache::find (juce::StringRef mediaId) const
{
    const auto* entry = getEntry (mediaId);
    return entry != nullptr ? entry->buffer.get() : nullptr;
}

bool MediaPeakCache::isPending (juce::StringRef mediaId) const
{
    const auto* entry = getEntry (mediaId);
    return entry != nullptr && entry->buildTicket != 0;
}

void MediaPeakCache::setPeaksDir (const juce::File& folder)
{
    if (folder == peaksDir)
        return;

    peaksDir = folder;
    for (auto& [id, entry] : entries)
        entry.savedToPeaksDir = false;
}

void MediaPeakCache::flushToPeaksDir()
{
    if (! peaksDir.isDirectory())
        return;

    for (auto& [id, entry] : entries)
    {
        if (entry.buffer == nullptr || entry.savedToPeaksDir)
            continue;

        const auto file = peaksFileFor (id);
        // A failed write leaves the flag false, and the next flush tries again.
        entry.savedToPeaksDir = file != juce::File() && sidecar::PeaksIo::write (file, *entry.buffer);
    }
}

juce::File MediaPeakCache::peaksFileFor (const juce::String& mediaId) const
{
    if (peaksDir == juce::File())
        return {};

    return sidecar::SidecarPaths::mediaPeaksIn (peaksDir, mediaId);
}

void MediaPeakCache::request (Entry& entry, const juce::String& mediaId, const juce::File& source)
{
    // A missing source changes nothing, so peaks already held stay.
    if (! source.existsAsFile())
        return;

    const auto stamp = MediaFileStamp::of (source);
    // After a failed build there is neither a buffer nor a ticket, so asking again with the same
    // stamp starts over.
    if ((entry.buffer != nullptr && entry.buffer->getStamp() == stamp) || (entry.buildTicket != 0 && entry.pendingStamp == stamp))
        return;

    entry.buffer.reset();
    entry.savedToPeaksDir = false;
    entry.buildTicket = 0;
    entry.buildFailure.clear();

    if (const auto file = peaksFileFor (mediaId); file.existsAsFile())
    {
        auto read = std::make_shared<AudioWaveformBuffer>();
        // Peaks read here are in place when request returns, and no change message is sent for
        // them.
        if (sidecar::PeaksIo::read (file, *read) && read->getStamp() == stamp)
        {
            entry.buffer = std::move (read);
            entry.savedToPeaksDir = true;
            return;
        }
    }

    entry.buildTicket = ++ticketCounter;
    entry.pendingStamp = stamp;
    // Worked out here because the job runs on another thread and must not read peaksDir.
    const auto target = peaksDir.isDirectory() ? peaksFileFor (mediaId) : juce::File();
    struct Built
    {
        std::shared_ptr<const AudioWaveformBuffer> buffer;
        bool written = false;
    };
    builds.run ([builder = build, source, target] (const std::stop_token& stop)
                {
                    auto buffer = builder (source, [stop] { return stop.stop_requested(); });
                    // Must be settled before the buffer is moved into the result.
                    const auto written = buffer != nullptr && target != juce::File() && sidecar::PeaksIo::write (target, *buffer);
                    return Built { std::move (buffer), written };
                },
                [this, mediaId, ticket = entry.buildTicket] (Built built)
                { onBuildFinished (mediaId, ticket, std::move (built.buffer), built.written); },
                [this, mediaId, ticket = entry.buildTicket] (const juce::String& why)
                { onBuildFailed (mediaId, ticket, why); });
}

void MediaPeakCache::onBuildFinished (const juce::String& mediaId, juce::uint64 ticket, std::shared_ptr<const AudioWaveformBuffer> buffer, bool written)
{
    const auto it = entries.find (mediaId);
    // If the source changes while ticket 4 runs, a new request may set ticket 5, and the result of
    // 4 is then dropped here.
    if (it == entries.end() || it->second.buildTicket != ticket)
        return;

    it->second.buildTicket = 0;
    it->second.savedToPeaksDir = written && buffer != nullptr;
    it->second.buffer = std::move (buffer);
    sendChangeMessage();
}
void MediaPeakCache::onBuildFailed (const juce::String& mediaId, juce::uint64 ticket, const juce::String& why)
{
    const auto it = entries.find (mediaId);
    if (it == entries.end() || it->second.buildTicket != ticket)
        return;

    it->second.buildTicket = 0;
    it->second.buildFailure = why;
    sendChangeMessage();
}
} // namespace oxt
