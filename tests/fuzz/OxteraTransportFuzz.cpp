// Oxtera's transport replies: the play-line position the host reports, and
// the hit points and tempo marks its tempo actions answer with, each read
// as the tool reads it.

#include "engine/action/IProductActionSender.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/oxt/iface/IOxtScore.h"
#include "tools/oxt/iface/IOxtTransport.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/transport/PlaybackLinePositionUpdater.h"
#include "tools/oxt/transport/ReplyAppliers.h"
#include "tools/oxt/transport/Transport.h"

namespace qvfuzz
{
// Each answer is one reply frame.
const size_t oxteraTransportMaxBytes = comm::invocation::maxIncomingFrameBytes + 1;

namespace
{
    // The roles the reply appliers reach: an empty score and a transport.
    struct Tool : oxt::IOxtScore, oxt::IOxtTransport
    {
        juce::ValueTree tree { oxt::ids::SCORE };
        oxt::Score score { tree };
        oxt::SelectionSvc selection { score };
        oxt::Transport transport;

        oxt::Score& getScore() override { return score; }
        oxt::SelectionSvc& getSelectionSvc() override { return selection; }
        oxt::Transport& getTransport() override { return transport; }
        oxt::TransportMgr* getTransportMgr() override { return nullptr; }
        void sendWsTransport (oxt::actions::Transport::Cmd) override {}
        void sendWsPlayFrom (oxt::Poser) override {}
        void requestPlaybackLinePositionUpdate() override {}
        void callAfterDelay (int, std::function<void()>) override {}
    };

    // The position replies need no request to go out.
    struct Unsent : IProductActionSender
    {
        void sendAction (WebSocketAction&, bool) override {}
        void sendActionWithPressureLimit (WebSocketAction&) override {}
        void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
        void purgePlaybackPendingResponses() override {}
    };
} // namespace

void oxteraTransport (const std::uint8_t* data, size_t size)
{
    const auto reply = hostReplyOf (data, size);
    Tool tool;
    Unsent sender;
    oxt::PlaybackLinePositionUpdater updater (sender, tool.transport);

    // The play line, while stopped (shown at once) and while playing
    // (through the trail that holds it back by the sound set's latency).
    updater.applyPlaybackLinePositionInfoOnMessageThread (reply);
    tool.transport.setPlayLineDelayMillis (250);
    tool.transport.play();
    updater.applyPlaybackLinePositionInfoOnMessageThread (reply);
    tool.transport.getPlayLineDisplayPoser();
    tool.transport.stop();

    // The answers of the hit-point and tempo actions, and of "restoreMark".
    oxt::actions::applyTempoActionHitPointsReply (reply, tool);
    oxt::actions::applyRestoreMarkReply (reply, tool);
}
} // namespace qvfuzz
