// The host's replies and the summonses' payloads of the small tools, each
// read as the tool reads it: through the one reader of reply frames (or the
// guarded parse of a payload), then the tool's own reading of the value.

#include "engine/text/OutsideText.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tests/fuzz/FuzzTargets.h"
#include "tools/brv/model/BrvFingering.h"
#include "tools/brv/svg/BrvSvgBuilder.h"
#include "tools/kr/model/KrState.h"
#include "tools/kr/script/LayoutScript.h"
#include "tools/mvel/model/MvApplyArg.h"
#include "tools/mvel/model/MvState.h"
#include "tools/oxt/model/NotePreviewInfo.h"
#include "tools/tb/TbActions.h"
#include "tools/tb/line/TbLine.h"
#include "tools/tb/model/ScoreLoader.h"
#include "tools/vd/Vardex.h"
#include "tools/vnk/model/State.h"

#include <cstdlib>

namespace qvfuzz
{
namespace
{
    // Replies come in WebSocket frames or mailbox files; payloads in mailbox
    // lines or the request file. The frame's bound is the larger.
    constexpr size_t replyMaxBytes = comm::invocation::maxIncomingFrameBytes;

    juce::var payloadOf (const std::uint8_t* data, size_t size)
    {
        return text::parseOutsideJson (platform::decodeText (data, size)).valueOr ({});
    }
} // namespace

const size_t tembrelRepliesMaxBytes = replyMaxBytes + 1;
const size_t vinskerRepliesMaxBytes = replyMaxBytes + 1;
const size_t kelvraRepliesMaxBytes = replyMaxBytes + 1;
const size_t morvelMessagesMaxBytes = replyMaxBytes + 1;
const size_t vardexMessagesMaxBytes = replyMaxBytes + 1;
const size_t brevonFingeringsMaxBytes = (size_t) text::maxStateFileBytes.value + 1;
const size_t notePreviewsMaxBytes = (size_t) text::maxStateFileBytes.value + 1;

void tembrelReplies (const std::uint8_t* data, size_t size)
{
    // "fetch": the passage, then the walking line of its top staff and the
    // "write" argument, as the tool does.
    tb::Score score;
    if (! tb::ScoreLoader (score).load (hostReplyOf (data, size)).ok())
        return;
    const auto staves = score.getTree().getChildWithName (tb::ids::STAFF_LIST);
    if (staves.getNumChildren() == 0)
        return;
    tb::TbLine line { tb::TbState (juce::ValueTree ("TB_STATE")) };
    if (! line.generate (score, tb::Staff (staves.getChild (0))).ok())
        return;
    tb::TbActionWrite::buildArgFromScore (score);
}

void vinskerReplies (const std::uint8_t* data, size_t size)
{
    // "fetchPartList", then the "partsProcedureRun" arguments in the order
    // the procedure asks for them. It takes one step a host's answer, each
    // reading the list afresh; the first steps show the order.
    vnk::ScoreState scoreState;
    vnk::loadScoreStateFromData (scoreState, hostReplyOf (data, size));
    const vnk::State state;
    int asked = 0, steps = 0;
    for (int index = 0; index < scoreState.getPartCount() && ++steps <= 1000; index = scoreState.nextPartIndexAfter (index))
    {
        if (const auto part = scoreState.findPartByIndex (index); part.isValid() && part.isSelected())
        {
            vnk::buildPartsProcedureArg (state, index, vnk::ExportMode::CreateParts);
            ++asked;
        }
    }
    if (asked > scoreState.getPartItems().size())
        std::abort(); // at most one request a part
}

void kelvraReplies (const std::uint8_t* data, size_t size)
{
    // "init": the pages, and the layout script written from them, which
    // reads back as the same pages.
    const auto reply = hostReplyOf (data, size);
    if (! kr::KrStateLoader::isLoadable (reply))
        return;
    kr::KrState state { juce::ValueTree (kr::ids::STATE) };
    kr::KrStateLoader::load (state, reply);
    const auto script = kr::LayoutScript::write (state.getPageList());
    kr::LayoutScript::read (script);
}

void morvelMessages (const std::uint8_t* data, size_t size)
{
    // The summons' payload, and the "Apply" reply, each followed by the
    // argument the tool sends next.
    mvel::MvState opened;
    opened.takeOpenPayload (payloadOf (data, size));
    mvel::buildApplyArg (opened, mvel::ApplySubAction::TransposeMusic);

    mvel::MvState replied;
    replied.takeApplyReply (hostReplyOf (data, size));
    mvel::buildApplyArg (replied, mvel::ApplySubAction::InsertSignature);
}

void vardexMessages (const std::uint8_t* data, size_t size)
{
    // The summons' payload, "folder|score state", as the tool reads it.
    vd::VdScoreState scoreState;
    vd::Vardex::readPayload (platform::decodeText (data, size), scoreState);
    // The export asks for one stem a host's answer; the first show the way.
    const vd::VdState state;
    const auto stems = scoreState.getStems();
    for (int i = 0; i < juce::jmin (stems.size(), 1000); ++i)
        vd::buildExportArgForStem (state, scoreState, stems[i].getId());

    // "addStemFromSelection": the stem, named from the host's short names,
    // joins the list.
    if (const auto stem = vd::Vardex::stemOfReply (hostReplyOf (data, size)))
        scoreState.getOrCreateStemList().appendStem (*stem);
}

void brevonFingerings (const std::uint8_t* data, size_t size)
{
    // The fingering a state or the library holds, drawn as the diagram the
    // tool inserts; written back, it reads as the same fingering.
    const auto fingering = brv::BrvFingering::fromString (platform::decodeText (data, size));
    brv::BrvSvgBuilder().buildDiagram (fingering, brv::BrvDiagramSize::Default);
    const auto written = juce::JSON::toString (fingering.toVar(), true);
    if (juce::JSON::toString (brv::BrvFingering::fromString (written).toVar(), true) != written)
        std::abort();
}

void notePreviews (const std::uint8_t* data, size_t size)
{
    // Oxtera's note preview text, kept in a note's tree: a preview read
    // from an object writes back as what it reads again (anything else
    // reads as no preview at all).
    const auto preview = oxt::NotePreviewInfo::fromString (platform::decodeText (data, size));
    if (preview.dur == 0)
        return;
    const auto again = oxt::NotePreviewInfo::fromString (preview.toString());
    if (again.barId != preview.barId || again.pos != preview.pos || again.dur != preview.dur)
        std::abort();
}
} // namespace qvfuzz
