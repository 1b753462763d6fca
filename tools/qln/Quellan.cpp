#include "tools/qln/Quellan.h"

#include "platform/FileManager.h"
#include "tools/qln/host/MuseScoreFileBridge.h"
#include "tools/qln/model/FluteKey.h"
#include "ui/gfx/Dialogs.h"

namespace qln
{
namespace
{
const char* stateFileName = "Quellan.xml";
const char* preferencesFileName = "preferences.xml";
const char* cannotChart = "The fingerings cannot be inserted: ";

juce::String sharpNameOf (int pitch)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[pitch % 12]) + juce::String (pitch / 12 - 1);
}

/** Why a note of the answer got no fingering. */
juce::String whyUncharted (const juce::String& name, QlnFluteType type)
{
    const auto range = FluteKey::getPlayableNotesInfo();
    const auto rangeText = sharpNameOf (range.lowestPitch) + " to " + sharpNameOf (range.highestPitch);
    const auto pitch = QlnFingeringMapper::soundingPitchOf (name);
    if (! pitch)
        return "it names no note the preset could look up";
    if (*pitch < range.lowestPitch)
        return "below the flute's range, " + rangeText;
    if (*pitch > range.highestPitch)
        return "above the flute's range, " + rangeText;
    const auto flute = type == QlnFluteType::FiveHole ? juce::String ("five-hole") : juce::String ("six-hole");
    const auto& awkward = range.uncomfortablePitches;
    if (std::find (awkward.begin(), awkward.end(), *pitch) != awkward.end())
        return "no fingering plays it comfortably on the " + flute + " flute, and the preset gives none";
    return "the preset gives no " + flute + " fingering for it";
}
} // namespace

Quellan::Quellan()
    : ToolShell (stateFileName),
      tracker ([this] { return classifyBundleId (getServices().frontmostApplicationBundleId()); })
{
    declareFile ({ .name = preferencesFileName, .folder = StateFolder::preferences, .type = ids::PREFERENCES }, preferencesTree);
    mapper = std::make_unique<QlnFingeringMapper> (preferences);
    museScoreCommand.readReply = [this] (const juce::String& id)
    { return MuseScoreFileBridge::tryReadReply (session.museScoreFolder, id); };
    museScoreCommand.onGaveUp = [this] (PendingCommand)
    { alert (comm::runPluginInMuseScoreText (getInternalName())); };
    museScoreCommand.onReply = [this] (PendingCommand kind, const comm::MuseScoreMailbox::Reply& reply)
    {
        if (const auto error = reply.result.errorText(); ! reply.result.ok())
            return alert (error.isNotEmpty() ? error : juce::String ("MuseScore command failed."));
        if (kind == PendingCommand::autoInsert)
            handleMuseScoreAutoInsertReply (reply.body.getProperty ("notes", {}));
    };
}

Quellan::~Quellan()
{
    hostPresence.stop();
    tracker.stop();
    museScoreCommand.stop();
}

// The timers run on the services' clock, which comes with the context.
void Quellan::onContextAdopted()
{
    const auto clock = getServices().timerClock();
    tracker.setClock (clock);
    museScoreCommand.setClock (clock);
    hostPresence.setClock (clock);
}

void Quellan::onOpenInterface (const Summons& summons)
{
    applyHostSession (summons);
    createAndShowGadget();
}

void Quellan::createAndShowGadget()
{
    auto next = std::make_unique<QlnGadget> (*this, state, preferences);
    next->onClose = [this] { closeGadget(); };
    next->onInsertDiagram = [this] { insertDiagram(); };
    next->onAutoInsert = [this] { autoInsert(); };
    next->onSelectDiagrams = [this] { selectDiagrams(); };
    next->onTranspose = [this] { transpose(); };
    showWindow (std::move (next));
    tracker.start();
    hostPresence.start (*getServices().hostWatch);
}

void Quellan::closeGadget()
{
    // The presets drawer's windows call back into the window going now.
    presetDialog.retire();
    presetChooser.reset();
    hostPresence.stop();
    tracker.stop();
    museScoreCommand.stop();
    closeWindowAndEnd();
}

juce::String Quellan::getOrCreatePresetsFolder()
{
    return presetsFolder.createFolder().valueOr (presetsFolder.path()).getFullPathName();
}

juce::String Quellan::legalFileName (const juce::String& name) const { return juce::File::createLegalFileName (name); }

bool Quellan::presetExists (const juce::String& fileName)
{
    return presetsFolder.path().getChildFile (fileName).exists();
}

bool Quellan::isFile (const juce::String& path) const
{
    return path.isNotEmpty() && juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
}

juce::String Quellan::getPresetFileExtension() const { return "." + getCode().toLowerCase() + "-preset.txt"; }

lang::Outcome<juce::String> Quellan::createPresetFile (const juce::String& fileName, const juce::String& text)
{
    const auto preset = presetsFolder.child (fileName);
    if (! preset)
        return preset.failedAs<juce::String>();
    if (const auto folder = presetsFolder.createFolder(); ! folder)
        return folder.failedAs<juce::String>();
    const auto written = preset->createText (text);
    if (! written)
        return written.failedAs<juce::String>();
    return written->getFullPathName();
}

void Quellan::showNewPresetDialog (std::unique_ptr<PresetManagerDialogNew> dialog)
{
    presetDialog.show (std::move (dialog), [] (PresetManagerDialogNew& shown)
                       { shown.centreWithSize (400, 200); });
}

void Quellan::closeNewPresetDialog() { presetDialog.retire(); }

void Quellan::launchPresetChooser (const juce::String& title, const juce::String& startFolder, const juce::String& pattern,
                                   std::function<void (const juce::String&)> picked)
{
    const auto start = juce::File::isAbsolutePath (startFolder) ? juce::File (startFolder) : juce::File();
    presetChooser = std::make_unique<juce::FileChooser> (title, start, pattern, true);
    presetChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                [picked = std::move (picked)] (const juce::FileChooser& done)
                                {
                                    const auto result = done.getResult();
                                    if (result != juce::File())
                                        picked (result.getFullPathName());
                                });
}

void Quellan::showPresetAlert (const juce::String& text, juce::Component* over)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, over);
}

void Quellan::openPresetFile (const juce::String& path)
{
    if (juce::File::isAbsolutePath (path))
        platform::fileManager::openWithDefaultApplication (juce::File (path), getServices().runner());
}

void Quellan::checkHostPresence()
{
    if (getWindow() != nullptr && ! isAnySupportedHostAlive())
        closeGadget();
}

//==============================================================================
void Quellan::insertDiagram()
{
    if (shouldUseMuseScore())
        return startMuseScoreInsertDiagram();
    QlnActionInsertDiagram action;
    action.setArg (QlnActionInsertDiagram::buildArg (state));
    sendAction (action, false);
}

void Quellan::autoInsert()
{
    if (shouldUseMuseScore())
        return startMuseScoreAutoInsert();
    autoInsertAction.setOnResponse ([this] (juce::var reply) { autoInsertApply (reply, state.getFluteType()); });
    sendAction (autoInsertAction, false);
}

void Quellan::selectDiagrams()
{
    if (shouldUseMuseScore())
        return startMuseScoreSelectDiagrams();
    sendAction (selectDiagramsAction, false);
}

void Quellan::transpose()
{
    if (shouldUseMuseScore())
        return alert ("Transpose is not available in the MuseScore edition yet.");
    transposeAction.setArg (QlnActionTranspose::buildArg (state));
    sendAction (transposeAction, false);
}

void Quellan::autoInsertApply (juce::var notes, QlnFluteType type)
{
    const auto fingerings = translateNotesToFingerings (notes);
    if (! fingerings.ok())
        return alert (cannotChart + fingerings.errorText());
    autoInsertApplyAction.setArg (QlnActionAutoInsertApply::buildArg (type, fingerings.get()));
    sendAction (autoInsertApplyAction, false);
    if (const auto uncharted = unchartedNotesText (fingerings.get(), type); uncharted.isNotEmpty())
        alert (uncharted);
}

void Quellan::ensureNoteNameOct (juce::DynamicObject& note)
{
    if (note.getProperty ("nameOct").toString().isNotEmpty())
        return;
    const int pitch = note.getProperty ("pitch");
    if (pitch < 0 || pitch > 127)
        return;
    note.setProperty ("nameOct", sharpNameOf (pitch));
}

lang::Outcome<juce::var> Quellan::translateNotesToFingerings (juce::var notes)
{
    if (const auto loaded = mapper->loadCorrespondingPreset(); ! loaded.ok())
        getServices().reportProblem (loaded.getDiagnostics().front());
    return fingeringsOfNotes (notes, *mapper, state.getFluteType());
}

lang::Outcome<juce::var> Quellan::fingeringsOfNotes (juce::var notes, const QlnFingeringMapper& preset, QlnFluteType type)
{
    if (notes.isArray() && notes.size() > maxNotes.value)
        return lang::Outcome<juce::var>::failure (
            maxNotes.errorText ("more than " + juce::String (maxNotes.value) + " notes"));
    if (auto* array = notes.getArray())
        for (auto& note : *array)
            if (auto* object = note.getDynamicObject())
            {
                ensureNoteNameOct (*object);
                if (const auto fingering = preset.getFingeringForNoteNameOct (type, object->getProperty ("nameOct").toString()))
                    object->setProperty ("fingering", fingering->toString());
            }
    return notes;
}

juce::String Quellan::unchartedNotesText (const juce::var& notes, QlnFluteType type)
{
    const auto* array = notes.getArray();
    if (array == nullptr)
        return {};
    juce::StringArray lines;
    int total = 0, uncharted = 0;
    for (const auto& note : *array)
    {
        if (! note.isObject())
            continue;
        ++total;
        if (note.hasProperty ("fingering"))
            continue;
        if (++uncharted > maxUnchartedListed)
            continue;
        const auto name = note["nameOct"].toString();
        const auto where = note.hasProperty ("bar") ? " in bar " + note["bar"].toString() : juce::String();
        lines.add ((name.isNotEmpty() ? name : juce::String ("A note")) + where + ": " + whyUncharted (name, type));
    }
    if (uncharted == 0)
        return {};
    if (uncharted > maxUnchartedListed)
        lines.add ("and " + juce::String (uncharted - maxUnchartedListed) + " more");
    return "No fingering chart for " + juce::String (uncharted) + " of the " + juce::String (total) + " notes:\n" + lines.joinIntoString ("\n");
}

//==============================================================================
void Quellan::applyHostSession (const Summons& summons)
{
    museScoreCommand.stop();
    session.take (summons);
    tracker.seed (session.summoner);
}

bool Quellan::shouldUseMuseScore() const
{
    auto kind = tracker.getCurrent();
    if (kind == HostKind::None)
        kind = session.summoner;
    if (kind != HostKind::None)
        return kind == HostKind::MuseScore;
    return session.museScoreFolder != juce::File() && session.museScoreFolder.isDirectory() && ! getServices().isSibeliusRunning();
}

void Quellan::alert (const juce::String& text)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, getWindow());
}

void Quellan::startCommand (PendingCommand kind, const juce::String& id)
{
    if (id.isEmpty())
        return alert (comm::commandNotWrittenText);
    museScoreCommand.start (kind, id);
}

bool Quellan::readyForNewCommand()
{
    museScoreCommand.stop();
    if (session.museScoreFolder != juce::File() && session.museScoreFolder.isDirectory())
        return true;
    alert (comm::runPluginInMuseScoreText (getInternalName()));
    return false;
}

void Quellan::startMuseScoreInsertDiagram()
{
    if (! readyForNewCommand())
        return;
    startCommand (PendingCommand::insertDiagram,
                  MuseScoreFileBridge::writeInsertDiagram (session.museScoreFolder, state.getFingering().toString(), state.getFluteType().toString()));
}

void Quellan::startMuseScoreAutoInsert()
{
    if (! readyForNewCommand())
        return;
    autoInsertFluteType = state.getFluteType();
    startCommand (PendingCommand::autoInsert, MuseScoreFileBridge::writeAutoInsert (session.museScoreFolder));
}

void Quellan::startMuseScoreAutoInsertApply (juce::var fingerings, QlnFluteType type)
{
    if (! readyForNewCommand())
        return;
    startCommand (PendingCommand::autoInsertApply, MuseScoreFileBridge::writeAutoInsertApply (session.museScoreFolder, type.toString(), fingerings));
}

void Quellan::startMuseScoreSelectDiagrams()
{
    if (! readyForNewCommand())
        return;
    startCommand (PendingCommand::selectDiagrams, MuseScoreFileBridge::writeSelectDiagrams (session.museScoreFolder));
}

void Quellan::pollMuseScoreCommand() { museScoreCommand.poll(); }

void Quellan::handleMuseScoreAutoInsertReply (juce::var notes)
{
    const auto fingerings = translateNotesToFingerings (notes);
    if (! fingerings.ok())
        return alert (cannotChart + fingerings.errorText());
    startMuseScoreAutoInsertApply (fingerings.get(), autoInsertFluteType);
    if (const auto uncharted = unchartedNotesText (fingerings.get(), autoInsertFluteType); uncharted.isNotEmpty())
        alert (uncharted);
}
} // namespace qln
