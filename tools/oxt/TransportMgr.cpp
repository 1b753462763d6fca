/*
 * Turns each transport command into a fresh action, fills in its argument and hands it to the
 * sender; the send methods neither wait for an answer nor read one.
 */
#include "tools/oxt/TransportMgr.h"

#include "engine/product/Product.h"
#include "tools/oxt/actions/ShellActions.h"

namespace oxt
{
TransportMgr::TransportMgr (IProductActionSender& s, Transport& t, IOxtera& o)
    : sender (s), transport (t), tools (o)
{
}

void TransportMgr::sendPlay()
{
    actions::Transport action;
    action.buildAndSetArg (actions::Transport::Play);
    sender.sendAction (action, false);
}

void TransportMgr::sendStop()
{
    actions::Transport action;
    action.buildAndSetArg (actions::Transport::Stop);
    sender.sendAction (action, false);
}

void TransportMgr::sendPlayFrom (Poser poser)
{
    actions::Transport action;
    // The overload taking a position adds the bar id and position beside the command name, so one
    // message carries both.
    action.buildAndSetArg (actions::Transport::PlayFrom, poser);
    sender.sendAction (action, false);
}

// The play line is followed once the host plug-in answers its requests.
void TransportMgr::requestPlaybackLinePositionUpdate() {}
void TransportMgr::resumePlayLinePollingIfPlaying() {}
void TransportMgr::stopPlayLinePolling() {}
} // namespace oxt
