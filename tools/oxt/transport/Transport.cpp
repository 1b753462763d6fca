/*
 * Holds the playback state in a value tree that listeners watch, with an atomic copy of the
 * playing flag for the poll thread. Status changes go through setPlayStatus, which keeps the two
 * in step. Host positions enter through setPlayLinePosWithDelay, which writes the play line
 * directly while stopped and otherwise holds reports until they have aged by the delay.
 */
#include "tools/oxt/transport/Transport.h"

#include "platform/Clock.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Meter.h"

#include <cmath>

namespace oxt
{
namespace
{
    constexpr int playingStatus = 1;
    constexpr int stoppedStatus = 2;

    Transport::Clock systemClock()
    {
        // The narrowing from int64 keeps the low 32 bits, so the reading wraps round; the unsigned
        // subtraction in setPlayLinePosWithDelay relies on that.
        return [] { return (juce::uint32) (juce::int64) platform::systemClock()->now(); };
    }
} // namespace

Transport::Transport()
    : Transport (juce::ValueTree (ids::TRANSPORT))
{
}

// A node that already carries playStatus 1 starts out as playing; a missing status reads as 0 and
// does not. The tree member is declared before playing, so it is ready when the flag is read from
// it.
Transport::Transport (juce::ValueTree node, Clock clockToUse)
    : tree (std::move (node)),
      clock (clockToUse ? std::move (clockToUse) : systemClock()),
      playing (std::make_shared<std::atomic<bool>> (static_cast<int> (tree[transportIds::playStatus]) == playingStatus))
{
}

Transport::Transport (const Transport& other)
    : tree (other.tree), clock (other.clock), trail (other.trail), playing (other.playing)
{
}

Transport::~Transport()
{
    for (auto* listener : listeners)
        tree.removeListener (listener);
}

void Transport::setPlayStatus (int status)
{
    // Listeners of playStatus ask isPlaying(): it must already answer anew.
    playing->store (status == playingStatus);
    tree.setProperty (transportIds::playStatus, status, nullptr);
}

void Transport::play()
{
    setPlayStatus (playingStatus);
    // stop() leaves the trail filled, so without this a report from the previous playback could be
    // old enough to be shown in the new one.
    trail.entries.clear();
    setCurrentPlayStartedFrom (getPlayLinePoser());
}

void Transport::stop() { setPlayStatus (stoppedStatus); }

Poser Transport::getPlayLinePoser() const { return Poser::fromString (tree[transportIds::playLinePoser].toString()); }
void Transport::setPlayLinePoser (Poser poser) { tree.setProperty (transportIds::playLinePoser, poser.toString(), nullptr); }
Poser Transport::getPlayFromPoser() const { return Poser::fromString (tree[ids::playFromPoser].toString()); }
void Transport::setPlayFromPoser (Poser poser) { tree.setProperty (ids::playFromPoser, poser.toString(), nullptr); }
Poser Transport::getCurrentPlayStartedFrom() const { return Poser::fromString (tree[transportIds::currentPlayStartedFrom].toString()); }
void Transport::setCurrentPlayStartedFrom (Poser poser) { tree.setProperty (transportIds::currentPlayStartedFrom, poser.toString(), nullptr); }
int Transport::getPlayLineDelayMillis() const { return static_cast<int> (tree[ids::playLineDelayMillis]); }
void Transport::setPlayLineDelayMillis (int millis) { tree.setProperty (ids::playLineDelayMillis, millis, nullptr); }

void Transport::setPlayLinePosWithDelay (int barId, int offset)
{
    if (! isPlaying())
    {
        setPlayLinePoser (Poser (barId, offset));
        return;
    }

    const auto now = clock();
    const auto delay = static_cast<juce::uint32> (juce::jmax (0, getPlayLineDelayMillis()));
    trail.entries.push_front ({ barId, offset, now });

    // Finds the newest report that is old enough, shows it and drops it with everything older.
    // With a delay of 200 and reports at 1000, 1100 and 1200, the third call finds ages 0, 100 and
    // 200, shows the report from 1000 and keeps the other two. With delay 0 the report just added
    // qualifies at once. If none qualifies, the line stays put until a later report arrives.
    for (auto it = trail.entries.begin(); it != trail.entries.end(); ++it)
    {
        // Unsigned: the counter wraps after some 49 days.
        if (static_cast<juce::uint32> (now - it->arrivalMillis) >= delay)
        {
            setPlayLinePoser (Poser (it->barId, it->offset));
            trail.entries.erase (it, trail.entries.end());
            return;
        }
    }
}

PlayLineDisplayPoser Transport::getPlayLineDisplayPoser() const
{
    const auto poser = getPlayLinePoser();
    const auto beatTicks = Meter::fromString (tree[transportIds::playLineMeter].toString()).getBeatTicks();

    // Without a usable beat length the bar is still shown, and the division and remainder below
    // are avoided.
    if (beatTicks <= 0)
        return { poser.getBarId(), 0, 0 };

    // With 480 ticks to the beat, position 1000 gives floor (2.08) + 1 = beat 3 and 1000 % 480 =
    // tick 40.
    const auto beat = static_cast<int> (std::floor (static_cast<float> (poser.getPos()) / static_cast<float> (beatTicks))) + 1;
    return { poser.getBarId(), beat, poser.getPos() % beatTicks };
}

void Transport::addListener (juce::ValueTree::Listener* listener)
{
    if (listener == nullptr)
        return;

    tree.addListener (listener);
    listeners.push_back (listener);
}
} // namespace oxt
