#include "tools/syv/Sayvel.h"

#include "engine/product/PlgFileContents.h"
#include "engine/text/OutsideText.h"
#include "resources/EmbeddedResources.h"
#include "tools/syv/layout/SignatureLayoutSvc.h"
#include "tools/syv/window/SyvGadget.h"
#include "ui/gadget/GadgetState.h"
#include "ui/gadget/ReleaseLater.h"

namespace syv
{
Sayvel::Sayvel() = default;

Sayvel::~Sayvel()
{
    // The state is saved only when the window is closed, not here.
    if (gadget != nullptr)
        gadget->removeFromDesktop();
    gadget.reset();
}

shared::ProductMetadata::ImageData Sayvel::getCoverImageData() const
{
    if (const auto* r = resources::find ("images/syv-cover.png"))
        return { r->data, r->storedSize };
    return Product::getCoverImageData();
}

juce::String Sayvel::getPlgFileContents()
{
    return PlgFileContents::fromResource ("sibelius/QV_Sayvel.plg").get();
}

void Sayvel::retrieveStateOnce()
{
    // The kit hands the tool its places only after building it.
    if (stateRetrieved)
        return;
    stateRetrieved = true;
    retrieveStateFileInPlace (state.getTree(), stateFileName);
}

void Sayvel::onOpenInterface (bool, juce::String payload)
{
    retrieveStateOnce();
    loadSignatureFromPayload (payload);
    createAndShowGadget();
}

void Sayvel::createAndShowGadget()
{
    retrieveStateOnce();
    gadget::releaseLater (gadget);
    gadget = std::make_unique<SyvGadget> (state);
    gadget->setName (getDisplayName());
    gadget->onClose = [this]
    { closeGadget(); };
    gadget->onApply = [this]
    { apply(); };
    showGadget (gadget.get(), GadgetState (state.getTree()));
}

void Sayvel::closeGadget()
{
    if (gadget == nullptr)
        return;
    storeStateFile (state.getTree(), stateFileName);
    // Usually called from the window's own close button.
    gadget::releaseLater (gadget);
}

void Sayvel::loadSignatureFromPayload (const juce::String& payload)
{
    if (payload.isEmpty())
        return;
    juce::var value;
    // JUCE counts an array as an object too: only a real object is a tag.
    if (text::parseOutsideJson (payload, value).failed() || value.getDynamicObject() == nullptr)
        return;

    SignatureLayout parsed;
    parsed.fromVar (value);
    auto editor = state.getOrCreateSignatureLayout();
    auto slots = editor.getOrCreateSignature().getSlotList();
    slots.removeAllChildren (nullptr);
    if (const auto parsedSlots = parsed.getOrCreateSignature().findSlotList())
        for (const auto& slot : *parsedSlots)
            slots.appendChild (slot.createCopy(), nullptr);
    if (parsed.hasDys())
        editor.setDys (parsed.getDys());
    else
        editor.getTree().removeProperty (ids::DYS, nullptr);
}

void Sayvel::apply()
{
    // A fresh action, so that no earlier argument or reply callback survives.
    preApplyAction = ActionPreApply();
    auto* arg = new juce::DynamicObject();
    arg->setProperty ("applyTarget", state.getApplyTarget().toString());
    preApplyAction.setArg (juce::var (arg));
    preApplyAction.setOnResponse ([this, token = getLifetimeToken()] (juce::var reply)
                                  {
        if (! token.expired())
            handlePreApply (reply); });
    sendAction (preApplyAction, false);
}

void Sayvel::handlePreApply (const juce::var& reply)
{
    if (reply.getDynamicObject() == nullptr)
        return;
    const int start = reply.getProperty ("sigStartBarNumber", 0);
    const auto staffList = reply.getProperty ("staffList", {});
    if (! staffList.isArray())
        return;

    std::vector<StaffSigLayout> staves;
    for (const auto& entry : *staffList.getArray())
    {
        if (! (bool) entry.getProperty ("hasKeySignatureOrTuning", false))
            continue;
        StaffSigLayout staff;
        staff.staffNum = entry.getProperty ("staffNum", 0);
        staff.transposition = { staff.staffNum, entry.getProperty ("diatonicTransposition", 0), entry.getProperty ("chromaticTransposition", 0) };
        staff.centralDiatonicPitch = entry.getProperty ("centralDiatonicPitch", 41);
        staff.clefStyleId = entry.getProperty ("clefStyleId", "clef.treble").toString();
        staves.push_back (staff);
    }

    auto editor = state.getOrCreateSignatureLayout();
    const auto concert = editor.getOrCreateSignature();
    for (auto& staff : staves)
    {
        const auto sig = staff.transposition.isTransposing()
                             ? SignatureTranspositionSvc::getTransposedSignature (concert, staff.transposition).getTree()
                             : concert.getTree().createCopy();
        while (staff.layout.getChildWithName (ids::SIGNATURE).isValid())
            staff.layout.removeChild (staff.layout.getChildWithName (ids::SIGNATURE), nullptr);
        staff.layout.appendChild (sig, nullptr);
    }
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
        if (auto* signature = v.getProperty ("signature", {}).getDynamicObject())
            signature->setProperty ("tagLines", tagLines);
        layouts.add (v);
    }

    auto* arg = new juce::DynamicObject();
    arg->setProperty ("applyTarget", state.getApplyTarget().toString());
    arg->setProperty ("applyPitchShift", state.getApplyPitchShift());
    arg->setProperty ("sigStartBarNumber", start);
    arg->setProperty ("staffSigLayouts", layouts);
    applyAction.setArg (juce::var (arg));
    sendAction (applyAction, false);
}
} // namespace syv
