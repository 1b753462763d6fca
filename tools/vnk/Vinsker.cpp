#include "tools/vnk/Vinsker.h"

#include "tools/vnk/FactoryTemplateMgr.h"

namespace vnk
{
// The file's tree, of whatever type, replaces the state: nothing else shares it.
// The factory template lies in a folder it keeps beside its preferences.
Vinsker::Vinsker()
    : ToolShell (StateFile { .name = "Vinsker.xml", .reading = StateReading::replace }),
      templatesFolder (declareKeptFile (FactoryTemplateMgr::templatesFolderName, StateFolder::preferences))
{
}

Vinsker::~Vinsker() = default;

void Vinsker::onOpenInterface (const Summons&)
{
    fetchPartList.setOnResponse ([this] (juce::var reply) { loadScoreStateFromData (reply); });
    sendAction (fetchPartList, false);
    createAndShowGadget();
}

void Vinsker::createAndShowGadget()
{
    auto next = std::make_unique<VnkGadget> (state, scoreState, *this, files());
    next->onCreateParts = [this] { createParts(); };
    next->onCancel = [this] { partsProcedureCancel(); };
    next->onPartsPdfs = [this] { makePdfs(); };
    next->onScorePdf = [this] { createPdfFullScore(); };
    next->onClose = [this] { closeGadget(); };

    FactoryTemplateMgr::ensureAndPersistIfNeeded (templatesFolder, state, [this] { saveNow (state.getTree()); });
    showWindow (std::move (next));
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
    createPdfFullScoreAction.setOnResponse ([this] (juce::var reply)
                                            {
        if (! reply.isObject())
            return;
        files().openFile (reply.getProperty (ids::pdfFilePath, {}).toString()); });
    createPdfFullScoreAction.setArg ({});
    sendAction (createPdfFullScoreAction, false);
}

void Vinsker::partsProcedureStart()
{
    cancelled = false;
    scoreState.setCurrentPartIndex (0);
    scoreState.getOrCreatePartList().setPendingForAll();
    scoreState.setProcedureExportStatus (ExportStatus::InProgress);
    createPartsAction.setOnResponse ([this] (juce::var reply) { advance (reply); });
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
        scoreState.setCurrentPartIndex (scoreState.nextPartIndexAfter (current));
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
