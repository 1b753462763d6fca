#include "tools/vd/Vardex.h"

#include "engine/comm/Action.h"
#include "engine/comm/Comm.h"
#include "engine/text/OutsideText.h"
#include "platform/SafeFiles.h"
#include "tools/vd/io/AudioConversion.h"
#include "ui/gfx/Dialogs.h"

namespace vd
{
namespace
{
const juce::String sectionName { "Vardex" };
} // namespace

// The file's tree, of whatever type, replaces the state: nothing else shares it.
Vardex::Vardex() : ToolShell (StateFile { .name = "Vardex.xml", .reading = StateReading::replace }) {}

// Nothing is written here: the state and the stems reach their files only
// when the window is closed. A conversion under way stops at its next block
// and leaves the host's file as it was.
Vardex::~Vardex()
{
    conversions.endAll();
}

void Vardex::onOpenInterface (const Summons& summons)
{
    // The host's payload was read from the score before the stems added in the
    // open window reached it: those are stored now and stay on show.
    if (getWindow() != nullptr && isSummonFromShownScore (summons.hostPayload))
        storeScoreState();
    else
        processInitialPayload (summons.hostPayload);
    sendActionConnectionRequest ([this] (juce::var) { showWindowAgain(); });
    createAndShowGadget();
}

void Vardex::processInitialPayload (const juce::String& payload)
{
    shownFolder = payload.upToFirstOccurrenceOf ("|", false, false);
    shownXml = payload.fromFirstOccurrenceOf ("|", false, false);
    readPayload (payload, scoreState);
}

void Vardex::readPayload (const juce::String& payload, VdScoreState& into)
{
    const auto folder = payload.upToFirstOccurrenceOf ("|", false, false);
    const auto xml = payload.fromFirstOccurrenceOf ("|", false, false);
    const auto stored = xml.isNotEmpty() ? text::parseOutsideXmlTree (xml).valueOr ({}) : juce::ValueTree();
    into.replaceWith (stored);

    if (into.getExportFolder().isEmpty())
        into.setExportFolder (folder);
}

std::optional<VdScoreState::Stem> Vardex::stemOfReply (const juce::var& reply)
{
    if (! reply.isObject() || (int) reply.getProperty (ids::staffCount, 0) == 0)
        return std::nullopt;
    const int stemId = reply.getProperty (ids::stemId, 0);
    if (stemId == 0)
        return std::nullopt;
    VdScoreState::Stem stem;
    stem.setId (stemId);
    stem.setName (VdUtils::stemNameFromShortNameList (reply.getProperty (ids::name, {}).toString()));
    return stem;
}

bool Vardex::isSummonFromShownScore (const juce::String& payload) const
{
    return payload.upToFirstOccurrenceOf ("|", false, false) == shownFolder
           && payload.fromFirstOccurrenceOf ("|", false, false) == shownXml;
}

void Vardex::createAndShowGadget()
{
    auto next = std::make_unique<VdGadget> (state, scoreState, files());
    next->onAddStem = [this] { addStemFromSelection(); };
    next->onExport = [this] { exportStems(); };
    next->onRemoveStem = [this] (int id) { removeStem (id); };
    next->onShowFolder = [this] { openExportFolder(); };
    next->onClose = [this] { closeGadget(); };
    showWindow (std::move (next));
}

void Vardex::closeGadget()
{
    closeWindow();
    storeScoreState();
}

void Vardex::storeScoreState()
{
    if (auto* link = getComm())
    {
        ActionStoreScoreState action (sectionName, scoreState.getTree());
        shownXml = action.getDataString().fromFirstOccurrenceOf ("|", false, false);
        action.begin();
        action.commit (*link);
    }
}

void Vardex::addStemFromSelection()
{
    const int id = scoreState.getOrCreateStemList().generateNextStemId();

    auto action = vdActionAddStemFromSelection();
    auto* arg = new juce::DynamicObject();
    arg->setProperty (ids::newStemId, id);
    action.setArg (arg);
    action.setOnResponse ([this] (juce::var reply)
                          {
        if (reply.isObject() && (int) reply.getProperty (ids::staffCount, 0) == 0)
        {
            if (const auto& presenter = getServices().presenter)
                gfx::alert (*presenter, "Please select one or more staves from the score first.", getWindow());
            return;
        }
        if (const auto stem = stemOfReply (reply))
            scoreState.getOrCreateStemList().appendStem (*stem); });
    sendAction (action, false);
}

void Vardex::removeStem (int stemId)
{
    auto action = vdActionRemoveStem();
    auto* arg = new juce::DynamicObject();
    arg->setProperty (ids::stemId, stemId);
    action.setArg (arg);
    action.setOnResponse ([this] (juce::var reply)
                          {
        if (! reply.isObject())
            return;
        if (const auto stem = scoreState.findStemById (reply.getProperty (ids::stemId, 0)); stem.isValid())
            scoreState.getOrCreateStemList().removeStem (stem); });
    sendAction (action, false);
}

void Vardex::exportStems()
{
    exportQueue.clearQuick();
    exportIndex = 0;
    for (const auto& stem : scoreState.getStems())
        if (stem.isSelected())
            exportQueue.add (stem.getId());

    // A reply to a request of an earlier run must not advance this one: each
    // run answers only to the callback it set.
    const auto run = ++exportRun;
    exportAction.setOnResponse ([this, run] (juce::var reply)
                                {
        if (run == exportRun)
            exportStemsHandleReply (reply); });
    exportNextStem();
}

void Vardex::exportNextStem()
{
    if (exportIndex >= exportQueue.size())
        return;
    const int id = exportQueue[exportIndex];
    if (auto stem = scoreState.findStemById (id); stem.isValid())
        stem.setExportStatus (VdStemExportStatus::Processing);
    exportAction.buildAndSetArgForStem (state, scoreState, id);
    sendAction (exportAction, false);
}

void Vardex::exportStemsHandleReply (const juce::var& reply)
{
    if (! reply.isObject())
        return;

    const int stemId = reply.getProperty (ids::stemId, 0);
    const auto path = reply.getProperty (ids::file, {}).toString();
    const bool written = juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile();
    if (! written)
    {
        finishStemExport (stemId, false);
        return;
    }

    // A conversion that ends after another export began must not advance
    // the new run.
    convertToFileFormat (juce::File (path), state.getAudioFormat(), [this, stemId, run = exportRun] (bool finished)
                         {
        if (run == exportRun)
            finishStemExport (stemId, finished); });
}

void Vardex::finishStemExport (int stemId, bool written)
{
    if (auto stem = scoreState.findStemById (stemId); stem.isValid())
    {
        // A reply that names no file the host wrote is no export, whatever
        // its status says.
        stem.setExportStatus (written ? VdStemExportStatus::Exported : VdStemExportStatus::Failed);
        if (written)
            openExportFolder();
    }
    ++exportIndex;
    exportNextStem();
}

void Vardex::convertToFileFormat (const juce::File& file, const juce::String& audioFormat, std::function<void (bool finished)> then)
{
    // A name that is not UTF-8 is refused with its reason, before anything
    // reads its extension or its folder.
    if (const auto why = platform::files::notUtf8Reason (file.getFullPathName()); why.isNotEmpty())
    {
        if (const auto& presenter = getServices().presenter)
            gfx::alert (*presenter, "The stem could not be converted: " + why + ".", getWindow());
        if (then)
            then (false);
        return;
    }
    if (! io::needsConversion (file, audioFormat))
    {
        if (then)
            then (true);
        return;
    }

    const auto folder = scoreState.getExportFolder();
    const auto exportFolder = juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File();
    const auto couldNotConvert = [this, file] (const juce::String& why)
    {
        if (const auto& presenter = getServices().presenter)
            gfx::alert (*presenter, file.getFileName() + " could not be converted: " + why + ".", getWindow());
    };
    conversions.run ([file, audioFormat, exportFolder] (const std::stop_token& stop)
                     {
                         juce::String why;
                         const auto outcome = io::convertToFileFormat (file, audioFormat, exportFolder, [stop] { return stop.stop_requested(); }, &why);
                         // A conversion that could not be made says why; a
                         // stop asked for with the tool's end is no failure.
                         const bool said = outcome != io::ConversionOutcome::converted && outcome != io::ConversionOutcome::notNeeded && ! stop.stop_requested();
                         return said ? why : juce::String();
                     },
                     [then, couldNotConvert] (const juce::String& why)
                     {
                         // The host's export stands in its own format either way.
                         if (why.isNotEmpty())
                             couldNotConvert (why);
                         if (then)
                             then (true);
                     },
                     [then, couldNotConvert] (const juce::String& why)
                     {
                         couldNotConvert (why);
                         if (then)
                             then (false);
                     });
}

void Vardex::openExportFolder()
{
    files().showFolder (scoreState.getExportFolder());
}
} // namespace vd
