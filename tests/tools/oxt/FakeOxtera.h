#pragma once

#include "engine/product/Product.h"
#include "tools/oxt/iface/IOxtera.h"
#include "tools/oxt/transport/Transport.h"
#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/model/Ids.h"

namespace oxt::test
{
/** An action as it was sent: its method and its "dataStr". */
struct SentAction
{
    juce::String method, dataStr;
};

/** Records every action sent through it. */
struct RecordingSender : public IProductActionSender
{
    void sendAction (WebSocketAction& action, bool) override
    {
        sent.push_back ({ action.getMethodName(), action.getArg()["dataStr"].toString() });
    }
    void sendActionWithPressureLimit (WebSocketAction& action) override { sendAction (action, true); }
    void sendActionConnectionRequest (std::function<void (juce::var)>) override {}
    void purgePlaybackPendingResponses() override {}

    std::vector<SentAction> sent;
};

/** The tool as the lanes see it: a score, its selection and a sender. */
struct FakeOxtera : public IOxtera
{
    void onAppMsg (AppMsg) override {}
    comm::Comm* getComm() override { return nullptr; }
    Score& getScore() override { return score; }
    SelectionSvc& getSelectionSvc() override { return selection; }
    Transport& getTransport() override { return transport; }
    TransportMgr* getTransportMgr() override { return nullptr; }
    preferences::OxtPreferences& getPreferences() override { return preferences; }
    void savePreferences() override {}
    au::AuMod& getAuMod() override { return auMod; }
    MediaPeakCache& getMediaPeakCache() override { return peaks; }
    void closeAllWindows() override {}
    OxtState getOxtState() override { return OxtState (juce::ValueTree ("OXT_STATE")); }
    void sendWsTransport (actions::Transport::Cmd) override {}
    void sendWsPlayFrom (Poser) override {}
    void requestPlaybackLinePositionUpdate() override {}
    void callAfterDelay (int delayMs, std::function<void()> fn) override { delayed.push_back ({ delayMs, std::move (fn) }); }
    void toFront() override {}
    IProductActionSender& getProductActionSender() override { return sender; }
    bool isTempoCurveLoadPending() const override { return false; }
    void requestTempoCurveAfterTrayOpened() override {}
    void sendUndo() override {}
    void sendRedo() override {}
    Track addAudioTrack (juce::StringRef name) override { return score.addAudioTrack (name); }

    /** Gives the score bars 1 to `bars` of 1024 ticks and one staff (id 1)
        with its track; answers the staff. */
    Staff addBarsAndStaff (int bars)
    {
        for (int id = 1; id <= bars; ++id)
        {
            score.getOrCreateBar (id);
            score.setBarLength (id, 1024);
        }
        return Staff (score.getOrCreateStaff (1));
    }

    /** What was asked of the tool's clock, with its delay, in order: a
        test runs them when it wants. */
    std::vector<std::pair<int, std::function<void()>>> delayed;
    Score score { juce::ValueTree (ids::SCORE) };
    SelectionSvc selection { score };
    Transport transport;
    preferences::OxtPreferences preferences { juce::ValueTree ("OXT_PREFERENCES") };
    au::AuMod auMod { *this };
    MediaPeakCache peaks;
    RecordingSender sender;
};
} // namespace oxt::test
