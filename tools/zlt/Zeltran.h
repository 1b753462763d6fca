#pragma once

#include "engine/comm/MuseScoreCommandPoller.h"
#include "engine/product/ToolShell.h"
#include "tools/zlt/ZltActions.h"
#include "tools/zlt/model/State.h"
#include "tools/zlt/musescore/MuseScoreFileBridge.h"
#include "tools/zlt/tracking/ActiveHostTracker.h"
#include "tools/zlt/ui/ZltGadget.h"

#include <juce_events/juce_events.h>

#include <functional>

namespace zlt
{
/** The Zeltran tool: moves one clip at a time between the notation program
    last in front (Sibelius through host actions, MuseScore through the
    mailbox in its plug-in's folder) and MIDI files: a fetched selection is
    dragged out as a MIDI file, dropped MIDI files are pasted into the
    selection. Message thread. */
class Zeltran : public ToolShell<State, ZltGadget>
{
public:
    static constexpr const char* productCode = "ZLT";

    /** What a MuseScore command waits for. */
    enum class PendingCommand : juce::int32
    {
        none = 0,
        fetch = 1,
        paste = 2
    };

    Zeltran();
    ~Zeltran() override;

    juce::String getCode() const override { return productCode; }
    juce::String getInternalName() const override { return "Zeltran"; }
    juce::String getDisplayName() const override { return "Zeltran"; }
    bool supportsMuseScore() const override { return true; }
    bool isInterfaceOpen() const override { return getWindow() != nullptr; }
    juce::String getMuseScorePluginContents() const override;
    std::vector<std::pair<juce::String, juce::MemoryBlock>> getMuseScorePluginAssets() const override;
    shared::ProductMetadata::ImageData getCoverImageData() const override;

    /** Reads the host session of the payload, then shows a new window. */
    void onOpenInterface (bool firstOpen, juce::String payload) override;

    void applyHostSessionFromPayload (const juce::String& payload);
    void createAndShowGadget();
    /** Stops the timers, writes "Zeltran.xml", deletes the window and asks
        the kit to destroy the tool. */
    void closeGadget();
    void resetToExportMode();

    void fetchMidi();
    void fetchFullScoreMidi();
    void startMuseScoreFetch (bool fullScore);
    void startMuseScorePaste (const juce::var& importPayload);
    void pollMuseScoreCommand();
    /** What the reply to a fetch or a paste means: a fetch's snapshot
        becomes the clip, a failure is said. */
    void handleMuseScoreReply (PendingCommand kind, const MuseScoreReply& reply);
    void fetchMidiHandleReply (const juce::var& reply);
    void applyImportPayload (const juce::var& importPayload);
    void handleMidiFilesDropped (const juce::Array<juce::File>& files);
    void reloadWatchedImportFile();
    void pasteMidi();

    /** The route of a fetch or paste: the program last in front, else the
        one that summoned the tool. */
    HostKind getRoute() const;

    /** What the tool asks of the platform; tests hand in their own. */
    std::function<HostKind()> queryForegroundHost;
    /** Milliseconds since 1970, the clock of the MuseScore plug-in's heartbeat. */
    std::function<juce::int64()> wallClock;

    ZltGadget* getGadget() const { return getWindow(); }
    ActiveHostTracker& getTracker() { return tracker; }
    HostKind getSummonerHostKind() const { return summonerHostKind; }
    HostKind getLastFetchHost() const { return lastFetchHost; }
    juce::File getMuseScoreCommDir() const { return museScoreCommDir; }
    juce::String getPendingCommandId() const { return museScoreCommand.getPendingCommandId(); }
    PendingCommand getPendingCommand() const { return museScoreCommand.getPendingCommand(); }
    int getPollCount() const { return museScoreCommand.getPollCount(); }
    bool isPolling() const { return museScoreCommand.isPolling(); }

    /** The drag file's folder: the per-user runtime folder, made safe. */
    juce::File getDragFolder() const;

private:
    void startFetch (bool fullScore);
    void startPolling (PendingCommand kind, const juce::String& id);
    bool museScorePluginIsServing() const;
    void setLamp (int status);
    void alert (const juce::String& text);

    ActiveHostTracker tracker;
    HostKind summonerHostKind = HostKind::None;
    HostKind lastFetchHost = HostKind::Sibelius;
    juce::File museScoreCommDir;
    comm::MuseScoreCommandPoller<PendingCommand, MuseScoreReply> museScoreCommand;
    ActionFetchMidi fetchMidiAction;
    ActionFetchFullScoreMidi fetchFullScoreMidiAction;
    ActionPasteMidi pasteMidiAction;

    juce::int64 commandWrittenAt = 0; // wall clock, for the serving plug-in's heartbeat
};
} // namespace zlt
