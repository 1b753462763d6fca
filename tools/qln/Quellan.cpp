/*
 * Runs the tool from its summons to the closing of its window, turning the window's callbacks into
 * chart, selection and transpose commands. For each command shouldUseMuseScore picks the route: an
 * action sent to the host, or a command written to the MuseScore folder and then polled for a
 * reply. Auto insert takes two steps on either route: it asks for the selected notes, then adds
 * the preset's fingerings and sends them back. The session is taken before the window is shown,
 * and closing stops the timers before the window goes.
 */
#include "tools/qln/Quellan.h"

#include "tools/qln/host/MuseScoreFileBridge.h"
#include "tools/qln/model/FluteKey.h"
#include "tools/qln/model/PayloadKeys.h"
#include "tools/qln/preset/QlnFactoryPreset.h"
#include "ui/gfx/Dialogs.h"

namespace qln
{
namespace
{
const char* stateFileName = "Quellan.xml";
const char* preferencesFileName = "preferences.xml";
const char* cannotChart = "The fingerings cannot be inserted: ";

// Sharps only, with middle C (60) as C4: 61 % 12 is 1 and 61 / 12 - 1 is 4, giving "C#4", while 0
// gives "C-1". The pitch must not be negative, or the remainder would index before the table.
juce::String sharpNameOf (int pitch)
{
    static const char* names[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };
    return juce::String (names[pitch % 12]) + juce::String (pitch / 12 - 1);
}

/** Why a note of the answer got no fingering. */
juce::String whyUncharted (const juce::String& name, QlnFluteType type)
{
    // Meant for a note already known to have no fingering. The tests run from the broadest reason
    // to the narrowest, and the last return is what remains: a pitch in range and not awkward that
    // the preset leaves out. The pitch is optional, so the name test must come before it is read.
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
    // The folder is read from the session at each call, not captured here, so a new summons takes
    // effect without setting this callback again.
    museScoreCommand.readReply = [this] (const juce::String& id)
    { return MuseScoreFileBridge::tryReadReply (session.museScoreFolder, id); };
    museScoreCommand.onGaveUp = [this] (PendingCommand)
    { alert (comm::runPluginInMuseScoreText (getInternalName())); };
    museScoreCommand.onReply = [this] (PendingCommand kind, const comm::MuseScoreMailbox::Reply& reply)
    {
        // A failed command ends here, with a general message when the reply gives no text of its
        // own. Of the successful ones only autoInsert has a second step.
        if (const auto error = reply.result.errorText(); ! reply.result.ok())
            return alert (error.isNotEmpty() ? error : juce::String ("MuseScore command failed."));
        if (kind == PendingCommand::autoInsert)
            handleMuseScoreAutoInsertReply (reply.body.getProperty (keys::notes, {}));
    };
}

Quellan::~Quellan()
{
    // The callbacks of these three hold a pointer to the tool, so they are stopped before its
    // members start to go.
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
    // The session comes first: it drops a command left from the last summons and seeds the
    // tracker, which the new window's buttons rely on to choose their route.
    applyHostSession (summons);
    createAndShowGadget();
}

void Quellan::createAndShowGadget()
{
    // The callbacks are set before showWindow takes ownership, since next is null after the move.
    auto next = std::make_unique<QlnGadget> (state, preferences);
    auto& presets = next->getPresets();
    presets.onNewPreset = [this] { showNewPresetDialog(); };
    presets.onCreatePreset = [this] (const juce::String& name) { createPreset (name); };
    presets.onLoadPreset = [this] { loadPreset(); };
    presets.onEditPreset = [this] { editPreset(); };
    next->onClose = [this] { closeGadget(); };
    next->onInsertDiagram = [this] { insertDiagram(); };
    next->onAutoInsert = [this] { autoInsert(); };
    next->onSelectDiagrams = [this] { selectDiagrams(); };
    next->onTranspose = [this] { transpose(); };
    showWindow (std::move (next));
    tracker.start();
    // The services must hold a host watch by now, as it is dereferenced here.
    hostPresence.start (*getServices().hostWatch);
}

void Quellan::closeGadget()
{
    // The presets drawer's windows call back into the window going now.
    presetDialog.retire();
    hostPresence.stop();
    tracker.stop();
    museScoreCommand.stop();
    // Kept last because it asks for the tool itself to be destroyed, so nothing after it may touch
    // a member.
    closeWindowAndEnd();
}

void Quellan::showNewPresetDialog()
{
    auto dialog = std::make_unique<PresetManagerDialogNew>();
    auto& content = dialog->getContent();
    // The name is taken by value, so it stays valid when createPreset retires the dialog it came
    // from.
    content.onCreate = [this] (juce::String name) { createPreset (name); };
    content.onCancel = [this] { presetDialog.retire(); };
    presetDialog.show (std::move (dialog), [] (PresetManagerDialogNew& shown)
                       { shown.centreWithSize (400, 200); });
}

void Quellan::createPreset (const juce::String& name)
{
    // The name is the user's: it may only name a file inside "Presets".
    const auto legal = juce::File::createLegalFileName (name.trim());
    // A name that would need changing is refused, not quietly altered: "a/b" would become "ab",
    // which differs from what was typed. Spaces around the name are the exception and are simply
    // trimmed. The leading dot is tested apart because createLegalFileName lets it through.
    if (legal.isEmpty() || legal != name.trim() || legal.startsWithChar ('.'))
        return presetAlert ("Please choose a name made of letters, digits, spaces, dashes or underscores.");

    const auto fileName = legal + "." + getCode().toLowerCase() + "-preset.txt";
    if (presetsFolder.path().getChildFile (fileName).exists())
        return presetAlert ("File already exists. Please choose another name.");
    // Called on the spot so that the first failing step can return early. The folder is made only
    // once the file name has been accepted as its child, and a failure at any of the steps leads
    // to the same alert.
    const auto created = [&]() -> lang::Outcome<juce::File>
    {
        const auto preset = presetsFolder.child (fileName);
        if (! preset)
            return preset.failedAs<juce::File>();
        if (const auto folder = presetsFolder.createFolder(); ! folder)
            return folder.failedAs<juce::File>();
        return preset->createText (QlnFactoryPreset::getWithInstructions());
    }();
    if (! created)
        return presetAlert ("Could not create preset file.");
    // Reached only once the file is written, so the preference never names a preset that failed to
    // be made. The dialog too stays open until here, which lets the user correct a refused name.
    preferences.setUserPresetFile (created->getFullPathName());
    presetDialog.retire();
    files().openFile (created->getFullPathName());
}

void Quellan::loadPreset()
{
    // If the folder cannot be made, the chooser is still given its path as the place to start.
    const auto folder = presetsFolder.createFolder().valueOr (presetsFolder.path()).getFullPathName();
    files().chooseFile ({ .title = "Select preset file folder...", .start = folder, .pattern = "*.txt" },
                        [this] (const juce::String& picked)
                        {
                            // A pick that is no existing file leaves the present user preset as it
                            // was.
                            if (files().isFile (picked))
                                preferences.setUserPresetFile (picked);
                        });
}

void Quellan::editPreset()
{
    const auto path = preferences.getUserPresetFile().value_or ("");
    if (files().isFile (path))
        return files().openFile (path);
    presetAlert ("Could not find the file on disk. Please create a new one or load it again.");
}

void Quellan::presetAlert (const juce::String& text)
{
    // With no presenter the message is dropped. With no window the box is shown without a
    // component to sit over.
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, getWindow() != nullptr ? &getWindow()->getPresets() : nullptr);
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
    // The handler is set before the request goes out. The flute type is read when the reply
    // arrives, in the same call that looks up the fingerings, so the type sent and the type
    // charted agree.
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
    // Notes without a fingering do not hold back the others: the charts are sent first, then the
    // gaps are listed.
    if (const auto uncharted = unchartedNotesText (fingerings.get(), type); uncharted.isNotEmpty())
        alert (uncharted);
}

void Quellan::ensureNoteNameOct (juce::DynamicObject& note)
{
    // A name the host gave wins over the pitch, so its own spelling, such as a flat, is kept.
    if (note.getProperty (keys::nameOct).toString().isNotEmpty())
        return;
    const int pitch = note.getProperty (keys::pitch);
    // Out of range, the note stays unnamed. The test also keeps the table index in sharpNameOf
    // from going negative.
    if (pitch < 0 || pitch > 127)
        return;
    note.setProperty (keys::nameOct, sharpNameOf (pitch));
}

lang::Outcome<juce::var> Quellan::translateNotesToFingerings (juce::var notes)
{
    // A preset that fails to load is reported but does not stop the charting, which goes on with
    // what the mapper then holds.
    if (const auto loaded = mapper->loadCorrespondingPreset(); ! loaded.ok())
        getServices().reportProblem (loaded.getDiagnostics().front());
    return fingeringsOfNotes (notes, *mapper, state.getFluteType());
}

lang::Outcome<juce::var> Quellan::fingeringsOfNotes (juce::var notes, const QlnFingeringMapper& preset, QlnFluteType type)
{
    // Checked before the first note is touched, so a refused array is unchanged. Exactly 100000
    // notes pass and 100001 do not.
    if (notes.isArray() && notes.size() > maxNotes.value)
        return lang::Outcome<juce::var>::failure (
            maxNotes.errorText ("more than " + juce::String (maxNotes.value) + " notes"));
    // Note objects are shared by reference, so the properties set here show in the caller's array
    // too. Entries that are not objects are skipped.
    if (auto* array = notes.getArray())
        for (auto& note : *array)
            if (auto* object = note.getDynamicObject())
            {
                // Must come before the lookup, which goes by name and knows nothing of pitch.
                ensureNoteNameOct (*object);
                // A note the preset lacks gets no fingering property at all, and
                // unchartedNotesText later tests for just that absence.
                if (const auto fingering = preset.getFingeringForNoteNameOct (type, object->getProperty (keys::nameOct).toString()))
                    object->setProperty (keys::fingering, fingering->toString());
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
        // Only note objects are counted, so the total in the message can be less than the array's
        // size.
        ++total;
        if (note.hasProperty (keys::fingering))
            continue;
        // The count goes on past the limit while the lines stop: with 15 uncharted notes, 12 are
        // listed and the last line says "and 3 more".
        if (++uncharted > maxUnchartedListed)
            continue;
        const auto name = note[keys::nameOct].toString();
        // The bar is optional: a note may read "C#4 in bar 5: ..." or just "C#4: ...".
        const auto where = note.hasProperty (keys::bar) ? " in bar " + note[keys::bar].toString() : juce::String();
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
    // Stopped before the session changes, because the awaited reply belongs to the old session's
    // folder. The seed comes after take, which supplies the summoner it uses.
    museScoreCommand.stop();
    session.take (summons);
    tracker.seed (session.summoner);
}

bool Quellan::shouldUseMuseScore() const
{
    // The tracked host decides first, then the one that summoned the tool: summoned from Sibelius
    // but with MuseScore now current, the answer is true. Only when neither is known do the folder
    // and the running programs count.
    auto kind = tracker.getCurrent();
    if (kind == HostKind::None)
        kind = session.summoner;
    if (kind != HostKind::None)
        return kind == HostKind::MuseScore;
    // An unset folder is ruled out first. An existing folder alone is not enough, since it may be
    // there while Sibelius is the host in use.
    return session.museScoreFolder != juce::File() && session.museScoreFolder.isDirectory() && ! getServices().isSibeliusRunning();
}

void Quellan::alert (const juce::String& text)
{
    if (const auto& presenter = getServices().presenter)
        gfx::alert (*presenter, text, getWindow());
}

void Quellan::startCommand (PendingCommand kind, const juce::String& id)
{
    // An empty id means no command was written, so there is no reply to poll for.
    if (id.isEmpty())
        return alert (comm::commandNotWrittenText);
    museScoreCommand.start (kind, id);
}

bool Quellan::readyForNewCommand()
{
    // One command is awaited at a time, and a new one replaces the old. The old one is dropped
    // even when the folder test below then fails.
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
    // The command is written while this argument is evaluated, so its id exists before
    // startCommand begins to poll for the reply.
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

// Second step of auto insert on this route, called from onReply with the notes MuseScore sent. It
// starts a further command on the same poller, whose own success needs no follow-up.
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
