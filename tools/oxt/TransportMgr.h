#pragma once

#include "tools/oxt/Transport.h"
#include "tools/oxt/model/Poser.h"

class IProductActionSender;

namespace oxt
{
class IOxtera;

/** Drives the host's transport for the tool. So far it sends play, stop
    and play-from; following the host's play line joins it with the
    transport. Message thread only. */
class TransportMgr
{
public:
    TransportMgr (IProductActionSender& sender, Transport& transport, IOxtera& tools);

    void sendPlay();
    void sendStop();
    void sendPlayFrom (Poser poser);

    /** One play-line request to the host. */
    void requestPlaybackLinePositionUpdate();

    void resumePlayLinePollingIfPlaying();
    void stopPlayLinePolling();

private:
    IProductActionSender& sender;
    Transport& transport;
    IOxtera& tools;
};
} // namespace oxt
