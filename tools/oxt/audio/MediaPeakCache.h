#pragma once

#include "platform/BackgroundJobs.h"
#include "tools/oxt/audio/AudioWaveformBuffer.h"
#include "tools/oxt/model/MediaRegistry.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <map>
#include <memory>

namespace oxt
{
/** The tool's waveform peaks per media id: read from the peaks folder when
    a peaks file of the source's current stamp is there, else built on two
    "Peak builder" threads, which write the peaks file themselves. A change
    message goes out each time a build result (or why a build failed) is
    taken in. Entries live as long as the cache, whose end stops the builds
    under way at their next block and waits for them. The lookups and
    acquisitions are virtual so that the lanes' tests can watch them.
    Message thread only. */
class MediaPeakCache : public juce::ChangeBroadcaster
{
public:
    struct Entry
    {
        std::shared_ptr<const AudioWaveformBuffer> buffer;
        bool savedToPeaksDir = false;
        juce::uint64 buildTicket = 0;
        MediaFileStamp pendingStamp;
        juce::String buildFailure; // why the last build failed (out of memory, say), for the user
    };

    /** How peaks are built, on a builder thread: PeakBuilder::build. */
    using Builder = std::function<std::shared_ptr<const AudioWaveformBuffer> (const juce::File& source, const std::function<bool()>& shouldCancel)>;

    explicit MediaPeakCache (Builder builder = {});
    ~MediaPeakCache() override;

    /** Finds or creates the id's entry and asks for its peaks. */
    virtual void acquire (const juce::String& mediaId, const juce::File& source);

    /** acquire of the file the registry's item stands for, or ensureLoaded
        when `known` (the caller holds the id already); false, asking
        nothing, when that is no existing file. The lanes pass ids, never
        files. */
    bool requestFrom (const MediaRegistry& registry, const juce::String& mediaId, bool known);

    /** Ends one acquisition; the entry and its peaks stay. */
    virtual void release (const juce::String& mediaId);

    /** Asks for a known id's peaks again: a changed source is noticed here. */
    virtual void ensureLoaded (const juce::String& mediaId, const juce::File& source);

    /** Drops a known id's peaks; a build still running for it goes unseen. */
    virtual void invalidate (const juce::String& mediaId);

    virtual const AudioWaveformBuffer* find (juce::StringRef mediaId) const;
    virtual bool isPending (juce::StringRef mediaId) const;

    /** Why the id's last build failed, for the user; empty when none did. */
    virtual juce::String buildFailure (juce::StringRef mediaId) const;

    /** Whether a build runs or waits, an invalidated one included; once
        none does, every result has been posted to the message thread. */
    bool isBuilding() const { return builds.pending() > 0; }

    /** A new folder marks every entry not saved, so that the next flush
        writes all held peaks there. */
    void setPeaksDir (const juce::File& folder);
    juce::File getPeaksDir() const { return peaksDir; }

    /** Writes the peaks not yet saved into the peaks folder, when it exists. */
    void flushToPeaksDir();

    /** The id's peaks file in the peaks folder; empty without a folder, or
        for an id that is no plain file name. */
    juce::File peaksFileFor (const juce::String& mediaId) const;

    const Entry* getEntry (juce::StringRef mediaId) const;

private:
    std::map<juce::String, Entry> entries;
    juce::File peaksDir;
    juce::uint64 ticketCounter = 0;
    Builder build;
    // Last, so that it is the first to go: its builds hold nothing of the
    // cache's.
    platform::BackgroundJobs builds { "Peak builder", 2 };

    void request (Entry& entry, const juce::String& mediaId, const juce::File& source);
    void onBuildFinished (const juce::String& mediaId, juce::uint64 ticket, std::shared_ptr<const AudioWaveformBuffer> buffer, bool written);
    void onBuildFailed (const juce::String& mediaId, juce::uint64 ticket, const juce::String& why);
};
} // namespace oxt
