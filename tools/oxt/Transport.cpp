/*
 * Keeps both transport values as properties of one tree, so a change made through any copy reaches
 * whoever listens to it.
 */
#include "tools/oxt/Transport.h"

#include "tools/oxt/model/Ids.h"

namespace oxt
{
Transport::Transport()
    : tree (ids::TRANSPORT)
{
}

Transport::Transport (juce::ValueTree node)
    : tree (std::move (node))
{
}

int Transport::getPlayLineDelayMillis() const { return static_cast<int> (tree[ids::playLineDelayMillis]); }
// The null undo manager keeps the change out of any undo history.
void Transport::setPlayLineDelayMillis (int millis) { tree.setProperty (ids::playLineDelayMillis, millis, nullptr); }
Poser Transport::getPlayFromPoser() const { return Poser::fromString (tree[ids::playFromPoser].toString()); }
void Transport::setPlayFromPoser (Poser poser) { tree.setProperty (ids::playFromPoser, poser.toString(), nullptr); }
} // namespace oxt
