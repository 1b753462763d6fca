#include "tools/vnk/Vinsker.h"

#include "engine/product/PlgFileContents.h"
#include "platform/FileManager.h"
#include "resources/EmbeddedResources.h"
#include "tools/vnk/FactoryTemplateMgr.h"
#include "tools/vnk/window/VnkGadget.h"
#include "ui/gadget/GadgetState.h"

namespace vnk
{
namespace
{
const juce::String stateFileName { "Vinsker.xml" };
}

Vinsker::Vinsker()
{
    attemptRetrieveStateFile (state.getTreeRef(), stateFileName);
    if (! state.getTree().isValid())
        state = State();
}

Vinsker::~Vinsker() = default;

juce::String Vinsker::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Vinsker.plg").get();
}

shared::ProductMetadata::ImageData Vinsker::getCoverImageData() const
{
    if (const auto* r = resources::find ("images/vnk-cover.png"))
        return { r->data, r->storedSize };
    return Product::getCoverImageData();
}

void Vinsker::onOpenInterface (bool, juce::String)
{
    fetchPartList.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                                 {
        if (! alive.expired())
            loadScoreStateFromData (reply); });
    sendAction (fetchPartList, false);
    createAndShowGadget();
}

void Vinsker::createAndShowGadget()
{
    auto next = std::make_unique<VnkGadget> (state, scoreState, *this);
    auto* shown = next.get();
    gadget = std::move (next);

    shown->onCreateParts = [this]
    { createParts(); };
    shown->onCancel = [this]
    { partsProcedureCancel(); };
    shown->onPartsPdfs = [this]
    { makePdfs(); };
    shown->onScorePdf = [this]
    { createPdfFullScore(); };
    shown->onOpenFile = [this] (const juce::File& file)
    { platform::fileManager::openWithDefaultApplication (file, getServices().runner()); };
    shown->onShowFolder = [this] (const juce::File& folder)
    { platform::fileManager::revealInFileManager (folder, getServices().runner()); };
    // The close button runs this from inside the window's own handler: the
    // window goes off screen at once and is released once that handler has
    // returned, unless a newer window has replaced (and so released) it.
    shown->onClose = [this, shown, alive = getLifetimeToken()]
    {
        shown->setVisible (false);
        storeStateFile (state.getTree(), stateFileName);
        juce::Component::SafePointer<VnkGadget> closed (shown);
        juce::MessageManager::callAsync ([this, closed, alive]
                                         {
            if (! alive.expired() && closed != nullptr && gadget.get() == closed.getComponent())
                gadget.reset(); });
    };

    FactoryTemplateMgr::ensureAndPersistIfNeeded (*this, state);
    showGadget (shown, GadgetState (state.getTree()));
}

void Vinsker::closeGadget()
{
    if (gadget == nullptr)
        return;
    storeStateFile (state.getTree(), stateFileName);
    gadget.reset();
}

void Vinsker::loadScoreStateFromData (const juce::var& reply)
{
    vnk::loadScoreStateFromData (scoreState, reply);
}

void Vinsker::createParts()
{
    scoreState.setProcedureExportMode (ExportMode::CreateParts);
    partsProcedureStart();
}

void Vinsker::makePdfs()
{
    scoreState.setProcedureExportMode (ExportMode::MakePdfs);
    partsProcedureStart();
}

void Vinsker::createPdfFullScore()
{
    createPdfFullScoreAction.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                                            {
        if (alive.expired() || ! reply.isObject())
            return;
        const auto path = reply.getProperty (ids::pdfFilePath, {}).toString();
        if (juce::File::isAbsolutePath (path) && juce::File (path).existsAsFile())
            platform::fileManager::openWithDefaultApplication (juce::File (path), getServices().runner()); });
    createPdfFullScoreAction.setArg ({});
    sendAction (createPdfFullScoreAction, false);
}

void Vinsker::partsProcedureStart()
{
    cancelled = false;
    scoreState.setCurrentPartIndex (0);
    scoreState.getOrCreatePartList().setPendingForAll();
    scoreState.setProcedureExportStatus (ExportStatus::InProgress);
    createPartsAction.setOnResponse ([this, alive = getLifetimeToken()] (juce::var reply)
                                     {
        if (! alive.expired())
            advance (reply); });
    partsProcedureRun();
}

void Vinsker::partsProcedureRun()
{
    // Steps over unselected and missing indices run in this loop rather
    // than by recursion, so a list with large gaps cannot exhaust the stack.
    while (! cancelled)
    {
        scoreState.getOrCreatePartList().setFinishedForAllInProgress();
        const int current = scoreState.getCurrentPartIndex();
        if (current >= scoreState.getPartCount())
        {
            partsProcedureFinish();
            return;
        }
        if (const auto part = scoreState.findPartByIndex (current); part.isValid() && part.isSelected())
        {
            const auto arg = buildPartsProcedureArg (state, current, scoreState.getProcedureExportMode());
            scoreState.getOrCreatePartList().setInProgressForIndex (current);
            createPartsAction.setArgObj (arg);
            sendAction (createPartsAction, false);
            return;
        }
        scoreState.setCurrentPartIndex (current + 1);
    }
}

void Vinsker::advance (const juce::var& reply)
{
    if (cancelled)
        return;
    // The host answers false for a part it refused (no score, no template):
    // that part was not made, so it is not shown as finished.
    if (reply.isBool() && ! (bool) reply)
        scoreState.getOrCreatePartList().setPendingForAllInProgress();
    scoreState.setCurrentPartIndex (scoreState.getCurrentPartIndex() + 1);
    partsProcedureRun();
}

void Vinsker::partsProcedureFinish()
{
    scoreState.setProcedureExportStatus (ExportStatus::Finished);
}

void Vinsker::partsProcedureCancel()
{
    if (scoreState.getTree()[ids::procedureExportStatus].toString() != "InProgress")
        return;
    cancelled = true;
    scoreState.getOrCreatePartList().setPendingForAllInProgress();
    scoreState.setProcedureExportStatus (ExportStatus::Pending);
}
} // namespace vnk
