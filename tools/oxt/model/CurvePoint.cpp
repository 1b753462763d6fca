/*
 * Gives typed access to one tempo point whose data stays in the tree node. Getters read the
 * property anew on each call, and setters write it straight back without undo. A copied CurvePoint
 * refers to the same node, so a change through one copy shows in the others. Enumerations pass
 * through the name tables below in both directions, which keeps the stored texts and the enum
 * values in step.
 */
#include "tools/oxt/model/CurvePoint.h"

#include "engine/values/NamedEnum.h"
#include "tools/oxt/model/Ids.h"

namespace oxt
{
namespace
{
    // A text outside a list is value 0; a value outside it writes nothing.
    template <typename Enum, const char* const* list, size_t count>
    struct PointNames
    {
        using Value = Enum;
        // The array arrives as a bare pointer that has lost its length, so count must be given by
        // hand and must match the array.
        static constexpr std::span<const char* const> names { list, count };
        static constexpr Value fallback = static_cast<Enum> (0);
        static constexpr bool unknownWritesEmpty = true;
    };

    // The index of a text is its enum value, so the tables must keep the order of the
    // enumerations. "P" appears in three of them with three meanings: Probe, Position and Played.
    constexpr const char* typeNames[] = { "N", "M", "P" };
    constexpr const char* reachShapeNames[] = { "J", "R" };
    // None is the empty text, which is also what a value outside the list writes, so such a value
    // reads back as None.
    constexpr const char* motionTypeNames[] = { "", "P", "S" };
    constexpr const char* mutedNames[] = { "P", "M" };

    using TypeText = values::EnumText<PointNames<CurvePoint::Type, typeNames, 3>>;
    using ReachShapeText = values::EnumText<PointNames<ReachShape, reachShapeNames, 2>>;
    using MotionTypeText = values::EnumText<PointNames<CurvePoint::MotionType, motionTypeNames, 3>>;
    using MutedText = values::EnumText<PointNames<CurvePoint::Muted, mutedNames, 2>>;
} // namespace

CurvePoint::CurvePoint (juce::ValueTree node)
    : tree (std::move (node))
{
}

Poser CurvePoint::getPoser() const { return { getBarId(), getPos() }; }
// A missing property yields a void var, which converts to 0 here and to an empty string in the
// text getters.
int CurvePoint::getBarId() const { return static_cast<int> (tree[ids::barId]); }
int CurvePoint::getPos() const { return static_cast<int> (tree[ids::pos]); }
int CurvePoint::getSpanDuration() const { return static_cast<int> (tree[ids::spanDuration]); }
float CurvePoint::getVal() const { return static_cast<float> (tree[ids::val]); }
CurvePoint::Type CurvePoint::getType() const { return Type_fromString (tree[ids::type].toString()); }
ReachShape CurvePoint::getReachShape() const { return ReachShape_fromString (tree[ids::reachShape].toString()); }
juce::String CurvePoint::getLabel() const { return tree[ids::label].toString(); }
Poser CurvePoint::getSpanToPoser() const { return Poser::fromString (tree[ids::spanToPoser].toString()); }
bool CurvePoint::plays() const { return tree[ids::muted].toString() != Muted_toString (Muted::Muted); }

// The text "X" reads as Node and is stored as "N", so a bad text is replaced and not kept.
void CurvePoint::setTypeFromString (const juce::String& text) { tree.setProperty (ids::type, Type_toString (Type_fromString (text)), nullptr); }
void CurvePoint::setReachShapeFromString (const juce::String& text) { setReachShape (ReachShape_fromString (text)); }
void CurvePoint::setMotionTypeFromString (const juce::String& text) { tree.setProperty (ids::motionType, MotionType_toString (MotionType_fromString (text)), nullptr); }
void CurvePoint::setMutedFromString (const juce::String& text) { tree.setProperty (ids::muted, Muted_toString (Muted_fromString (text)), nullptr); }
void CurvePoint::setReachShape (ReachShape shape) { tree.setProperty (ids::reachShape, ReachShape_toString (shape), nullptr); }
// Stored unchecked: a negative duration is kept and read back as it is.
void CurvePoint::setSpanDuration (int ticks) { tree.setProperty (ids::spanDuration, ticks, nullptr); }
void CurvePoint::setSpanToPoser (const Poser& poser) { tree.setProperty (ids::spanToPoser, poser.toString(), nullptr); }
void CurvePoint::setLabel (const juce::String& label) { tree.setProperty (ids::label, label, nullptr); }

CurvePoint::Type CurvePoint::Type_fromString (const juce::String& text) { return TypeText::fromString (text); }
juce::String CurvePoint::Type_toString (Type type) { return TypeText::toString (type); }
ReachShape CurvePoint::ReachShape_fromString (const juce::String& text) { return ReachShapeText::fromString (text); }
juce::String CurvePoint::ReachShape_toString (ReachShape shape) { return ReachShapeText::toString (shape); }
CurvePoint::MotionType CurvePoint::MotionType_fromString (const juce::String& text) { return MotionTypeText::fromString (text); }
juce::String CurvePoint::MotionType_toString (MotionType type) { return MotionTypeText::toString (type); }
CurvePoint::Muted CurvePoint::Muted_fromString (const juce::String& text) { return MutedText::fromString (text); }
juce::String CurvePoint::Muted_toString (Muted muted) { return MutedText::toString (muted); }
} // namespace oxt
