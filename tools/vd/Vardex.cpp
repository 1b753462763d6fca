#include "tools/vd/Vardex.h"

#include "engine/comm/Action.h"
#include "engine/comm/Comm.h"
#include "engine/product/PlgFileContents.h"
#include "engine/text/OutsideText.h"
#include "platform/FileManager.h"
#include "tools/vd/io/AudioConversion.h"
#include "tools/vd/window/VdGadget.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gfx/Dialogs.h"

namespace vd
{
namespace
{
const juce::String stateFileName { "Vardex.xml" };
const juce::String sectionName { "Vardex" };
} // namespace

Vardex::Vardex()
{
    attemptRetrieveStateFile (state.getTreeRef(), stateFileName);
    if (! state.getTree().isValid())
        state = VdState();
}

Vardex::~Vardex() = default;

juce::String Vardex::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Vardex.plg").get();
}

void Vardex::onOpenInterface (bool, juce::String payload)
{
    // The payload was read from the score before the stems added in the
    // open window reached it: those are stored now and stay on show.
    if (gadget != nullptr && isSummonFromShownScore (payload))
        storeScoreState();
    else
        processInitialPayload (payload);
    sendActionConnectionRequest ([this, alive = getLifetimeToken()] (juce::var)
                                 {
        if (! alive.expired() && gadget != nullptr)
            showGadget (gadget.get(), GadgetState (state.getTree())); });
    createAndShowGadget();
}

void Vardex::processInitialPayload (const juce::String& payload)
{
    // A summons from the command line or the request file hands over the
    // host session object ({"host": ..., "commDir": ...}), not the
    // "folder|state" text of the host plug-in: it names no export folder,
    // and no folder path begins with a brace.
    if (juce::var session; payload.trimStart().startsWithChar ('{') && text::parseOutsideJson (payload, session).wasOk() && session.getDynamicObject() != nullptr)
    {
        scoreState.replaceWith ({});
        return;
    }

    const auto folder = payload.upToFirstOccurrenceOf ("|", false, false);
    const auto xml = payload.fromFirstOccurrenceOf ("|", false, false);
    shownFolder = folder;
    shownXml = xml;

    juce::ValueTree stored;
    if (xml.isNotEmpty() && ! text::parseOutsideXmlTree (xml, stored).wasOk())
        stored = {};
    scoreState.replaceWith (stored);

    if (scoreState.getExportFolder().isEmpty())
        scoreState.setExportFolder (folder);
}

bool Vardex::isSummonFromShownScore (const juce::String& payload) const
{
    return payload.upToFirstOccurrenceOf ("|", false, false) == shownFolder
           && payload.fromFirstOccurrenceOf ("|", false, false) == shownXml;
}

void Vardex::createAndShowGadget()
{
    auto next = std::make_unique<VdGadget> (state, scoreState);
    auto* shown = next.get();
    gadget = std::move (next);

    shown->onAddStem = [this]
    { addStemFromSelection(); };
    shown->onExport = [this]
    { exportStems(); };
    shown->onRemoveStem = [this] (int id)
    { removeStem (id); };
    shown->onShowFolder = [this]
    { openExportFolder(); };
    // The close button runs this from inside the window's own handler: the
    // window goes off screen at once and is released once that handler has
    // returned, unless a newer window has replaced (and so released) it.
    shown->onClose = [this, shown, alive = getLifetimeToken()]
    {
        shown->setVisible (false);
        storeFiles();
        juce::Component::SafePointer<VdGadget> closed (shown);
        juce::MessageManager::callAsync ([this, closed, alive]
                                         {
            if (! alive.expired() && closed != nullptr && gadget.get() == closed.getComponent())
                gadget.reset(); });
    };
    showGadget (shown, GadgetState (state.getTree()));
}

void Vardex::closeGadget()
{
    storeFiles();
    gadget.reset();
}

void Vardex::storeFiles()
{
    storeStateFile (state.getTree(), stateFileName);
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

    VdActionAddStemFromSelection action;
    auto* arg = new juce::DynamicObject();
    arg->setProperty (ids::newStemId, id);
    action.setArg (arg);
    action.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                          {
        if (alive.expired() || ! reply.isObject())
            return;
        if ((int) reply.getProperty (ids::staffCount, 0) == 0)
        {
            if (const auto& presenter = getServices().presenter)
                gfx::alert (*presenter, "Please select one or more staves from the score first.", gadget.get());
            return;
        }
        const int stemId = reply.getProperty (ids::stemId, 0);
        if (stemId == 0)
            return;
        VdScoreState::Stem stem;
        stem.setId (stemId);
        stem.setName (VdUtils::stemNameFromShortNameList (reply.getProperty (ids::name, {}).toString()));
        scoreState.getOrCreateStemList().appendStem (stem); });
    sendAction (action, false);
}

void Vardex::removeStem (int stemId)
{
    VdActionRemoveStem action;
    auto* arg = new juce::DynamicObject();
    arg->setProperty (ids::stemId, stemId);
    action.setArg (arg);
    action.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                          {
        if (alive.expired() || ! reply.isObject())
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
    exportAction.setOnResponse ([this, run, alive = getLifetimeToken()] (juce::var reply)
                                {
        if (! alive.expired() && run == exportRun)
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
    if (written)
        convertToFileFormat (juce::File (path), state.getAudioFormat());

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

void Vardex::convertToFileFormat (const juce::File& file, const juce::String& audioFormat)
{
    const auto folder = scoreState.getExportFolder();
    io::convertToFileFormat (file, audioFormat, juce::File::isAbsolutePath (folder) ? juce::File (folder) : juce::File());
}

void Vardex::openExportFolder()
{
    const auto folder = scoreState.getExportFolder();
    if (juce::File::isAbsolutePath (folder) && juce::File (folder).isDirectory())
        platform::fileManager::revealInFileManager (juce::File (folder), getServices().runner());
}
} // namespace vd
