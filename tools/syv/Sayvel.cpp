/*
 * Handles the tool's traffic with the host: the score's tag is read into the editor state when the
 * tool opens, and Apply sends the edited signature back. Applying takes two messages: apply() asks
 * about the staves, and the reply reaches handlePreApply(), which has applyArgFor() build the
 * second message. The signature is read from the state when the reply arrives, so edits made since
 * Apply was pressed are included. applyArgFor() works in ordered passes: check the reply, collect
 * the staves, give each a signature, set the heights, then serialise.
 */
#include "tools/syv/Sayvel.h"

#include "engine/text/OutsideText.h"
#include "tools/syv/layout/SignatureLayoutSvc.h"
#include "tools/syv/model/PayloadKeys.h"
#include "ui/gfx/Dialogs.h"

namespace syv
{
Sayvel::Sayvel() : ToolShell (stateFileName) {}

// The state is saved only when the window is closed, not here.
Sayvel::~Sayvel() = default;

void Sayvel::onOpenInterface (const Summons& summons)
{
    // The payload goes into the state before the window is built on that state. With an empty
    // payload the window shows what the state already held.
    loadSignatureFromPayload (summons.hostPayload);
    createAndShowGadget();
}

void Sayvel::createAndShowGadget()
{
    auto next = std::make_unique<SyvGadget> (state);
    next->setName (getDisplayName());
    // Both callbacks hold a bare this, so the window must not outlive the tool.
    next->onClose = [this] { closeGadget(); };
    next->onApply = [this] { apply(); };
    showWindow (std::move (next));
}

std::optional<SignatureLayout> Sayvel::readPayload (const juce::String& payload)
{
    if (payload.isEmpty())
        return std::nullopt;
    // JUCE counts an array as an object too: only a real object is a tag.
    const auto value = text::parseOutsideJson (payload).valueOr ({});
    // A failed parse has become a void value by now, so bad JSON, a plain number and an array all
    // leave here.
    if (value.getDynamicObject() == nullptr)
        return std::nullopt;
    SignatureLayout parsed;
    parsed.fromVar (value);
    return parsed;
}

void Sayvel::loadSignatureFromPayload (const juce::String& payload)
{
    // Reading into a separate layout first means that a rejected payload returns before the state
    // is touched.
    auto read = readPayload (payload);
    if (! read)
        return;

    auto& parsed = *read;
    auto editor = state.getOrCreateSignatureLayout();
    auto slots = editor.getOrCreateSignature().getSlotList();
    slots.removeAllChildren (nullptr);
    // A tree node has one parent at most, so each slot is copied; the original still belongs to
    // the parsed list being walked. A payload without a slot list leaves the editor's list empty.
    if (const auto parsedSlots = parsed.getOrCreateSignature().findSlotList())
        for (const auto& slot : *parsedSlots)
            slots.appendChild (slot.createCopy(), nullptr);
    // Heights belong to slots by index, so the old ones must not stay behind with the new slots.
    if (parsed.hasDys())
        editor.setDys (parsed.getDys());
    else
        editor.getTree().removeProperty (ids::DYS, nullptr);
}

void Sayvel::apply()
{
    // A fresh action, so that no earlier argument or reply callback survives.
    preApplyAction = actionPreApply();
    auto* arg = new juce::DynamicObject();
    arg->setProperty (keys::applyTarget, state.getApplyTarget().toString());
    preApplyAction.setArg (juce::var (arg));
    preApplyAction.setOnResponse ([this] (juce::var reply) { handlePreApply (reply); });
    sendAction (preApplyAction, false);
}

void Sayvel::handlePreApply (const juce::var& reply)
{
    const auto arg = applyArgFor (reply, state);
    // There are three outcomes: a failure is shown if there is a presenter, a void argument ends
    // the apply silently, and anything else is sent.
    if (! arg.ok())
    {
        if (const auto& presenter = getServices().presenter)
            gfx::alert (*presenter, "The key signature cannot be applied: " + arg.errorText(), getWindow());
        return;
    }
    if (arg.get().isVoid())
        return;
    applyAction.setArg (arg.get());
    sendAction (applyAction, false);
}

lang::Outcome<juce::var> Sayvel::applyArgFor (const juce::var& reply, State toolState)
{
    if (reply.getDynamicObject() == nullptr)
        return juce::var();
    const int start = reply.getProperty (keys::sigStartBarNumber, 0);
    const auto staffList = reply.getProperty (keys::staffList, {});
    if (! staffList.isArray())
        return juce::var();
    // The limit counts every listed entry, even those skipped below: 4096 pass, 4097 are refused.
    if (staffList.size() > maxStaves.value)
        return lang::Outcome<juce::var>::failure (
            maxStaves.errorText ("a list of more than " + juce::String (maxStaves.value) + " staves"));

    std::vector<StaffSigLayout> staves;
    for (const auto& entry : *staffList.getArray())
    {
        if (! (bool) entry.getProperty (keys::hasKeySignatureOrTuning, false))
            continue;
        StaffSigLayout staff;
        staff.staffNum = entry.getProperty (keys::staffNum, 0);
        staff.transposition = { staff.staffNum, entry.getProperty (keys::diatonicTransposition, 0), entry.getProperty (keys::chromaticTransposition, 0) };
        // Missing fields describe an untransposed treble staff, whose middle line is 41.
        staff.centralDiatonicPitch = entry.getProperty (keys::centralDiatonicPitch, 41);
        staff.clefStyleId = entry.getProperty (keys::clefStyleId, "clef.treble").toString();
        staves.push_back (staff);
    }

    auto editor = toolState.getOrCreateSignatureLayout();
    const auto concert = editor.getOrCreateSignature();
    for (auto& staff : staves)
    {
        // Each staff needs a signature node of its own, hence the copy for concert staves.
        const auto sig = staff.transposition.isTransposing()
                             ? SignatureTranspositionSvc::getTransposedSignature (concert, staff.transposition).getTree()
                             : concert.getTree().createCopy();
        while (staff.layout.getChildWithName (ids::SIGNATURE).isValid())
            staff.layout.removeChild (staff.layout.getChildWithName (ids::SIGNATURE), nullptr);
        staff.layout.appendChild (sig, nullptr);
    }
    // This has to follow the loop above, because the layout service reads the slots from the
    // signature just added. Only concert staves use the editor's heights; a transposed signature
    // can differ from the editor's slots in number and order.
    for (auto& staff : staves)
    {
        if (staff.transposition.isTransposing())
            SignatureLayoutSvc::applyTransposedLayout (SignatureLayout (staff.layout), staff.clefStyleId, staff.centralDiatonicPitch);
        else
            SignatureLayoutSvc::applyConcertLayout (SignatureLayout (staff.layout), editor.getDys(), staff.centralDiatonicPitch);
    }

    // The tag records the concert signature and the heights as the user built them.
    juce::Array<juce::var> tagLines;
    for (const auto& line : editor.toTagLines())
        tagLines.add (line);

    juce::Array<juce::var> layouts;
    for (const auto& staff : staves)
    {
        auto v = staff.toVar();
        // The object is shared with v, so the property set here is part of what is added to
        // layouts.
        if (auto* signature = v.getProperty (keys::signature, {}).getDynamicObject())
            signature->setProperty (keys::tagLines, tagLines);
        layouts.add (v);
    }

    // If no staff takes the signature, layouts is empty but an argument is still returned, and
    // handlePreApply() sends it.
    auto* arg = new juce::DynamicObject();
    arg->setProperty (keys::applyTarget, toolState.getApplyTarget().toString());
    arg->setProperty (keys::applyPitchShift, toolState.getApplyPitchShift());
    arg->setProperty (keys::sigStartBarNumber, start);
    arg->setProperty (keys::staffSigLayouts, layouts);
    return juce::var (arg);
}
} // namespace syv
