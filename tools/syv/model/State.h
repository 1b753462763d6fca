#pragma once

#include "engine/values/NamedEnum.h"
#include "tools/syv/model/SignatureLayout.h"

namespace syv
{
struct ApplyTargetNames
{
    enum Value : int
    {
        AllStaves = 0,
        SelectedStaves = 1
    };

    static constexpr const char* names[] = { "AllStaves", "SelectedStaves" };
    static constexpr Value fallback = AllStaves;
};

/** Where "Apply" writes: every staff or the selected ones. "SelectedStaves"
    is SelectedStaves; anything else AllStaves. */
using ApplyTarget = values::NamedEnum<ApplyTargetNames>;

/** The tool's state ("SYV_STATE"): the apply options and the editor's layout. */
class State
{
public:
    State() : tree (ids::SYV_STATE) {}
    explicit State (juce::ValueTree t) : tree (std::move (t)) {}

    /** Absent or unrecognised reads as AllStaves. */
    ApplyTarget getApplyTarget() const { return ApplyTarget::fromString (tree.getProperty (ids::applyTarget).toString()); }
    /** Absent reads as true. */
    bool getApplyPitchShift() const { return tree.getProperty (ids::applyPitchShift, true); }

    /** The editor's layout, made when missing; a signature kept directly
        under the state (older files) moves into it, and slots that still
        carry a diatonic pitch get their letter and, when the layout had no
        dys, a height from it (every call: it changes nothing once done). */
    SignatureLayout getOrCreateSignatureLayout();

    juce::ValueTree getTree() const { return tree; }

private:
    juce::ValueTree tree;
};
} // namespace syv
