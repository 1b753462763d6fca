#include "tools/brv/BrvActions.h"
#include "tools/cvt/chat/HostActions.h"
#include "tools/kr/KrActions.h"
#include "tools/lv/LvActions.h"
#include "tools/omv/Omvelle.h"
#include "tools/oxt/actions/TransportActions.h"
#include "tools/oxt/automation/CurveActions.h"
#include "tools/qln/QlnActions.h"
#include "tools/syv/SyvActions.h"
#include "tools/tb/TbActions.h"
#include "tools/vd/VdActions.h"
#include "tools/vnk/window/VnkActions.h"
#include "tools/zlt/ZltActions.h"

#include <gtest/gtest.h>

// The host plug-ins answer these method names; a renamed action would reach
// no handler, so each is written out here as the plug-ins expect it.
TEST (NamedAction, EveryToolSendsTheMethodNamesItsHostPlugInAnswers)
{
    struct Case
    {
        const char* tool;
        NamedAction action;
        const char* method;
    };
    const Case cases[] = {
        { "brv", brv::brvActionInsertDiagram(), "insertDiagram" },
        { "cvt", cvt::actionGetScoreContext(), "getScoreContext" },
        { "cvt", cvt::actionReadScore(), "readScore" },
        { "cvt", cvt::actionUndo(), "undo" },
        { "cvt", cvt::actionRunScript(), "runScript" },
        { "kr", kr::KrActions::init(), "init" },
        { "lv", lv::actionApplyPostProcess(), "applyPostProcess" },
        { "lv", lv::actionUndo(), "undo" },
        { "lv", lv::actionRedo(), "redo" },
        { "omv", omv::actionLoadHostScore(), "loadHostScore" },
        { "oxt", oxt::actions::updatePlaybackLinePosition(), "updatePlaybackLinePosition" },
        { "oxt", oxt::actions::editCurveSend(), "editCurve" },
        { "oxt", oxt::actions::eraseCurveSend(), "eraseCurve" },
        { "qln", qln::qlnActionAutoInsert(), "autoInsert" },
        { "qln", qln::qlnActionSelectDiagrams(), "selectDiagrams" },
        { "syv", syv::actionPreApply(), "preApply" },
        { "syv", syv::actionApply(), "apply" },
        { "tb", tb::tbActionFetch(), "fetch" },
        { "vd", vd::vdActionAddStemFromSelection(), "addStemFromSelection" },
        { "vd", vd::vdActionRemoveStem(), "removeStem" },
        { "vnk", vnk::actionFetchPartList(), "fetchPartList" },
        { "vnk", vnk::actionCreateParts(), "partsProcedureRun" },
        { "vnk", vnk::actionCreatePdfFullScore(), "createPdfFullScore" },
        { "vnk", vnk::actionOpenPart(), "openPart" },
        { "zlt", zlt::actionFetchMidi(), "fetchMidi" },
        { "zlt", zlt::actionFetchFullScoreMidi(), "fetchFullScoreMidi" },
        { "zlt", zlt::actionPasteMidi(), "pasteMidi" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.tool) + " " + c.method);
        EXPECT_EQ (c.action.getMethodName(), c.method);
        EXPECT_TRUE (c.action.getArg().isVoid()); // a fresh action carries no argument
    }
}

// An action is reused between sends (a tool keeps one as a member); a copy
// taken at the send keeps the argument it was sent with.
TEST (NamedAction, ACopyKeepsItsNameAndArgument)
{
    auto action = vnk::actionOpenPart();
    action.setArg ("first");
    const NamedAction sent = action;
    action.setArg ("second");
    EXPECT_EQ (sent.getMethodName(), "openPart");
    EXPECT_EQ (sent.getArg().toString(), "first");
}
