#include "tools/zlt/Zeltran.h"

#include "engine/comm/MuseScoreMailbox.h"
#include "engine/values/JsonObject.h"
#include "lang/Limit.h"
#include "tools/zlt/midi/MidiFileReader.h"
#include "tools/zlt/midi/MidiFileWriter.h"
#include "tools/zlt/musescore/MuseScoreFileBridge.h"
#include "tools/zlt/musescore/MuseScoreSnapshot.h"
#include "tools/zlt/payload/PayloadConversions.h"
#include "tools/zlt/payload/PayloadKeys.h"
#include "tools/zlt/payload/ScorePayload.h"
#include "tools/zlt/payload/SnapSettings.h"
#include "tools/zlt/payload/TransferMode.h"
#include "tools/zlt/tracking/FilePaths.h"
#include "ui/gfx/Dialogs.h"

namespace zlt
{
namespace
{
const char* couldNotConvert = "Could not convert clip for paste.";

bool isFolder (const juce::File& folder) { return folder != juce::File() && folder.isDirectory(); }

} // namespace

Zeltran::Zeltran()
    // Clips are JSON inside the XML: one too deep to read puts the file
    // aside rather than failing every time the tool opens.
    : ToolShell (StateFile { .name = "Zeltran.xml", .jsonFields = { State::chipContent, State::exportChipContent, State::importChipContent }, .saving = StateSaving::onCloseAndOnExit, .afterRead = [this] (bool)
                             {
                                 takeKeptClips();
                                 state.migrateLegacyChipContent();
                                 state.ensureSnapSettingsDefault(); },
                             .toWrite = [this] (juce::ValueTree tree) { return withClipsKeptApart (tree); } }),
      tracker ([this] { return queryForegroundHost ? queryForegroundHost() : HostKind::None; })
{
    museScoreCommand.readReply = [this] (const juce::String& id)
    { return MuseScoreFileBridge::tryReadReply (session.museScoreFolder, id); };
    museScoreCommand.keepWaiting = [this]
    {
        const auto now = getServices().timerClock()->wallClockMs();
        return museScorePluginIsServing() && now - commandWrittenAt < longestWaitForServingPluginMs;
    };
    museScoreCommand.onGaveUp = [this] (PendingCommand kind)
    {
        if (kind == PendingCommand::fetch)
            setLamp (GadgetLed::off);
        alert (comm::runPluginInMuseScoreText (getInternalName()));
    };
    museScoreCommand.onReply = [this] (PendingCommand kind, const MuseScoreReply& reply) { handleMuseScoreReply (kind, reply); };
    queryForegroundHost = queryForegroundNotationHost;
    state.ensureSnapSettingsDefault();
}

Zeltran::~Zeltran()
{
    tracker.stop();
    museScoreCommand.stop();
    // A read under way stops before its next file and is waited for, never
    // cut off mid-allocation. Its result is dropped with the tool.
    midiReads.endAll();
    // The kit quits with its host while the window is open: the shell keeps
    // the clip, the library and the options for the next time.
}

juce::File Zeltran::getDragFolder() const
{
    return getServices().places.secureRuntimeFolder().valueOr ({});
}

lang::Outcome<juce::File> Zeltran::makeDragFile (const juce::var& clip) const
{
    const auto folder = getDragFolder();
    if (! folder.isDirectory())
        return lang::Outcome<juce::File>::failure ("no safe runtime folder for the drag file");
    return writeMidiFileFromScoreData (folder.getChildFile (ChipContainerWidget::dragFileName), clip);
}

//==============================================================================
namespace
{
    juce::ValueTree itemListOf (const juce::ValueTree& tree)
    {
        return tree.getChildWithName (ClipLibrary::CLIP_LIBRARY).getChildWithName (ClipLibrary::ITEMLIST);
    }
} // namespace

text::KeptFile Zeltran::keptItem (int index) const
{
    return keptLibrary.child ("item-" + juce::String (index) + ".json").valueOr ({});
}

juce::ValueTree Zeltran::withClipsKeptApart (const juce::ValueTree& tree)
{
    auto copy = tree.createCopy();
    const auto items = itemListOf (copy);

    // An item not read since the tool opened names its file still: file and
    // name stay as they are, and no other item's clip is written over it.
    juce::StringArray unread;
    for (const auto& item : items)
        if (item.hasType (ClipLibraryItem::CLIP_LIBRARY_ITEM) && item[State::chipContent].toString().isEmpty())
            unread.addIfNotAlreadyThere (item[State::chipFile].toString());
    unread.removeEmptyStrings();

    // A clip whose file cannot be written stays in the state, whose own
    // writer then tells whether it can be read back.
    const auto keep = [&unread] (juce::ValueTree node, const text::KeptFile& file)
    {
        const auto stored = node[State::chipContent].toString();
        if (stored.isEmpty() && node[State::chipFile].toString().isNotEmpty())
            return;
        node.removeProperty (State::chipFile, nullptr);
        if (unread.contains (file.getName()))
            return;
        if (stored.isEmpty())
        {
            file.remove();
            return;
        }
        if (file.isNamed() && file.replaceText (stored).ok())
        {
            node.removeProperty (State::chipContent, nullptr);
            node.setProperty (State::chipFile, file.getName(), nullptr);
        }
    };

    keep (copy, keptClip);
    for (int i = 0; i < items.getNumChildren(); ++i)
        if (items.getChild (i).hasType (ClipLibraryItem::CLIP_LIBRARY_ITEM))
            keep (items.getChild (i), keptItem (i));
    return copy;
}

void Zeltran::takeKeptClips()
{
    // The kept clip, then the library as its window shows it (the first item
    // of each slot), are read within one budget of the memory they hold
    // once shown, their texts and the values the window parses from them: a
    // kept clip and one item, each within its own limit, ended the kit with
    // std::bad_alloc when the budget counted their text alone. An item past
    // it is named and stays in its file, named in the tree, as do the items
    // no slot shows; a file that cannot be read is put aside and reported,
    // its clip left empty.
    const auto& budget = maxClipMemory;
    juce::int64 held = 0;
    const auto take = [this, &budget, &held] (juce::ValueTree node, const text::KeptFile& file, const juce::String& which)
    {
        const auto named = node[State::chipFile].toString();
        if (named.isEmpty() || ! file.isNamed())
        {
            node.removeProperty (State::chipFile, nullptr);
            return;
        }
        const auto leftInItsFile = [&]
        {
            getServices().reportProblem (lang::Diagnostic::of (
                which + " was not opened: "
                + budget.errorText ("the kept clip and the clip library would hold more than " + juce::String (budget.value) + " bytes of memory")
                + ". It stays in " + file.path().getFullPathName() + "."));
        };
        // A file whose text alone passes the budget is not read at all.
        if (held + file.path().getSize() > budget.value)
            return leftInItsFile();

        const auto read = file.readText();
        std::optional<lang::Diagnostic> problem;
        if (! read.ok())
            problem = read.getDiagnostics().front();
        else if (read->isEmpty())
        {
            node.removeProperty (State::chipFile, nullptr);
            return; // gone since: no clip
        }
        else
        {
            // Measured without being built, and only as far as the budget
            // goes: what passes it stays in its file, what does not parse
            // is put aside.
            const auto textBytes = (juce::int64) read->getNumBytesAsUTF8();
            const lang::Limit<juce::int64> left { budget.name, juce::jmax ((juce::int64) 0, budget.value - held - textBytes) };
            const auto measured = text::measureOutsideJson (read.get(), left);
            if (! measured.ok() && measured.errorText().contains ("(limit " + juce::String (budget.name) + ")"))
                return leftInItsFile();
            if (! measured.ok())
                problem = measured.getDiagnostics().front();
            else if (const auto memory = clipMemoryOf (textBytes, measured.get()); held + memory <= budget.value)
                held += memory;
            else
                return leftInItsFile();
        }

        if (problem)
        {
            node.removeProperty (State::chipFile, nullptr);
            problem->file = file.getName();
            getServices().reportProblem (lang::Diagnostic::of (text::stateFileMovedAsideMessage (text::setStateFileAside (file.path(), *problem))));
            return;
        }
        node.removeProperty (State::chipFile, nullptr);
        node.setProperty (State::chipContent, read.get(), nullptr);
    };

    take (state.getTree(), keptClip, "The kept clip");
    const ClipLibrary library (state.getTree().getChildWithName (ClipLibrary::CLIP_LIBRARY));
    for (int number = 1; number <= ClipLibrary::slotCount; ++number)
        if (const auto item = library.findItemByNumber (number))
            take (item->getTree(), keptLibrary.child (item->getTree()[State::chipFile].toString()).valueOr ({}), "The clip of library slot " + juce::String (number));
}

//==============================================================================
// The timers run on the services' clock, which comes with the context.
void Zeltran::onContextAdopted()
{
    const auto clock = getServices().timerClock();
    tracker.setClock (clock);
    museScoreCommand.setClock (clock);
}

void Zeltran::onOpenInterface (const Summons& summons)
{
    applyHostSession (summons);
    createAndShowGadget();
}

void Zeltran::applyHostSession (const Summons& summons)
{
    museScoreCommand.stop();
    session.take (summons);
    tracker.seed (session.summoner);
}

void Zeltran::createAndShowGadget()
{
    // A summons while the window is open replaces it.
    // The window speaks in paths.
    auto next = std::make_unique<ZltGadget> (state, files(), [this] (const juce::var& clip)
                                             {
        const auto made = makeDragFile (clip);
        return made.ok() ? lang::Outcome<juce::String> (made->getFullPathName()) : made.failedAs<juce::String>(); });
    next->onClose = [this] { closeGadget(); };
    next->onMainButton = [this]
    {
        if (TransferMode::fromString (state.getTree()[State::transferMode].toString()) == TransferMode::Import)
            pasteMidi();
        else
            fetchMidi();
    };
    next->onFullScore = [this] { fetchFullScoreMidi(); };
    next->onMidiFilesDropped = [this] (const juce::StringArray& dropped)
    {
        juce::Array<juce::File> files;
        for (const auto& path : dropped)
            files.add (paths::fileOf (path));
        handleMidiFilesDropped (files);
    };
    next->onImportFileChanged = [this] { reloadWatchedImportFile(); };
    next->onLibraryStoreRefused = [this] (const juce::String& why) { alert (why); };
    next->getWatcher().setClock (getServices().timerClock());
    showWindow (std::move (next));
    tracker.start();
}

void Zeltran::closeGadget()
{
    tracker.stop();
    museScoreCommand.stop();
    forgetMidiRead();
    closeWindowAndEnd();
}

void Zeltran::resetToExportMode()
{
    state.getTree().setProperty (State::transferMode, TransferMode { TransferMode::Export }.toString(), nullptr);
    state.getTree().setProperty (State::importFileToWatch, juce::String(), nullptr);
}

HostKind Zeltran::getRoute() const
{
    const auto current = tracker.getCurrent();
    return current != HostKind::None ? current : session.summoner;
}

void Zeltran::setLamp (int status)
{
    if (auto* shown = getWindow())
        shown->setClipStatusLed (static_cast<GadgetLed::Status> (status));
}

void Zeltran::alert (const juce::String& message)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, message, getWindow());
}

//==============================================================================
void Zeltran::fetchMidi() { startFetch (false); }

void Zeltran::fetchFullScoreMidi() { startFetch (true); }

void Zeltran::startFetch (bool fullScore)
{
    // Back to export mode before the lamp turns yellow: the window relights
    // the lamp from the clip whenever the mode changes.
    if (auto* shown = getWindow())
        shown->clearMidiClip();
    forgetMidiRead();
    resetToExportMode();
    setLamp (GadgetLed::busy);
    const auto route = getRoute();
    lastFetchHost = route == HostKind::MuseScore ? HostKind::MuseScore : HostKind::Sibelius;
    if (route == HostKind::MuseScore)
        return startMuseScoreFetch (fullScore);

    WebSocketAction& action = fullScore ? static_cast<WebSocketAction&> (fetchFullScoreMidiAction) : fetchMidiAction;
    action.setOnResponse ([this] (juce::var reply) { fetchMidiHandleReply (reply); });
    action.setArg (values::jsonObject ({ { "includeAutomation", state.getIncludeAutomation() } }));
    sendAction (action, false);
}

void Zeltran::startPolling (PendingCommand kind, const juce::String& id)
{
    commandWrittenAt = getServices().timerClock()->wallClockMs();
    museScoreCommand.start (kind, id);
}

void Zeltran::startMuseScoreFetch (bool fullScore)
{
    museScoreCommand.stop();
    if (! isFolder (session.museScoreFolder))
    {
        setLamp (GadgetLed::off);
        return alert (comm::runPluginInMuseScoreText (getInternalName()));
    }
    const auto id = MuseScoreFileBridge::writeFetchSelection (session.museScoreFolder, fullScore);
    if (id.isEmpty())
    {
        setLamp (GadgetLed::off);
        return alert (comm::commandNotWrittenText);
    }
    startPolling (PendingCommand::fetch, id);
}

void Zeltran::startMuseScorePaste (const juce::var& importPayload)
{
    museScoreCommand.stop();
    if (! isFolder (session.museScoreFolder))
        return alert (comm::runPluginInMuseScoreText (getInternalName()));
    const auto body = importPayloadToMuseScorePaste (importPayload, museScoreDivision);
    if (body.getDynamicObject() == nullptr)
        return alert (couldNotConvert);
    const auto id = MuseScoreFileBridge::writePasteSelection (session.museScoreFolder, body);
    if (id.isEmpty())
        return alert (comm::commandNotWrittenText);
    startPolling (PendingCommand::paste, id);
}

bool Zeltran::museScorePluginIsServing() const
{
    // The plug-in's leader writes its heartbeat into the lock at every poll;
    // one later than the command shows it is alive and busy with it.
    const auto heartbeat = pluginLockHeartbeat (session.museScoreFolder);
    return heartbeat && *heartbeat > commandWrittenAt;
}

std::optional<juce::int64> Zeltran::pluginLockHeartbeat (const juce::File& commDir)
{
    return MuseScoreFileBridge::readPluginLockHeartbeat (commDir);
}

void Zeltran::pollMuseScoreCommand() { museScoreCommand.poll(); }

void Zeltran::handleMuseScoreReply (PendingCommand kind, const MuseScoreReply& reply)
{
    const auto error = reply.result.errorText();
    if (kind == PendingCommand::fetch)
    {
        if (reply.result.ok())
            return takeFetchedClip (fetchedClipOf (museScoreSnapshotToExportPayload (MuseScoreFileBridge::snapshotOf (reply)), lastFetchHost));
        return takeFetchedClip (lang::Outcome<juce::var>::failure (error.isNotEmpty() ? error : juce::String ("Could not fetch MIDI from MuseScore.")));
    }
    if (! reply.result.ok())
        alert (error.isNotEmpty() ? error : juce::String ("Could not paste into MuseScore."));
}

lang::Outcome<juce::var> Zeltran::fetchedClipOf (const juce::var& reply, HostKind host)
{
    using Fetched = lang::Outcome<juce::var>;
    const juce::String failure = juce::String ("Could not fetch MIDI from ") + (host == HostKind::MuseScore ? "MuseScore" : "Sibelius") + ".";
    if (reply.getDynamicObject() == nullptr)
        return Fetched::failure (failure);
    if (reply.hasProperty (keys::success) && ! varToBool (reply[keys::success]))
    {
        juce::String message;
        if (reply.hasProperty (keys::error))
            message = reply[keys::error].toString();
        if (message.isEmpty() && reply.hasProperty (keys::message))
            message = reply[keys::message].toString();
        return Fetched::failure (message.isNotEmpty() ? message : failure);
    }
    // A passage past what a MIDI file of the tool may hold, or past what the
    // tool may keep and open again, is refused before anything of it is
    // kept, drawn or written anywhere.
    if (const auto& limit = MidiReadLimits::maxNotes; holdsMoreNotesThan (reply, limit.value))
        return Fetched::failure ("The passage " + limit.errorText ("holds more than " + juce::String (limit.value) + " notes") + ".");
    if (const auto kept = mayKeep (reply); ! kept.ok())
        return Fetched::failure ("The passage is too large to keep: its clip " + kept.errorText() + ".");
    return reply;
}

lang::Outcome<bool> Zeltran::pastedOf (const juce::var& reply)
{
    if (reply.getDynamicObject() != nullptr && reply.hasProperty (keys::success) && ! varToBool (reply[keys::success]))
        return lang::Outcome<bool>::failure (reply[keys::error].toString());
    return true;
}

void Zeltran::fetchMidiHandleReply (const juce::var& reply) { takeFetchedClip (fetchedClipOf (reply, lastFetchHost)); }

void Zeltran::takeFetchedClip (const lang::Outcome<juce::var>& fetched)
{
    if (! fetched.ok())
    {
        setLamp (GadgetLed::off);
        return alert (fetched.errorText());
    }
    // A clip that could not be kept was refused with the fetch, not lost at
    // the next opening (fetchedClipOf).
    const auto& clip = fetched.get();
    state.setChipContentText (clipToText (clip));
    state.getTree().setProperty (State::importFileToWatch, juce::String(), nullptr);
    state.getTree().setProperty (State::transferMode, TransferMode { TransferMode::Export }.toString(), nullptr);
    if (auto* shown = getWindow())
        shown->setExportClip (clip);
}

//==============================================================================
void Zeltran::pasteMidi()
{
    auto clip = state.getChipContentVar();
    if (clip.getDynamicObject() == nullptr)
        return alert ("No clip to paste.");
    if (isExportScorePayload (clip))
    {
        clip = exportPayloadToImportPayload (clip);
        if (clip.getDynamicObject() == nullptr)
            return alert (couldNotConvert);
    }
    if (getRoute() == HostKind::MuseScore)
        return startMuseScorePaste (clip);

    pasteMidiAction.setOnResponse ([this] (juce::var reply)
                                   {
                                       // A failure the host gives no words for is not said.
                                       if (const auto pasted = pastedOf (reply); ! pasted.ok() && pasted.errorText().isNotEmpty())
                                           alert (pasted.errorText());
                                   });
    pasteMidiAction.setArg (values::jsonObject ({ { "midiContent", buildPasteMidiContent (clip) } }));
    sendAction (pasteMidiAction, false);
}

std::optional<juce::String> Zeltran::keptImportText (const juce::var& importPayload)
{
    // A clip that could not be kept is refused now, not lost at the next opening.
    const auto stored = clipTextWithin (importPayload);
    if (stored.ok())
        return stored.get();
    alert ("The MIDI files are too large to keep: their clip " + stored.errorText() + ".");
    return std::nullopt;
}

void Zeltran::applyImportPayload (const juce::var& importPayload)
{
    if (const auto stored = keptImportText (importPayload))
        applyImportClip (importPayload, *stored);
}

void Zeltran::applyImportClip (const juce::var& importPayload, const juce::String& stored)
{
    state.setChipContentText (stored);
    state.getTree().setProperty (State::transferMode, TransferMode { TransferMode::Import }.toString(), nullptr);
    if (auto* shown = getWindow())
        shown->setImportClip (importPayload);
}

void Zeltran::readMidiFilesAway (const juce::Array<juce::File>& files, std::function<void (const lang::Outcome<juce::var>&)> then)
{
    forgetMidiRead();
    awaitingMidiRead = true;
    midiReads.run ([files, snap = SnapSettings::fromString (state.getTree()[State::snapSettings].toString())] (const std::stop_token& stop)
                   { return parseMidiFilesToScorePayload (files, snap, MidiReadLimits::maxNotes, stop); },
                   [this, then = std::move (then)] (const lang::Outcome<juce::var>& read)
                   {
                       forgetMidiRead();
                       then (read);
                   },
                   [this] (const juce::String& why)
                   {
                       forgetMidiRead();
                       alert ("The MIDI files could not be read: " + why + ".");
                   });
}

void Zeltran::handleMidiFilesDropped (const juce::Array<juce::File>& files)
{
    readMidiFilesAway (files, [this, files] (const lang::Outcome<juce::var>& read)
                       {
        if (! read.ok())
            return alert (read.errorText());
        if (! read.getDiagnostics().empty())
            alert ("Some files could not be imported:\n" + read.errorText());
        const auto stored = keptImportText (read.get());
        if (! stored)
            return;
        state.getTree().setProperty (State::importFileToWatch, files.size() == 1 ? files[0].getFullPathName() : juce::String(), nullptr);
        applyImportClip (read.get(), *stored);
        auto* shown = getWindow();
        if (shown == nullptr)
            return;
        if (files.size() == 1)
            shown->notifyImportFileLoaded (files[0].getFullPathName());
        else
            shown->syncImportFileWatcher(); });
}

void Zeltran::reloadWatchedImportFile()
{
    const auto path = state.getTree()[State::importFileToWatch].toString();
    if (! paths::isFile (path))
        return;
    const juce::File file (path);
    readMidiFilesAway ({ file }, [this, file] (const lang::Outcome<juce::var>& read)
                       {
        if (! read.ok())
            return;
        // A file that has grown past what can be kept leaves the clip, silently.
        const auto stored = clipTextWithin (read.get());
        if (! stored.ok())
            return;
        applyImportClip (read.get(), stored.get());
        if (auto* shown = getWindow())
            shown->notifyImportFileLoaded (file.getFullPathName()); });
}
} // namespace zlt
