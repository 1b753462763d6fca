#include "tools/oxt/audio/MediaPeakCache.h"

#include "tools/oxt/audio/PeakBuilder.h"
#include "tools/oxt/audio/PeaksIo.h"
#include "tools/oxt/io/SidecarPaths.h"

namespace oxt
{
class MediaPeakCache::BuildJob final : public juce::ThreadPoolJob
{
public:
    BuildJob (juce::WeakReference<MediaPeakCache> cacheToUse, juce::String id, juce::File sourceFile, juce::File target, juce::uint64 ticketToUse)
        : juce::ThreadPoolJob ("Peak build"),
          cache (std::move (cacheToUse)),
          mediaId (std::move (id)),
          source (std::move (sourceFile)),
          peaksFile (std::move (target)),
          ticket (ticketToUse)
    {
    }

    JobStatus runJob() override
    {
        auto buffer = PeakBuilder::build (source, [this] { return shouldExit(); });
        const auto written = buffer != nullptr && peaksFile != juce::File() && sidecar::PeaksIo::write (peaksFile, *buffer);

        juce::MessageManager::callAsync ([cache = cache, mediaId = mediaId, ticket = ticket, buffer = std::move (buffer), written]() mutable
        {
            if (auto* alive = cache.get())
                alive->onBuildFinished (mediaId, ticket, std::move (buffer), written);
        });
        return jobHasFinished;
    }

private:
    juce::WeakReference<MediaPeakCache> cache;
    juce::String mediaId;
    juce::File source;
    juce::File peaksFile;
    juce::uint64 ticket;
};

// The builds run two at a time. JUCE 7's pool cannot name its threads, so
// they do not carry the name "Peak builder".
MediaPeakCache::MediaPeakCache()
    : pool (2, 0, juce::Thread::Priority::normal)
{
}

MediaPeakCache::~MediaPeakCache()
{
    pool.removeAllJobs (true, 5000);
    masterReference.clear();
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
    if (! source.existsAsFile())
        return;

    const auto stamp = MediaFileStamp::of (source);
    if ((entry.buffer != nullptr && entry.buffer->getStamp() == stamp) || (entry.buildTicket != 0 && entry.pendingStamp == stamp))
        return;

    entry.buffer.reset();
    entry.savedToPeaksDir = false;
    entry.buildTicket = 0;

    if (const auto file = peaksFileFor (mediaId); file.existsAsFile())
    {
        auto read = std::make_shared<AudioWaveformBuffer>();
        if (sidecar::PeaksIo::read (file, *read) && read->getStamp() == stamp)
        {
            entry.buffer = std::move (read);
            entry.savedToPeaksDir = true;
            return;
        }
    }

    entry.buildTicket = ++ticketCounter;
    entry.pendingStamp = stamp;
    const auto target = peaksDir.isDirectory() ? peaksFileFor (mediaId) : juce::File();
    pool.addJob (new BuildJob (this, mediaId, source, target, entry.buildTicket), true);
}

void MediaPeakCache::onBuildFinished (const juce::String& mediaId, juce::uint64 ticket, std::shared_ptr<const AudioWaveformBuffer> buffer, bool written)
{
    const auto it = entries.find (mediaId);
    if (it == entries.end() || it->second.buildTicket != ticket)
        return;

    it->second.buildTicket = 0;
    it->second.savedToPeaksDir = written && buffer != nullptr;
    it->second.buffer = std::move (buffer);
    sendChangeMessage();
}
} // namespace oxt
