#include "engine/product/PlgFileContents.h"
#include "tools/brv/BrvActions.h"
#include "tools/cvt/chat/HostActions.h"
#include "tools/kr/KrActions.h"
#include "tools/lv/LvActions.h"
#include "tools/mvel/MvActionApply.h"
#include "tools/omv/Omvelle.h"
#include "tools/oxt/actions/ShellActions.h"
#include "tools/oxt/actions/TransportActions.h"
#include "tools/oxt/automation/CurveActions.h"
#include "tools/oxt/roll/NoteActions.h"
#include "tools/oxt/window/HitPointActions.h"
#include "tools/qln/QlnActions.h"
#include "tools/syv/SyvActions.h"
#include "tools/tb/TbActions.h"
#include "tools/vd/VdActions.h"
#include "tools/vnk/window/VnkActions.h"
#include "tools/zlt/ZltActions.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct Sent
{
    juce::String method;
    bool fresh; // no argument yet
};

template <typename... Actions>
std::vector<Sent> sentBy (const Actions&... actions)
{
    return { Sent { actions.getMethodName(), actions.getArg().isVoid() }... };
}

/** Whether the plug-in text defines the method: a line of its own that
    opens the method's body, `<tab>name "(params) {`. */
bool definesMethod (const juce::String& plugIn, const juce::String& method)
{
    const auto opening = "\t" + method + " \"(";
    for (const auto& line : juce::StringArray::fromLines (plugIn))
        if (line.startsWith (opening))
            return true;
    return false;
}
} // namespace

// Each tool's host plug-in must define every method the tool's actions
// call: a name that drifts on either side reaches no handler in Sibelius.
TEST (NamedAction, EveryActionCallsAMethodItsToolsHostPlugInDefines)
{
    struct Case
    {
        const char* plugIn;
        std::vector<Sent> actions;
    };
    const Case cases[] = {
        { "QV_Brevon.plg", sentBy (brv::brvActionInsertDiagram()) },
        { "QV_Corvent.plg",
          sentBy (cvt::actionGetScoreContext(), cvt::actionReadScore(), cvt::actionUndo(), cvt::actionRunScript(),
                  cvt::ActionExecuteCommands()) },
        { "QV_Kelvra.plg", sentBy (kr::KrActions::init(), kr::KrActions::ApplyLayoutScript()) },
        { "QV_Lyrvane.plg", sentBy (lv::actionApplyPostProcess(), lv::actionUndo(), lv::actionRedo()) },
        { "QV_Morvel.plg", sentBy (mvel::MvActionApply()) },
        { "QV_Omvelle.plg", sentBy (omv::actionLoadHostScore()) },
        { "QV_Oxtera.plg",
          sentBy (oxt::actions::RetrieveScore(), oxt::actions::RequestTempoCurve(), oxt::actions::Undo(),
                  oxt::actions::Redo(), oxt::actions::StoreScoreMetadata(), oxt::actions::StoreAllStavesMetaData(),
                  oxt::actions::StaffSolo(), oxt::actions::StaffMute(), oxt::actions::SetTrackProps(),
                  oxt::actions::Transport(), oxt::actions::SetPlayLinePos(), oxt::actions::updatePlaybackLinePosition(),
                  oxt::actions::editCurveSend(), oxt::actions::eraseCurveSend(), oxt::actions::CommandNoteInsert(),
                  oxt::actions::NoteErase(), oxt::actions::NoteSound(), oxt::actions::NoteVel(),
                  oxt::actions::AddHitPoint(), oxt::actions::EditHitPoint(), oxt::actions::DeleteHitPoint()) },
        { "QV_Quellan.plg", sentBy (qln::qlnActionAutoInsert(), qln::qlnActionSelectDiagrams()) },
        { "QV_Sayvel.plg", sentBy (syv::actionPreApply(), syv::actionApply()) },
        { "QV_Tembrel.plg", sentBy (tb::tbActionFetch(), tb::TbActionWrite()) },
        { "QV_Vardex.plg", sentBy (vd::vdActionAddStemFromSelection(), vd::vdActionRemoveStem()) },
        { "QV_Vinsker.plg",
          sentBy (vnk::actionFetchPartList(), vnk::actionCreateParts(), vnk::actionCreatePdfFullScore(), vnk::actionOpenPart()) },
        { "QV_Zeltran.plg", sentBy (zlt::actionFetchMidi(), zlt::actionFetchFullScoreMidi(), zlt::actionPasteMidi()) },
    };
    for (const auto& c : cases)
    {
        const auto plugIn = PlgFileContents::fromResource ((juce::String ("sibelius/") + c.plugIn).toRawUTF8()).get();
        ASSERT_TRUE (plugIn.isNotEmpty()) << c.plugIn;
        // The check itself must be able to fail: a name the plug-in lacks, or
        // one that only begins a defined name, is not found.
        EXPECT_FALSE (definesMethod (plugIn, "noSuchMethod")) << c.plugIn;
        EXPECT_FALSE (definesMethod (plugIn, "Ru")) << c.plugIn;

        for (const auto& action : c.actions)
        {
            SCOPED_TRACE (juce::String (c.plugIn) + " " + action.method);
            EXPECT_TRUE (definesMethod (plugIn, action.method));
            EXPECT_TRUE (action.fresh); // a new action carries no argument
        }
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
