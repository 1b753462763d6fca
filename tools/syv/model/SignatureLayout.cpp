/*
 * Reads a signature and its heights from JSON and writes them as the host's arguments or as tag
 * lines. The tree keeps the signature as a child and the heights as one text property, and the
 * n-th height belongs to the n-th slot. The writers look the child up without creating it, so
 * writing never changes the tree.
 */
#include "tools/syv/model/SignatureLayout.h"

#include "tools/syv/model/PayloadKeys.h"

namespace syv
{
Signature SignatureLayout::getOrCreateSignature()
{
    auto signature = tree.getChildWithName (ids::SIGNATURE);
    if (! signature.isValid())
    {
        signature = juce::ValueTree (ids::SIGNATURE);
        tree.appendChild (signature, nullptr);
    }
    return Signature (signature);
}

juce::var SignatureLayout::toVar() const
{
    const auto signature = tree.getChildWithName (ids::SIGNATURE);
    juce::Array<juce::var> dys;
    for (auto dy : getDys().toArray())
        dys.add (dy);

    auto* o = new juce::DynamicObject();
    // A missing signature is written from a temporary empty one, so the key is there with an empty
    // slot array.
    o->setProperty (keys::signature, buildSignatureArg (signature.isValid() ? Signature (signature) : Signature()));
    o->setProperty (keys::dys, dys);
    return o;
}

void SignatureLayout::fromVar (const juce::var& v)
{
    // A new tree replaces the old one, so copies of the handle taken earlier keep pointing at the
    // old content.
    tree = juce::ValueTree (ids::SIGNATURE_LAYOUT);
    if (v.getDynamicObject() == nullptr)
        return;

    const auto* o = v.getDynamicObject();
    if (o->hasProperty (keys::signature))
        tree.appendChild (Signature::fromVar (v[keys::signature]), nullptr);
    if (o->hasProperty (keys::dys))
    {
        const auto dys = v[keys::dys];
        if (const auto* a = dys.getArray())
        {
            juce::Array<int> values;
            for (const auto& e : *a)
                values.add (e.isString() ? e.toString().getIntValue() : (int) e);
            SignatureDys d;
            d.setFromArray (values);
            setDys (d);
        }
        else
            setDys (SignatureDys::fromString (dys.toString()));
    }
}

// Two slots give four lines. The joined lines are one JSON object that fromVar can read back,
// since Signature::fromVar takes a bare array and the short keys.
juce::StringArray SignatureLayout::toTagLines() const
{
    juce::StringArray lines { "{\"signature\":[" };
    if (const auto signature = tree.getChildWithName (ids::SIGNATURE); signature.isValid())
    {
        if (const auto list = signature.getChildWithName (ids::SLOT_LIST); list.isValid())
            for (int i = 0; i < list.getNumChildren(); ++i)
                lines.add (juce::JSON::toString (SignatureSlot (list.getChild (i)).toTagVar(), true)
                           + (i + 1 < list.getNumChildren() ? "," : ""));
    }

    juce::Array<juce::var> dys;
    for (auto dy : getDys().toArray())
        dys.add (dy);
    lines.add ("],\"dys\":" + juce::JSON::toString (juce::var (dys), true) + "}");
    return lines;
}

juce::var StaffSigLayout::toVar() const
{
    auto form = SignatureLayout (layout).toVar();
    if (form.getDynamicObject() == nullptr)
        form = new juce::DynamicObject();
    form.getDynamicObject()->setProperty (keys::staffNum, staffNum);
    return form;
}
} // namespace syv
