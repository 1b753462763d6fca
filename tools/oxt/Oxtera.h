#pragma once

#include "engine/product/ToolShell.h"
#include "tools/oxt/ConfigWin.h"
#include "tools/oxt/iface/IOxtera.h"
#include "tools/oxt/transport/TransportMgr.h"
#include "tools/oxt/Wizard.h"
#include "tools/oxt/automation/AuMod.h"
#include "tools/oxt/io/DecodeMode.h"
#include "tools/oxt/window/KeyEditorWin.h"

namespace oxt
{
/** The Oxtera tool: asks the host for the score of the selected passage,
    loads it, opens the key editor window on it, keeps the tool state and
    the preferences with their files, stores its metadata in the score when
    the window closes, and undoes and redoes through the host. The state is
    written when the window closes and when the tool goes; the preferences
    when they change and when the tool goes.
    Message thread only. */
class Oxtera : public ToolShell<OxtState, KeyEditorWin>,
               public ConfigWin::Listener,
               public WizardManager::Listener,
               public IOxtera
{
public:
    static constexpr ToolFacts facts { .code = "OXT",
                                       .internalName = "Oxtera",
                                       .displayName = "Oxtera",
                                       .cover = "images/oxt-cover.png" };
    static constexpr const char* stateFileName = "oxt-state.xml";
    static constexpr const char* preferencesFileName = "oxt-preferences.xml";

    Oxtera();
    ~Oxtera() override;

    const ToolFacts& getFacts() const override { return facts; }
    /** The first opening of a run loads the automation preferences and shows
        the welcome wizard until it was finished once; every opening then
        toggles the key editor window (closing an open one, else retrieving
        the score and opening it). The host's payload is not used. */
    void onOpenInterface (const Summons& summons) override;

    //==============================================================================
    // IOxtera
    void onAppMsg (AppMsg message) override;
    comm::Comm* getComm() override { return Product::getComm(); }
    Score& getScore() override { return score; }
    SelectionSvc& getSelectionSvc() override { return selection; }
    Transport& getTransport() override { return transport; }
    TransportMgr* getTransportMgr() override { return transportMgr.get(); }
    preferences::OxtPreferences& getPreferences() override { return preferences; }
    void savePreferences() override;
    au::AuMod& getAuMod() override { return auMod; }
    MediaPeakCache& getMediaPeakCache() override { return peakCache; }
    void closeAllWindows() override { closeKeyEditorWin(); }
    OxtState getOxtState() override { return state; }
    void sendWsTransport (actions::Transport::Cmd cmd) override;
    void sendWsPlayFrom (Poser poser) override;
    void requestPlaybackLinePositionUpdate() override;
    /** On the kit's timers, which a test drives. */
    void callAfterDelay (int delayMs, std::function<void()> fn) override;
    void toFront() override;
    IProductActionSender& getProductActionSender() override { return *this; }
    bool isTempoCurveLoadPending() const override { return tempoCurvePending; }
    void requestTempoCurveAfterTrayOpened() override;
    void sendUndo() override;
    void sendRedo() override;
    Track addAudioTrack (juce::StringRef name) override;

    //==============================================================================
    // The windows' listeners
    using IOxtera::onMessage;
    void onMessage (const ConfigWin::MessageType& type) override;
    void onMessage (const WizardManager::MessageType& type) override;

    //==============================================================================
    void ifShouldShowWelcomeWizard (std::function<void()> continuation);
    void retrieveAndOpenKeyEditor();
    /** Asks the host for the score; the continuation (which opens the
        window) runs only when the host answers with a score description. */
    void retrieveScore (std::function<void()> continuation);
    void retrieveScoreHandleReply (const juce::var& reply, bool includeTempoCurve, const std::function<void()>& continuation);
    void showKeyEditorWin();
    void closeKeyEditorWin();
    bool isTempoTrayVisible();
    void showConfigWin();
    void storeScoreMetadata();
    void storeAllStavesMetaData();
    void sendUndoHandleReply (const juce::var& reply);
    void sendRedoHandleReply (const juce::var& reply);

    /** Hands a score description from the host to the score loader, then
        does what follows a rebuilt score: the transport's play-line delay
        from the sound set, a fresh probe of the media the score metadata
        lists and, after a full load, the sidecar folder's media and clips.
        Answers whether the reply was accepted (false for one that is no
        JSON object, which changes nothing). */
    bool loadScore (const juce::var& reply, score::io::DecodeMode mode);

    KeyEditorWin* getKeyEditorWin() { return getWindow(); }
    ConfigWin* getConfigWin() { return configWin.get(); }
    WizardManager& getWizardManager() { return wizardManager; }

    /** How the tool asks the application to quit (the user closed the
        welcome page): the application's quit request unless replaced. */
    std::function<void()> quitApplication;

private:
    void onEnding() override;
    void sendUndoOrRedo (NamedAction& action, void (Oxtera::*handler) (const juce::var&));
    void refreshAfterUndoOrRedo (const juce::var& reply);

    juce::ValueTree preferencesTree;
    preferences::OxtPreferences preferences;
    /** The automation tabs of an older kit, brought into the preferences once. */
    text::KeptFile oldAutomationFile;
    Transport transport;
    MediaPeakCache peakCache;
    NamedAction retrieveScoreAction = actions::RetrieveScore();
    NamedAction requestTempoCurveAction = actions::RequestTempoCurve();
    NamedAction undoAction = actions::Undo();
    NamedAction redoAction = actions::Redo();
    bool tempoCurvePending = false;
    juce::ValueTree scoreTree;
    Score score;
    TrackStyleSvc trackStyles;
    SelectionSvc selection;
    au::AuMod auMod;
    KeyEditorContext keyEditorContext;
    WizardManager wizardManager;
    std::unique_ptr<TransportMgr> transportMgr;
    SecondaryWindow<ConfigWin> configWin;
};
} // namespace oxt
