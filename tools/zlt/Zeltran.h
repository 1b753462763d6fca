#pragma once

#include "engine/comm/MuseScoreCommandPoller.h"
#include "engine/product/ToolShell.h"
#include "lang/Limit.h"
#include "platform/BackgroundJobs.h"
#include "tools/zlt/ZltActions.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/model/ClipText.h"
#include "tools/zlt/model/State.h"
#include "tools/zlt/musescore/MuseScoreFileBridge.h"
#include "tools/zlt/tracking/ActiveHostTracker.h"
#include "tools/zlt/ui/ZltGadget.h"

#include <juce_events/juce_events.h>

#include <functional>
#include <memory>
#include <optional>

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
    static constexpr ToolFacts facts { .code = "ZLT",
                                       .internalName = "Zeltran",
                                       .displayName = "Zeltran",
                                       .hosts = { .sibelius = true, .museScore = true },
                                       .windowKeepsKit = true,
                                       .cover = "images/zlt-cover.png",
                                       .museScorePlugin = "musescore/Zeltran" };

    /** What a MuseScore command waits for. */
    enum class PendingCommand : juce::int32
    {
        none = 0,
        fetch = 1,
        paste = 2
    };

    /** While the plug-in keeps its heartbeat, a slow fetch is waited for
        this long after its command was written. */
    static constexpr lang::Limit<juce::int64> longestWaitForServingPluginMs { "longestWaitForServingPluginMs", 60 * 1000 };

    Zeltran();
    ~Zeltran() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Takes the summoning host and its folder, then shows a new window. */
    void onOpenInterface (const Summons& summons) override;

    /** Takes the summoning host and, from MuseScore, its absolute folder. */
    void applyHostSession (const Summons& summons);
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
    /** Takes a fetch reply from Sibelius as fetchedClipOf reads it. */
    void fetchMidiHandleReply (const juce::var& reply);
    /** A fetch's answer from that host read once: the clip it is, or the
        sentence its failure calls for: the host's own when it says it
        failed ("error", else "message"), the tool's when it is no object or
        says so without words, the limit's when it holds more notes than a
        MIDI file of the tool may (maxMidiNotes) or more than the tool may
        keep and open again (mayKeep: maxClipFileBytes, maxClipMemory),
        found before anything of it is kept. */
    static lang::Outcome<juce::var> fetchedClipOf (const juce::var& reply, HostKind host);
    /** A paste's answer from Sibelius read once: a failure when it says it
        failed, with the host's "error" text, which may be empty. */
    static lang::Outcome<bool> pastedOf (const juce::var& reply);
    /** The heartbeat the MuseScore plug-in's leader last wrote into
        "plugin-lock.json" of the folder (milliseconds since 1970); none when
        the lock is missing or unreadable, or is no version 1 lock with a
        leader and a number. */
    static std::optional<juce::int64> pluginLockHeartbeat (const juce::File& commDir);
    /** The payload becomes the import clip, unless its clip could not be
        kept (maxClipFileBytes, maxClipMemory): then the alert says why. */
    void applyImportPayload (const juce::var& importPayload);
    /** Reads the files off the message thread; their clip, or the alert of
        why there is none, follows on the message thread unless a later
        read, a fetch or the window's closing has replaced the request. */
    void handleMidiFilesDropped (const juce::Array<juce::File>& files);
    /** Reads the watched file again, off the message thread as a drop is;
        a file that cannot be read leaves the clip as it is, silently. */
    void reloadWatchedImportFile();
    /** Whether a MIDI read is under way whose result is still awaited. */
    bool isReadingMidiFiles() const { return awaitingMidiRead; }
    void pasteMidi();

    /** The route of a fetch or paste: the program last in front, else the
        one that summoned the tool. */
    HostKind getRoute() const;

    /** What the tool asks of the platform; tests hand in their own. */
    std::function<HostKind()> queryForegroundHost;

    ZltGadget* getGadget() const { return getWindow(); }
    ActiveHostTracker& getTracker() { return tracker; }
    HostKind getSummonerHostKind() const { return session.summoner; }
    HostKind getLastFetchHost() const { return lastFetchHost; }
    juce::File getMuseScoreCommDir() const { return session.museScoreFolder; }
    juce::String getPendingCommandId() const { return museScoreCommand.getPendingCommandId(); }
    PendingCommand getPendingCommand() const { return museScoreCommand.getPendingCommand(); }
    int getPollCount() const { return museScoreCommand.getPollCount(); }
    bool isPolling() const { return museScoreCommand.isPolling(); }

    /** The drag file's folder: the per-user runtime folder, made safe. */
    juce::File getDragFolder() const;

    /** Writes the export clip as the window's drag file (dragFileName in
        the drag folder) in one step, a link at its name replaced; fails
        without a safe runtime folder or with the clip's fault. */
    lang::Outcome<juce::File> makeDragFile (const juce::var& clip) const;

private:
    void startFetch (bool fullScore);
    void startPolling (PendingCommand kind, const juce::String& id);
    bool museScorePluginIsServing() const;
    /** A fetched clip becomes the export clip; a failure (fetchedClipOf's,
        a clip too large to keep among them) turns the lamp off and is said. */
    void takeFetchedClip (const lang::Outcome<juce::var>& fetched);
    void readMidiFilesAway (const juce::Array<juce::File>& files, std::function<void (const lang::Outcome<juce::var>&)> then);
    /** No read is awaited any more: one under way stops before its next
        file, and its answer is dropped. */
    void forgetMidiRead()
    {
        awaitingMidiRead = false;
        midiReads.stopAll();
    }
    /** The stored text of an import's clip, or the alert of why it cannot
        be kept and none. */
    std::optional<juce::String> keptImportText (const juce::var& importPayload);
    void applyImportClip (const juce::var& importPayload, const juce::String& stored);
    void setLamp (int status);
    void alert (const juce::String& text);
    /** Runs the tool's timers on the clock of the services it was handed. */
    void onContextAdopted() override;

    ActiveHostTracker tracker;
    HostSession session;
    HostKind lastFetchHost = HostKind::Sibelius;
    comm::MuseScoreCommandPoller<PendingCommand, MuseScoreReply> museScoreCommand;
    NamedAction fetchMidiAction = actionFetchMidi();
    NamedAction fetchFullScoreMidiAction = actionFetchFullScoreMidi();
    NamedAction pasteMidiAction = actionPasteMidi();

    // On the services' calendar, the clock of the MuseScore plug-in's heartbeat.
    juce::int64 commandWrittenAt = 0;

    // A MIDI file of tens of megabytes takes a while to read: it is read on
    // midiReads, which keeps the window answering. Only the last read asked
    // for answers: each read stops the one before (forgetMidiRead).
    bool awaitingMidiRead = false;
    // Each clip is kept in a file of its own beside "Zeltran.xml", which
    // names it ("chipFile"): a clip of the notes the tool takes is many
    // times what a state file may hold, and the state file, clip, library
    // and options with it, was put aside as unreadable at the next opening.
    text::KeptFile keptClip = declareKeptFile ("clip.json", StateFolder::state, { .readLimit = maxClipFileBytes });
    text::KeptFile keptLibrary = declareKeptFile ("Library", StateFolder::state, { .readLimit = maxClipFileBytes });
    /** The tree to write: each clip in its file, named in its place; a
        library item still unread keeps its file and its name. */
    juce::ValueTree withClipsKeptApart (const juce::ValueTree& tree);
    /** After the read: the current clip, and the library's items its window
        shows, back in the tree from the files they name while the memory
        they hold stays within maxClipMemory; the other items stay named,
        unread, and a clip past the budget is reported and stays named in
        its file. A file that cannot be read is put aside and reported, and
        its clip left empty. */
    void takeKeptClips();
    /** The kept file of the library's item at that place in its list. */
    text::KeptFile keptItem (int index) const;

    // Last, so that it is the first to go: its reads hold nothing of the
    // tool's.
    platform::BackgroundJobs midiReads { "Zeltran MIDI read" };
};
} // namespace zlt
