#include "tools/oxt/Oxtera.h"

#include "platform/Activation.h"
#include "resources/EmbeddedResources.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/audio/SidecarMedia.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/io/ScoreMetaDataCodec.h"
#include "tools/oxt/io/SidecarStore.h"
#include "tools/oxt/io/StaffMetaDataCodec.h"
#include "tools/oxt/io/TempoCurveLoader.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/Region.h"
#include "tools/oxt/model/SnapSettings.h"
#include "tools/oxt/preferences/AutomLegacyConverter.h"
#include "ui/gadget/ReleaseLater.h"

namespace oxt
{
namespace
{
    template <typename Action>
    void reset (Action& action)
    {
        action = Action();
    }

    juce::var objectWith (std::initializer_list<std::pair<const char*, juce::var>> fields)
    {
        auto* object = new juce::DynamicObject();
        for (const auto& [name, value] : fields)
            object->setProperty (name, value);
        return juce::var (object);
    }
} // namespace

Oxtera::Oxtera()
    : preferencesTree (preferences::ids::OXT_PREFERENCES),
      preferences (preferencesTree),
      stateTree (ids::OXT_STATE),
      oxtState (stateTree),
      scoreTree (ids::SCORE),
      score (scoreTree),
      selection (score),
      auMod (*this),
      keyEditorContext (score, trackStyles),
      wizardManager (oxtState, *this),
      transportMgr (std::make_unique<TransportMgr> (*this, transport, *this))
{
    SnapSettings::setGridBypassQuery (&lanes::isGridBypassHeld);
    quitApplication = []
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };
}

Oxtera::~Oxtera()
{
    closeKeyEditorWin();

    // The kit hands the tool its places after building it: a tool that was
    // never opened has read no file and writes none back over it.
    if (filesLoaded)
    {
        writeStateFile();
        savePreferences();
    }

    configWin.reset();
}

shared::ProductMetadata::ImageData Oxtera::getCoverImageData() const
{
    if (const auto* r = resources::find ("images/oxt-cover.png"))
        return { r->data, r->storedSize };
    return Product::getCoverImageData();
}

void Oxtera::loadFilesOnce()
{
    if (std::exchange (filesLoaded, true))
        return;

    retrieveStateFileInPlace (stateTree, stateFileName);

    const auto preferencesFile = getPreferencesDir().getChildFile (preferencesFileName);
    const auto preferencesExisted = preferencesFile.existsAsFile();
    juce::ValueTree readPreferences (preferences::ids::OXT_PREFERENCES);
    attemptRetrievePreferencesFile (readPreferences, preferencesFileName);
    if (readPreferences.hasType (preferences::ids::OXT_PREFERENCES))
        preferencesTree.copyPropertiesAndChildrenFrom (readPreferences, nullptr);
    preferences.normalizeAutomationLayout();

    if (preferences::AutomLegacyConverter (getServices().paths().getKitRoot()).migrateInto (preferences, preferencesExisted))
        savePreferences();

    auto arrangement = oxtState.getOrCreateArrangementState();
    arrangement.getOrCreateCameraState();
    arrangement.getOrCreateSnapSettings();
}

void Oxtera::writeStateFile() { storeStateFile (stateTree, stateFileName); }
void Oxtera::savePreferences() { storePreferencesFile (preferencesTree, preferencesFileName); }

//==============================================================================
void Oxtera::onOpenInterface (bool firstOpen, juce::String)
{
    loadFilesOnce();

    if (! firstOpen)
    {
        if (keyEditorWin != nullptr)
            closeKeyEditorWin();
        else
            retrieveAndOpenKeyEditor();
        return;
    }

    auMod.loadPref();
    ifShouldShowWelcomeWizard ([this]
                               {
        if (keyEditorWin != nullptr)
            closeKeyEditorWin();
        else
            retrieveAndOpenKeyEditor(); });
}

void Oxtera::ifShouldShowWelcomeWizard (std::function<void()> continuation)
{
    if (stateTree.hasProperty (ids::welcomeWizardFinished) && oxtState.isWelcomeWizardFinished())
    {
        continuation();
        return;
    }

    wizardManager.showWizardWin (WizardWin::Welcome, std::move (continuation));
}

void Oxtera::retrieveAndOpenKeyEditor()
{
    retrieveScore ([this]
                   {
        showKeyEditorWin();
        if (auto* editor = keyEditorWin != nullptr ? keyEditorWin->getKeyEditor() : nullptr)
        {
            editor->centerContentVertically();
            editor->scrollToActiveRegion();
            editor->restoreUiState();
        } });
}

bool Oxtera::isTempoTrayVisible()
{
    return stateTree.isValid() && oxtState.getOrCreateTempoState().getShow() == OxtTempoState::Shown;
}

void Oxtera::retrieveScore (std::function<void()> continuation)
{
    const auto includeTempoCurve = isTempoTrayVisible();

    reset (retrieveScoreAction);
    retrieveScoreAction.setArg (objectWith ({ { "dataStr", juce::String() }, { "includeTempoCurve", includeTempoCurve } }));
    retrieveScoreAction.setOnResponse ([this, includeTempoCurve, continuation] (juce::var reply)
                                       { retrieveScoreHandleReply (reply, includeTempoCurve, continuation); });
    sendAction (retrieveScoreAction, false);
}

void Oxtera::retrieveScoreHandleReply (const juce::var& reply, bool includeTempoCurve, const std::function<void()>& continuation)
{
    tempoCurvePending = ! includeTempoCurve;
    requestPlaybackLinePositionUpdate();
    loadScore (reply, score::io::DecodeMode::Full);
    transport.setPlayFromPoser (Region::fromString (score.getValueTree()[ids::activeRegion].toString()).from);

    // No passage, no window: a window opened on the previous score would,
    // on closing, store that score's data in whichever score is in front.
    if (reply.isObject() && continuation)
        continuation();
}

bool Oxtera::loadScore (const juce::var& reply, score::io::DecodeMode mode)
{
    const auto decoded = score::io::ScoreLoader (score).decode (reply, mode);

    if (! decoded.wholeScore)
        return decoded.accepted;

    transport.setPlayLineDelayMillis (score.getOrCreateSoundSet().getPlayLineDelayMillis());

    if (decoded.metaDataRead)
        audio::resolveAll (score.getOrCreateScoreMetaData().getOrCreateMediaRegistry());

    // A refresh keeps the audio tracks as they were, with clips that may be
    // newer than the sidecar files: only a full load reads the folder. The
    // peaks follow the score's file either way.
    if (mode == score::io::DecodeMode::Full)
        audio::SidecarMedia::load (score, &peakCache);
    else
        peakCache.setPeaksDir (sidecar::SidecarStore::pathsOf (score).peaks);

    return true;
}

//==============================================================================
void Oxtera::showKeyEditorWin()
{
    if (keyEditorWin != nullptr)
    {
        keyEditorWin->setVisible (true);
        keyEditorWin->toFront (true);
        if (isTempoTrayVisible())
            requestTempoCurveAfterTrayOpened();
        transportMgr->resumePlayLinePollingIfPlaying();
        return;
    }

    keyEditorWin = std::make_unique<KeyEditorWin> (*this, keyEditorContext);
    keyEditorWin->addToDesktop();
    keyEditorWin->setWantsKeyboardFocus (true);
    keyEditorWin->addListener (this);

    const auto placement = score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getWindowState();
    if (placement.isEmpty())
    {
        keyEditorWin->setFullScreen (false);
        const auto mouse = juce::Desktop::getMousePosition();
        keyEditorWin->setBounds (mouse.x, mouse.y, 600, 400);
    }
    else
    {
        keyEditorWin->setVisible (true);
        keyEditorWin->restoreWindowStateFromString (placement);
    }

    keyEditorWin->setAlwaysOnTop (true);
    keyEditorWin->setVisible (true);
    if (auto* editor = keyEditorWin->getKeyEditor())
        editor->restoreUiState();

    if (isTempoTrayVisible())
        requestTempoCurveAfterTrayOpened();

    transportMgr->resumePlayLinePollingIfPlaying();
    mac_allowOnFullScreenSpaces (keyEditorWin.get());
}

void Oxtera::closeKeyEditorWin()
{
    if (keyEditorWin == nullptr)
        return;

    transportMgr->stopPlayLinePolling();
    score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().setWindowState (keyEditorWin->getWindowStateAsString());
    storeScoreMetadata();
    storeAllStavesMetaData();
    audio::SidecarMedia::save (score, &peakCache);
    writeStateFile();
    keyEditorWin.reset();
}

void Oxtera::toFront()
{
    if (keyEditorWin != nullptr)
        keyEditorWin->toFront (true);
}

void Oxtera::showConfigWin()
{
    configWin.reset();
    configWin = std::make_unique<ConfigWin> (*this, *this);
    configWin->addToDesktop();
    configWin->centreWithSize (600, configWin->getDefaultHeight());
    if (keyEditorWin != nullptr)
        keyEditorWin->setAlwaysOnTop (false);
    configWin->addListener (this);
    configWin->setVisible (true);
}

void Oxtera::onAppMsg (AppMsg message)
{
    switch (message)
    {
        case AppMsg::closeKeyEditor:
            closeKeyEditorWin();
            break;
        case AppMsg::openConfig:
            showConfigWin();
            break;
        case AppMsg::configClosed:
            // Deleted on the next turn: the message may come from inside the window.
            gadget::releaseLater (configWin);
            if (keyEditorWin != nullptr)
            {
                keyEditorWin->setAlwaysOnTop (true);
                mac_allowOnFullScreenSpaces (keyEditorWin.get());
            }
            break;
    }
}

void Oxtera::onMessage (const ConfigWin::MessageType& type)
{
    if (type == ConfigWin::Closed)
        onAppMsg (AppMsg::configClosed);
    else if (type == ConfigWin::PreferencesSaved && keyEditorWin != nullptr)
        if (auto* hub = keyEditorWin->getKeyEditorHub())
            hub->refreshPreferences();
}

void Oxtera::onMessage (const WizardManager::MessageType& type)
{
    if (type == WizardManager::QuitApplication && quitApplication)
        quitApplication();
}

//==============================================================================
void Oxtera::storeScoreMetadata()
{
    actions::StoreScoreMetadata action;
    action.setArg (objectWith ({ { "section", "Oxtera" }, { "payload", score::io::ScoreMetaDataCodec::encode (score) } }));
    sendAction (action, false);
}

void Oxtera::storeAllStavesMetaData()
{
    juce::Array<juce::var> entries;
    for (const auto& node : score.getTrackList())
        if (const auto staff = Track (node).findStaff(); staff.has_value() && staff->getId() > 0)
            entries.add (objectWith ({ { "staffNum", staff->getId() }, { "payload", score::io::StaffMetaDataCodec::encode (*staff) } }));

    actions::StoreAllStavesMetaData action;
    action.setArg (objectWith ({ { "entries", entries } }));
    sendAction (action, false);
}

void Oxtera::requestTempoCurveAfterTrayOpened()
{
    const auto overlay = [this] (bool visible)
    {
        if (auto* editor = keyEditorWin != nullptr ? keyEditorWin->getKeyEditor() : nullptr)
            editor->setTempoCurveLoadingOverlayVisible (visible);
    };
    overlay (true);

    reset (requestTempoCurveAction);
    requestTempoCurveAction.setOnResponse ([this, overlay] (juce::var reply)
                                           {
        if (reply.isObject() && reply["tempoCurve"].isObject())
        {
            auto curve = score.getOrCreateTempoCurve();
            curve.clear();
            if (score::io::TempoCurveLoader::loadCurveObject (reply["tempoCurve"], score))
                tempoCurvePending = false;
        }
        overlay (false); });
    sendAction (requestTempoCurveAction, false);
}

void Oxtera::sendUndo() { sendUndoOrRedo (undoAction, &Oxtera::sendUndoHandleReply); }
void Oxtera::sendRedo() { sendUndoOrRedo (redoAction, &Oxtera::sendRedoHandleReply); }

void Oxtera::sendUndoOrRedo (WebSocketAction& action, void (Oxtera::*handler) (const juce::var&))
{
    const auto includeTempoCurve = isTempoTrayVisible();
    juce::Array<juce::var> staffNums;
    for (const auto id : actions::staffIdsInTrackOrder (score))
        staffNums.add (id);

    if (&action == &undoAction)
        reset (undoAction);
    else
        reset (redoAction);

    action.setArg (objectWith ({ { "refreshStaffNumList", staffNums }, { "includeTempoCurve", includeTempoCurve } }));
    action.setOnResponse ([this, handler] (juce::var reply) { (this->*handler) (reply); });
    sendAction (action, false);
}

void Oxtera::sendUndoHandleReply (const juce::var& reply) { refreshAfterUndoOrRedo (reply); }
void Oxtera::sendRedoHandleReply (const juce::var& reply) { refreshAfterUndoOrRedo (reply); }

void Oxtera::refreshAfterUndoOrRedo (const juce::var& reply)
{
    if (! reply.isObject())
        return;

    requestPlaybackLinePositionUpdate();
    loadScore (reply, score::io::DecodeMode::Refresh);
    tempoCurvePending = false;
}

//==============================================================================
void Oxtera::sendWsTransport (actions::Transport::Cmd cmd)
{
    if (transportMgr == nullptr)
        return;

    if (cmd == actions::Transport::Stop)
        transportMgr->sendStop();
    else if (cmd == actions::Transport::Play)
        transportMgr->sendPlay();
    else
    {
        actions::Transport action;
        action.buildAndSetArg (cmd);
        sendAction (action, false);
    }
}

void Oxtera::sendWsPlayFrom (Poser poser) { transportMgr->sendPlayFrom (poser); }
void Oxtera::requestPlaybackLinePositionUpdate() { transportMgr->requestPlaybackLinePositionUpdate(); }

Track Oxtera::addAudioTrack (juce::StringRef name)
{
    auto track = score.addAudioTrack (name);
    sidecar::SidecarStore::ensureCreatedForFirstAudioTrack (score);
    storeScoreMetadata();
    return track;
}
} // namespace oxt
