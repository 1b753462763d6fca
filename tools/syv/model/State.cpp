/*
 * Finds or makes the editor's layout and converts older content in place, so the returned handle
 * edits the state's own nodes.
 */
#include "tools/syv/model/State.h"

namespace syv
{
SignatureLayout State::getOrCreateSignatureLayout()
{
    auto layoutTree = tree.getChildWithName (ids::SIGNATURE_LAYOUT);
    if (! layoutTree.isValid())
    {
        layoutTree = juce::ValueTree (ids::SIGNATURE_LAYOUT);
        if (auto legacy = tree.getChildWithName (ids::SIGNATURE); legacy.isValid())
        {
            // A tree can have only one parent, so the signature leaves the state before it joins
            // the layout.
            tree.removeChild (legacy, nullptr);
            layoutTree.appendChild (legacy, nullptr);
        }
        tree.appendChild (layoutTree, nullptr);
    }

    SignatureLayout layout (layoutTree);
    auto slots = layout.getOrCreateSignature().getSlotList();
    auto dys = layout.getDys();
    // Decided before the loop: the first height added makes the size non-zero, so a test inside
    // would stop after one slot.
    const bool rebuildDys = dys.size() == 0 && slots.getNumChildren() > 0;
    bool appended = false;

    for (auto slot : slots)
    {
        if (slot.hasProperty (ids::pitchClass) || ! slot.hasProperty (ids::diatonicPitch))
            continue;
        const int d = slot.getProperty (ids::diatonicPitch);
        slot.setProperty (ids::pitchClass, PitchClass::fromDiatonicNumber (d).toString(), nullptr);
        // Pitch 41 is the middle line, so 43 gives 32, one staff space up.
        if (rebuildDys && dys.add ((d - 41) * 16))
            appended = true;
        slot.removeProperty (ids::diatonicPitch, nullptr);
    }
    if (appended)
        layout.setDys (dys);
    return layout;
}
} // namespace syv
