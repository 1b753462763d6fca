/*
 * Wraps the tree of stored view settings: a wizard flag, the arrangement's view and the tempo
 * view. Child nodes are created when first asked for, so the getOrCreate calls and getSnapping may
 * write to the tree. Choices are stored as short texts through the name tables, and unknown text
 * falls back to a default. Building an OxtTempoState also fills in its missing settings, whereas
 * ArrangementState and OxtState add nothing on construction. The setters pass no undo manager, so
 * their changes can't be undone through one.
 */
#include "tools/oxt/model/OxtState.h"

#include "engine/values/NamedEnum.h"
#include "tools/oxt/model/Ids.h"
#include "tools/oxt/model/TreeDefaults.h"

#include <array>

namespace oxt
{
namespace
{
    // Each table is indexed by the enumeration's value, and its texts are what gets stored:
    // reordering entries changes what a value writes, and renaming one makes stored text unknown.
    constexpr std::array<const char*, 2> showNames { "", "showTempo" };
    constexpr std::array<const char*, 2> reachShapeNames { "J", "R" };
    constexpr std::array<const char*, 4> toggleNames { "", "T", "M", "B" };
} // namespace

//==============================================================================
Snapping::Snapping (juce::ValueTree node)
    : tree (std::move (node))
{
}

bool Snapping::isEnabled() const { return static_cast<bool> (tree[ids::enabled]); }
void Snapping::setEnabled (bool enabled) { tree.setProperty (ids::enabled, enabled, nullptr); }
int Snapping::getTicks() const { return static_cast<int> (tree[ids::ticks]); }
void Snapping::setTicks (int ticks) { tree.setProperty (ids::ticks, ticks, nullptr); }

void Snapping::utilSetTicksWithOff (const juce::String& text)
{
    // Sets flag and ticks together: "off" gives disabled with 0 ticks, "64" gives enabled with 64.
    // The match is exact, so "Off" is not taken as off.
    if (text == "off")
    {
        setEnabled (false);
        setTicks (0);
        return;
    }

    setEnabled (true);
    setTicks (text.getIntValue());
}

juce::String Snapping::utilGetTicksWithOff() const
{
    // Only the tick count decides, not the enabled flag: after setEnabled (false) alone, a count
    // of 64 still reads as "64".
    const auto ticks = getTicks();
    return ticks == 0 ? juce::String ("off") : juce::String (ticks);
}

//==============================================================================
TempoBpmViewRange::TempoBpmViewRange (int lowerBpm, int upperBpm)
    : lower (juce::jmax (0, lowerBpm)),
      upper (upperBpm - lower < minimumSpan ? lower + minimumSpan : upperBpm)
{
}

TempoBpmViewRange TempoBpmViewRange::fromString (const juce::String& text)
{
    // Text without exactly one comma-separated pair, such as "120" or "1,2,3", gives the narrowest
    // range starting at 0.
    const auto parts = juce::StringArray::fromTokens (text, ",", {});
    if (parts.size() != 2)
        return { 0, minimumSpan };

    // The constructor enforces the limits: a negative lower bound becomes 0, and an upper bound
    // too close to the lower one is moved up to lower plus minimumSpan.
    return { parts[0].trim().getIntValue(), parts[1].trim().getIntValue() };
}

juce::String TempoBpmViewRange::toString() const { return juce::String (lower) + "," + juce::String (upper); }

//==============================================================================
OxtTempoState::OxtTempoState (juce::ValueTree node)
    : tree (std::move (node))
{
    setIfAbsent (tree, ids::show, Show_toString (Hidden));

    // The test must come before getSnapping, which creates the child; afterwards a new node could
    // not be told from a stored one. A stored SNAPPING node is kept as it is, even when switched
    // off.
    if (! tree.getChildWithName (ids::SNAPPING).isValid())
        getSnapping().utilSetTicksWithOff ("64");

    setIfAbsent (tree, ids::bpmViewRange, TempoBpmViewRange (0, 200).toString());
    setIfAbsent (tree, ids::nodeReachShape, ReachShape_toString (ReachShape::Jump));
    setIfAbsent (tree, ids::chompMode, true);
    setIfAbsent (tree, ids::togglePosition, toggleNames[Top]);
}

// A value outside the table is written as the text for Hidden, and unknown text reads as Hidden,
// so neither direction can fail.
juce::String OxtTempoState::Show_toString (Show show) { return values::nameAtIndex (showNames, show, Hidden); }
OxtTempoState::Show OxtTempoState::Show_fromString (const juce::String& text) { return static_cast<Show> (values::indexOfName (showNames, text, Hidden)); }
juce::String OxtTempoState::ReachShape_toString (ReachShape shape) { return values::nameAtIndex (reachShapeNames, static_cast<int> (shape), 0); }

OxtTempoState::Show OxtTempoState::getShow() const { return Show_fromString (tree[ids::show].toString()); }
void OxtTempoState::setShow (Show show) { tree.setProperty (ids::show, Show_toString (show), nullptr); }

ReachShape OxtTempoState::ReachShape_fromString (const juce::String& text)
{
    // Anything but "J" or "R", including the empty text of an absent property, reads as the first
    // entry, "J".
    return static_cast<ReachShape> (values::indexOfName (reachShapeNames, text, 0));
}

ReachShape OxtTempoState::getNodeReachShape() const { return ReachShape_fromString (tree[ids::nodeReachShape].toString()); }

void OxtTempoState::setNodeReachShape (ReachShape shape) { tree.setProperty (ids::nodeReachShape, ReachShape_toString (shape), nullptr); }

bool OxtTempoState::getChompMode() const { return static_cast<bool> (tree[ids::chompMode]); }
void OxtTempoState::setChompMode (bool chomp) { tree.setProperty (ids::chompMode, chomp, nullptr); }

void OxtTempoState::setToggleSizePosition (int position)
{
    // A position outside the table is stored as the empty text, which getToggleSizePosition then
    // reads as Top.
    tree.setProperty (ids::togglePosition, values::nameAtIndex (toggleNames, position, 0), nullptr);
}

int OxtTempoState::getToggleSizePosition() const
{
    // Unknown text falls back to Top here, but the empty text matches entry 0, so the next line
    // has to map that index to Top separately.
    const auto index = values::indexOfName (toggleNames, tree[ids::togglePosition].toString(), Top);
    return index == 0 ? Top : index;
}

TempoBpmViewRange OxtTempoState::getBpmViewRange() const { return TempoBpmViewRange::fromString (tree[ids::bpmViewRange].toString()); }
void OxtTempoState::setBpmViewRange (TempoBpmViewRange range) { tree.setProperty (ids::bpmViewRange, range.toString(), nullptr); }

// Going through the constructor keeps the span: a lower bound raised too close to the upper one
// pushes the upper one along.
void OxtTempoState::utilSetLowerBpm (int lower) { setBpmViewRange ({ lower, getBpmViewRange().getUpper() }); }
// Here the lower bound holds still: an upper bound set too low stops at lower plus minimumSpan.
void OxtTempoState::utilSetUpperBpm (int upper) { setBpmViewRange ({ getBpmViewRange().getLower(), upper }); }

Snapping OxtTempoState::getSnapping() { return Snapping (tree.getOrCreateChildWithName (ids::SNAPPING, nullptr)); }

//==============================================================================
ArrangementState::ArrangementState (juce::ValueTree node)
    : tree (std::move (node))
{
}

CameraState ArrangementState::getOrCreateCameraState() { return CameraState (tree.getOrCreateChildWithName (ids::CAMERA_STATE, nullptr)); }
// A newly created node is returned without any properties; no defaults are filled in here.
juce::ValueTree ArrangementState::getOrCreateSnapSettings() { return tree.getOrCreateChildWithName (ids::SNAP_SETTINGS, nullptr); }

//==============================================================================
OxtState::OxtState() : tree (ids::OXT_STATE) {}

OxtState::OxtState (juce::ValueTree node)
    : tree (std::move (node))
{
}

bool OxtState::isWelcomeWizardFinished() const { return static_cast<bool> (tree[ids::welcomeWizardFinished]); }
void OxtState::setWelcomeWizardFinished (bool finished) { tree.setProperty (ids::welcomeWizardFinished, finished, nullptr); }

ArrangementState OxtState::getOrCreateArrangementState() { return ArrangementState (tree.getOrCreateChildWithName (ids::ARRANGEMENT_STATE, nullptr)); }
// The wrapper's constructor runs on each call, so this also fills in any tempo setting that is
// absent by then.
OxtTempoState OxtState::getOrCreateTempoState() { return OxtTempoState (tree.getOrCreateChildWithName (ids::TEMPO_STATE, nullptr)); }
} // namespace oxt
