#pragma once

#include "tools/oxt/model/Poser.h"

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace oxt
{
/** The properties of the TRANSPORT tree besides those the score model names. */
namespace transportIds
{
    inline const juce::Identifier playStatus { "playStatus" };
    inline const juce::Identifier playLinePoser { "playLinePoser" };
    inline const juce::Identifier currentPlayStartedFrom { "currentPlayStartedFrom" };
    inline const juce::Identifier playLineMeter { "playLineMeter" };
} // namespace transportIds

/** The reported play-line positions not yet shown, newest at the front. */
struct PlayLinePosTrail
{
    struct Entry
    {
        juce::int32 barId;
        juce::int32 offset;
        juce::uint32 arrivalMillis;
    };

    std::deque<Entry> entries;
};

/** The play line as the position display shows it: the beat counts from 1. */
struct PlayLineDisplayPoser
{
    int barId = 0;
    int beat = 0;
    int tick = 0;

    bool operator== (const PlayLineDisplayPoser&) const = default;
};

/** The tool's transport: a TRANSPORT tree of its own (not part of the score,
    never saved) that the windows showing the play line listen to, and the
    trail that holds the host's reports back by the sound set's latency.
    Copies share the tree, copy the trail and start without listeners.
    Message thread only, except isPlaying(), which the poll thread reads. */
class Transport
{
public:
    /** Milliseconds on a steady clock: the tool's, the system's when empty;
        tests hand in their own. */
    using Clock = std::function<juce::uint32()>;

    Transport();
    explicit Transport (juce::ValueTree node, Clock clock = {});
    Transport (const Transport& other);
    Transport& operator= (const Transport&) = delete;
    ~Transport();

    juce::ValueTree getValueTree() const { return tree; }

    /** Playing from now on; the trail is emptied and the current play line
        kept as where this playback started. */
    void play();
    void stop();

    /** Only playStatus 1 counts as playing. Safe from any thread. */
    bool isPlaying() const { return playing->load(); }

    Poser getPlayLinePoser() const;
    void setPlayLinePoser (Poser poser);
    Poser getPlayFromPoser() const;
    void setPlayFromPoser (Poser poser);
    Poser getCurrentPlayStartedFrom() const;
    void setCurrentPlayStartedFrom (Poser poser);

    /** How long the shown play line trails the host's reports, in
        milliseconds (0 when absent); set from the score's sound set. */
    int getPlayLineDelayMillis() const;
    void setPlayLineDelayMillis (int millis);

    /** One position the host reported: shown at once while stopped, else
        through the trail, once it is at least the delay old. */
    void setPlayLinePosWithDelay (int barId, int offset);

    PlayLineDisplayPoser getPlayLineDisplayPoser() const;

    const PlayLinePosTrail& getTrail() const { return trail; }

    /** Adds a listener to the tree (null is ignored); it is removed again
        when this wrapper is destroyed. */
    void addListener (juce::ValueTree::Listener* listener);

private:
    juce::ValueTree tree;
    Clock clock;
    PlayLinePosTrail trail;
    std::vector<juce::ValueTree::Listener*> listeners;

    // The poll thread reads the status beside the tree, which it must not
    // touch; copies share it as they share the tree.
    std::shared_ptr<std::atomic<bool>> playing;

    void setPlayStatus (int status);
};
} // namespace oxt
