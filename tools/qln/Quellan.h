#pragma once

#include "engine/comm/MuseScoreCommandPoller.h"
#include "engine/product/HostWatch.h"
#include "engine/product/ToolShell.h"
#include "lang/Limit.h"
#include "lang/Outcome.h"
#include "tools/qln/QlnActions.h"
#include "tools/qln/host/ActiveHostTracker.h"
#include "tools/qln/host/MuseScoreFileBridge.h"
#include "tools/qln/model/QlnPreferences.h"
#include "tools/qln/model/QlnState.h"
#include "tools/qln/preset/QlnFingeringMapper.h"
#include "tools/qln/window/QlnGadget.h"

#include <memory>

namespace qln
{
/** The Quellan tool: inserts flute fingering charts, one from the fingering
    built in the window or one per selected note from a preset, selects
    them and transposes for Nakai tablature, through Sibelius or through
    the MuseScore mailbox. Message thread. */
class Quellan : public ToolShell<QlnState, QlnGadget>
{
public:
    static constexpr ToolFacts facts { .code = "QLN",
                                       .internalName = "Quellan",
                                       .displayName = "Quellan",
                                       .windowKeepsKit = true };

    /** What a MuseScore command waits for. */
    enum class PendingCommand
    {
        none = 0,
        insertDiagram = 1,
        autoInsert = 2,
        autoInsertApply = 3,
        selectDiagrams = 4
    };

    Quellan();
    ~Quellan() override;

    const ToolFacts& getFacts() const override { return facts; }

    /** Takes the summoning host and its folder, then shows a new window. */
    void onOpenInterface (const Summons& summons) override;

    void createAndShowGadget();
    /** Writes both files when a window is open, deletes it and asks the kit
        to destroy the tool. */
    void closeGadget();

    void insertDiagram();
    void autoInsert();
    void selectDiagrams();
    void transpose();

    void autoInsertApply (juce::var notes, QlnFluteType type);
    /** Names a note that carries only a MIDI pitch (0 to 127) with sharps:
        66 is "F#4". */
    static void ensureNoteNameOct (juce::DynamicObject& note);
    /** The most notes an answer to "autoInsert" may hold. Each note is
        charted and sent back as a note object with its fingering, some
        thirty times the bytes of its entry in the reply; a flute part has a
        few thousand notes. */
    static constexpr lang::Limit<int> maxNotes { "maxFingeringNotes", 100000 };

    /** Loads the preset in effect and gives every note object its
        fingering, in place (fingeringsOfNotes). */
    lang::Outcome<juce::var> translateNotesToFingerings (juce::var notes);
    /** The host's answer to "autoInsert" (an array of note objects, each
        named by "nameOct" or only by a MIDI "pitch") with the preset's
        fingering of each for the flute type, in place: a note given only a
        pitch is named with sharps first. Anything else passes as it came.
        An array of more than maxNotes is refused, naming the limit, and
        left as it came. */
    static lang::Outcome<juce::var> fingeringsOfNotes (juce::var notes, const QlnFingeringMapper& preset, QlnFluteType type);
    /** The notes of a charted answer (fingeringsOfNotes) that got no
        fingering, each with why: below or above the flute's range, the
        flute's uncomfortable note, or missing from the preset. The text the
        user is shown once the charts are sent; empty when every note got
        one. Lists at most maxUnchartedListed notes, then how many more. */
    static juce::String unchartedNotesText (const juce::var& notes, QlnFluteType type);
    static constexpr lang::Limit<int> maxUnchartedListed { "maxUnchartedListed", 12 };

    // The host choice and the MuseScore route.
    void applyHostSession (const Summons& summons);
    bool shouldUseMuseScore() const;
    void startMuseScoreInsertDiagram();
    void startMuseScoreAutoInsert();
    void startMuseScoreAutoInsertApply (juce::var fingerings, QlnFluteType type);
    void startMuseScoreSelectDiagrams();
    void pollMuseScoreCommand();
    void handleMuseScoreAutoInsertReply (juce::var notes);

    QlnPreferences getPreferences() const { return preferences; }
    QlnGadget* getGadget() const { return getWindow(); }
    ActiveHostTracker& getTracker() { return tracker; }
    HostKind getSessionHost() const { return session.summoner; }
    juce::File getCommFolder() const { return session.museScoreFolder; }
    juce::String getPendingCommandId() const { return museScoreCommand.getPendingCommandId(); }
    PendingCommand getPendingCommand() const { return museScoreCommand.getPendingCommand(); }
    bool isPolling() const { return museScoreCommand.isPolling(); }
    bool isCheckingHostPresence() const { return hostPresence.isRunning(); }

    // What the presets drawer asks: the user's presets live in the folder
    // "Presets" of the tool's preferences folder, each named
    // "<name>.qln-preset.txt".
    /** Shows a new "New Preset" dialog, replacing (and deleting) one open. */
    void showNewPresetDialog();
    /** Writes a new user preset of that name (UTF-8, CR LF, the factory
        preset with its instructions), makes it the user preset and opens it
        in the desktop's editor; a name that is no plain file name, or one
        taken, is refused in an alert and writes nothing. */
    void createPreset (const juce::String& name);
    /** Asks for a preset file, starting in the presets folder (made when
        missing); an existing file picked becomes the user preset. */
    void loadPreset();
    /** Opens the user preset in the desktop's editor, or says it is gone. */
    void editPreset();
    PresetManagerDialogNew* getNewPresetDialog() const { return presetDialog.get(); }

private:
    /** Forgets the command awaiting its reply; false, having said so, when
        there is no comm folder to write the next one to. */
    bool readyForNewCommand();
    void startCommand (PendingCommand kind, const juce::String& id);
    void alert (const juce::String& text);
    /** The kit's alert box over the presets drawer. */
    void presetAlert (const juce::String& text);
    void checkHostPresence();
    /** Runs the tool's timers on the clock of the services it was handed. */
    void onContextAdopted() override;

    QlnPreferences preferences;
    juce::ValueTree preferencesTree = preferences.getTree();
    NamedAction autoInsertAction = qlnActionAutoInsert();
    QlnActionAutoInsertApply autoInsertApplyAction;
    NamedAction selectDiagramsAction = qlnActionSelectDiagrams();
    QlnActionTranspose transposeAction;
    std::unique_ptr<QlnFingeringMapper> mapper;

    ActiveHostTracker tracker;
    HostSession session;
    QlnFluteType autoInsertFluteType;
    comm::MuseScoreCommandPoller<PendingCommand, comm::MuseScoreMailbox::Reply> museScoreCommand;
    // A second after the window opens, then whenever a host ends: the
    // window closes once none of the tool's hosts runs.
    HostRule hostPresence { [this]
                            {
                                checkHostPresence();
                                return true;
                            } };

    text::KeptFile presetsFolder = declareKeptFile ("Presets", StateFolder::preferences);
    // The presets drawer's windows call back into the tool's window, so they
    // go before it.
    SecondaryWindow<PresetManagerDialogNew> presetDialog;
};
} // namespace qln
