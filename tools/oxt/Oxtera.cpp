/*
 * Runs the key editor window from summons to close and carries its requests to the host. Opening
 * asks the host for the score, and the window appears once the reply has been loaded; closing
 * stores the metadata, the sidecar and the state before the window is deleted. The window refers
 * to the score, selection and transport held here, so it has to go before them. Replies arrive
 * later through callbacks, which look the window up again instead of keeping a pointer to it.
 */
#include "tools/oxt/Oxtera.h"

#include "engine/values/JsonObject.h"
#include "platform/Activation.h"
#include "tools/oxt/audio/MediaProbe.h"
#include "tools/oxt/audio/SidecarMedia.h"
#include "tools/oxt/io/ScoreLoader.h"
#include "tools/oxt/io/ScoreMetaDataCodec.h"
#include "tools/oxt/io/SidecarStore.h"
#include "tools/oxt/io/StaffMetaDataCodec.h"
#include "tools/oxt/io/TempoCurveLoader.h"
#include "tools/oxt/lanes/ModifierRules.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/PayloadKeys.h"
#include "tools/oxt/model/Region.h"
#include "tools/oxt/model/SnapSettings.h"
#include "tools/oxt/preferences/AutomLegacyConverter.h"
#include "ui/gadget/ReleaseLater.h"

namespace oxt
{
namespace
{
    // The action members are reused for request after request. A new action of the same method
    // name keeps the argument and the response callback of the last request out of the next one.
    void reset (NamedAction& action)
    {
        action = NamedAction (action.getMethodName());
    }

} // namespace

Oxtera::Oxtera()
    : ToolShell (StateFile { .name = stateFileName, .saving = StateSaving::onCloseAndOnExit, .afterRead = [this] (bool)
                             {
                                 auto arrangement = state.getOrCreateArrangementState();
                                 arrangement.getOrCreateCameraState();
                                 arrangement.getOrCreateSnapSettings(); } }),
      preferencesTree (preferences::ids::OXT_PREFERENCES),
      preferences (preferencesTree),
      // The play line's trail and the stop re-sends keep the time of the
      // kit's clock, which a test drives.
      transport (juce::ValueTree (ids::TRANSPORT), [this] { return (juce::uint32) (juce::int64) getServices().now(); }),
      scoreTree (ids::SCORE),
      score (scoreTree),
      selection (score),
      auMod (*this),
      keyEditorContext (score, trackStyles),
      wizardManager (state, *this),
      transportMgr (std::make_unique<TransportMgr> (*this, transport, *this, [this] (int delayMillis, std::function<void()> fn)
                                                    { callAfterDelay (delayMillis, std::move (fn)); }))
{
    // The preferences are written when they change and when the tool goes;
    // the old automation file moves into them once.
    oldAutomationFile = declareKeptFile ("automation.txt", StateFolder::kitPreferences, { .readLimit = text::maxMailboxFileBytes });
    // The layout is normalised before the old automation file is merged in. A merge that reports
    // true is written at once, since this file is otherwise saved on exit.
    declareFile ({ .name = preferencesFileName, .folder = StateFolder::preferences, .type = preferences::ids::OXT_PREFERENCES, .saving = StateSaving::onExit, .afterRead = [this] (bool existed)
                   {
                       preferences.normalizeAutomationLayout();
                       if (preferences::AutomLegacyConverter (oldAutomationFile).migrateInto (preferences, existed))
                           savePreferences(); } },
                 preferencesTree);
    SnapSettings::setGridBypassQuery (&lanes::isGridBypassHeld);
    // Held as a function so that it can be replaced. There may be no application object, and
    // systemRequestedQuit is a request that the application handles in its own way.
    quitApplication = []
    {
        if (auto* app = juce::JUCEApplicationBase::getInstance())
            app->systemRequestedQuit();
    };
}

// The kit may go with the key editor open: it is closed as the user would
// close it (the metadata and sidecar stored, the state written), while the
// score, the selection and the transport it refers to still live; the shell
// writes the files of the end after.
void Oxtera::onEnding()
{
    closeKeyEditorWin();
}

// Without the shell's end (a tool destroyed plainly) the window still goes
// before the members it refers to.
Oxtera::~Oxtera()
{
    // After onEnding has closed the window this finds none and returns, so nothing is stored
    // twice.
    closeKeyEditorWin();
}

void Oxtera::savePreferences() { saveNow (preferencesTree); }

//==============================================================================
void Oxtera::onOpenInterface (const Summons& summons)
{
    // Later summons toggle: an open window is closed, otherwise the score is fetched again and the
    // window opened. The automation preferences and the welcome check belong to the first summons
    // alone.
    if (! summons.firstOpen)
    {
        if (getWindow() != nullptr)
            closeKeyEditorWin();
        else
            retrieveAndOpenKeyEditor();
        return;
    }

    auMod.loadPref();
    ifShouldShowWelcomeWizard ([this]
                               {
        // The window is looked up when the continuation runs, which may be long after the summons
        // if the wizard was shown first.
        if (getWindow() != nullptr)
            closeKeyEditorWin();
        else
            retrieveAndOpenKeyEditor(); });
}

// Runs the continuation at once when the state holds the finished flag and it is true. Otherwise
// the wizard manager takes the continuation over, and this method returns without having run it.
void Oxtera::ifShouldShowWelcomeWizard (std::function<void()> continuation)
{
    if (state.getTree().hasProperty (ids::welcomeWizardFinished) && state.isWelcomeWizardFinished())
    {
        continuation();
        return;
    }

    wizardManager.showWizardWin (WizardWin::Welcome, std::move (continuation));
}

// Returns before anything is shown, because the window is opened by the reply. A reply that is not
// an object opens none.
void Oxtera::retrieveAndOpenKeyEditor()
{
    retrieveScore ([this]
                   {
        showKeyEditorWin();
        if (auto* editor = getWindow() != nullptr ? getWindow()->getKeyEditor() : nullptr)
        {
            editor->centerContentVertically();
            editor->scrollToActiveRegion();
            // A new window has restored its UI state in showKeyEditorWin already; restoring it
            // after the centring and scrolling lets the saved state have the last word.
            editor->restoreUiState();
        } });
}

// Reads the tool's state rather than the window, so it can be asked before a window exists.
bool Oxtera::isTempoTrayVisible()
{
    return state.getOrCreateTempoState().getShow() == OxtTempoState::Shown;
}

void Oxtera::retrieveScore (std::function<void()> continuation)
{
    const auto includeTempoCurve = isTempoTrayVisible();

    reset (retrieveScoreAction);
    retrieveScoreAction.setArg (values::jsonObject ({ { "dataStr", juce::String() }, { "includeTempoCurve", includeTempoCurve } }));
    // The flag is captured as it was sent, so the reply is judged by what was asked for even if
    // the tray is opened or closed meanwhile.
    retrieveScoreAction.setOnResponse ([this, includeTempoCurve, continuation] (juce::var reply)
                                       { retrieveScoreHandleReply (reply, includeTempoCurve, continuation); });
    sendAction (retrieveScoreAction, false);
}

void Oxtera::retrieveScoreHandleReply (const juce::var& reply, bool includeTempoCurve, const std::function<void()>& continuation)
{
    // With the tray hidden the curve was not asked for, and this records that it is still owed.
    tempoCurvePending = ! includeTempoCurve;
    requestPlaybackLinePositionUpdate();
    loadScore (reply, score::io::DecodeMode::Full);
    // Has to follow the load, because the active region is read from the tree that the load fills.
    transport.setPlayFromPoser (Region::fromString (score.getValueTree()[ids::activeRegion].toString()).from);

    // No passage, no window: a window opened on the previous score would,
    // on closing, store that score's data in whichever score is in front.
    if (reply.isObject() && continuation)
        continuation();
}

// Decodes the reply into the score and then brings the parts that depend on it into line: the
// play-line delay, the media registry and the peaks. Returns whether the reply was accepted.
bool Oxtera::loadScore (const juce::var& reply, score::io::DecodeMode mode)
{
    const auto decoded = score::io::ScoreLoader (score).decode (reply, mode);

    // A reply without a whole score ends here, leaving delay, media and peaks as they were.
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
    // A window that is already there is raised and reused, keeping its place and its editor; only
    // the curve request and the polling are started again.
    if (auto* shown = getWindow())
    {
        shown->setVisible (true);
        shown->toFront (true);
        if (isTempoTrayVisible())
            requestTempoCurveAfterTrayOpened();
        transportMgr->resumePlayLinePollingIfPlaying();
        return;
    }

    // Placed from the score's metadata, which travels with the score, not
    // from the tool's state.
    auto& win = adoptWindow (std::make_unique<KeyEditorWin> (*this, keyEditorContext));
    win.setWantsKeyboardFocus (true);
    win.addListener (this);

    // This is the string closeKeyEditorWin took from the window. When it is empty, the window
    // opens 600 by 400 with its top left corner at the mouse.
    const auto placement = score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().getWindowState();
    if (placement.isEmpty())
    {
        win.setFullScreen (false);
        const auto mouse = juce::Desktop::getMousePosition();
        win.setBounds (mouse.x, mouse.y, 600, 400);
    }
    else
    {
        win.setVisible (true);
        win.restoreWindowStateFromString (placement);
    }

    // The window floats above the others until showConfigWin lowers it; the configClosed message
    // raises it again.
    win.setAlwaysOnTop (true);
    win.setVisible (true);
    if (auto* editor = win.getKeyEditor())
        editor->restoreUiState();

    if (isTempoTrayVisible())
        requestTempoCurveAfterTrayOpened();

    transportMgr->resumePlayLinePollingIfPlaying();
    mac_allowOnFullScreenSpaces (&win);
}

void Oxtera::closeKeyEditorWin()
{
    auto* win = getWindow();
    if (win == nullptr)
        return;

    // The order matters: the placement is written into the score's metadata before that metadata
    // is encoded and sent, and it has to be read while the window still exists.
    transportMgr->stopPlayLinePolling();
    score.getOrCreateScoreMetaData().getOrCreateKeyEditorState().setWindowState (win->getWindowStateAsString());
    storeScoreMetadata();
    storeAllStavesMetaData();
    audio::SidecarMedia::save (score, &peakCache);
    writeState();
    // At once, not later: the window's views refer to the score and the
    // selection, which a released window could outlive.
    deleteWindowNow();
}

void Oxtera::toFront()
{
    if (auto* win = getWindow())
        win->toFront (true);
}

void Oxtera::showConfigWin()
{
    // An earlier preferences window is deleted first, so there is at most one.
    configWin.deleteNow();
    // A key editor that stayed on top could cover the preferences window.
    if (auto* win = getWindow())
        win->setAlwaysOnTop (false);
    // The tool is passed twice, once as the listener for the window's reports and once as the
    // preferences it edits.
    auto next = std::make_unique<ConfigWin> (*this, *this);
    const int height = next->getDefaultHeight();
    auto& shown = configWin.showCentred (std::move (next), 600, height, false);
    shown.addListener (this);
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
            configWin.close();
            // The key editor may have been closed while the preferences were open.
            if (auto* win = getWindow())
            {
                win->setAlwaysOnTop (true);
                mac_allowOnFullScreenSpaces (win);
            }
            break;
    }
}

void Oxtera::onMessage (const ConfigWin::MessageType& type)
{
    // Closing takes the same route as the configClosed message, so the key editor is put back on
    // top either way. A save arrives as PreferencesSaved first and refreshes an open editor, then
    // as Closed.
    if (type == ConfigWin::Closed)
        onAppMsg (AppMsg::configClosed);
    else if (type == ConfigWin::PreferencesSaved && getWindow() != nullptr)
        if (auto* hub = getWindow()->getKeyEditorHub())
            hub->refreshPreferences();
}

void Oxtera::onMessage (const WizardManager::MessageType& type)
{
    // Calling an empty std::function would throw, hence the second test.
    if (type == WizardManager::QuitApplication && quitApplication)
        quitApplication();
}

//==============================================================================
void Oxtera::storeScoreMetadata()
{
    // Encodes the score as it is at this moment, so changes meant for the host have to be made
    // before the call.
    auto action = actions::StoreScoreMetadata();
    action.setArg (values::jsonObject ({ { "section", "Oxtera" }, { "payload", score::io::ScoreMetaDataCodec::encode (score) } }));
    sendAction (action, false);
}

void Oxtera::storeAllStavesMetaData()
{
    juce::Array<juce::var> entries;
    // Tracks without a staff, or with a staff id of 0 or less, are left out: ids 3, 0 and 5 give
    // entries for 3 and 5. The entries go to the host in one action.
    for (const auto& node : score.getTrackList())
        if (const auto staff = Track (node).findStaff(); staff.has_value() && staff->getId() > 0)
            entries.add (values::jsonObject ({ { "staffNum", staff->getId() }, { "payload", score::io::StaffMetaDataCodec::encode (*staff) } }));

    auto action = actions::StoreAllStavesMetaData();
    action.setArg (values::jsonObject ({ { "entries", entries } }));
    sendAction (action, false);
}

void Oxtera::requestTempoCurveAfterTrayOpened()
{
    // Looks the editor up on each call, because the window may be closed between the request and
    // the reply.
    const auto overlay = [this] (bool visible)
    {
        if (auto* editor = getWindow() != nullptr ? getWindow()->getKeyEditor() : nullptr)
            editor->setTempoCurveLoadingOverlayVisible (visible);
    };
    overlay (true);

    reset (requestTempoCurveAction);
    requestTempoCurveAction.setOnResponse ([this, overlay] (juce::var reply)
                                           {
        // The old curve is cleared only once the reply holds a new one, so a failed request leaves
        // it in place. The curve stays pending unless it was loaded, but the overlay is taken down
        // in either case.
        if (reply.isObject() && reply[keys::tempoCurve].isObject())
        {
            auto curve = score.getOrCreateTempoCurve();
            curve.clear();
            if (score::io::TempoCurveLoader::loadCurveObject (reply[keys::tempoCurve], score))
                tempoCurvePending = false;
        }
        overlay (false); });
    sendAction (requestTempoCurveAction, false);
}

void Oxtera::sendUndo() { sendUndoOrRedo (undoAction, &Oxtera::sendUndoHandleReply); }
void Oxtera::sendRedo() { sendUndoOrRedo (redoAction, &Oxtera::sendRedoHandleReply); }

// Undo and redo differ in the action and the reply handler alone. The staff numbers, in track
// order, go along so that the reply can refresh the staves the tool holds.
void Oxtera::sendUndoOrRedo (NamedAction& action, void (Oxtera::*handler) (const juce::var&))
{
    const auto includeTempoCurve = isTempoTrayVisible();
    juce::Array<juce::var> staffNums;
    for (const auto id : actions::staffIdsInTrackOrder (score))
        staffNums.add (id);

    reset (action);

    action.setArg (values::jsonObject ({ { "refreshStaffNumList", staffNums }, { "includeTempoCurve", includeTempoCurve } }));
    action.setOnResponse ([this, handler] (juce::var reply) { (this->*handler) (reply); });
    sendAction (action, false);
}

void Oxtera::sendUndoHandleReply (const juce::var& reply) { refreshAfterUndoOrRedo (reply); }
void Oxtera::sendRedoHandleReply (const juce::var& reply) { refreshAfterUndoOrRedo (reply); }

void Oxtera::refreshAfterUndoOrRedo (const juce::var& reply)
{
    // A reply that is not an object leaves the score untouched.
    if (! reply.isObject())
        return;

    requestPlaybackLinePositionUpdate();
    loadScore (reply, score::io::DecodeMode::Refresh);
    tempoCurvePending = false;
}

//==============================================================================
void Oxtera::sendWsTransport (actions::Transport::Cmd cmd)
{
    // Without a manager each command is dropped, also those that would be sent without it.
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

// Takes the delay from the kit's timer clock, so the transport manager's timers run on the
// services' clock and not on one of their own.
void Oxtera::callAfterDelay (int delayMs, std::function<void()> fn) { getServices().timerClock()->callAfterDelay (delayMs, std::move (fn)); }

Track Oxtera::addAudioTrack (juce::StringRef name)
{
    auto track = score.addAudioTrack (name);
    sidecar::SidecarStore::ensureCreatedForFirstAudioTrack (score);
    // Stored last, so the metadata is encoded from the score as the new track and the folder step
    // have left it.
    storeScoreMetadata();
    return track;
}
} // namespace oxt
