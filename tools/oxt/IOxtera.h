#pragma once

#include "tools/oxt/model/Poser.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/audio/MediaPeakCache.h"
#include "tools/oxt/model/OxtState.h"
#include "tools/oxt/model/Score.h"
#include "tools/oxt/model/SelectionSvc.h"
#include "tools/oxt/model/Track.h"
#include "tools/oxt/preferences/OxtPreferences.h"
#include "ui/legacy/AppMsg.h"

class IProductActionSender;

namespace comm
{
class Comm;
}

namespace oxt
{
class Transport;
class TransportMgr;

namespace au
{
    class AuMod;
}

/** The interface through which Oxtera's windows, lanes, tools and actions
    reach the tool. Message thread only. */
class IOxtera : public legacy::AppMsgListener
{
public:
    /** Application messages arrive here and go to onAppMsg. */
    void onMessage (const legacy::AppMsg& message) override { onAppMsg (message); }

    /** 0 closes the key editor window, 1 opens the configuration window,
        2 deletes it and puts the key editor window back on top. */
    virtual void onAppMsg (const legacy::AppMsg& message) = 0;

    /** The host link, or null before the kit has set it. */
    virtual comm::Comm* getComm() = 0;

    /** The one score of the tool, rebuilt by each load. */
    virtual Score& getScore() = 0;
    virtual SelectionSvc& getSelectionSvc() = 0;

    /** The transport, whose play-line delay follows the loaded sound set. */
    virtual Transport& getTransport() = 0;
    virtual TransportMgr* getTransportMgr() = 0;

    virtual preferences::OxtPreferences& getPreferences() = 0;

    /** Writes "oxt-preferences.xml". */
    virtual void savePreferences() = 0;

    virtual au::AuMod& getAuMod() = 0;

    /** The waveform peaks, pointed at the score's sidecar folder by each load. */
    virtual MediaPeakCache& getMediaPeakCache() = 0;

    virtual void closeAllWindows() = 0;

    ~IOxtera() override = default;

    /** The tool state; the wrapper shares the one tree. */
    virtual OxtState getOxtState() = 0;

    /** Stop and Play go through the transport manager; the other commands
        are sent bare, without a position (a play-from goes through
        sendWsPlayFrom). */
    virtual void sendWsTransport (actions::Transport::Cmd cmd) = 0;
    virtual void sendWsPlayFrom (Poser poser) = 0;
    virtual void requestPlaybackLinePositionUpdate() = 0;

    /** Brings the key editor window to the front when it is open. */
    virtual void toFront() = 0;

    virtual IProductActionSender& getProductActionSender() = 0;

    /** The score was retrieved without its tempo curve, which the tempo
        tray still has to ask for. */
    virtual bool isTempoCurveLoadPending() const = 0;
    virtual void requestTempoCurveAfterTrayOpened() = 0;

    /** The host's undo and redo, then a refresh of the tool's staves. */
    virtual void sendUndo() = 0;
    virtual void sendRedo() = 0;

    /** A new audio track, the score's sidecar folder created for it when
        missing and the score metadata stored in the host. */
    virtual Track addAudioTrack (juce::StringRef name) = 0;
};
} // namespace oxt
